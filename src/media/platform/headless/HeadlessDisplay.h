// The display back end of headless runs: a virtual clock, a virtual window and screen, events
// queued by the host or a test, and the last presented picture kept for screenshots.
#pragma once

#include "media/VitrelDrawBackend.h"
#include "media/platform/headless/HeadlessMovieSound.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// A clock that moves only when asked: a sleep advances it by its length and every read by 1 ms
// (so a loop that polls the clock always gets on), which makes every frame wait deterministic.
class THeadlessClock : public IVitrelClock {
public:
  uint32_t Milliseconds() override { return Now_++; }
  void Sleep(uint32_t milliseconds) override { Now_ += milliseconds; }
  // The time the next read returns, without advancing.
  uint32_t Peek() const { return Now_; }
  void SetTime(uint32_t now) { Now_ = now; }
  void Advance(uint32_t milliseconds) { Now_ += milliseconds; }

private:
  uint32_t Now_ = 0;
};

// A display with no window system behind it. It is active unless a test says otherwise, offers
// every full-screen mode unless told not to, and reports the events queued on it in order.
class THeadlessDisplay : public IVitrelDisplayBackend {
public:
  THeadlessDisplay();

  // Events delivered by the next ProcessMessages of the display device.
  void QueueKeyDown(int virtualKey, bool alt = false);
  void QueueClose();
  // Any other event, as a platform would report it.
  void QueueEvent(const TVitrelDisplayEvent& event) { Events_.push_back(event); }
  // The user sizes the window's drawing area (queues a Resized event).
  void ResizeWindow(int width, int height);
  // Activation changes take effect at once and are also reported as an event.
  void SetActive(bool active);
  void SetColorDepth(int bits) { ColorDepth_ = bits; }
  // Whether full-screen modes of 320 by 240 and 640 by 480 can be had.
  void SetLowResolutionModeAvailable(bool available) { LowResolutionModes_ = available; }
  void SetHighResolutionModeAvailable(bool available) { HighResolutionModes_ = available; }
  // The size of the virtual screen full screen is scaled onto.
  void SetScreenSize(int width, int height);
  void SetMouseOver(bool over) { MouseOver_ = over; }
  // Called from every WaitMessage (after the clock has moved on): a test reactivates here.
  std::function<void()> OnWaitMessage;

  THeadlessClock& VirtualClock() { return Clock_; }
  // The twin of the mixer's movie sound, playing on the virtual clock.
  THeadlessMovieSound& MovieSound() { return MovieSound_; }
  bool IsOpen() const { return Open_; }
  const std::string& Title() const { return Title_; }
  bool FullScreen() const { return FullScreen_; }
  // The full-screen mode last set (width, height), or 0 by 0 in window mode.
  TPoint FullScreenMode() const { return FullScreen_ ? FullScreenMode_ : TPoint{}; }
  TPoint ClientSize() const { return ClientSize_; }
  int PresentCount() const { return PresentCount_; }
  const TRect& LastTarget() const { return LastTarget_; }
  // The board as last presented, row by row (empty before the first present).
  const std::vector<uint16_t>& LastPicture() const { return LastPicture_; }
  int LastPictureWidth() const { return LastPictureWidth_; }
  int LastPictureHeight() const { return LastPictureHeight_; }
  const std::vector<std::string>& Notices() const { return Notices_; }
  bool CursorVisible() const { return CursorVisible_; }
  TPoint MousePosition() const { return Mouse_; }
  int WaitMessageCount() const { return WaitMessageCount_; }
  int VerticalBlankCount() const { return VerticalBlankCount_; }
  // The texts of every message box shown, in order.
  const std::vector<std::string>& Messages() const { return Messages_; }
  const std::vector<std::string>& MessageTitles() const { return MessageTitles_; }
  // Every full-screen mode request as (width, height, refresh rate), successful or not.
  struct TModeRequest {
    int Width, Height, RefreshRate;
    bool Granted;
  };
  const std::vector<TModeRequest>& ModeRequests() const { return ModeRequests_; }

  IVitrelClock& Clock() override { return Clock_; }
  void Open(const std::string& title) override;
  bool SetFullScreen(int width, int height, int refreshRate) override;
  void SetWindowed(int clientWidth, int clientHeight) override;
  TPoint OutputSize() override;
  void Show(const TVitrelBoard& board, const TRect& target) override;
  void ShowNotice(const std::string& text) override;
  bool PollEvent(TVitrelDisplayEvent& event) override;
  void WaitMessage() override;
  void WaitVerticalBlank() override { ++VerticalBlankCount_; }
  bool IsActive() override { return Active_; }
  int ColorDepth() override { return ColorDepth_; }
  void SetCursorVisible(bool visible) override { CursorVisible_ = visible; }
  bool GetMousePosition(TPoint& position) override;
  void SetMousePosition(const TPoint& position) override { Mouse_ = position; }
  bool ScreenSaverEnabled() override { return ScreenSaver_; }
  void SetScreenSaverEnabled(bool enabled) override { ScreenSaver_ = enabled; }
  void ShowMessageBox(const std::string& title, const std::string& text) override;

private:
  THeadlessClock Clock_;
  THeadlessMovieSound MovieSound_{[this] { return Clock_.Peek(); }};
  std::deque<TVitrelDisplayEvent> Events_;
  bool Open_ = false, FullScreen_ = false, Active_ = true, CursorVisible_ = true, ScreenSaver_ = true;
  bool LowResolutionModes_ = true, HighResolutionModes_ = true, MouseOver_ = true;
  int ColorDepth_ = 16;
  std::string Title_;
  TPoint FullScreenMode_, ClientSize_, Screen_{1280, 960}, Mouse_;
  int PresentCount_ = 0, WaitMessageCount_ = 0, VerticalBlankCount_ = 0;
  TRect LastTarget_;
  std::vector<uint16_t> LastPicture_;
  int LastPictureWidth_ = 0, LastPictureHeight_ = 0;
  std::vector<std::string> Notices_, Messages_, MessageTitles_;
  std::vector<TModeRequest> ModeRequests_;
};
