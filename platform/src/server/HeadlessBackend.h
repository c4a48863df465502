// A window system in memory: windows are records, frames stay in the server's buffers, and
// input comes from Inject(). It behaves like a simple window manager: showing or clicking a
// window activates it.
#ifndef _BPRIVATE_HEADLESS_BACKEND_H
#define _BPRIVATE_HEADLESS_BACKEND_H

#include "server/Backend.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace BPrivate {

class HeadlessBackend : public Backend {
public:
	HeadlessBackend();

	const char* Name() const override { return "headless"; }
	bool IsHeadless() const override { return true; }
	status_t Init() override;
	void Shutdown() override;
	int32 Scale() const override { return fScale; }

	void WaitEvents(bigtime_t timeout, std::vector<ServerEvent>& events) override;
	void Wake() override;

	status_t CreateWindow(int32 id, const WindowParams& params) override;
	void DestroyWindow(int32 id) override;
	void ShowWindow(int32 id, bool show) override;
	void MoveWindow(int32 id, int32 x, int32 y) override;
	void ResizeWindow(int32 id, int32 width, int32 height) override;
	void SetTitle(int32 id, const char* title) override;
	void ActivateWindow(int32 id) override;
	void RaiseWindow(int32 id) override;
	void SetWindowParent(int32 id, int32 parent) override;
	void SetSizeLimits(int32 id, int32 minW, int32 minH, int32 maxW, int32 maxH) override;

	void Present(int32 id, const uint8* pixels, int32 stride, int32 width, int32 height,
		const std::vector<IntRect>& rects) override;

	bool GetClipboardText(std::string& text) override;
	void SetClipboardText(const std::string& text) override;
	bool GetPrimarySelectionText(std::string& text) override;
	void SetPrimarySelectionText(const std::string& text) override;
	void SetCursor(int32 shape, const uint8* data) override;
	void GetScreenSize(int32& width, int32& height) override;

	// Any thread: queues an input event as if the user had made it.
	void Inject(const ServerEvent& event);

	int32 CursorShape() const { return fCursor; }
	// Back to front, visible windows only.
	std::vector<int32> Stacking() const;
	static void SetScreenSize(int32 width, int32 height);
	// The scale the next start takes; 0 leaves it to KELM_SCALE (else 1). Tests that draw at
	// another scale set it before their first window.
	static void SetScale(int32 scale);

private:
	struct Window {
		WindowParams params;
		bool visible = false;
	};

	void _Activate(int32 id, std::vector<ServerEvent>& events);
	void _ActivateNext(std::vector<ServerEvent>& events);

	std::mutex fLock;
	std::condition_variable fCondition;
	std::deque<ServerEvent> fInjected;
	bool fWoken = false;

	// Server thread only.
	std::map<int32, Window> fWindows;
	std::vector<int32> fStacking; // back to front
	std::vector<ServerEvent> fPending; // produced by calls, delivered by WaitEvents
	int32 fActive = -1;
	std::string fClipboard;
	std::string fPrimary;
	int32 fCursor = kCursorDefault;
	int32 fScale = 1;
};

} // namespace BPrivate

#endif // _BPRIVATE_HEADLESS_BACKEND_H
