#include "interface/WindowPrivate.h"

#include <cairo.h>

#include <AppDefs.h>
#include <Bitmap.h>
#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <View.h>

#include "app/LooperRegistry.h"
#include "app/MessengerPrivate.h"
#include "app/WindowRegistryHooks.h"
#include "server/HeadlessBackend.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

namespace BPrivate {

// #pragma mark - the application's windows

namespace {

std::mutex sWindowsLock;
// Never destroyed: window threads still ending while the process exits remove themselves.
std::vector<BWindow*>& sWindows = *new std::vector<BWindow*>;

int32
count_windows()
{
	std::lock_guard<std::mutex> lock(sWindowsLock);
	return (int32)sWindows.size();
}

BWindow*
window_at(int32 index)
{
	std::lock_guard<std::mutex> lock(sWindowsLock);
	if (index < 0 || index >= (int32)sWindows.size())
		return NULL;
	return sWindows[index];
}

bool
quit_all_windows()
{
	std::vector<BWindow*> windows;
	{
		std::lock_guard<std::mutex> lock(sWindowsLock);
		windows = sWindows;
	}
	for (BWindow* window : windows) {
		// Lock() fails harmlessly on a window that has gone meanwhile.
		if (!window->Lock())
			continue;
		if (!window->QuitRequested()) {
			window->Unlock();
			return false;
		}
		window->Quit();
	}
	return true;
}

void set_cursor_hook(const void* cursor);

struct HooksInstaller {
	HooksInstaller()
	{
		WindowRegistryHooks hooks;
		hooks.countWindows = count_windows;
		hooks.windowAt = window_at;
		hooks.quitAllWindows = quit_all_windows;
		hooks.setCursor = set_cursor_hook;
		SetWindowRegistryHooks(hooks);
	}
} sHooksInstaller;

void
set_cursor_hook(const void* cursor)
{
	set_app_cursor(cursor);
}

} // namespace

void
window_registry_add(BWindow* window)
{
	std::lock_guard<std::mutex> lock(sWindowsLock);
	sWindows.push_back(window);
}

void
window_registry_remove(BWindow* window)
{
	std::lock_guard<std::mutex> lock(sWindowsLock);
	sWindows.erase(std::remove(sWindows.begin(), sWindows.end(), window), sWindows.end());
}

BMessenger
WindowPrivate::WindowAt(BPoint screenWhere, BWindow* first)
{
	// The windows' frames are read without their locks, as GetMouse reads the pointer: a
	// window that moves meanwhile at worst misses this one drop.
	std::lock_guard<std::mutex> lock(sWindowsLock);
	auto holds = [&](BWindow* window) {
		return window->fData->onScreen && !window->fData->quitting
			&& window->fData->frame.Contains(screenWhere);
	};
	if (first != NULL && std::find(sWindows.begin(), sWindows.end(), first) != sWindows.end()
		&& holds(first))
		return BMessenger(first);
	int32 active = -1;
	if (DisplayServer* server = DisplayServer::Get())
		active = server->ActiveWindow();
	BWindow* found = NULL;
	for (BWindow* window : sWindows) {
		if (window == first || !holds(window))
			continue;
		if (window->fData->nativeId == active)
			return BMessenger(window);
		if (found == NULL)
			found = window;
	}
	return found ? BMessenger(found) : BMessenger();
}

namespace {

// The test and tool calls below take window pointers that may have gone: a click can close a
// window on its own thread at any moment. Nothing of a window is read unless the window list
// still holds it, and only under the list's lock, which ~BWindow takes before it deletes
// anything.
template <typename Read>
bool
read_live_window(const BWindow* window, Read read)
{
	std::lock_guard<std::mutex> lock(sWindowsLock);
	if (window == NULL || std::find(sWindows.begin(), sWindows.end(), window) == sWindows.end())
		return false;
	read(const_cast<BWindow*>(window));
	return true;
}

// -1 when the window has gone or is not on screen.
int32
live_native_id(const BWindow* window)
{
	int32 id = -1;
	read_live_window(window, [&](BWindow* live) { id = WindowPrivate::NativeId(live); });
	return id;
}

} // namespace

// #pragma mark - WindowPrivate

int32
WindowPrivate::NativeId(const BWindow* window)
{
	return window->fData->nativeId;
}

cairo_surface_t*
WindowPrivate::Surface(BWindow* window)
{
	BWindow::Data* data = window->fData;
	if (data->surface == NULL) {
		data->scale = data->offscreen != NULL ? 1 : display_scale();
		int32 width = ((int32)data->frame.Width() + 1) * data->scale;
		int32 height = ((int32)data->frame.Height() + 1) * data->scale;
		data->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
		if (cairo_surface_status(data->surface) != CAIRO_STATUS_SUCCESS) {
			cairo_surface_destroy(data->surface);
			data->surface = NULL;
			return NULL;
		}
		data->painter.AttachTo(data->surface, width, height, data->scale);
		data->painterView = NULL;
	}
	return data->surface;
}

void
WindowPrivate::Invalidate(BWindow* window, BRect windowRect)
{
	BWindow::Data* data = window->fData;
	data->dirty.Include(windowRect);
	if (!data->updatePending && !data->quitting) {
		data->updatePending = true;
		window->PostMessage(_UPDATE_);
	}
}

void
WindowPrivate::Touched(BWindow* window, BRect windowRect)
{
	window->fData->touched.Include(windowRect);
	ScheduleFlush(window);
}

void
WindowPrivate::ScheduleFlush(BWindow* window)
{
	BWindow::Data* data = window->fData;
	// Drawing outside a dispatched message (or after the base DispatchMessage returned)
	// reaches the screen with this message.
	if (!data->flushPending && !data->quitting) {
		data->flushPending = true;
		window->PostMessage('_FLS');
	}
}

bool
WindowPrivate::InUpdate(const BWindow* window)
{
	return window->fData->inUpdate;
}

const BRegion*
WindowPrivate::UpdateRegion(const BWindow* window)
{
	return window->fData->inUpdate ? &window->fData->updateRegion : NULL;
}

void
WindowPrivate::ClipChanged(BWindow* window)
{
	window->fData->clipGeneration++;
}

bool (*InterfaceHooks::drawRedirect)(BWindow*, BView*, Painter**, BPoint*, BRegion*) = NULL;

Painter*
WindowPrivate::PainterFor(BWindow* window, BView* view)
{
	Painter* redirected = NULL;
	BPoint redirectOffset;
	BRegion redirectClip;
	if (InterfaceHooks::drawRedirect
		&& InterfaceHooks::drawRedirect(window, view, &redirected, &redirectOffset,
			&redirectClip)) {
		ViewState* state = &view->fState->Current();
		if (view->fUserClip) {
			BRegion user(*view->fUserClip);
			user.OffsetBy((int32)redirectOffset.x, (int32)redirectOffset.y);
			redirectClip.IntersectWith(&user);
		}
		if (state->hasClipping) {
			BRegion user(state->clipping);
			user.OffsetBy((int32)redirectOffset.x, (int32)redirectOffset.y);
			redirectClip.IntersectWith(&user);
		}
		redirected->SetState(state);
		redirected->SetOffset(redirectOffset);
		redirected->SetClipping(&redirectClip);
		return redirected;
	}
	if (window == NULL || Surface(window) == NULL)
		return NULL;
	BWindow::Data* data = window->fData;
	Painter* painter = &data->painter;
	ViewState* state = &view->fState->Current();
	painter->SetState(state);
	if (data->painterView == view && data->painterGeneration == data->clipGeneration)
		return painter;

	BPoint offset = view->_WindowOffset();
	double exactX, exactY;
	view->_WindowOffset(&exactX, &exactY);
	BRegion clip;
	if (!view->IsHidden(NULL)) {
		BRect visible = view->_VisibleInWindow();
		if (visible.IsValid()) {
			clip.Set(visible);
			if (!(view->fFlags & B_DRAW_ON_CHILDREN)) {
				for (BView* child = view->fFirstChild; child; child = child->fNextSibling) {
					// A transparent child shows its parent's drawing beneath it.
					if (child->fHideLevel > 0 || child->fViewColor == B_TRANSPARENT_COLOR)
						continue;
					BRect area = child->_VisibleInWindow();
					if (area.IsValid())
						clip.Exclude(area);
				}
			}
		}
	}
	if (data->inUpdate)
		clip.IntersectWith(&data->updateRegion);
	if (view->fUserClip) {
		BRegion user(*view->fUserClip);
		user.OffsetBy((int32)offset.x, (int32)offset.y);
		clip.IntersectWith(&user);
	}
	if (state->hasClipping) {
		BRegion user(state->clipping);
		user.OffsetBy((int32)offset.x, (int32)offset.y);
		clip.IntersectWith(&user);
	}
	painter->SetOffset(exactX, exactY);
	painter->SetClipping(&clip);
	data->painterView = view;
	data->painterGeneration = data->clipGeneration;
	return painter;
}

bool
WindowPrivate::TakeMouseDownState(BWindow* window, BPoint* screenWhere, uint32* buttons)
{
	BWindow::Data* data = window->fData;
	if (!data->mouseDownUnread)
		return false;
	data->mouseDownUnread = false;
	BMessage* message = window->CurrentMessage();
	int32 state = 0;
	if (message == NULL || message->what != B_MOUSE_DOWN
		|| message->FindPoint("screen_where", screenWhere) != B_OK)
		return false;
	message->FindInt32("buttons", &state);
	*buttons = (uint32)state;
	return true;
}

void
WindowPrivate::StartDrag(BView* view, BMessage* message, BBitmap* bitmap, BPoint offset,
	BHandler* replyTo)
{
	BWindow* window = view->Window();
	BWindow::Data* data = window ? window->fData : NULL;
	// Only a pressed button drags (a drag starts in MouseDown); otherwise nothing happens.
	uint32 buttons = 0;
	if (data != NULL) {
		std::lock_guard<std::mutex> lock(data->mouseLock);
		buttons = data->mouseButtons;
	}
	if (data == NULL || message == NULL || (buttons == 0 && data->mouseDownView == NULL)) {
		delete bitmap;
		return;
	}
	delete data->dragMessage;
	delete data->dragBitmap;
	data->dragMessage = new BMessage(*message);
	data->dragBitmap = bitmap;
	data->dragOffset = offset;
	data->dragReplyTo = BMessenger(replyTo ? replyTo : view);
}

BBitmap*
WindowPrivate::Offscreen(const BWindow* window)
{
	return window->fData->offscreen;
}

void
WindowPrivate::SetOffscreen(BWindow* window, BBitmap* bitmap)
{
	window->fData->offscreen = bitmap;
}

uint64
WindowPrivate::ServerMessages(BWindow* window)
{
	return window->fData->serverMessages;
}

void
WindowPrivate::ViewRemoved(BWindow* window, BView* view)
{
	BWindow::Data* data = window->fData;
	if (data->focus == view) {
		data->focus = NULL;
		if (window->PreferredHandler() == view)
			window->SetPreferredHandler(NULL);
	}
	if (data->mouseView == view)
		data->mouseView = NULL;
	if (data->mouseDownView == view)
		data->mouseDownView = NULL;
	if (data->painterView == view)
		data->painterView = NULL;
	data->clipGeneration++;
}

void
WindowPrivate::SetFocus(BWindow* window, BView* view)
{
	window->fData->focus = view;
	window->SetPreferredHandler(view);
}

static void
collect_navigable(BView* view, std::vector<BView*>& views)
{
	for (BView* child = view->ChildAt(0); child; child = child->NextSibling()) {
		if (child->IsHidden(NULL))
			continue;
		// Jump groups only gather views; the focus goes to the navigable ones inside.
		if (child->Flags() & B_NAVIGABLE)
			views.push_back(child);
		collect_navigable(child, views);
	}
}

void
WindowPrivate::Navigate(BWindow* window, BView* from, bool backwards)
{
	std::vector<BView*> views;
	collect_navigable(window->fTopView, views);
	if (views.empty())
		return;
	auto it = std::find(views.begin(), views.end(), from);
	size_t index;
	if (it == views.end())
		index = backwards ? views.size() - 1 : 0;
	else if (backwards)
		index = (it - views.begin() + views.size() - 1) % views.size();
	else
		index = (it - views.begin() + 1) % views.size();
	if (views[index] != from)
		views[index]->MakeFocus(true);
}

static BView*
jump_group(BView* view)
{
	for (BView* parent = view ? view->Parent() : NULL; parent; parent = parent->Parent()) {
		if (parent->Flags() & B_NAVIGABLE_JUMP)
			return parent;
	}
	return NULL;
}

void
WindowPrivate::NavigateJump(BWindow* window, BView* from, bool backwards)
{
	std::vector<BView*> views;
	collect_navigable(window->fTopView, views);
	if (views.empty())
		return;
	auto it = std::find(views.begin(), views.end(), from);
	size_t start = it == views.end() ? 0 : it - views.begin();
	BView* group = jump_group(from);
	// The first view, going the chosen way, that belongs to another group.
	for (size_t n = 1; n <= views.size(); n++) {
		size_t index = backwards ? (start + views.size() * 2 - n) % views.size()
								 : (start + n) % views.size();
		BView* candidate = views[index];
		BView* candidateGroup = jump_group(candidate);
		if (candidateGroup == group)
			continue;
		if (backwards) {
			// Backwards lands on the first view of the group found.
			while (index > 0 && jump_group(views[index - 1]) == candidateGroup)
				index--;
			candidate = views[index];
		}
		if (candidate != from)
			candidate->MakeFocus(true);
		return;
	}
}

void
WindowPrivate::GetMouse(const BWindow* window, BPoint* where, uint32* buttons)
{
	// The pointer as the server last saw it over any window, so that a window can follow
	// it while another one holds the mouse (a menu opened by a press in the menu bar).
	if (window->fData->nativeId >= 0 && DisplayServer::CanStart()) {
		float x, y;
		if (DisplayServer* server = DisplayServer::Get()) {
			if (server->GetPointer(x, y, *buttons)) {
				*where = BPoint(x, y) - window->fData->frame.LeftTop();
				return;
			}
		}
	}
	std::lock_guard<std::mutex> lock(window->fData->mouseLock);
	*where = window->fData->mouseWhere;
	*buttons = window->fData->mouseButtons;
}

// #pragma mark - backend choice

void
set_display_backend(const char* name)
{
	DisplayServer::SetBackendChoice(name);
}

bool
is_headless()
{
	return DisplayServer::WouldBeHeadless();
}

void
set_headless_screen_size(int32 width, int32 height)
{
	HeadlessBackend::SetScreenSize(width, height);
}

void
set_headless_scale(int32 scale)
{
	HeadlessBackend::SetScale(scale);
}

int32
display_scale()
{
	if (!DisplayServer::CanStart())
		return 1;
	DisplayServer* server = DisplayServer::Get();
	return server ? server->Scale() : 1;
}

int32
headless_stack_position(BWindow* window)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == NULL)
		return -1;
	int32 id = live_native_id(window);
	if (id < 0)
		return -1;
	std::vector<int32> order = server->Stacking();
	for (size_t i = 0; i < order.size(); i++) {
		if (order[i] == id)
			return (int32)i;
	}
	return -1;
}

int32
headless_cursor_shape()
{
	DisplayServer* server = DisplayServer::Get();
	return server ? server->CursorShape() : kCursorDefault;
}

// #pragma mark - tests and tools

namespace {

status_t
inject(BWindow* window, ServerEvent event)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == NULL)
		return B_NO_INIT;
	int32 id = live_native_id(window);
	if (id < 0)
		return B_BAD_VALUE;
	event.window = id;
	// Requests made before (creating and showing windows) take effect first.
	server->Sync();
	event.when = system_time();
	return server->Inject(event);
}

// The headless backend knows no keyboard; tests name the key bytes and the server carries
// whatever buttons are down.
uint32 sButtons = 0;

} // namespace

status_t
inject_mouse_moved(BWindow* window, BPoint where, uint32 buttons)
{
	ServerEvent e;
	e.type = kEventMouseMoved;
	e.x = where.x;
	e.y = where.y;
	e.buttons = buttons ? buttons : sButtons;
	return inject(window, e);
}

status_t
inject_mouse_down(BWindow* window, BPoint where, uint32 buttons, int32 clicks,
	uint32 modifiers)
{
	sButtons |= buttons;
	ServerEvent e;
	e.type = kEventMouseDown;
	e.x = where.x;
	e.y = where.y;
	e.buttons = sButtons;
	e.clicks = clicks;
	e.modifiers = modifiers;
	return inject(window, e);
}

status_t
inject_mouse_up(BWindow* window, BPoint where, uint32 modifiers)
{
	sButtons = 0;
	ServerEvent e;
	e.type = kEventMouseUp;
	e.x = where.x;
	e.y = where.y;
	e.modifiers = modifiers;
	return inject(window, e);
}

status_t
inject_mouse_exited(BWindow* window)
{
	ServerEvent e;
	e.type = kEventMouseExited;
	BPoint where;
	uint32 buttons = 0;
	if (!read_live_window(
			window, [&](BWindow* live) { WindowPrivate::GetMouse(live, &where, &buttons); }))
		return B_BAD_VALUE;
	e.x = where.x;
	e.y = where.y;
	e.buttons = buttons;
	return inject(window, e);
}

status_t
inject_wheel(BWindow* window, BPoint where, float deltaY, float deltaX)
{
	ServerEvent e;
	e.type = kEventWheel;
	e.x = where.x;
	e.y = where.y;
	e.deltaX = deltaX;
	e.deltaY = deltaY;
	return inject(window, e);
}

status_t
inject_key_down(BWindow* window, const char* bytes, int32 key, uint32 modifiers, int32 repeat)
{
	ServerEvent e;
	e.type = kEventKeyDown;
	e.bytes = bytes ? bytes : "";
	e.key = key;
	e.modifiers = modifiers;
	e.repeat = repeat;
	e.rawChar = e.bytes.empty() ? 0 : (uint8)e.bytes[0];
	if (e.rawChar >= 'A' && e.rawChar <= 'Z')
		e.rawChar = e.rawChar - 'A' + 'a';
	return inject(window, e);
}

status_t
inject_key_up(BWindow* window, const char* bytes, int32 key, uint32 modifiers)
{
	ServerEvent e;
	e.type = kEventKeyUp;
	e.bytes = bytes ? bytes : "";
	e.key = key;
	e.modifiers = modifiers;
	e.rawChar = e.bytes.empty() ? 0 : (uint8)e.bytes[0];
	if (e.rawChar >= 'A' && e.rawChar <= 'Z')
		e.rawChar = e.rawChar - 'A' + 'a';
	return inject(window, e);
}

status_t
inject_modifiers_changed(BWindow* window, uint32 modifiers)
{
	ServerEvent e;
	e.type = kEventModifiersChanged;
	e.modifiers = modifiers;
	return inject(window, e);
}

status_t
inject_text(BWindow* window, const char* utf8)
{
	if (utf8 == NULL)
		return B_BAD_VALUE;
	const char* p = utf8;
	while (*p) {
		int length = 1;
		uint8 c = (uint8)*p;
		if (c >= 0xf0)
			length = 4;
		else if (c >= 0xe0)
			length = 3;
		else if (c >= 0xc0)
			length = 2;
		std::string character(p, strnlen(p, length));
		uint32 modifiers = (c >= 'A' && c <= 'Z') ? B_SHIFT_KEY : 0;
		status_t status = inject_key_down(window, character.c_str(), 0, modifiers);
		if (status == B_OK)
			status = inject_key_up(window, character.c_str(), 0, modifiers);
		if (status != B_OK)
			return status;
		p += character.size();
	}
	return B_OK;
}

status_t
inject_window_resized(BWindow* window, int32 width, int32 height)
{
	ServerEvent e;
	e.type = kEventResized;
	e.width = width;
	e.height = height;
	return inject(window, e);
}

status_t
inject_window_moved(BWindow* window, int32 x, int32 y)
{
	ServerEvent e;
	e.type = kEventMoved;
	e.x = x;
	e.y = y;
	return inject(window, e);
}

status_t
inject_activate(BWindow* window)
{
	ServerEvent e;
	e.type = kEventActivated;
	e.active = true;
	return inject(window, e);
}

status_t
inject_close(BWindow* window)
{
	ServerEvent e;
	e.type = kEventCloseRequested;
	return inject(window, e);
}

status_t
inject_file_drop(BWindow* window, BPoint where, const char* path)
{
	ServerEvent e;
	e.type = kEventFileDropped;
	e.x = where.x;
	e.y = where.y;
	e.bytes = path ? path : "";
	return inject(window, e);
}

bool
wait_for_idle(BWindow* window, bigtime_t timeout)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == NULL)
		return false;
	// From here on the window is named by its token only, and its count of server messages is
	// read while the window list still holds it.
	int32 token = -1;
	read_live_window(window, [&](BWindow* live) {
		PortRef port = LooperRegistry::Find(live);
		if (port)
			token = port->Token();
	});
	if (token < 0)
		return false;
	BMessenger messenger = MessengerPrivate::Make(getpid(), token, token);
	auto delivered = [&](uint64* count) {
		return read_live_window(window, [&](BWindow* live) {
			if (LooperRegistry::LooperFor(token) == live)
				*count = WindowPrivate::ServerMessages(live);
		});
	};
	bigtime_t deadline = system_time() + timeout;
	while (system_time() < deadline) {
		uint64 before = 0;
		if (!delivered(&before))
			return false;
		// Input already injected reaches the window's queue first.
		server->Sync();
		// A window that quits with the probe queued drops it, and the wait ends at once.
		BMessage probe(kMsgIdleProbe);
		BMessage reply;
		if (messenger.SendMessage(&probe, &reply, B_INFINITE_TIMEOUT, deadline - system_time())
			!= B_OK)
			return false;
		if (reply.GetBool("busy", true))
			continue;
		// And the last frame is on screen; what that brought (activation when a window
		// appears) needs another round.
		server->Sync();
		uint64 after = 0;
		if (!delivered(&after))
			return false;
		if (after == before)
			return true;
	}
	return false;
}

status_t
copy_window_frame(BWindow* window, std::vector<uint8>& pixels, int32* width, int32* height)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == NULL)
		return B_NO_INIT;
	int32 id = live_native_id(window);
	if (id < 0)
		return B_BAD_VALUE;
	int32 w, h, stride;
	if (!server->CopyFrame(id, pixels, w, h, stride))
		return B_ERROR;
	if (width)
		*width = w;
	if (height)
		*height = h;
	return B_OK;
}

uint64
presented_frames(BWindow* window)
{
	DisplayServer* server = DisplayServer::Get();
	int32 id = live_native_id(window);
	if (server == NULL || id < 0)
		return 0;
	return server->PresentedFrames(id);
}

bool
wait_for_present(BWindow* window, uint64 after, bigtime_t timeout)
{
	DisplayServer* server = DisplayServer::Get();
	int32 id = live_native_id(window);
	if (server == NULL || id < 0)
		return false;
	return server->WaitForPresent(id, after, timeout);
}

status_t
save_window_png(BWindow* window, const char* path)
{
	if (path == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> pixels;
	int32 width = 0, height = 0;
	status_t status = copy_window_frame(window, pixels, &width, &height);
	if (status != B_OK)
		return status;
	cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(),
		CAIRO_FORMAT_ARGB32, width, height, width * 4);
	cairo_status_t result = cairo_surface_write_to_png(surface, path);
	cairo_surface_destroy(surface);
	return result == CAIRO_STATUS_SUCCESS ? B_OK : B_IO_ERROR;
}

namespace {

cairo_status_t
write_to_fd(void* closure, const unsigned char* data, unsigned int length)
{
	int fd = *(int*)closure;
	while (length > 0) {
		ssize_t written = write(fd, data, length);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return CAIRO_STATUS_WRITE_ERROR;
		data += written;
		length -= written;
	}
	return CAIRO_STATUS_SUCCESS;
}

mode_t
process_umask()
{
	// umask() can only be read by changing it, which would race with other threads.
	mode_t mask = 022;
	if (FILE* status = fopen("/proc/self/status", "re")) {
		char line[256];
		unsigned int value;
		while (fgets(line, sizeof(line), status) != NULL) {
			if (sscanf(line, "Umask: %o", &value) == 1) {
				mask = value & 0777;
				break;
			}
		}
		fclose(status);
	}
	return mask;
}

} // namespace

std::string
parse_pictures_folder(const std::string& userDirs, const std::string& home)
{
	// Lines such as XDG_PICTURES_DIR="$HOME/Pictures"; the last one counts.
	std::string found;
	const std::string key = "XDG_PICTURES_DIR=\"";
	size_t start = 0;
	while (start < userDirs.size()) {
		size_t end = userDirs.find('\n', start);
		if (end == std::string::npos)
			end = userDirs.size();
		std::string line = userDirs.substr(start, end - start);
		start = end + 1;
		if (line.compare(0, key.size(), key) != 0)
			continue;
		size_t close = line.find('"', key.size());
		if (close == std::string::npos)
			continue;
		std::string value = line.substr(key.size(), close - key.size());
		if (value.compare(0, 5, "$HOME") == 0) {
			if (home.empty() || (value.size() > 5 && value[5] != '/'))
				continue;
			value = home + value.substr(5);
		}
		// Only a plain absolute path, nothing that climbs out of it or holds control bytes.
		bool plain = !value.empty() && value[0] == '/' && value.find("/..") == std::string::npos;
		for (char c : value)
			plain = plain && (unsigned char)c >= 0x20 && c != 0x7f;
		if (plain)
			found = value;
	}
	return found;
}

std::string
pictures_folder()
{
	const char* home = getenv("HOME");
	std::string homeFolder = home != NULL && home[0] == '/' ? home : "";
	std::string config;
	if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg != NULL && xdg[0] == '/')
		config = xdg;
	else if (!homeFolder.empty())
		config = homeFolder + "/.config";
	// The desktop's own setting, in user-dirs.dirs.
	if (!config.empty()) {
		if (FILE* dirs = fopen((config + "/user-dirs.dirs").c_str(), "re")) {
			std::string text;
			char block[4096];
			size_t got;
			while (text.size() < (1 << 20) && (got = fread(block, 1, sizeof(block), dirs)) > 0)
				text.append(block, got);
			fclose(dirs);
			std::string found = parse_pictures_folder(text, homeFolder);
			if (!found.empty())
				return found;
		}
	}
	return homeFolder.empty() ? "" : homeFolder + "/Pictures";
}

status_t
save_window_screenshot(BWindow* window, const std::string& title, std::string* path)
{
	std::vector<uint8> pixels;
	int32 width = 0, height = 0;
	status_t status = copy_window_frame(window, pixels, &width, &height);
	if (status != B_OK)
		return status;
	std::string folder = pictures_folder();
	if (folder.empty())
		return B_ENTRY_NOT_FOUND;
	mkdir(folder.c_str(), 0700);

	std::string name;
	for (char c : title)
		name += isalnum((unsigned char)c) ? c : '_';
	if (name.empty())
		name = "window";
	name = name.substr(0, 100);
	static std::atomic<int32> sCount{0};
	// Made afresh, never through a link: whatever is already at a name is left alone.
	int fd = -1;
	for (int attempt = 0; attempt < 1000 && fd < 0; attempt++) {
		*path = folder + "/" + name + "-" + std::to_string(getpid()) + "-"
			+ std::to_string(++sCount) + ".png";
		fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
		if (fd < 0 && errno != EEXIST)
			return errno == EACCES || errno == EPERM ? B_PERMISSION_DENIED : B_IO_ERROR;
	}
	if (fd < 0)
		return B_FILE_EXISTS;
	cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(),
		CAIRO_FORMAT_ARGB32, width, height, width * 4);
	cairo_status_t result = cairo_surface_write_to_png_stream(surface, write_to_fd, &fd);
	cairo_surface_destroy(surface);
	if (result == CAIRO_STATUS_SUCCESS && fsync(fd) == 0
		&& fchmod(fd, 0666 & ~process_umask()) == 0) {
		close(fd);
		return B_OK;
	}
	close(fd);
	unlink(path->c_str());
	return B_IO_ERROR;
}

} // namespace BPrivate

uint32
modifiers()
{
	if (!BPrivate::DisplayServer::CanStart())
		return 0;
	BPrivate::DisplayServer* server = BPrivate::DisplayServer::Get();
	return server ? server->Modifiers() : 0;
}
