// A sequence of items (lines, runs, visual lines ...) stored as their ascending start
// positions, with the last entry holding the total. Growing one item shifts every later start;
// instead of touching them all, the shift is kept as a pending step (a delta owed by every
// start after fStepPoint) that is moved incrementally as edits move. Edits that walk through
// the text, as typing and replace-all do, cost O(1) amortised; Find is a binary search.
#ifndef _TEXTVIEW_PARTITION_H
#define _TEXTVIEW_PARTITION_H

#include "interface/textview/GapArray.h"

#include <utility>

namespace BPrivate {

template <typename T, typename Store = GapArray<T>> class Partition
{
public:
	Partition() { Reset(); }

	void Reset()
	{
		fStarts.Clear();
		fStarts.Append(0);
		fStarts.Append(0);
		fStepPoint = 0;
		fStepLength = 0;
	}

	void Swap(Partition& other)
	{
		fStarts.Swap(other.fStarts);
		std::swap(fStepPoint, other.fStepPoint);
		std::swap(fStepLength, other.fStepLength);
	}

	int32 Count() const { return fStarts.Count() - 1; }
	size_t MemoryUsage() const { return fStarts.MemoryUsage(); }

	T Start(int32 index) const
	{
		T value = fStarts[index];
		return index > fStepPoint ? value + fStepLength : value;
	}
	T Length(int32 item) const { return Start(item + 1) - Start(item); }
	// Start(first) .. Start(first + count - 1) into out.
	void Starts(int32 first, int32 count, T* out) const
	{
		fStarts.Copy(first, count, out);
		for (int32 i = first > fStepPoint ? 0 : fStepPoint + 1 - first; i < count; i++)
			out[i] += fStepLength;
	}
	T Total() const { return Start(Count()); }

	// Bulk construction: BeginBuild, AppendStart for every item after the first, EndBuild.
	void BeginBuild(int32 expectedItems)
	{
		fStarts.Clear();
		fStepPoint = 0;
		fStepLength = 0;
		// With room to spare: the first insert then moves the gap instead of regrowing.
		fStarts.Reserve(expectedItems + 1 + expectedItems / 64 + 16);
		fStarts.Append(0);
	}
	bool AppendStart(T start) { return fStarts.Append(start); }
	bool AppendStarts(const T* starts, int32 n) { return fStarts.Insert(fStarts.Count(), starts, n); }
	bool EndBuild(T total)
	{
		bool ok = fStarts.Append(total);
		fStarts.ShrinkToFit(fStarts.Count() / 64);
		return ok;
	}

	// Item `item` grows by delta: every later start moves.
	void AddToItem(int32 item, T delta)
	{
		if (delta == 0)
			return;
		int32 count = Count();
		if (fStepLength != 0) {
			if (item >= fStepPoint) {
				_ApplyStep(item);
			} else if (item >= fStepPoint - count / 10) {
				_BackStep(item);
			} else {
				_ApplyStep(count);
				fStepPoint = item;
				fStepLength = 0;
			}
		} else {
			fStepPoint = item;
		}
		fStepLength += delta;
		if (fStepPoint >= count) {
			fStepPoint = count;
			fStepLength = 0;
		}
	}

	// Inserts starts so they become items index .. index + n - 1 (index >= 1).
	bool InsertStarts(int32 index, const T* starts, int32 n)
	{
		if (n <= 0)
			return true;
		if (fStepPoint < index - 1)
			_ApplyStep(index - 1);
		// Stored values of entries at or before the step point are exact.
		if (!fStarts.Insert(index, starts, n))
			return false;
		if (fStepPoint >= index)
			fStepPoint += n;
		else
			fStepPoint = index + n - 1;
		return true;
	}
	bool InsertStart(int32 index, T start) { return InsertStarts(index, &start, 1); }

	// Inserts n items of equal length right after `item`; later starts move by n * length.
	bool InsertItemsAfter(int32 item, int32 n, T length)
	{
		if (n <= 0)
			return true;
		T end = Start(item + 1);
		T* starts = (T*)malloc((size_t)n * sizeof(T));
		if (starts == nullptr)
			return false;
		for (int32 i = 0; i < n; i++)
			starts[i] = end + length * i;
		bool ok = InsertStarts(item + 1, starts, n);
		free(starts);
		if (ok)
			AddToItem(item + n, length * n);
		return ok;
	}

	// Removes starts index .. index + n - 1 (index >= 1), merging those items into the one
	// before them.
	void RemoveStarts(int32 index, int32 n)
	{
		if (n <= 0)
			return;
		// Entries after the removed ones keep whatever step they owed.
		fStarts.Remove(index, n);
		if (fStepPoint >= index + n - 1)
			fStepPoint -= n;
		else if (fStepPoint >= index)
			fStepPoint = index - 1;
	}

	// Largest item whose start is <= value (the last item for values past the end).
	int32 Find(T value) const
	{
		int32 low = 0;
		int32 high = Count() - 1;
		if (value >= Start(high))
			return high;
		while (low < high) {
			int32 mid = (low + high + 1) / 2;
			if (Start(mid) <= value)
				low = mid;
			else
				high = mid - 1;
		}
		return low;
	}

private:
	void _ApplyStep(int32 upTo)
	{
		if (fStepLength != 0)
			fStarts.AddRange(fStepPoint + 1, upTo, fStepLength);
		fStepPoint = upTo;
		if (fStepPoint >= Count()) {
			fStepPoint = Count();
			fStepLength = 0;
		}
	}

	void _BackStep(int32 downTo)
	{
		if (fStepLength != 0)
			fStarts.AddRange(downTo + 1, fStepPoint, -fStepLength);
		fStepPoint = downTo;
	}

	Store fStarts;
	int32 fStepPoint = 0;
	T fStepLength = 0;
};

} // namespace BPrivate

#endif // _TEXTVIEW_PARTITION_H
