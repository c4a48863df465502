// BCursor: the shape of the mouse pointer, set with be_app->SetCursor() or
// BView::SetViewCursor().
#ifndef _CURSOR_H
#define _CURSOR_H

#include <SupportDefs.h>

enum BCursorID {
	B_CURSOR_ID_SYSTEM_DEFAULT = 1,
	B_CURSOR_ID_CONTEXT_MENU,
	B_CURSOR_ID_COPY,
	B_CURSOR_ID_CROSS_HAIR,
	B_CURSOR_ID_FOLLOW_LINK,
	B_CURSOR_ID_GRAB,
	B_CURSOR_ID_GRABBING,
	B_CURSOR_ID_HELP,
	B_CURSOR_ID_I_BEAM,
	B_CURSOR_ID_I_BEAM_HORIZONTAL,
	B_CURSOR_ID_MOVE,
	B_CURSOR_ID_NO_CURSOR,
	B_CURSOR_ID_NOT_ALLOWED,
	B_CURSOR_ID_PROGRESS,
	B_CURSOR_ID_RESIZE_EAST_WEST,
	B_CURSOR_ID_RESIZE_NORTH_SOUTH
};

class BCursor {
public:
	// Be cursor data: 68 bytes (size 16, depth 1, hot spot y and x, 32 bytes of colour
	// bits, 32 bytes of mask bits).
	BCursor(const void* cursorData);
	BCursor(BCursorID id);
	BCursor(const BCursor& other);
	virtual ~BCursor();

	BCursor& operator=(const BCursor& other);
	bool operator==(const BCursor& other) const;
	bool operator!=(const BCursor& other) const { return !(*this == other); }

	status_t InitCheck() const { return fInitStatus; }
	BCursorID ID() const { return fID; }
	const uint8* Data() const { return fHasData ? fData : NULL; }

private:
	BCursorID fID;
	bool fHasData;
	uint8 fData[68];
	status_t fInitStatus;
};

extern const BCursor* B_CURSOR_SYSTEM_DEFAULT;
extern const BCursor* B_CURSOR_I_BEAM;

extern const unsigned char B_HAND_CURSOR[];
extern const unsigned char B_I_BEAM_CURSOR[];

#endif // _CURSOR_H
