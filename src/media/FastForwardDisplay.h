// Fast-forward for windowed runs: a display back end that wraps the real one, runs its frame clock
// several times faster while the fast-forward key is held and shows only every n-th frame then.
#pragma once

#include "media/VitrelDrawBackend.h"

#include <cstdint>
#include <functional>
#include <memory>

// Everything but the clock and the showing of frames passes to the wrapped back end. The game
// logic never notices: it still runs one step per frame wait; only the waits come faster and most
// pictures are left out. Sound keeps its own clock, so music plays on at its own speed.
class TFastForwardDisplay : public IVitrelDisplayBackend {
public:
  // `factor` game frames per shown frame while fast-forwarding (at least 2).
  TFastForwardDisplay(std::unique_ptr<IVitrelDisplayBackend> inner, int factor);

  // Asked once per frame: whether the fast-forward key is held.
  std::function<bool()> Held;
  // Asked at every clock read: while true the clock runs at its normal pace whatever is held (a
  // movie plays in real time with its sound).
  std::function<bool()> Suspended;

  // Called once per frame wait, after the frame was drawn: decides the next frame's pace.
  void FrameWait();
  bool FastForwarding() const { return Fast_; }
  int Factor() const { return Factor_; }
  // A new factor (at least 2) from the next frame on.
  void SetFactor(int factor) { Factor_ = factor < 2 ? 2 : factor; }
  // Frames shown on the output since the start.
  uint64_t Presented() const { return Presented_; }
  IVitrelDisplayBackend& Inner() { return *Inner_; }

  IVitrelClock& Clock() override { return Clock_; }
  void Open(const std::string& title) override { Inner_->Open(title); }
  bool SetFullScreen(int width, int height, int refreshRate) override {
    return Inner_->SetFullScreen(width, height, refreshRate);
  }
  void SetWindowed(int clientWidth, int clientHeight) override {
    Inner_->SetWindowed(clientWidth, clientHeight);
  }
  TPoint OutputSize() override { return Inner_->OutputSize(); }
  void Show(const TVitrelBoard& board, const TRect& target) override;
  void ShowNotice(const std::string& text) override { Inner_->ShowNotice(text); }
  bool PollEvent(TVitrelDisplayEvent& event) override { return Inner_->PollEvent(event); }
  void WaitMessage() override { Inner_->WaitMessage(); }
  void WaitVerticalBlank() override { Inner_->WaitVerticalBlank(); }
  bool IsActive() override { return Inner_->IsActive(); }
  int ColorDepth() override { return Inner_->ColorDepth(); }
  void SetCursorVisible(bool visible) override { Inner_->SetCursorVisible(visible); }
  bool GetMousePosition(TPoint& position) override { return Inner_->GetMousePosition(position); }
  void SetMousePosition(const TPoint& position) override { Inner_->SetMousePosition(position); }
  bool ScreenSaverEnabled() override { return Inner_->ScreenSaverEnabled(); }
  void SetScreenSaverEnabled(bool enabled) override { Inner_->SetScreenSaverEnabled(enabled); }
  void SetSmoothScaling(bool smooth) override { Inner_->SetSmoothScaling(smooth); }
  void ShowMessageBox(const std::string& title, const std::string& text) override {
    Inner_->ShowMessageBox(title, text);
  }

private:
  // The wrapped clock, sped up by the factor while fast-forwarding; it never runs backwards.
  class TScaledClock : public IVitrelClock {
  public:
    explicit TScaledClock(TFastForwardDisplay& owner) : Owner_(owner) {}
    uint32_t Milliseconds() override;
    void Sleep(uint32_t milliseconds) override;

  private:
    int Scale() const;
    TFastForwardDisplay& Owner_;
    bool Started_ = false;
    uint32_t LastReal_ = 0, Virtual_ = 0;
  };

  std::unique_ptr<IVitrelDisplayBackend> Inner_;
  int Factor_;
  TScaledClock Clock_{*this};
  bool Fast_ = false, ShownThisFrame_ = false;
  int SinceShown_ = 0;
  uint64_t Presented_ = 0;
};
