// The ascending int32 values of a Partition (a text's line starts) in a gap array of half
// the size: slots are grouped in blocks of 128, each block holds a base and every value as
// its 16-bit distance from that base. 128 lines of a source file span a few kilobytes, far
// below 64 KB; a block whose values do not fit (very long lines) keeps them whole, 32 bits
// each, and only that block. Reads stay O(1); adding to a run of values adds to the bases of
// the blocks it covers, so a Partition's step moves in O(run / 128) instead of O(run).
//
// The operations are GapArray<int32>'s, with AddRange in place of writing through At.
#ifndef _TEXTVIEW_PACKED_STARTS_H
#define _TEXTVIEW_PACKED_STARTS_H

#include <SupportDefs.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <utility>

namespace BPrivate {

class PackedStarts
{
public:
	PackedStarts() = default;
	~PackedStarts() { Clear(); }
	PackedStarts(const PackedStarts&) = delete;
	PackedStarts& operator=(const PackedStarts&) = delete;

	void Swap(PackedStarts& other)
	{
		std::swap(fLow, other.fLow);
		std::swap(fBlocks, other.fBlocks);
		std::swap(fCount, other.fCount);
		std::swap(fCapacity, other.fCapacity);
		std::swap(fGapStart, other.fGapStart);
	}

	int32 Count() const { return fCount; }
	size_t MemoryUsage() const
	{
		size_t bytes = (size_t)fCapacity * sizeof(uint16) + (size_t)_Blocks() * sizeof(Block);
		for (int32 b = 0; b < _Blocks(); b++) {
			if (fBlocks[b].wide != nullptr)
				bytes += kBlock * sizeof(int32);
		}
		return bytes;
	}

	int32 operator[](int32 index) const { return _Read(_Slot(index)); }

	// The values of items first .. first + count - 1, in order (a pass over many lines).
	void Copy(int32 first, int32 count, int32* out) const
	{
		int32 end = first + count;
		int32 index = first;
		while (index < end) {
			int32 slot = _Slot(index);
			// As far as the block, or the values before the gap, go.
			int32 stop = ((slot >> kBlockShift) + 1) << kBlockShift;
			if (index < fGapStart && stop > fGapStart)
				stop = fGapStart;
			int32 n = stop - slot < end - index ? stop - slot : end - index;
			const Block& block = fBlocks[slot >> kBlockShift];
			if (block.wide == nullptr && block.split >= slot + n) {
				const int32 base = block.base;
				for (int32 i = 0; i < n; i++)
					out[i] = base + fLow[slot + i];
			} else {
				for (int32 i = 0; i < n; i++)
					out[i] = _Read(slot + i);
			}
			out += n;
			index += n;
		}
	}

	void Clear()
	{
		if (fBlocks != nullptr) {
			for (int32 b = 0; b < _Blocks(); b++)
				free(fBlocks[b].wide);
		}
		free(fLow);
		free(fBlocks);
		fLow = nullptr;
		fBlocks = nullptr;
		fCount = fCapacity = fGapStart = 0;
	}

	bool Reserve(int32 capacity)
	{
		if (capacity <= fCapacity)
			return true;
		return _Resize(capacity);
	}

	bool ShrinkToFit(int32 spare = 0)
	{
		if (fCapacity <= fCount + spare)
			return true;
		_MoveGap(fCount);
		if (fCount + spare == 0) {
			Clear();
			return true;
		}
		return _Resize(fCount + spare);
	}

	bool Append(int32 value) { return Insert(fCount, &value, 1); }

	bool Insert(int32 index, const int32* values, int32 count)
	{
		if (count <= 0)
			return true;
		if (fCapacity - fCount < count && !_Grow(count))
			return false;
		_MoveGap(index);
		const int32 firstSlot = fGapStart;
		const int32 oldCount = fCount;
		int32 slot = firstSlot;
		int32 end = slot + count;
		const int32 gapEnd = firstSlot + (fCapacity - oldCount);
		const int32* value = values;
		while (slot < end) {
			// Runs of values that fit their block's base go in without a look at the rest.
			Block& block = fBlocks[slot >> kBlockShift];
			int32 blockEnd = ((slot >> kBlockShift) + 1) << kBlockShift;
			int32 last = blockEnd < end ? blockEnd : end;
			if ((slot & (kBlock - 1)) == 0 && (blockEnd <= gapEnd || gapEnd == fCapacity)) {
				// A block holding no other value yet (as in a load): based at its first.
				free(block.wide);
				block = Block{*value, kNoSplit, 0, nullptr};
			}
			if (block.wide == nullptr && block.split >= last) {
				int64 base = block.base;
				for (; slot < last; slot++, value++) {
					int64 distance = *value - base;
					if (distance < 0 || distance > 0xffff)
						break;
					fLow[slot] = (uint16)distance;
				}
				if (slot == last)
					continue;
			}
			// The slot joins the values before it is written, so a new base counts it.
			fGapStart = slot + 1;
			fCount = oldCount + (slot + 1 - firstSlot);
			_Write(slot, *value);
			slot++;
			value++;
		}
		fGapStart = end;
		fCount = oldCount + count;
		return true;
	}

	void Remove(int32 index, int32 count)
	{
		if (count <= 0)
			return;
		_MoveGap(index);
		fCount -= count;
	}

	// Adds delta to the values of items first .. last.
	void AddRange(int32 first, int32 last, int32 delta)
	{
		if (first > last || delta == 0)
			return;
		int32 gap = fCapacity - fCount;
		if (first < fGapStart)
			_AddSlots(first, last < fGapStart ? last : fGapStart - 1, delta);
		if (last >= fGapStart)
			_AddSlots((first > fGapStart ? first : fGapStart) + gap, last + gap, delta);
	}

private:
	static const int32 kBlockShift = 7;
	static const int32 kBlock = 1 << kBlockShift;

	static const int32 kNoSplit = INT32_MAX;

	// A step walking through the text adds to the values of a block a few at a time: the
	// block keeps the part not reached yet as owing tailDelta (from slot split on) instead
	// of holding values that span the whole step.
	struct Block
	{
		int32 base;
		int32 split;
		int32 tailDelta;
		int32* wide; // the block's values whole, when they span more than 16 bits
	};

	int32 _Blocks() const { return (fCapacity + kBlock - 1) >> kBlockShift; }
	int32 _Slot(int32 index) const
	{
		return index < fGapStart ? index : index + (fCapacity - fCount);
	}
	bool _Live(int32 slot) const
	{
		return slot < fGapStart || slot >= fGapStart + (fCapacity - fCount);
	}

	int32 _Read(int32 slot) const
	{
		const Block& block = fBlocks[slot >> kBlockShift];
		if (block.wide != nullptr)
			return block.wide[slot & (kBlock - 1)];
		return block.base + fLow[slot] + (slot >= block.split ? block.tailDelta : 0);
	}

	void _Write(int32 slot, int32 value)
	{
		Block& block = fBlocks[slot >> kBlockShift];
		if (block.wide != nullptr) {
			block.wide[slot & (kBlock - 1)] = value;
			return;
		}
		int64 distance =
		    (int64)value - block.base - (slot >= block.split ? block.tailDelta : 0);
		if (distance >= 0 && distance <= 0xffff)
			fLow[slot] = (uint16)distance;
		else
			_Rebase(slot >> kBlockShift, slot, value);
	}

	// The block's values, by slot from its first: those of live slots and of extra.
	void _Gather(int32 b, int32* values, int32 extra) const
	{
		int32 from = b << kBlockShift;
		int32 to = from + kBlock < fCapacity ? from + kBlock : fCapacity;
		for (int32 s = from; s < to; s++) {
			if (s != extra && _Live(s))
				values[s - from] = _Read(s);
		}
	}

	// Stores the block's values (those of live slots and of extra) from a new base, or whole
	// when they span too much. The 512 bytes of a whole block are the one allocation that
	// cannot be refused (values are on their way to their slots): like operator new, its
	// failure throws.
	void _Store(int32 b, const int32* values, int32 extra)
	{
		int32 from = b << kBlockShift;
		int32 to = from + kBlock < fCapacity ? from + kBlock : fCapacity;
		int64 low = INT32_MAX;
		int64 high = INT32_MIN;
		for (int32 s = from; s < to; s++) {
			if (s != extra && !_Live(s))
				continue;
			low = values[s - from] < low ? values[s - from] : low;
			high = values[s - from] > high ? values[s - from] : high;
		}
		Block& block = fBlocks[b];
		block.split = kNoSplit;
		block.tailDelta = 0;
		if (high - low > 0xffff) {
			if (block.wide == nullptr) {
				block.wide = (int32*)malloc(kBlock * sizeof(int32));
				if (block.wide == nullptr)
					throw std::bad_alloc();
			}
			for (int32 s = from; s < to; s++) {
				if (s == extra || _Live(s))
					block.wide[s - from] = values[s - from];
			}
			return;
		}
		free(block.wide);
		block.wide = nullptr;
		if (high < low)
			return;
		// The room left goes half below, half above: values moved in one by one arrive in
		// falling or rising order, and each would otherwise need a new base.
		int32 base = (int32)(low - (0xffff - (high - low)) / 2);
		block.base = base;
		for (int32 s = from; s < to; s++) {
			if (s == extra || _Live(s))
				fLow[s] = (uint16)(values[s - from] - base);
		}
	}

	// slot becomes value, which is out of its block's range.
	void _Rebase(int32 b, int32 slot, int32 value)
	{
		int32 values[kBlock];
		_Gather(b, values, slot);
		values[slot - (b << kBlockShift)] = value;
		_Store(b, values, slot);
	}

	// Slots first .. last, all holding values.
	void _AddSlots(int32 first, int32 last, int32 delta)
	{
		int32 slot = first;
		while (slot <= last) {
			int32 b = slot >> kBlockShift;
			int32 blockStart = b << kBlockShift;
			int32 blockEnd = blockStart + kBlock - 1;
			Block& block = fBlocks[b];
			if (slot == blockStart && blockEnd <= last) {
				// The whole block moves.
				if (block.wide != nullptr) {
					for (int32 i = 0; i < kBlock; i++)
						block.wide[i] += delta;
				} else {
					block.base += delta;
				}
				slot = blockEnd + 1;
				continue;
			}
			int32 end = blockEnd < last ? blockEnd : last;
			if (block.wide != nullptr) {
				for (int32 s = slot; s <= end; s++)
					block.wide[s - blockStart] += delta;
				// A step walking through the text has passed the block: its values may fit
				// 16 bits again.
				if (end == blockEnd || end == fCapacity - 1) {
					int32 values[kBlock];
					_Gather(b, values, -1);
					_Store(b, values, -1);
				}
				slot = end + 1;
				continue;
			}
			// What each low of the range takes: the range's part of the tail pays off what
			// it owed.
			bool inTail = slot >= block.split;
			bool wholeTail = slot == block.split;
			if (inTail && !wholeTail) {
				// Part of a tail: the step is not walking; settle the block first.
				int32 values[kBlock];
				_Gather(b, values, -1);
				_Store(b, values, -1);
				inTail = false;
			}
			int32 add = inTail ? delta + block.tailDelta : delta;
			bool fits = true;
			for (int32 s = slot; s <= end && fits; s++) {
				int32 distance = fLow[s] + add;
				fits = distance >= 0 && distance <= 0xffff;
			}
			bool startsBlock = slot == blockStart && block.split == kNoSplit;
			if (fits) {
				for (int32 s = slot; s <= end; s++)
					fLow[s] = (uint16)(fLow[s] + add);
				if (inTail) {
					block.split = end + 1;
					if (block.split > blockEnd) {
						block.split = kNoSplit;
						block.tailDelta = 0;
					}
				}
			} else if (startsBlock && !inTail) {
				// A step entering the block: all of it moves, the rest owes it back.
				block.base += delta;
				block.split = end + 1;
				block.tailDelta = -delta;
			} else {
				// Part of the block moves past the room left: one new base for all of it.
				int32 values[kBlock];
				_Gather(b, values, -1);
				for (int32 s = slot; s <= end; s++)
					values[s - blockStart] += delta;
				_Store(b, values, -1);
			}
			slot = end + 1;
		}
	}

	void _MoveGap(int32 index)
	{
		int32 gap = fCapacity - fCount;
		if (gap == 0) {
			fGapStart = index;
			return;
		}
		// One value at a time, the gap following: each is written where it then belongs,
		// into a block whose other values are all in place.
		while (fGapStart > index) {
			int32 value = _Read(fGapStart - 1);
			fGapStart--;
			_Write(fGapStart + gap, value);
		}
		while (fGapStart < index) {
			int32 value = _Read(fGapStart + gap);
			fGapStart++;
			_Write(fGapStart - 1, value);
		}
	}

	bool _Grow(int32 needed)
	{
		int32 capacity = fCapacity + fCapacity / 2;
		if (capacity < fCount + needed)
			capacity = fCount + needed;
		if (capacity < 16)
			capacity = 16;
		return _Resize(capacity);
	}

	bool _Resize(int32 capacity)
	{
		_MoveGap(fCount);
		int32 oldBlocks = _Blocks();
		int32 blocks = (capacity + kBlock - 1) >> kBlockShift;
		for (int32 b = blocks; b < oldBlocks; b++) {
			free(fBlocks[b].wide);
			fBlocks[b].wide = nullptr;
		}
		uint16* low = (uint16*)realloc(fLow, (size_t)capacity * sizeof(uint16));
		if (low == nullptr)
			return false;
		fLow = low;
		Block* newBlocks = (Block*)realloc(fBlocks, (size_t)blocks * sizeof(Block));
		if (newBlocks == nullptr) {
			// The values still fit the old capacity.
			return false;
		}
		fBlocks = newBlocks;
		for (int32 b = oldBlocks; b < blocks; b++)
			fBlocks[b] = Block{0, kNoSplit, 0, nullptr};
		fCapacity = capacity;
		return true;
	}

	uint16* fLow = nullptr;
	Block* fBlocks = nullptr;
	int32 fCount = 0;
	int32 fCapacity = 0;
	int32 fGapStart = 0;
};

} // namespace BPrivate

#endif // _TEXTVIEW_PACKED_STARTS_H
