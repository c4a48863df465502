#include "app/Commands.h"

const char* const LineLength = "LineLength";
const char* const FontFamily = "FontFamily";
const char* const FontSize = "FontSize";
const char* const FindText = "Find";
const char* const ReplaceText = "ReplaceWith";
