#include <functional>

#include <gtest/gtest.h>

#include "kelm/wizards/WizardFixture.h"
#include "wizards/NewClassWnd.h"
#include "wizards/NewProjectWin.h"

using namespace BPrivate;

namespace {

class DialogsTest : public WizardTest
{
};

TEST_F(DialogsTest, CancelAndTheCloseBoxCloseEitherDialog)
{
	struct Case
	{
		const char* name;
		std::function<BWindow*()> open;
		std::function<void(BWindow*)> close;
	};
	auto cancel = [](BWindow* window) { ClickButton(window, "Cancel"); };
	auto closeBox = [](BWindow* window) { inject_close(window); };
	const Case cases[] = {
	    {"new project, Cancel", [this] { return Open<NewProjectWin>(); }, cancel},
	    {"new project, close box", [this] { return Open<NewProjectWin>(); }, closeBox},
	    {"new class, Cancel", [this] { return Open<NewClassWnd>(); }, cancel},
	    {"new class, close box", [this] { return Open<NewClassWnd>(); }, closeBox},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BWindow* window = c.open();
		ASSERT_TRUE(Alive(window));
		c.close(window);
		EXPECT_TRUE(WaitFor([&] { return !Alive(window); }));
	}
}

} // namespace
