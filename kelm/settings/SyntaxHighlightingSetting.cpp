#include "settings/SyntaxHighlightingSetting.h"

#include <Message.h>

const char* const SyntaxHighlightingField = "SyntaxHighlighting";

bool SyntaxHighlightingOn(const BMessage* settings)
{
	bool on = true;
	if (settings == NULL || settings->FindBool(SyntaxHighlightingField, &on) != B_OK)
		return true;
	return on;
}

void SetSyntaxHighlightingSetting(BMessage* settings, bool on)
{
	if (settings == NULL)
		return;
	settings->RemoveName(SyntaxHighlightingField);
	settings->AddBool(SyntaxHighlightingField, on);
}

void KeepSyntaxHighlighting(const BMessage* old, BMessage* incoming)
{
	bool on = true;
	type_code type;
	if (old == NULL || incoming == NULL ||
	    incoming->GetInfo(SyntaxHighlightingField, &type) == B_OK ||
	    old->FindBool(SyntaxHighlightingField, &on) != B_OK)
		return;
	incoming->AddBool(SyntaxHighlightingField, on);
}
