// The live input of a recorded run: the devices are sampled once per frame, the way a script is
// played, so that the recording holds exactly what the game saw.
#pragma once

#include "media/InputSource.h"

#include <bitset>
#include <functional>
#include <memory>

// Wraps a device source. SampleFrame takes one snapshot of every key (a key tapped since the last
// snapshot counts as down in it), of the joystick and of the focus; between snapshots the game
// sees the snapshot only.
class TFrameSampledInput : public TInputSource, private TInputListener {
public:
  explicit TFrameSampledInput(std::unique_ptr<TInputSource> inner);
  ~TFrameSampledInput() override;
  TFrameSampledInput(const TFrameSampledInput&) = delete;
  TFrameSampledInput& operator=(const TFrameSampledInput&) = delete;

  // Told of every key-down the devices report, when it happens (between snapshots).
  std::function<void(int virtualKey)> OnKeyPress;

  // Takes the snapshot of the frame about to start and tells the listener.
  void SampleFrame();
  // Counts a key as down in the current snapshot (a function key pressed during the frame).
  void MarkDown(int virtualKey);
  TInputSource& Inner() { return *Inner_; }

  void SetListener(TInputListener* listener) override { Listener_ = listener; }
  void BeginPoll() override { Inner_->BeginPoll(); }
  bool IsActive() const override { return Active_; }
  bool IsKeyDown(int virtualKey) const override;
  bool GetJoystickRange(TJoystickRange& range) const override { return Inner_->GetJoystickRange(range); }
  bool ReadJoystick(TJoystickState& state) const override;

private:
  // The wrapped source's notices: changes wait for the next snapshot, presses are remembered.
  void SampleDevices() override {}
  void KeyWentDown(int virtualKey) override;
  void JoystickChanged() override;

  std::unique_ptr<TInputSource> Inner_;
  TInputListener* Listener_ = nullptr;
  std::bitset<VirtualKeyCount> Down_, Tapped_;
  TJoystickState Joystick_;
  bool JoystickRead_ = false, Active_ = false;
};
