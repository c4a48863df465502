// A Partition<int32> of counts that are nearly all 1, as the visual lines of hard lines are
// when few lines wrap. While at most one item has another length, the starts are not stored
// (item i starts at i, plus the odd item's extra after it): a text whose lines all fit costs
// nothing per line instead of 4 bytes. The second odd item stores them, once, until the next
// build. Same operations and results as Partition<int32>.
#ifndef _TEXTVIEW_COUNT_PARTITION_H
#define _TEXTVIEW_COUNT_PARTITION_H

#include "interface/textview/Partition.h"

#include <new>

namespace BPrivate {

class CountPartition
{
public:
	// As a Partition: one item of length 0.
	CountPartition() = default;

	int32 Count() const { return fStored ? fStarts.Count() : fCount; }
	size_t MemoryUsage() const { return fStarts.MemoryUsage(); }

	int32 Start(int32 index) const
	{
		if (fStored)
			return fStarts.Start(index);
		return fOdd >= 0 && index > fOdd ? index + fOddLength - 1 : index;
	}
	int32 Length(int32 item) const
	{
		if (fStored)
			return fStarts.Length(item);
		return item == fOdd ? fOddLength : 1;
	}
	int32 Total() const { return Start(Count()); }

	void BeginBuild(int32 expectedItems)
	{
		fStarts.Reset();
		fStored = false;
		fBuilding = true;
		fExpected = expectedItems;
		fCount = 1;
		fOdd = -1;
		fOddLength = 1;
	}
	bool AppendStart(int32 start)
	{
		if (!fStored && _SetLastLength(start - Start(fCount - 1))) {
			fCount++;
			return true;
		}
		return _Store() && fStarts.AppendStart(start);
	}
	bool EndBuild(int32 total)
	{
		fBuilding = false;
		if (!fStored && _SetLastLength(total - Start(fCount - 1)))
			return true;
		// Stored from here: the build is finished as a Partition's.
		fBuilding = true;
		bool ok = _Store() && fStarts.EndBuild(total);
		fBuilding = false;
		return ok;
	}

	void AddToItem(int32 item, int32 delta)
	{
		if (delta == 0)
			return;
		if (!fStored) {
			int32 length = Length(item) + delta;
			if (item == fOdd && length >= 1) {
				fOddLength = length;
				if (length == 1)
					fOdd = -1;
				return;
			}
			if (fOdd < 0 && length >= 2) {
				fOdd = item;
				fOddLength = length;
				return;
			}
			_StoreOrThrow();
		}
		fStarts.AddToItem(item, delta);
	}

	bool InsertItemsAfter(int32 item, int32 n, int32 length)
	{
		if (n <= 0)
			return true;
		if (!fStored && length == 1) {
			fCount += n;
			if (fOdd > item)
				fOdd += n;
			return true;
		}
		return _Store() && fStarts.InsertItemsAfter(item, n, length);
	}

	void RemoveStarts(int32 index, int32 n)
	{
		if (n <= 0)
			return;
		bool oddMerged = fOdd >= index - 1 && fOdd <= index + n - 1;
		if (!fStored && (fOdd < 0 || oddMerged)) {
			// Items index - 1 .. index + n - 1 become one, of their lengths' sum.
			int32 merged = n + 1;
			if (oddMerged)
				merged += fOddLength - 1;
			fCount -= n;
			fOdd = index - 1;
			fOddLength = merged;
			return;
		}
		if (!fStored)
			_StoreOrThrow();
		fStarts.RemoveStarts(index, n);
	}

	int32 Find(int32 value) const
	{
		if (fStored)
			return fStarts.Find(value);
		int32 last = fCount - 1;
		int32 item;
		if (value <= 0)
			item = 0;
		else if (fOdd < 0 || value <= fOdd)
			item = value;
		else if (value < fOdd + fOddLength)
			item = fOdd;
		else
			item = value - (fOddLength - 1);
		return item < last ? item : last;
	}

private:
	// The item being built (the last) has length: true when that keeps the starts implicit.
	bool _SetLastLength(int32 length)
	{
		if (length == 1)
			return true;
		if (fOdd < 0 && length >= 2) {
			fOdd = fCount - 1;
			fOddLength = length;
			return true;
		}
		return false;
	}

	// Writes the starts out; a build in progress goes on as the Partition's.
	bool _Store()
	{
		if (fStored)
			return true;
		int32 count = fCount;
		fStarts.BeginBuild(fBuilding ? fExpected : count);
		for (int32 i = 1; i < count; i++) {
			if (!fStarts.AppendStart(Start(i))) {
				fStarts.Reset();
				return false;
			}
		}
		if (!fBuilding && !fStarts.EndBuild(Start(count))) {
			fStarts.Reset();
			return false;
		}
		fStored = true;
		return true;
	}
	// For changes that cannot fail otherwise, as a Partition's cannot.
	void _StoreOrThrow()
	{
		if (!_Store())
			throw std::bad_alloc();
	}

	Partition<int32> fStarts;
	bool fStored = true;
	bool fBuilding = false;
	int32 fExpected = 0;
	int32 fCount = 1;
	int32 fOdd = -1;
	int32 fOddLength = 1;
};

} // namespace BPrivate

#endif // _TEXTVIEW_COUNT_PARTITION_H
