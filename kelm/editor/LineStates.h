// The lexer state at the start of each line, in a gap array: lines added or removed near
// the last edit move only the entries between it and the edit, as typing does.
#ifndef KELM_LINE_STATES_H
#define KELM_LINE_STATES_H

#include <SupportDefs.h>

#include <string.h>

#include <algorithm>
#include <vector>

class LineStates
{
public:
	int32 Count() const { return (int32)(fData.size() - fGapLength); }
	uint32 At(int32 index) const
	{
		return fData[index < fGapStart ? index : index + fGapLength];
	}
	void Set(int32 index, uint32 value)
	{
		fData[index < fGapStart ? index : index + fGapLength] = value;
	}
	void Append(uint32 value) { Insert(Count(), 1, value); }
	// count copies of value before index.
	void Insert(int32 index, int32 count, uint32 value)
	{
		if (count <= 0)
			return;
		if (fGapLength < (size_t)count)
			Grow(count);
		MoveGap(index);
		std::fill(fData.begin() + fGapStart, fData.begin() + fGapStart + count, value);
		fGapStart += count;
		fGapLength -= count;
	}
	void Remove(int32 index, int32 count)
	{
		if (count <= 0)
			return;
		MoveGap(index);
		fGapLength += count;
	}
	void Clear()
	{
		fData.clear();
		fGapStart = 0;
		fGapLength = 0;
	}

private:
	void MoveGap(int32 index)
	{
		uint32* data = fData.data();
		if (index < fGapStart) {
			memmove(data + index + fGapLength, data + index, (fGapStart - index) * sizeof(uint32));
		} else if (index > fGapStart) {
			memmove(data + fGapStart, data + fGapStart + fGapLength,
			        (index - fGapStart) * sizeof(uint32));
		}
		fGapStart = index;
	}
	void Grow(int32 count)
	{
		// Doubles, so a run of appends costs O(1) each.
		int32 used = Count();
		MoveGap(used);
		size_t capacity = std::max<size_t>(64, (used + count) * 2);
		fData.resize(capacity);
		fGapLength = capacity - used;
	}

	std::vector<uint32> fData;
	int32 fGapStart = 0;
	size_t fGapLength = 0;
};

#endif // KELM_LINE_STATES_H
