// A modal window keeps input away from the application's other windows while it is shown.
#include "HeadlessWindow.h"

using namespace BPrivate;

class WindowModalTest : public HeadlessWindowTest {};

TEST_F(WindowModalTest, ModalWindowBlocksInputToTheOthersWhileShown)
{
	BWindow* main = NewWindow(299, 199);
	RecordingView* mainView = new RecordingView(BRect(0, 0, 299, 199), "main");
	main->AddChild(mainView);
	main->Lock();
	mainView->MakeFocus(true);
	main->Unlock();
	main->Show();
	Idle(main);

	BWindow* modal = Track(new BWindow(BRect(150, 150, 349, 249), "modal", B_MODAL_WINDOW, 0));
	RecordingView* modalView = new RecordingView(BRect(0, 0, 199, 99), "modal view");
	modal->AddChild(modalView);
	modal->Show();
	Idle(modal);
	EXPECT_TRUE(modal->IsModal());

	inject_mouse_down(main, BPoint(20, 20));
	inject_mouse_up(main, BPoint(20, 20));
	inject_key_down(main, "a", 0x3c);
	inject_mouse_down(modal, BPoint(20, 20));
	inject_mouse_up(modal, BPoint(20, 20));
	Idle(main);
	Idle(modal);
	EXPECT_TRUE(mainView->Events("MouseDown").empty());
	EXPECT_TRUE(mainView->Events("KeyDown").empty());
	EXPECT_EQ(modalView->Events("MouseDown").size(), 1u);
	// The click on the blocked window brought the modal one forward.
	EXPECT_TRUE(modal->IsActive());

	ASSERT_TRUE(modal->Lock());
	modal->Hide();
	modal->Unlock();
	Idle(modal);
	inject_mouse_down(main, BPoint(20, 20));
	inject_mouse_up(main, BPoint(20, 20));
	Idle(main);
	EXPECT_EQ(mainView->Events("MouseDown").size(), 1u);
}

TEST_F(WindowModalTest, ShowingAndClickingActivatesWindows)
{
	BWindow* first = NewWindow(99, 99);
	first->Show();
	Idle(first);
	EXPECT_TRUE(first->IsActive());
	BWindow* second = NewWindow(99, 99);
	second->Show();
	Idle(second);
	Idle(first);
	EXPECT_TRUE(second->IsActive());
	EXPECT_FALSE(first->IsActive());

	inject_mouse_down(first, BPoint(5, 5));
	inject_mouse_up(first, BPoint(5, 5));
	Idle(first);
	Idle(second);
	EXPECT_TRUE(first->IsActive());
	EXPECT_FALSE(second->IsActive());
}

TEST_F(WindowModalTest, FloatingWindowStaysAboveTheApplicationsWindows)
{
	BWindow* first = NewWindow(99, 99);
	first->Show();
	Idle(first);
	BWindow* floating = Track(new BWindow(BRect(50, 50, 149, 99), "palette",
		B_FLOATING_WINDOW, 0));
	floating->Show();
	Idle(floating);
	BWindow* second = NewWindow(99, 99);
	second->Show();
	Idle(second);
	EXPECT_TRUE(floating->IsFloating());
	EXPECT_GT(headless_stack_position(floating), headless_stack_position(second));

	// Clicking a window brings it forward, still under the floating one.
	inject_mouse_down(first, BPoint(5, 5));
	inject_mouse_up(first, BPoint(5, 5));
	Idle(first);
	EXPECT_TRUE(first->IsActive());
	EXPECT_GT(headless_stack_position(first), headless_stack_position(second));
	EXPECT_GT(headless_stack_position(floating), headless_stack_position(first));
	ASSERT_TRUE(floating->Lock());
	floating->Hide();
	floating->Unlock();
	Idle(floating);
	EXPECT_EQ(headless_stack_position(floating), -1);
}
