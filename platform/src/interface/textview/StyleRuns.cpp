#include "interface/textview/StyleRuns.h"

namespace BPrivate {

StyleRuns::StyleRuns()
{
	Reset(0, RunStyle());
}

void StyleRuns::Reset(int32 length, const RunStyle& style)
{
	fStyles.clear();
	fStyles.push_back(style);
	fRuns.Reset();
	fRuns.AddToItem(0, length);
	fIds.Clear();
	fIds.Append(0);
}

uint32 StyleRuns::_Intern(const RunStyle& style)
{
	for (size_t i = 0; i < fStyles.size(); i++) {
		if (fStyles[i] == style)
			return (uint32)i;
	}
	fStyles.push_back(style);
	return (uint32)(fStyles.size() - 1);
}

StyleRun StyleRuns::RunAt(int32 index) const
{
	StyleRun run;
	run.start = fRuns.Start(index);
	run.end = fRuns.Start(index + 1);
	run.style = fStyles[fIds[index]];
	return run;
}

status_t StyleRuns::Inserted(int32 offset, int32 length, const RunStyle* style)
{
	if (offset < 0 || offset > TextLength() || length < 0)
		return B_BAD_VALUE;
	if (length == 0)
		return B_OK;
	uint32 id = style != nullptr ? _Intern(*style) : fIds[fRuns.Find(offset > 0 ? offset - 1 : 0)];
	if (TextLength() == 0) {
		fIds.At(0) = id;
		fRuns.AddToItem(0, length);
		return B_OK;
	}
	int32 run = offset > 0 ? fRuns.Find(offset - 1) : 0;
	int32 runStart = fRuns.Start(run);
	int32 runEnd = fRuns.Start(run + 1);
	if (fIds[run] == id && offset > runStart) {
		fRuns.AddToItem(run, length);
		return B_OK;
	}
	if (offset == runEnd && run + 1 < CountRuns() && fIds[run + 1] == id) {
		fRuns.AddToItem(run + 1, length);
		return B_OK;
	}
	if (offset == 0) {
		// In front of the first run: run 0 takes the new text, the old first run follows.
		if (fIds[0] == id) {
			fRuns.AddToItem(0, length);
			return B_OK;
		}
		uint32 old = fIds[0];
		fRuns.AddToItem(0, length);
		if (!fRuns.InsertStart(1, length) || !fIds.Insert(1, old))
			return B_NO_MEMORY;
		fIds.At(0) = id;
		return B_OK;
	}
	fRuns.AddToItem(run, length);
	if (offset == runEnd) {
		if (!fRuns.InsertStart(run + 1, offset) || !fIds.Insert(run + 1, id))
			return B_NO_MEMORY;
		return B_OK;
	}
	int32 starts[2] = {offset, offset + length};
	uint32 ids[2] = {id, fIds[run]};
	if (!fRuns.InsertStarts(run + 1, starts, 2) || !fIds.Insert(run + 1, ids, 2))
		return B_NO_MEMORY;
	return B_OK;
}

status_t StyleRuns::Removed(int32 from, int32 to)
{
	if (from < 0 || to > TextLength() || from > to)
		return B_BAD_VALUE;
	if (from == to)
		return B_OK;
	int32 first = fRuns.Find(from);
	int32 last = fRuns.Find(to - 1);
	int32 firstStart = fRuns.Start(first);
	int32 lastEnd = fRuns.Start(last + 1);
	uint32 lastId = fIds[last];
	if (last > first) {
		fRuns.RemoveStarts(first + 1, last - first);
		fIds.Remove(first + 1, last - first);
	}
	fRuns.AddToItem(first, from - to);
	if (firstStart == from) {
		// Nothing of the first run is left: it becomes what is left of the last one.
		fIds.At(first) = lastId;
		if (lastEnd == to && CountRuns() > 1) {
			// Nothing of either: the run is empty now.
			if (first > 0) {
				fRuns.RemoveStarts(first, 1);
				fIds.Remove(first, 1);
			} else {
				fRuns.RemoveStarts(1, 1);
				fIds.At(0) = fIds[1];
				fIds.Remove(1, 1);
			}
		}
	} else if (lastEnd > to && last > first) {
		if (!fRuns.InsertStart(first + 1, from) || !fIds.Insert(first + 1, lastId))
			return B_NO_MEMORY;
	}
	_MergeAt(from);
	return B_OK;
}

status_t StyleRuns::_Split(int32 offset)
{
	if (offset <= 0 || offset >= TextLength())
		return B_OK;
	int32 run = fRuns.Find(offset);
	if (fRuns.Start(run) == offset)
		return B_OK;
	if (!fRuns.InsertStart(run + 1, offset) || !fIds.Insert(run + 1, fIds[run]))
		return B_NO_MEMORY;
	return B_OK;
}

// Joins the runs meeting at offset when they have the same style.
void StyleRuns::_MergeAt(int32 offset)
{
	if (offset <= 0 || offset >= TextLength())
		return;
	int32 run = fRuns.Find(offset);
	if (run > 0 && fRuns.Start(run) == offset && fIds[run] == fIds[run - 1]) {
		fRuns.RemoveStarts(run, 1);
		fIds.Remove(run, 1);
	}
}

status_t StyleRuns::SetStyle(int32 from, int32 to, const RunStyle& style)
{
	if (from < 0 || to > TextLength() || from > to)
		return B_BAD_VALUE;
	uint32 id = _Intern(style);
	if (from == to) {
		if (TextLength() == 0)
			fIds.At(0) = id;
		return B_OK;
	}
	status_t status = _Split(from);
	if (status == B_OK)
		status = _Split(to);
	if (status != B_OK)
		return status;
	int32 first = fRuns.Find(from);
	int32 last = fRuns.Find(to - 1);
	if (last > first) {
		fRuns.RemoveStarts(first + 1, last - first);
		fIds.Remove(first + 1, last - first);
	}
	fIds.At(first) = id;
	_MergeAt(to);
	_MergeAt(from);
	return B_OK;
}

void StyleRuns::ForEachRun(int32 from, int32 to,
                           const std::function<void(const StyleRun&)>& function) const
{
	if (from < 0)
		from = 0;
	if (to > TextLength())
		to = TextLength();
	if (from >= to) {
		if (TextLength() == 0 && from == 0 && to == 0) {
			StyleRun run = RunAt(0);
			function(run);
		}
		return;
	}
	for (int32 index = fRuns.Find(from); index < CountRuns(); index++) {
		StyleRun run = RunAt(index);
		if (run.start >= to)
			break;
		if (run.start < from)
			run.start = from;
		if (run.end > to)
			run.end = to;
		function(run);
	}
}

void StyleRuns::GetRuns(int32 from, int32 to, std::vector<StyleRun>& runs) const
{
	runs.clear();
	ForEachRun(from, to, [&runs](const StyleRun& run) { runs.push_back(run); });
}

} // namespace BPrivate
