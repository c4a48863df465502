// The backend for real X11 and Wayland displays, through SDL2. Only the display server's
// thread calls into it (SDL is not thread-safe), except Wake().
#ifndef _BPRIVATE_SDL_BACKEND_H
#define _BPRIVATE_SDL_BACKEND_H

#include "server/Backend.h"
#include "server/SdlKeyboard.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace BPrivate {

class SdlBackend : public Backend {
public:
	SdlBackend();
	~SdlBackend() override;

	const char* Name() const override { return "sdl"; }
	bool IsHeadless() const override { return false; }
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

private:
	bool _TakeEvents(std::vector<ServerEvent>& events);
	void _Translate(const SDL_Event& event, std::vector<ServerEvent>& events);
	int32 _IdFor(uint32 sdlWindowID) const;
	SDL_Window* _Window(int32 id) const;
	void _SettleWakeUps();
	void _UpdateCapture();
	int32 _ProbeWaylandScale();
	// SDL's window coordinates from Be coordinates and back. On X11 SDL counts device pixels;
	// on Wayland (high-density windows) it counts logical ones already.
	int32 _ToSdl(int32 be) const { return be * fCoordinateScale; }
	float _FromSdl(float sdl) const { return floorf(sdl / fCoordinateScale); }

	bool fInitialized = false;
	int32 fScale = 1;
	int32 fCoordinateScale = 1;
	bool fWayland = false;
	uint32 fWakeEvent = 0;
	std::mutex fWakeLock;
	void* fDisplay = nullptr; // the X connection, when SDL runs on X11
	int fConnection = -1; // its socket
	int fWakeFd = -1; // an eventfd that Wake() counts up
	// Set once the display thread waits on fConnection and fWakeFd itself (X11, from the first
	// window on); until then it waits in SDL, which Wake() reaches with an SDL event.
	std::atomic<bool> fPolling{false};
	std::map<int32, SDL_Window*> fWindows;
	std::map<uint32, int32> fIds; // SDL window id to ours
	std::set<int32> fPopups;
	std::map<int32, SDL_Cursor*> fCursors;
	SDL_Cursor* fCustomCursor = nullptr;

	uint32 fButtons = 0;
	float fMouseX = 0, fMouseY = 0;
	int32 fMouseWindow = -1;
	uint32 fPressedWindow = 0; // SDL id of the window a held button went down in
	bool fCaptured = false;
	SdlKeyboard fKeyboard;
};

} // namespace BPrivate

#endif // _BPRIVATE_SDL_BACKEND_H
