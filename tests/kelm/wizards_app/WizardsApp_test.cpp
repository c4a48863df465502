// The dialogs with the real application object, in a run of the program of its own: the
// test forks, so this folder holds no test that leaves windows running in the parent.
#include <stdio.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <ListItem.h>
#include <OutlineListView.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "app/KelmApp.h"
#include "kelm/wizards/WizardFixture.h"

using namespace BPrivate;

namespace {

class WizardsAppTest : public WizardTest
{
};

TEST_F(WizardsAppTest, TheApplicationOpensANewDialogForEveryCommand)
{
	setenv("KELM_BACKEND", "headless", 1);
	int status = InChild([&] {
		SPLASH = false;
		AApplication = new KelmApp();
		bool ok = false;
		std::thread driver([&] {
			auto titles = [] {
				std::vector<std::string> list;
				if (AApplication->Lock()) {
					for (int32 i = 0; BWindow* window = AApplication->WindowAt(i); i++)
						list.push_back(window->Title());
					AApplication->Unlock();
				}
				return list;
			};
			auto windowAt = [](int32 index) {
				BWindow* window = NULL;
				if (AApplication->Lock()) {
					window = AApplication->WindowAt(index);
					AApplication->Unlock();
				}
				return window;
			};
			const std::vector<std::string> all{"Untitled - 1", "New Project", "New Project",
			                                   "New Class", "New Class"};
			WaitFor([&] { return titles().size() == 1; });
			WaitFor([&] { return BPrivate::presented_frames(windowAt(0)) > 0; });
			// Each command once straight to the application and once through the editor
			// window's menu route, which passes it on.
			BWindow* editor = windowAt(0);
			const uint32 commands[] = {FILE_NEW_PROJECT, FILE_NEW_PROJECT, EDIT_NEW_CLASS,
			                           EDIT_NEW_CLASS};
			for (size_t i = 0; i < 4; i++) {
				if (i % 2 == 0)
					AApplication->PostMessage(commands[i]);
				else
					editor->PostMessage(commands[i]);
				// A window is in the list from its constructor on, but takes clicks only
				// once it is on screen.
				WaitFor([&] { return titles().size() == i + 2; });
				WaitFor([&] { return BPrivate::presented_frames(windowAt(i + 1)) > 0; });
			}
			if (titles() != all) {
				fprintf(stderr, "dialogs not opened\n");
				AApplication->PostMessage(B_QUIT_REQUESTED);
				return;
			}

			// Each dialog is its own: opening a group in one leaves the other as it was, and
			// cancelling one leaves the other open.
			BWindow* first = windowAt(1);
			BWindow* second = windowAt(2);
			bool independent = false;
			if (first->Lock()) {
				BOutlineListView* list =
				    dynamic_cast<BOutlineListView*>(first->FindView("project_list"));
				list->Expand(list->FullListItemAt(1));
				first->Unlock();
			}
			if (second->Lock()) {
				BOutlineListView* list =
				    dynamic_cast<BOutlineListView*>(second->FindView("project_list"));
				independent = list->CountItems() == 2 && !list->FullListItemAt(1)->IsExpanded();
				second->Unlock();
			}
			ClickButton(first, "Cancel");
			ClickButton(windowAt(3), "Cancel");
			bool closed = WaitFor([&] {
				return titles() ==
				       std::vector<std::string>{"Untitled - 1", "New Project", "New Class"};
			});
			ok = independent && closed;
			if (!ok)
				fprintf(stderr, "independent %d closed %d\n", independent, closed);
			AApplication->PostMessage(B_QUIT_REQUESTED);
		});
		AApplication->Run();
		driver.join();
		delete AApplication;
		return ok ? 0 : 1;
	});
	EXPECT_EQ(status, 0);
}

} // namespace
