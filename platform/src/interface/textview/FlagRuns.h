// One flag per item (per hard line, say), kept as the lengths of its runs of equal flags:
// flags are set a screen at a time, so a text of a million lines whose flags were all set
// alike, or a few screens apart, costs a few runs instead of a byte per line. Runs alternate,
// the first one's flag is kept, and their lengths live in a Partition, so that finding the
// run of an item is a binary search over runs and growing or shrinking one is an O(1)
// amortised step. No run is empty unless there are no items.
//
// Flags set all over the place (lines laid out at random) would make runs of one item,
// each splitting a run in the middle: past maxRuns runs the flags become a byte per item in a
// gap array, until the next Assign.
#ifndef _TEXTVIEW_FLAG_RUNS_H
#define _TEXTVIEW_FLAG_RUNS_H

#include "interface/textview/GapArray.h"
#include "interface/textview/Partition.h"

namespace BPrivate {

class FlagRuns
{
public:
	explicit FlagRuns(int32 maxRuns = 4096) : fMaxRuns(maxRuns) {}

	int32 Count() const { return fDense ? fBytes.Count() : fRuns.Total(); }
	// Runs, while they are kept as runs.
	bool IsDense() const { return fDense; }
	int32 CountRuns() const { return Count() > 0 ? fRuns.Count() : 0; }
	size_t MemoryUsage() const { return fRuns.MemoryUsage() + fBytes.MemoryUsage(); }

	bool operator[](int32 index) const
	{
		return fDense ? fBytes[index] != 0 : _Flag(fRuns.Find(index));
	}

	// count items, all flag.
	void Assign(bool flag, int32 count)
	{
		fBytes.Clear();
		fDense = false;
		fRuns.Reset();
		fFirst = flag;
		if (count > 0)
			fRuns.AddToItem(0, count);
	}

	// false only when out of memory; the flag is then unchanged.
	bool Set(int32 index, bool flag)
	{
		if (fDense) {
			fBytes.At(index) = flag ? 1 : 0;
			return true;
		}
		if (!_SetRun(index, flag))
			return false;
		return _Bound();
	}

	// count items of flag before index (0 <= index <= Count()).
	bool InsertFill(int32 index, bool flag, int32 count)
	{
		if (fDense)
			return fBytes.InsertFill(index, flag ? 1 : 0, count);
		if (!_InsertRun(index, flag, count))
			return false;
		return _Bound();
	}

	// Items index .. index + count - 1 go.
	void Remove(int32 index, int32 count)
	{
		if (fDense)
			fBytes.Remove(index, count);
		else
			_RemoveRuns(index, count);
	}

	// How many of items index .. index + count - 1 have flag.
	int32 CountFlag(bool flag, int32 index, int32 count) const
	{
		if (!fDense)
			return _CountRuns(flag, index, count);
		int32 found = 0;
		for (int32 i = index; i < index + count; i++)
			found += (fBytes[i] != 0) == flag;
		return found;
	}

private:
	// Too many runs: a byte per item from now on.
	bool _Bound()
	{
		if (fRuns.Count() <= fMaxRuns)
			return true;
		if (!fBytes.Assign(0, 0, Count() + Count() / 64 + 16))
			return true;
		for (int32 run = 0; run < fRuns.Count(); run++) {
			if (!fBytes.InsertFill(fBytes.Count(), _Flag(run) ? 1 : 0, fRuns.Length(run))) {
				fBytes.Clear();
				return true;
			}
		}
		fDense = true;
		fRuns.Reset();
		return true;
	}

	bool _SetRun(int32 index, bool flag)
	{
		int32 run = fRuns.Find(index);
		if (_Flag(run) == flag)
			return true;
		int32 start = fRuns.Start(run);
		int32 length = fRuns.Length(run);
		int32 last = fRuns.Count() - 1;
		if (length == 1) {
			// The run flips and joins its neighbours.
			_Merge(run);
			return true;
		}
		if (index == start && run > 0) {
			fRuns.AddToItem(run - 1, 1);
			fRuns.AddToItem(run, -1);
			return true;
		}
		if (index == start + length - 1 && run < last) {
			fRuns.AddToItem(run, -1);
			fRuns.AddToItem(run + 1, 1);
			return true;
		}
		if (index == start) {
			// The first item of the first run: a run of its own before it.
			if (!fRuns.InsertStart(1, 1))
				return false;
			fFirst = !fFirst;
			return true;
		}
		if (index == start + length - 1)
			return fRuns.InsertStart(run + 1, index);
		int32 starts[2] = {index, index + 1};
		return fRuns.InsertStarts(run + 1, starts, 2);
	}

	bool _InsertRun(int32 index, bool flag, int32 count)
	{
		if (count <= 0)
			return true;
		if (Count() == 0) {
			Assign(flag, count);
			return true;
		}
		int32 run = fRuns.Find(index);
		int32 start = fRuns.Start(run);
		if (_Flag(run) == flag) {
			fRuns.AddToItem(run, count);
		} else if (index == start && run > 0) {
			fRuns.AddToItem(run - 1, count);
		} else {
			return _Split(run, index, count);
		}
		return true;
	}

	void _RemoveRuns(int32 index, int32 count)
	{
		if (count <= 0)
			return;
		int32 first = fRuns.Find(index);
		int32 last = fRuns.Find(index + count - 1);
		int32 head = index - fRuns.Start(first);
		int32 tail = fRuns.Start(last + 1) - (index + count);
		if (first == last) {
			fRuns.AddToItem(first, -count);
			_DropIfEmpty(first);
			return;
		}
		if ((last - first) % 2 == 0) {
			// The runs left on either side have one flag: they become one.
			fRuns.RemoveStarts(first + 1, last - first);
			fRuns.AddToItem(first, head + tail - fRuns.Length(first));
			_DropIfEmpty(first);
			return;
		}
		if (last - first > 1)
			fRuns.RemoveStarts(first + 1, last - first - 1);
		fRuns.AddToItem(first, head - fRuns.Length(first));
		fRuns.AddToItem(first + 1, tail - fRuns.Length(first + 1));
		// An empty one of the two: its neighbours have one flag.
		if (tail == 0)
			_DropIfEmpty(first + 1);
		if (head == 0)
			_DropIfEmpty(first);
	}

	int32 _CountRuns(bool flag, int32 index, int32 count) const
	{
		if (count <= 0)
			return 0;
		int32 end = index + count;
		int32 found = 0;
		for (int32 run = fRuns.Find(index); run < fRuns.Count(); run++) {
			int32 start = fRuns.Start(run);
			if (start >= end)
				break;
			if (_Flag(run) != flag)
				continue;
			int32 from = start > index ? start : index;
			int32 to = fRuns.Start(run + 1) < end ? fRuns.Start(run + 1) : end;
			found += to - from;
		}
		return found;
	}

	bool _Flag(int32 run) const { return (run % 2 == 0) == fFirst; }

	// count items of the other flag at index, inside run or at its end.
	bool _Split(int32 run, int32 index, int32 count)
	{
		int32 start = fRuns.Start(run);
		int32 end = fRuns.Start(run + 1);
		if (index == start) {
			// Only the first run has no run before it to join.
			int32 split = count;
			fRuns.AddToItem(0, count);
			if (!fRuns.InsertStart(1, split)) {
				fRuns.AddToItem(0, -count);
				return false;
			}
			fFirst = !fFirst;
			return true;
		}
		if (index == end) {
			// At the end of the last run.
			fRuns.AddToItem(run, count);
			if (!fRuns.InsertStart(run + 1, index)) {
				fRuns.AddToItem(run, -count);
				return false;
			}
			return true;
		}
		fRuns.AddToItem(run, count);
		int32 starts[2] = {index, index + count};
		if (!fRuns.InsertStarts(run + 1, starts, 2)) {
			fRuns.AddToItem(run, -count);
			return false;
		}
		return true;
	}

	// run flips into its neighbours: they (and it) become one run.
	void _Merge(int32 run)
	{
		int32 last = fRuns.Count() - 1;
		if (last == 0) {
			fFirst = !fFirst;
		} else if (run == 0) {
			fRuns.RemoveStarts(1, 1);
			fFirst = !fFirst;
		} else if (run == last) {
			fRuns.RemoveStarts(run, 1);
		} else {
			fRuns.RemoveStarts(run, 2);
		}
	}

	void _DropIfEmpty(int32 run)
	{
		if (fRuns.Length(run) == 0 && fRuns.Count() > 1)
			_Merge(run);
	}

	Partition<int32> fRuns;
	bool fFirst = false;
	int32 fMaxRuns;
	bool fDense = false;
	GapArray<uint8> fBytes;
};

} // namespace BPrivate

#endif // _TEXTVIEW_FLAG_RUNS_H
