#include <string.h>

#include <gtest/gtest.h>

#include "app/Commands.h"

namespace {

struct Code
{
	const char* name;
	uint32 value;
	uint32 expected;
	const char* letters;
};

// Every code against its number and its four letters, most significant byte first: a swapped
// letter or a stray case change breaks the routes between windows silently otherwise.
TEST(CommandsTest, CodesHaveTheirValues)
{
	const Code codes[] = {
	    {"FILE_NEW", FILE_NEW, 0x46466E65, "FFne"},
	    {"FILE_NEW_PROJECT", FILE_NEW_PROJECT, 0x46466E70, "FFnp"},
	    {"FILE_OPEN", FILE_OPEN, 0x46466F70, "FFop"},
	    {"FILE_OPEN_PROJECT", FILE_OPEN_PROJECT, 0x4E576E77, "NWnw"},
	    {"FILE_SAVE", FILE_SAVE, 0x46467376, "FFsv"},
	    {"FILE_SAVEAS", FILE_SAVEAS, 0x46467361, "FFsa"},
	    {"FILE_CLOSE", FILE_CLOSE, 0x4646636C, "FFcl"},
	    {"FILE_PAGE_SETUP", FILE_PAGE_SETUP, 0x46467073, "FFps"},
	    {"FILE_PRINT", FILE_PRINT, 0x46467072, "FFpr"},
	    {"EDIT_CLEAR_SELECTED", EDIT_CLEAR_SELECTED, 0x46456373, "FEcs"},
	    {"EDIT_COMMENT_HEADER", EDIT_COMMENT_HEADER, 0x46456368, "FEch"},
	    {"EDIT_NEW_CLASS", EDIT_NEW_CLASS, 0x46456E63, "FEnc"},
	    {"SEARCH_FIND", SEARCH_FIND, 0x46536669, "FSfi"},
	    {"SEARCH_FIND_AGAIN", SEARCH_FIND_AGAIN, 0x46536661, "FSfa"},
	    {"SEARCH_REPLACE", SEARCH_REPLACE, 0x46537265, "FSre"},
	    {"SEARCH_REPLACE_SAME", SEARCH_REPLACE_SAME, 0x46537273, "FSrs"},
	    {"SEARCH_REPLACE_ALL", SEARCH_REPLACE_ALL, 0x46537261, "FSra"},
	    {"SEARCH_GO_TO_LINE", SEARCH_GO_TO_LINE, 0x4653676C, "FSgl"},
	    {"PROJECT_SETTINGS", PROJECT_SETTINGS, 0x46587365, "FXse"},
	    {"PROJECT_COMPILE", PROJECT_COMPILE, 0x4650636F, "FPco"},
	    {"PROJECT_MAKE", PROJECT_MAKE, 0x46506D61, "FPma"},
	    {"TOOLS_TERMINAL", TOOLS_TERMINAL, 0x46546E74, "FTnt"},
	    {"HELP_CHECK_UPDATE", HELP_CHECK_UPDATE, 0x46486375, "FHcu"},
	    {"TOOLBAR_HIDE", TOOLBAR_HIDE, 0x48496465, "HIde"},
	    {"TOOLBAR_SHOW", TOOLBAR_SHOW, 0x53486F77, "SHow"},
	    {"SETTINGS_APPLY", SETTINGS_APPLY, 0x464D6170, "FMap"},
	    {"DIALOG_REVERT_OR_REPLACE", DIALOG_REVERT_OR_REPLACE, 0x464D7265, "FMre"},
	    {"SETTINGS_DEFAULT", SETTINGS_DEFAULT, 0x464D6465, "FMde"},
	    {"DIALOG_CANCEL", DIALOG_CANCEL, 0x464D6361, "FMca"},
	    {"FIELD_FONT_OR_FIND_CHANGED", FIELD_FONT_OR_FIND_CHANGED, 0x464D6663, "FMfc"},
	    {"SETTINGS_FONT_SIZE_CHANGED", SETTINGS_FONT_SIZE_CHANGED, 0x464D7363, "FMsc"},
	    {"SETTINGS_LINE_LENGTH_CHANGED", SETTINGS_LINE_LENGTH_CHANGED, 0x464D6C63, "FMlc"},
	    {"SETTINGS_HIDDEN_TOOLBAR_CHANGED", SETTINGS_HIDDEN_TOOLBAR_CHANGED, 0x464D6874, "FMht"},
	    {"SETTINGS_UNCHANGED", SETTINGS_UNCHANGED, 0x464D6466, "FMdf"},
	    {"SEARCH_DO_FIND", SEARCH_DO_FIND, 0x464D7365, "FMse"},
	    {"SEARCH_DO_REPLACE_ALL", SEARCH_DO_REPLACE_ALL, 0x464D7261, "FMra"},
	    {"NEW_PROJECT_CREATE", NEW_PROJECT_CREATE, 0x4E506372, "NPcr"},
	    {"NEW_PROJECT_CANCEL", NEW_PROJECT_CANCEL, 0x4E506361, "NPca"},
	    {"NEW_CLASS_OK", NEW_CLASS_OK, 0x4E436F6B, "NCok"},
	    {"NEW_CLASS_CANCEL", NEW_CLASS_CANCEL, 0x4E436361, "NCca"},
	    {"GOTO_LINE_OK", GOTO_LINE_OK, 0x6F6B626E, "okbn"},
	    {"SETTINGS_CHANGED", SETTINGS_CHANGED, 0x464D7072, "FMpr"},
	    {"TEXT_CHANGED", TEXT_CHANGED, 0x464D736E, "FMsn"},
	    {"WINDOW_CLOSED", WINDOW_CLOSED, 0x464D7577, "FMuw"},
	    {"PROGRESS_AMOUNT", PROGRESS_AMOUNT, 0x70726F67, "prog"},
	    {"IMAGEBUTTON_FOCUS", IMAGEBUTTON_FOCUS, 0x6A676663, "jgfc"},
	    {"VIEW_SYNTAX_HIGHLIGHTING", VIEW_SYNTAX_HIGHLIGHTING, 0x46567368, "FVsh"},
	    {"SYNTAX_HIGHLIGHTING_CHOSEN", SYNTAX_HIGHLIGHTING_CHOSEN, 0x464D7368, "FMsh"},
	};
	for (const Code& code : codes) {
		SCOPED_TRACE(code.name);
		EXPECT_EQ(code.value, code.expected);
		char letters[5] = {(char)(code.value >> 24), (char)(code.value >> 16),
		                   (char)(code.value >> 8), (char)code.value, 0};
		EXPECT_STREQ(letters, code.letters);
	}

	// No two names share a value.
	for (const Code& a : codes) {
		for (const Code& b : codes) {
			if (&a != &b) {
				EXPECT_NE(a.value, b.value) << a.name << " and " << b.name;
			}
		}
	}
}

} // namespace
