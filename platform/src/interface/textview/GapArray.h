// A growable array of trivially copyable values with a movable gap, so that runs of inserts
// and deletes near one place cost O(1) amortised instead of shifting the whole tail.
#ifndef _TEXTVIEW_GAP_ARRAY_H
#define _TEXTVIEW_GAP_ARRAY_H

#include <SupportDefs.h>

#include <stdlib.h>
#include <string.h>
#include <type_traits>

namespace BPrivate {

template <typename T> class GapArray
{
	static_assert(std::is_trivially_copyable<T>::value, "GapArray holds plain values");

public:
	GapArray() = default;
	~GapArray() { free(fData); }
	GapArray(const GapArray&) = delete;
	GapArray& operator=(const GapArray&) = delete;

	int32 Count() const { return fCount; }
	size_t MemoryUsage() const { return fCapacity * sizeof(T); }

	T operator[](int32 index) const
	{
		return index < fGapStart ? fData[index] : fData[index + (fCapacity - fCount)];
	}
	T& At(int32 index)
	{
		return index < fGapStart ? fData[index] : fData[index + (fCapacity - fCount)];
	}

	void Clear()
	{
		free(fData);
		fData = nullptr;
		fCount = fCapacity = fGapStart = 0;
	}

	// count copies of value, with room for spare more.
	bool Assign(T value, int32 count, int32 spare)
	{
		T* data = (T*)malloc((size_t)(count + spare > 0 ? count + spare : 1) * sizeof(T));
		if (data == nullptr)
			return false;
		for (int32 i = 0; i < count; i++)
			data[i] = value;
		free(fData);
		fData = data;
		fCount = count;
		fCapacity = count + spare;
		fGapStart = count;
		return true;
	}

	// Exact capacity for a known final count; keeps contents.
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
		T* data = (T*)realloc(fData, (size_t)(fCount + spare) * sizeof(T));
		if (data == nullptr)
			return false;
		fData = data;
		fCapacity = fCount + spare;
		return true;
	}

	// The values of items first .. first + count - 1, in order.
	void Copy(int32 first, int32 count, T* out) const
	{
		for (int32 i = 0; i < count; i++)
			out[i] = (*this)[first + i];
	}

	// Adds delta to the values of items first .. last.
	void AddRange(int32 first, int32 last, T delta)
	{
		for (int32 i = first; i <= last; i++)
			At(i) += delta;
	}

	bool Insert(int32 index, T value) { return Insert(index, &value, 1); }

	bool Insert(int32 index, const T* values, int32 count)
	{
		if (count <= 0)
			return true;
		if (fCapacity - fCount < count && !_Grow(count))
			return false;
		_MoveGap(index);
		memcpy(fData + fGapStart, values, (size_t)count * sizeof(T));
		fGapStart += count;
		fCount += count;
		return true;
	}

	// Inserts count copies of value.
	bool InsertFill(int32 index, T value, int32 count)
	{
		if (count <= 0)
			return true;
		if (fCapacity - fCount < count && !_Grow(count))
			return false;
		_MoveGap(index);
		for (int32 i = 0; i < count; i++)
			fData[fGapStart + i] = value;
		fGapStart += count;
		fCount += count;
		return true;
	}

	bool Append(T value)
	{
		if (fCount == fCapacity && !_Grow(1))
			return false;
		if (fGapStart != fCount)
			_MoveGap(fCount);
		fData[fGapStart++] = value;
		fCount++;
		return true;
	}

	void Remove(int32 index, int32 count)
	{
		if (count <= 0)
			return;
		_MoveGap(index);
		fCount -= count;
	}

private:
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
		// The gap goes to the end first so realloc can move (or remap) one block.
		_MoveGap(fCount);
		T* data = (T*)realloc(fData, (size_t)capacity * sizeof(T));
		if (data == nullptr)
			return false;
		fData = data;
		fCapacity = capacity;
		return true;
	}

	void _MoveGap(int32 index)
	{
		if (index == fGapStart)
			return;
		int32 gap = fCapacity - fCount;
		if (gap == 0) {
			fGapStart = index;
			return;
		}
		if (index < fGapStart) {
			memmove(fData + index + gap, fData + index, (size_t)(fGapStart - index) * sizeof(T));
		} else {
			memmove(fData + fGapStart, fData + fGapStart + gap,
			        (size_t)(index - fGapStart) * sizeof(T));
		}
		fGapStart = index;
	}

	T* fData = nullptr;
	int32 fCount = 0;
	int32 fCapacity = 0;
	int32 fGapStart = 0;
};

} // namespace BPrivate

#endif // _TEXTVIEW_GAP_ARRAY_H
