#include <Cursor.h>

#include "interface/WindowPrivate.h"
#include "server/DisplayServer.h"

#include <cstring>
#include <mutex>
#include <set>

const unsigned char B_HAND_CURSOR[] = {0x10, 0x01, 0x00, 0x04, 0x0c, 0x00, 0x12, 0x00, 0x12,
	0x00, 0x13, 0x80, 0x12, 0x70, 0xd2, 0x4c, 0xb0, 0x0a, 0x90, 0x02, 0x40, 0x02, 0x40, 0x02,
	0x20, 0x02, 0x20, 0x04, 0x10, 0x04, 0x08, 0x08, 0x0f, 0xf8, 0x00, 0x00, 0x0c, 0x00, 0x1e,
	0x00, 0x1e, 0x00, 0x1f, 0x80, 0x1f, 0xf0, 0xff, 0xfc, 0xff, 0xfe, 0xff, 0xfe, 0x7f, 0xfe,
	0x7f, 0xfe, 0x3f, 0xfe, 0x3f, 0xfc, 0x1f, 0xfc, 0x0f, 0xf8, 0x0f, 0xf8, 0x00, 0x00};

const unsigned char B_I_BEAM_CURSOR[] = {0x10, 0x01, 0x08, 0x05, 0x3b, 0x80, 0x0c, 0x00,
	0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04,
	0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x0c, 0x00, 0x3b, 0x80, 0x3b, 0x80,
	0x0c, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04,
	0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x0c, 0x00, 0x3b, 0x80};

namespace {

// Live BCursor objects, so that SetCursor(const void*) can tell one from raw cursor data.
std::mutex sCursorsLock;
// Never destroyed: cursors owned by windows may be deleted during exit.
std::set<const BCursor*>& sCursors = *new std::set<const BCursor*>;

void
remember(const BCursor* cursor)
{
	std::lock_guard<std::mutex> lock(sCursorsLock);
	sCursors.insert(cursor);
}

int32
shape_for(BCursorID id)
{
	using namespace BPrivate;
	switch (id) {
		case B_CURSOR_ID_FOLLOW_LINK:
		case B_CURSOR_ID_GRAB:
		case B_CURSOR_ID_GRABBING:
			return kCursorHand;
		case B_CURSOR_ID_I_BEAM:
		case B_CURSOR_ID_I_BEAM_HORIZONTAL:
			return kCursorIBeam;
		case B_CURSOR_ID_CROSS_HAIR:
			return kCursorCrosshair;
		case B_CURSOR_ID_MOVE:
			return kCursorMove;
		case B_CURSOR_ID_NOT_ALLOWED:
			return kCursorNotAllowed;
		case B_CURSOR_ID_PROGRESS:
			return kCursorWait;
		case B_CURSOR_ID_RESIZE_EAST_WEST:
			return kCursorResizeEW;
		case B_CURSOR_ID_RESIZE_NORTH_SOUTH:
			return kCursorResizeNS;
		default:
			return kCursorDefault;
	}
}

const BCursor sDefaultCursor(B_CURSOR_ID_SYSTEM_DEFAULT);
const BCursor sIBeamCursor(B_CURSOR_ID_I_BEAM);

} // namespace

const BCursor* B_CURSOR_SYSTEM_DEFAULT = &sDefaultCursor;
const BCursor* B_CURSOR_I_BEAM = &sIBeamCursor;

BCursor::BCursor(const void* cursorData)
	: fID(B_CURSOR_ID_SYSTEM_DEFAULT), fHasData(false), fInitStatus(B_OK)
{
	memset(fData, 0, sizeof(fData));
	const uint8* data = (const uint8*)cursorData;
	if (data == B_HAND_CURSOR) {
		fID = B_CURSOR_ID_FOLLOW_LINK;
	} else if (data == B_I_BEAM_CURSOR) {
		fID = B_CURSOR_ID_I_BEAM;
	} else if (data != NULL && data[0] == 16 && data[1] == 1) {
		memcpy(fData, data, sizeof(fData));
		fHasData = true;
	} else if (data != NULL) {
		fInitStatus = B_BAD_VALUE;
	}
	remember(this);
}

BCursor::BCursor(BCursorID id)
	: fID(id), fHasData(false), fInitStatus(B_OK)
{
	memset(fData, 0, sizeof(fData));
	remember(this);
}

BCursor::BCursor(const BCursor& other)
	: fID(other.fID), fHasData(other.fHasData), fInitStatus(other.fInitStatus)
{
	memcpy(fData, other.fData, sizeof(fData));
	remember(this);
}

BCursor::~BCursor()
{
	std::lock_guard<std::mutex> lock(sCursorsLock);
	sCursors.erase(this);
}

BCursor&
BCursor::operator=(const BCursor& other)
{
	fID = other.fID;
	fHasData = other.fHasData;
	fInitStatus = other.fInitStatus;
	memcpy(fData, other.fData, sizeof(fData));
	return *this;
}

bool
BCursor::operator==(const BCursor& other) const
{
	if (fHasData != other.fHasData)
		return false;
	if (fHasData)
		return memcmp(fData, other.fData, sizeof(fData)) == 0;
	return fID == other.fID;
}

void
BPrivate::set_app_cursor(const void* cursor)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == NULL)
		return;
	const uint8* data = (const uint8*)cursor;
	if (cursor == NULL) {
		server->SetCursor(kCursorDefault, NULL);
		return;
	}
	{
		std::lock_guard<std::mutex> lock(sCursorsLock);
		if (sCursors.count((const BCursor*)cursor)) {
			const BCursor* object = (const BCursor*)cursor;
			if (object->Data())
				server->SetCursor(kCursorCustom, object->Data());
			else
				server->SetCursor(shape_for(object->ID()), NULL);
			return;
		}
	}
	if (data == B_HAND_CURSOR)
		server->SetCursor(kCursorHand, NULL);
	else if (data == B_I_BEAM_CURSOR)
		server->SetCursor(kCursorIBeam, NULL);
	else if (data[0] == 16 && data[1] == 1)
		server->SetCursor(kCursorCustom, data);
}
