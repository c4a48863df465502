// A preferences file's record as the editor reads it: any bytes that unflatten must give a
// clear answer for the syntax highlighting field (a record without it, an old one, means on)
// and keep it across a record from the settings window, which never carries it.
#include <Message.h>

#include <stdlib.h>

#include "settings/SyntaxHighlightingSetting.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage record;
	if (record.Unflatten((const char*)data, (ssize_t)size) != B_OK)
		return 0;

	bool stored = true;
	bool hasBool = record.FindBool(SyntaxHighlightingField, &stored) == B_OK;
	if (SyntaxHighlightingOn(&record) != (hasBool ? stored : true))
		abort();

	// Apply or Default of the settings window: four fields, the choice carried over.
	BMessage applied('FMpr');
	applied.AddInt32("LineLength", 80);
	applied.AddString("FontFamily", "Courier");
	applied.AddInt32("FontSize", 12);
	applied.AddBool("HiddenToolbar", false);
	KeepSyntaxHighlighting(&record, &applied);
	if (SyntaxHighlightingOn(&applied) != SyntaxHighlightingOn(&record))
		abort();
	if (applied.CountNames(B_ANY_TYPE) != (hasBool ? 5 : 4))
		abort();

	// The record itself arriving in place of one that chose off: a field of that name, of
	// whatever type, stays as it is; without one the choice is added and nothing else.
	int32 names = record.CountNames(B_ANY_TYPE);
	type_code type;
	bool named = record.GetInfo(SyntaxHighlightingField, &type) == B_OK;
	BMessage old('FMpr');
	old.AddBool(SyntaxHighlightingField, false);
	KeepSyntaxHighlighting(&old, &record);
	if (record.CountNames(B_ANY_TYPE) != names + (named ? 0 : 1))
		abort();
	if (!named && SyntaxHighlightingOn(&record))
		abort();
	return 0;
}
