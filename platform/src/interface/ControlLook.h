// The look of every control, in one place: bevels, buttons, check boxes, menus, scroll bars,
// text fields, focus marks, list selection, status bars, box borders, alert icons. Each call
// draws into a view that is locked and ready to draw, and leaves its drawing state as it was.
#ifndef _BPRIVATE_CONTROL_LOOK_H
#define _BPRIVATE_CONTROL_LOOK_H

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>
#include <String.h>

class BView;

namespace BPrivate {

class ControlLook {
public:
	// State flags of the calls below.
	enum {
		kPressed = 0x01,
		kDisabled = 0x02,
		kFocused = 0x04,
		kDefault = 0x08,
		kMarked = 0x10,
		kSelected = 0x20,
		kHovered = 0x40
	};
	enum arrow_direction { kLeft, kRight, kUp, kDown };
	enum icon_kind { kIconInfo, kIconIdea, kIconWarning, kIconStop };

	static rgb_color Panel() { return make_color(216, 216, 216); }
	static rgb_color Text(uint32 flags = 0);
	static rgb_color Focus() { return make_color(0, 0, 229); }

	// A one-pixel bevel: light top-left, dark bottom-right (swapped when sunken).
	static void DrawBevel(BView* view, BRect rect, bool sunken, rgb_color base);
	// Room a default button needs around its normal frame.
	static float DefaultButtonInset() { return 3; }
	static void DrawButton(BView* view, BRect frame, const char* label, uint32 flags);
	static void DrawCheckBox(BView* view, BRect box, uint32 flags);
	static void DrawFocusLine(BView* view, BPoint from, BPoint to);
	static void DrawFocusRect(BView* view, BRect rect);
	static void DrawLabel(BView* view, const char* label, BRect rect, alignment align,
		uint32 flags, float baseline = -1);

	static void DrawMenuBarBackground(BView* view, BRect rect);
	static void DrawMenuBackground(BView* view, BRect rect);
	// One item row: selection highlight, check mark, label, shortcut, submenu arrow.
	static void DrawMenuItem(BView* view, BRect frame, const char* label, const char* shortcut,
		bool hasSubmenu, bool inBar, uint32 flags);
	static void DrawMenuSeparator(BView* view, BRect frame);
	static void DrawArrow(BView* view, BRect rect, arrow_direction direction, rgb_color color);
	// "Ctrl+Shift+S" style text for an item's shortcut.
	static BString ShortcutLabel(uint32 key, uint32 modifiers);
	// The marker of a menu field: the small arrow at the right of its box.
	static void DrawMenuFieldFrame(BView* view, BRect frame, uint32 flags);

	static void DrawScrollTrough(BView* view, BRect rect, orientation which, uint32 flags);
	static void DrawScrollArrow(BView* view, BRect rect, arrow_direction direction,
		uint32 flags);
	static void DrawScrollThumb(BView* view, BRect rect, orientation which, uint32 flags);

	// A sunken white field with a blue ring when focused.
	static void DrawTextFieldFrame(BView* view, BRect frame, uint32 flags);
	static void DrawListSelection(BView* view, BRect rect, bool focused);
	static void DrawLatch(BView* view, BRect rect, bool expanded);
	static void DrawStatusBar(BView* view, BRect bar, float fraction, rgb_color fill);
	// Border of a box; `gap` (left and right x) is left open for the label.
	static void DrawBoxBorder(BView* view, BRect frame, border_style style, float gapLeft = 0,
		float gapRight = -1);
	static void DrawAlertIcon(BView* view, BRect rect, icon_kind kind);
};

} // namespace BPrivate

#endif // _BPRIVATE_CONTROL_LOOK_H
