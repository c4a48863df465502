#include <List.h>

#include <stdlib.h>
#include <string.h>

BList::BList(int32 itemsPerBlock)
	: fItems(NULL), fCount(0), fCapacity(0), fBlockSize(itemsPerBlock > 0 ? itemsPerBlock : 20)
{
}

BList::BList(const BList& other) : fItems(NULL), fCount(0), fCapacity(0), fBlockSize(other.fBlockSize)
{
	*this = other;
}

BList::~BList()
{
	free(fItems);
}

BList&
BList::operator=(const BList& other)
{
	if (this == &other)
		return *this;
	fCount = 0;
	if (_Reserve(other.fCount)) {
		if (other.fCount > 0)
			memcpy(fItems, other.fItems, (size_t)other.fCount * sizeof(void*));
		fCount = other.fCount;
	}
	return *this;
}

bool
BList::operator==(const BList& other) const
{
	return fCount == other.fCount
		&& (fCount == 0 || memcmp(fItems, other.fItems, (size_t)fCount * sizeof(void*)) == 0);
}

bool
BList::_Reserve(int32 count)
{
	if (count <= fCapacity)
		return true;
	// Grow geometrically so appending stays amortised O(1), in whole blocks.
	int64 capacity = (int64)fCapacity * 2;
	if (capacity < count)
		capacity = count;
	capacity = (capacity + fBlockSize - 1) / fBlockSize * fBlockSize;
	if (capacity > INT32_MAX / (int64)sizeof(void*))
		return false;
	void** items = (void**)realloc(fItems, (size_t)capacity * sizeof(void*));
	if (items == NULL)
		return false;
	fItems = items;
	fCapacity = (int32)capacity;
	return true;
}

bool
BList::AddItem(void* item)
{
	return AddItem(item, fCount);
}

bool
BList::AddItem(void* item, int32 index)
{
	if (index < 0 || index > fCount || !_Reserve(fCount + 1))
		return false;
	memmove(fItems + index + 1, fItems + index, (size_t)(fCount - index) * sizeof(void*));
	fItems[index] = item;
	fCount++;
	return true;
}

bool
BList::AddList(const BList* list)
{
	return list != NULL && AddList(list, fCount);
}

bool
BList::AddList(const BList* list, int32 index)
{
	if (list == NULL || index < 0 || index > fCount)
		return false;
	int32 count = list->fCount;
	if (count == 0)
		return true;
	if (!_Reserve(fCount + count))
		return false;
	// The source may be this list: copy it out before moving our items.
	void** source = list->fItems;
	void** copy = NULL;
	if (list == this) {
		copy = (void**)malloc((size_t)count * sizeof(void*));
		if (copy == NULL)
			return false;
		memcpy(copy, fItems, (size_t)count * sizeof(void*));
		source = copy;
	}
	memmove(fItems + index + count, fItems + index, (size_t)(fCount - index) * sizeof(void*));
	memcpy(fItems + index, source, (size_t)count * sizeof(void*));
	fCount += count;
	free(copy);
	return true;
}

bool
BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}

void*
BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= fCount)
		return NULL;
	void* item = fItems[index];
	RemoveItems(index, 1);
	return item;
}

bool
BList::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || index >= fCount || count <= 0)
		return false;
	if (count > fCount - index)
		count = fCount - index;
	memmove(fItems + index, fItems + index + count,
		(size_t)(fCount - index - count) * sizeof(void*));
	fCount -= count;
	return true;
}

bool
BList::ReplaceItem(int32 index, void* item)
{
	if (index < 0 || index >= fCount)
		return false;
	fItems[index] = item;
	return true;
}

void
BList::MakeEmpty()
{
	fCount = 0;
}

bool
BList::SwapItems(int32 indexA, int32 indexB)
{
	if (indexA < 0 || indexA >= fCount || indexB < 0 || indexB >= fCount)
		return false;
	void* item = fItems[indexA];
	fItems[indexA] = fItems[indexB];
	fItems[indexB] = item;
	return true;
}

bool
BList::MoveItem(int32 fromIndex, int32 toIndex)
{
	if (fromIndex < 0 || fromIndex >= fCount || toIndex < 0 || toIndex >= fCount)
		return false;
	void* item = fItems[fromIndex];
	if (fromIndex < toIndex)
		memmove(fItems + fromIndex, fItems + fromIndex + 1,
			(size_t)(toIndex - fromIndex) * sizeof(void*));
	else
		memmove(fItems + toIndex + 1, fItems + toIndex,
			(size_t)(fromIndex - toIndex) * sizeof(void*));
	fItems[toIndex] = item;
	return true;
}

// The comparison receives pointers to the items, as qsort() passes them.
void
BList::SortItems(int (*compare)(const void*, const void*))
{
	if (compare != NULL && fCount > 1)
		qsort(fItems, (size_t)fCount, sizeof(void*), compare);
}

void*
BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= fCount)
		return NULL;
	return fItems[index];
}

void*
BList::FirstItem() const
{
	return fCount > 0 ? fItems[0] : NULL;
}

void*
BList::LastItem() const
{
	return fCount > 0 ? fItems[fCount - 1] : NULL;
}

bool
BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}

bool
BList::HasItem(const void* item) const
{
	return IndexOf(item) >= 0;
}

int32
BList::IndexOf(void* item) const
{
	return IndexOf((const void*)item);
}

int32
BList::IndexOf(const void* item) const
{
	for (int32 i = 0; i < fCount; i++) {
		if (fItems[i] == item)
			return i;
	}
	return -1;
}

void
BList::DoForEach(bool (*func)(void* item))
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fCount; i++) {
		if (func(fItems[i]))
			break;
	}
}

void
BList::DoForEach(bool (*func)(void* item, void* arg), void* arg)
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fCount; i++) {
		if (func(fItems[i], arg))
			break;
	}
}
