// BResources: the typed, numbered and named data kept inside a file (an executable's own
// pictures, icons and identity, or an archive file of its own).
#ifndef _RESOURCES_H
#define _RESOURCES_H

#include <File.h>

struct entry_ref;

class BResources {
public:
	BResources();
	// With clobber the file's old resources are dropped.
	BResources(const BFile* file, bool clobber = false);
	BResources(const char* path, bool clobber = false);
	BResources(const entry_ref* ref, bool clobber = false);
	virtual ~BResources();

	// A file without resources (an ordinary executable) gives an empty set; a damaged
	// archive gives B_BAD_DATA. The file is used through a copy; changes are written on
	// Sync() or destruction when it was opened for writing.
	status_t SetTo(const BFile* file, bool clobber = false);
	status_t SetTo(const char* path, bool clobber = false);
	status_t SetTo(const entry_ref* ref, bool clobber = false);
	void Unset();
	status_t InitCheck() const;

	const BFile& File() const;

	// The data stays valid and owned by this object until that resource is changed or
	// removed, or the object is unset. NULL when there is no such resource.
	const void* LoadResource(type_code type, int32 id, size_t* outSize);
	const void* LoadResource(type_code type, const char* name, size_t* outSize);
	// Everything is read at SetTo(); kept for callers that ask.
	status_t PreloadResourceType(type_code type = 0);

	status_t Sync();
	status_t MergeFrom(BFile* fromFile);
	// Writes all resources into file (which becomes this object's file).
	status_t WriteTo(BFile* file);

	// A resource with the same type and id is replaced.
	status_t AddResource(type_code type, int32 id, const void* data, size_t length,
		const char* name = NULL);
	bool HasResource(type_code type, int32 id);
	bool HasResource(type_code type, const char* name);

	bool GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
		const char** nameFound, size_t* lengthFound);
	bool GetResourceInfo(type_code byType, int32 andIndex, int32* idFound, const char** nameFound,
		size_t* lengthFound);
	bool GetResourceInfo(type_code byType, int32 andID, const char** nameFound,
		size_t* lengthFound);
	bool GetResourceInfo(type_code byType, const char* andName, int32* idFound,
		size_t* lengthFound);
	bool GetResourceInfo(const void* byPointer, type_code* typeFound, int32* idFound,
		size_t* lengthFound, const char** nameFound);

	status_t RemoveResource(const void* resource);
	status_t RemoveResource(type_code type, int32 id);

	status_t WriteResource(type_code type, int32 id, const void* data, off_t offset,
		size_t length);
	status_t ReadResource(type_code type, int32 id, void* data, off_t offset, size_t length);
	// A malloc()ed copy the caller frees; NULL when missing.
	void* FindResource(type_code type, int32 id, size_t* lengthFound);
	void* FindResource(type_code type, const char* name, size_t* lengthFound);

private:
	BResources(const BResources&) = delete;
	BResources& operator=(const BResources&) = delete;

	struct Data;
	status_t _Load(int fd, bool clobber);
	Data* fData;
	BFile fFile;
	status_t fCStatus;
};

#endif // _RESOURCES_H
