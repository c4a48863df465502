// The interface colours and tinting.
#include <InterfaceDefs.h>

rgb_color
ui_color(color_which which)
{
	switch (which) {
		case B_PANEL_BACKGROUND_COLOR:
		case B_MENU_BACKGROUND_COLOR:
		case B_SCROLL_BAR_THUMB_COLOR:
			return make_color(216, 216, 216);
		case B_PANEL_TEXT_COLOR:
		case B_DOCUMENT_TEXT_COLOR:
		case B_CONTROL_TEXT_COLOR:
		case B_MENU_ITEM_TEXT_COLOR:
		case B_MENU_SELECTED_ITEM_TEXT_COLOR:
		case B_TOOL_TIP_TEXT_COLOR:
		case B_WINDOW_TEXT_COLOR:
		case B_LIST_ITEM_TEXT_COLOR:
		case B_LIST_SELECTED_ITEM_TEXT_COLOR:
		case B_SHADOW_COLOR:
			return make_color(0, 0, 0);
		case B_DOCUMENT_BACKGROUND_COLOR:
		case B_LIST_BACKGROUND_COLOR:
		case B_SHINE_COLOR:
			return make_color(255, 255, 255);
		case B_CONTROL_BACKGROUND_COLOR:
			return make_color(245, 245, 245);
		case B_CONTROL_BORDER_COLOR:
			return make_color(152, 152, 152);
		case B_CONTROL_HIGHLIGHT_COLOR:
			return make_color(102, 152, 203);
		case B_CONTROL_MARK_COLOR:
			return make_color(40, 40, 40);
		case B_KEYBOARD_NAVIGATION_COLOR:
			return make_color(0, 0, 229);
		case B_NAVIGATION_PULSE_COLOR:
			return make_color(0, 0, 0);
		case B_DESKTOP_COLOR:
			return make_color(51, 102, 152);
		case B_MENU_SELECTED_BACKGROUND_COLOR:
			return make_color(168, 168, 168);
		case B_MENU_SELECTED_BORDER_COLOR:
			return make_color(96, 96, 96);
		case B_LIST_SELECTED_BACKGROUND_COLOR:
			return make_color(190, 190, 190);
		case B_WINDOW_TAB_COLOR:
			return make_color(255, 203, 0);
		case B_WINDOW_INACTIVE_TAB_COLOR:
			return make_color(232, 232, 232);
		case B_WINDOW_INACTIVE_TEXT_COLOR:
			return make_color(80, 80, 80);
		case B_WINDOW_BORDER_COLOR:
			return make_color(224, 224, 224);
		case B_WINDOW_INACTIVE_BORDER_COLOR:
			return make_color(232, 232, 232);
		case B_TOOL_TIP_BACKGROUND_COLOR:
			return make_color(255, 255, 216);
		case B_LINK_TEXT_COLOR:
		case B_LINK_HOVER_COLOR:
			return make_color(51, 102, 187);
		case B_LINK_VISITED_COLOR:
			return make_color(102, 51, 153);
		case B_LINK_ACTIVE_COLOR:
			return make_color(204, 0, 0);
		case B_STATUS_BAR_COLOR:
			return make_color(50, 150, 255);
		case B_SUCCESS_COLOR:
			return make_color(0, 160, 0);
		case B_FAILURE_COLOR:
			return make_color(204, 0, 0);
		case B_NO_COLOR:
			break;
	}
	return make_color(0, 0, 0);
}

rgb_color
tint_color(rgb_color color, float tint)
{
	if (tint < 0.0f)
		tint = 0.0f;
	if (tint > 2.0f)
		tint = 2.0f;
	auto apply = [tint](uint8 value) -> uint8 {
		float result;
		if (tint <= 1.0f)
			result = 255.0f - (255.0f - value) * tint;
		else
			result = value * (2.0f - tint);
		if (result < 0.0f)
			result = 0.0f;
		if (result > 255.0f)
			result = 255.0f;
		return (uint8)(result + 0.5f);
	};
	return make_color(apply(color.red), apply(color.green), apply(color.blue), color.alpha);
}
