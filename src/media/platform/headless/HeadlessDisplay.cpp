// The headless display back end: virtual window, screen, clock and event queue.
#include "media/platform/headless/HeadlessDisplay.h"

#include "base/Cp932.h"
#include "base/TerminalText.h"
#include "media/VitrelSheet.h"

#include <algorithm>
#include <cstdio>

// Stands in for a window system by keeping its state in plain members. Host calls change that
// state and append events to one queue, which PollEvent drains from the front. Requests from the
// drawing side are carried out on the same members and recorded, so that a run can be examined
// afterwards. Time moves on the virtual clock, which a wait advances instead of blocking.
THeadlessDisplay::THeadlessDisplay() = default;

void THeadlessDisplay::QueueKeyDown(int virtualKey, bool alt) {
  TVitrelDisplayEvent event;
  event.Kind = TVitrelDisplayEvent::KeyDown;
  event.VirtualKey = virtualKey;
  event.Alt = alt;
  Events_.push_back(event);
}

void THeadlessDisplay::QueueClose() {
  TVitrelDisplayEvent event;
  event.Kind = TVitrelDisplayEvent::Close;
  Events_.push_back(event);
}

// Negative sizes become 0, and the event carries the clamped size: (-5, 200) is stored and
// reported as 0 by 200.
void THeadlessDisplay::ResizeWindow(int width, int height) {
  ClientSize_ = TPoint{std::max(0, width), std::max(0, height)};
  TVitrelDisplayEvent event;
  event.Kind = TVitrelDisplayEvent::Resized;
  event.Width = ClientSize_.X;
  event.Height = ClientSize_.Y;
  Events_.push_back(event);
}

void THeadlessDisplay::SetActive(bool active) {
  // Setting the state it already has queues nothing, so each queued activation event here stands
  // for a real change.
  if (active == Active_) return;
  Active_ = active;
  TVitrelDisplayEvent event;
  event.Kind = active ? TVitrelDisplayEvent::Activated : TVitrelDisplayEvent::Deactivated;
  Events_.push_back(event);
}

void THeadlessDisplay::SetScreenSize(int width, int height) {
  Screen_ = TPoint{std::max(0, width), std::max(0, height)};
}

void THeadlessDisplay::Open(const std::string& title) {
  Open_ = true;
  Title_ = title;
}

bool THeadlessDisplay::SetFullScreen(int width, int height, int refreshRate) {
  // Both sides must fit for the low-resolution switch to decide: 320 by 240 is low, while 320 by
  // 480 falls under the high-resolution one.
  const bool low = width <= 320 && height <= 240;
  const bool granted = low ? LowResolutionModes_ : HighResolutionModes_;
  // Recorded before the refusal below, so refused requests are listed too. A refusal leaves the
  // current mode as it was.
  ModeRequests_.push_back(TModeRequest{width, height, refreshRate, granted});
  if (!granted) return false;
  FullScreen_ = true;
  FullScreenMode_ = TPoint{width, height};
  return true;
}

// Unlike ResizeWindow, this comes from the program and not the user, so no Resized event is
// queued.
void THeadlessDisplay::SetWindowed(int clientWidth, int clientHeight) {
  FullScreen_ = false;
  ClientSize_ = TPoint{clientWidth, clientHeight};
}

// Full screen reports the virtual screen, not the mode: 640 by 480 on the default screen still
// gives 1280 by 960.
TPoint THeadlessDisplay::OutputSize() { return FullScreen_ ? Screen_ : ClientSize_; }

void THeadlessDisplay::Show(const TVitrelBoard& board, const TRect& target) {
  ++PresentCount_;
  LastTarget_ = target;
  LastPictureWidth_ = board.Width();
  LastPictureHeight_ = board.Height();
  // Rows are packed without gaps, whatever the board's own layout: in a board 4 wide, row 2 starts
  // at index 8. The cast makes the product a size_t before it can overflow an int.
  LastPicture_.resize(static_cast<size_t>(board.Width()) * board.Height());
  for (int y = 0; y < board.Height(); ++y)
    std::copy_n(board.ScanLine(y), board.Width(),
                LastPicture_.begin() + static_cast<ptrdiff_t>(y) * board.Width());
}

void THeadlessDisplay::ShowNotice(const std::string& text) { Notices_.push_back(text); }

bool THeadlessDisplay::PollEvent(TVitrelDisplayEvent& event) {
  if (Events_.empty()) return false;
  event = Events_.front();
  Events_.pop_front();
  return true;
}

void THeadlessDisplay::WaitMessage() {
  // A message arrives a little later in virtual time.
  ++WaitMessageCount_;
  // The clock and the count move before the hook runs, so the hook sees this wait already counted.
  Clock_.Advance(10);
  if (OnWaitMessage) OnWaitMessage();
}

bool THeadlessDisplay::GetMousePosition(TPoint& position) {
  // With the mouse away, `position` is left untouched.
  if (!MouseOver_) return false;
  position = Mouse_;
  return true;
}

void THeadlessDisplay::ShowMessageBox(const std::string& title, const std::string& text) {
  // Title and text are appended together, so equal indexes in the two lists belong to the same
  // box.
  MessageTitles_.push_back(title);
  Messages_.push_back(text);
  // No box to show it in: the line is the player's own, the game's title stays with the box.
  std::fprintf(stderr, "zanplayer: %s\n", TerminalLine(text).c_str());
}
