// BQuery: the files of one volume whose attributes answer a predicate.
//
// The volume's files are read one by one (folders this process may read, never crossing into
// another volume), with "name", "size" and "last_modified" known for every entry besides its
// own attributes. The predicate language is the subset described with GetPredicate(); what it
// does not cover is refused with B_BAD_VALUE (B_NOT_SUPPORTED for a date that parsedate()
// cannot read), never answered wrongly. Live queries are not supported: SetTarget() says B_NOT_SUPPORTED.
#ifndef _QUERY_H
#define _QUERY_H

#include <EntryList.h>
#include <Messenger.h>
#include <StorageDefs.h>

#include <string>
#include <vector>

class BString;
class BVolume;

enum query_op {
	B_INVALID_OP = 0,
	B_EQ,
	B_GT,
	B_GE,
	B_LT,
	B_LE,
	B_NE,
	B_CONTAINS,
	B_BEGINS_WITH,
	B_ENDS_WITH,
	B_AND = 0x101,
	B_OR,
	B_NOT,
};

class BQuery : public BEntryList {
public:
	BQuery();
	virtual ~BQuery();

	// Forgets predicate, volume and results, for a new query.
	status_t Clear();

	// The predicate in reverse Polish order: operands, then the operator.
	void PushAttr(const char* name);
	void PushOp(query_op op);
	void PushUInt32(uint32 value);
	void PushInt32(int32 value);
	void PushUInt64(uint64 value);
	void PushInt64(int64 value);
	void PushFloat(float value);
	void PushDouble(double value);
	void PushString(const char* value, bool caseInsensitive = false);
	status_t PushDate(const char* date);

	status_t SetVolume(const BVolume* volume);
	// Replaces whatever was pushed. Checked by Fetch().
	status_t SetPredicate(const char* expression);
	status_t SetTarget(BMessenger target);
	bool IsLive() const;

	// The predicate as text: (name=="*.cpp")&&(size>1000). B_BAD_VALUE for an incomplete
	// pushed predicate, B_BUFFER_OVERFLOW when length cannot hold it.
	status_t GetPredicate(char* buffer, size_t length);
	status_t GetPredicate(BString* predicate);
	size_t PredicateLength();
	dev_t TargetDevice() const;

	// Runs the query. B_NO_INIT without volume or predicate, B_NOT_ALLOWED when already run.
	status_t Fetch();

	virtual status_t GetNextEntry(BEntry* entry, bool traverse = false);
	virtual status_t GetNextRef(entry_ref* ref);
	virtual int32 GetNextDirents(struct dirent* buffer, size_t length, int32 count = INT_MAX);
	virtual status_t Rewind();
	virtual int32 CountEntries();

private:
	BQuery(const BQuery&) = delete;
	BQuery& operator=(const BQuery&) = delete;

	status_t _Text(std::string* text);

	std::vector<std::string> fStack;
	bool fStackBroken;
	std::string fPredicate;
	bool fHasPredicate;
	dev_t fDevice;
	bool fHasVolume;
	bool fFetched;
	std::vector<std::string> fResults;
	size_t fPosition;
};

#endif // _QUERY_H
