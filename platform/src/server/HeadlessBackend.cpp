#include "server/HeadlessBackend.h"

#include "server/DisplayScale.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <time.h>

namespace BPrivate {

namespace {

std::atomic<int32> sScreenWidth{0};
std::atomic<int32> sScreenHeight{0};
std::atomic<int32> sScale{0};

bigtime_t
now_us()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (bigtime_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

} // namespace

Backend*
create_headless_backend()
{
	return new HeadlessBackend();
}

HeadlessBackend::HeadlessBackend() {}

void
HeadlessBackend::SetScreenSize(int32 width, int32 height)
{
	sScreenWidth = width;
	sScreenHeight = height;
}

void
HeadlessBackend::SetScale(int32 scale)
{
	sScale = scale;
}

status_t
HeadlessBackend::Init()
{
	// Only an explicit choice: the desktop's own scale would change what every test reads.
	fScale = sScale > 0 && sScale <= kMaxDisplayScale ? sScale.load() : scale_override();
	if (fScale <= 0)
		fScale = 1;
	return B_OK;
}

void
HeadlessBackend::Shutdown()
{
	fWindows.clear();
	fStacking.clear();
}

void
HeadlessBackend::WaitEvents(bigtime_t timeout, std::vector<ServerEvent>& events)
{
	for (ServerEvent& e : fPending)
		events.push_back(std::move(e));
	fPending.clear();

	std::deque<ServerEvent> injected;
	{
		std::unique_lock<std::mutex> lock(fLock);
		if (events.empty() && fInjected.empty() && !fWoken && timeout > 0) {
			fCondition.wait_for(lock, std::chrono::microseconds(timeout),
				[this] { return fWoken || !fInjected.empty(); });
		}
		fWoken = false;
		injected.swap(fInjected);
	}

	for (ServerEvent& e : injected) {
		auto it = fWindows.find(e.window);
		if (it == fWindows.end() || !it->second.visible)
			continue;
		switch (e.type) {
			case kEventMouseDown:
				// Click to focus and raise, as window managers do.
				if (fActive != e.window && it->second.params.role != kRoleMenu) {
					RaiseWindow(e.window);
					_Activate(e.window, events);
				}
				break;
			case kEventMoved:
				it->second.params.x = (int32)e.x;
				it->second.params.y = (int32)e.y;
				break;
			case kEventResized:
				it->second.params.width = e.width;
				it->second.params.height = e.height;
				break;
			case kEventActivated:
				if (e.active) {
					_Activate(e.window, events);
					continue;
				}
				break;
		}
		if (e.when == 0)
			e.when = now_us();
		events.push_back(std::move(e));
	}
}

void
HeadlessBackend::Wake()
{
	std::lock_guard<std::mutex> lock(fLock);
	fWoken = true;
	fCondition.notify_one();
}

void
HeadlessBackend::Inject(const ServerEvent& event)
{
	std::lock_guard<std::mutex> lock(fLock);
	fInjected.push_back(event);
	fCondition.notify_one();
}

status_t
HeadlessBackend::CreateWindow(int32 id, const WindowParams& params)
{
	fWindows[id].params = params;
	fStacking.push_back(id);
	return B_OK;
}

void
HeadlessBackend::DestroyWindow(int32 id)
{
	ShowWindow(id, false);
	fWindows.erase(id);
	fStacking.erase(std::remove(fStacking.begin(), fStacking.end(), id), fStacking.end());
}

void
HeadlessBackend::ShowWindow(int32 id, bool show)
{
	auto it = fWindows.find(id);
	if (it == fWindows.end() || it->second.visible == show)
		return;
	it->second.visible = show;
	if (show) {
		fStacking.erase(std::remove(fStacking.begin(), fStacking.end(), id), fStacking.end());
		fStacking.push_back(id);
		if (it->second.params.role != kRoleMenu)
			_Activate(id, fPending);
	} else if (fActive == id) {
		ServerEvent e;
		e.type = kEventActivated;
		e.window = id;
		e.active = false;
		e.when = now_us();
		fPending.push_back(e);
		fActive = -1;
		_ActivateNext(fPending);
	}
}

void
HeadlessBackend::_Activate(int32 id, std::vector<ServerEvent>& events)
{
	if (fActive == id)
		return;
	bigtime_t when = now_us();
	if (fActive >= 0) {
		ServerEvent e;
		e.type = kEventActivated;
		e.window = fActive;
		e.active = false;
		e.when = when;
		events.push_back(e);
	}
	fActive = id;
	ServerEvent e;
	e.type = kEventActivated;
	e.window = id;
	e.active = true;
	e.when = when;
	events.push_back(e);
}

void
HeadlessBackend::_ActivateNext(std::vector<ServerEvent>& events)
{
	for (auto it = fStacking.rbegin(); it != fStacking.rend(); ++it) {
		const Window& w = fWindows[*it];
		if (w.visible && w.params.role != kRoleMenu) {
			_Activate(*it, events);
			return;
		}
	}
}

void
HeadlessBackend::MoveWindow(int32 id, int32 x, int32 y)
{
	auto it = fWindows.find(id);
	if (it == fWindows.end())
		return;
	it->second.params.x = x;
	it->second.params.y = y;
}

void
HeadlessBackend::ResizeWindow(int32 id, int32 width, int32 height)
{
	auto it = fWindows.find(id);
	if (it == fWindows.end())
		return;
	it->second.params.width = width;
	it->second.params.height = height;
}

void
HeadlessBackend::SetTitle(int32 id, const char* title)
{
	auto it = fWindows.find(id);
	if (it != fWindows.end())
		it->second.params.title = title ? title : "";
}

void
HeadlessBackend::ActivateWindow(int32 id)
{
	auto it = fWindows.find(id);
	if (it == fWindows.end() || !it->second.visible)
		return;
	fStacking.erase(std::remove(fStacking.begin(), fStacking.end(), id), fStacking.end());
	fStacking.push_back(id);
	_Activate(id, fPending);
}

void
HeadlessBackend::RaiseWindow(int32 id)
{
	if (fWindows.find(id) == fWindows.end())
		return;
	fStacking.erase(std::remove(fStacking.begin(), fStacking.end(), id), fStacking.end());
	fStacking.push_back(id);
}

std::vector<int32>
HeadlessBackend::Stacking() const
{
	std::vector<int32> visible;
	for (int32 id : fStacking) {
		auto it = fWindows.find(id);
		if (it != fWindows.end() && it->second.visible)
			visible.push_back(id);
	}
	return visible;
}

void
HeadlessBackend::SetWindowParent(int32, int32)
{
}

void
HeadlessBackend::SetSizeLimits(int32, int32, int32, int32, int32)
{
}

void
HeadlessBackend::Present(int32, const uint8*, int32, int32, int32, const std::vector<IntRect>&)
{
	// The server's frame buffer is the picture; there is nothing further to show it on.
}

bool
HeadlessBackend::GetClipboardText(std::string& text)
{
	text = fClipboard;
	return true;
}

void
HeadlessBackend::SetClipboardText(const std::string& text)
{
	fClipboard = text;
}

bool
HeadlessBackend::GetPrimarySelectionText(std::string& text)
{
	text = fPrimary;
	return true;
}

void
HeadlessBackend::SetPrimarySelectionText(const std::string& text)
{
	fPrimary = text;
}

void
HeadlessBackend::SetCursor(int32 shape, const uint8*)
{
	fCursor = shape;
}

void
HeadlessBackend::GetScreenSize(int32& width, int32& height)
{
	width = sScreenWidth;
	height = sScreenHeight;
	if (width > 0 && height > 0)
		return;
	width = 1280;
	height = 1024;
	if (const char* size = getenv("KELM_SCREEN_SIZE")) {
		int w = 0, h = 0;
		if (sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
			width = w;
			height = h;
		}
	}
}

} // namespace BPrivate
