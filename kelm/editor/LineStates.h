// The lexer state at the start of each line, in a gap array: lines added or removed near
// the last edit move only the entries between it and the edit, as typing does.
//
// Nearly every state fits a byte (raw strings are the exception), so entries are bytes until
// a value that does not fit arrives; then all of them become 32 bits. A byte of 0xff stands
// for 0xffffffff. A 50 MB file's states take 1.3 MB instead of 5 or more, and room grows by
// half without being written, so only entries in use are resident.
#ifndef KELM_LINE_STATES_H
#define KELM_LINE_STATES_H

#include <SupportDefs.h>

#include <stdlib.h>
#include <string.h>

#include <new>

class LineStates
{
public:
	LineStates() = default;
	~LineStates() { free(fData); }
	LineStates(const LineStates&) = delete;
	LineStates& operator=(const LineStates&) = delete;

	int32 Count() const { return fCount; }
	uint32 At(int32 index) const
	{
		size_t slot = index < fGapStart ? index : index + (fCapacity - fCount);
		if (fWide)
			return ((const uint32*)fData)[slot];
		uint8 narrow = ((const uint8*)fData)[slot];
		return narrow == 0xff ? 0xffffffff : narrow;
	}
	void Set(int32 index, uint32 value)
	{
		if (!fWide && !Fits(value))
			Widen();
		Store(index < fGapStart ? index : index + (fCapacity - fCount), value);
	}
	void Append(uint32 value) { Insert(Count(), 1, value); }
	// count copies of value before index.
	void Insert(int32 index, int32 count, uint32 value)
	{
		if (count <= 0)
			return;
		if (!fWide && !Fits(value))
			Widen();
		if (fCapacity - fCount < count)
			Grow(count);
		MoveGap(index);
		for (int32 i = 0; i < count; i++)
			Store(fGapStart + i, value);
		fGapStart += count;
		fCount += count;
	}
	void Remove(int32 index, int32 count)
	{
		if (count <= 0)
			return;
		MoveGap(index);
		fCount -= count;
	}
	void Clear()
	{
		free(fData);
		fData = NULL;
		fCount = fCapacity = fGapStart = 0;
		fWide = false;
	}
	size_t MemoryUsage() const { return (size_t)fCapacity * EntrySize(); }

private:
	static bool Fits(uint32 value) { return value < 0xff || value == 0xffffffff; }
	size_t EntrySize() const { return fWide ? sizeof(uint32) : sizeof(uint8); }

	void Store(size_t slot, uint32 value)
	{
		if (fWide)
			((uint32*)fData)[slot] = value;
		else
			((uint8*)fData)[slot] = (uint8)value;
	}

	void MoveGap(int32 index)
	{
		if (index == fGapStart)
			return;
		size_t size = EntrySize();
		char* data = (char*)fData;
		int32 gap = fCapacity - fCount;
		if (index < fGapStart) {
			memmove(data + (index + gap) * size, data + index * size, (fGapStart - index) * size);
		} else {
			memmove(data + fGapStart * size, data + (fGapStart + gap) * size,
			        (index - fGapStart) * size);
		}
		fGapStart = index;
	}

	void Grow(int32 count)
	{
		// By half, so a run of appends costs O(1) each; realloc does not write the new room.
		MoveGap(fCount);
		int32 capacity = fCapacity + fCapacity / 2;
		if (capacity < fCount + count)
			capacity = fCount + count;
		if (capacity < 64)
			capacity = 64;
		void* data = realloc(fData, (size_t)capacity * EntrySize());
		if (data == NULL)
			throw std::bad_alloc();
		fData = data;
		fCapacity = capacity;
	}

	void Widen()
	{
		uint32* wide = (uint32*)malloc((size_t)(fCapacity > 0 ? fCapacity : 1) * sizeof(uint32));
		if (wide == NULL)
			throw std::bad_alloc();
		const uint8* narrow = (const uint8*)fData;
		int32 gap = fCapacity - fCount;
		for (int32 slot = 0; slot < fCapacity; slot++) {
			if (slot >= fGapStart && slot < fGapStart + gap)
				continue;
			wide[slot] = narrow[slot] == 0xff ? 0xffffffff : narrow[slot];
		}
		free(fData);
		fData = wide;
		fWide = true;
	}

	void* fData = NULL;
	int32 fCount = 0;
	int32 fCapacity = 0;
	int32 fGapStart = 0;
	bool fWide = false;
};

#endif // KELM_LINE_STATES_H
