// Once-per-frame sampling of the live devices for recorded runs.
#include "host/FrameSampledInput.h"

TFrameSampledInput::TFrameSampledInput(std::unique_ptr<TInputSource> inner) : Inner_(std::move(inner)) {
  Inner_->SetListener(this);
}

TFrameSampledInput::~TFrameSampledInput() { Inner_->SetListener(nullptr); }

void TFrameSampledInput::SampleFrame() {
  Active_ = Inner_->IsActive();
  for (int key = 1; key < VirtualKeyCount; ++key) {
    const auto bit = static_cast<size_t>(key);
    // Alt only counts while held: a tap of it must not switch the keyboard off for a whole frame.
    Down_.set(bit, Inner_->IsKeyDown(key) || (Tapped_.test(bit) && key != VK_MENU));
  }
  Tapped_.reset();
  JoystickRead_ = Inner_->ReadJoystick(Joystick_);
  if (Listener_ != nullptr) Listener_->SampleDevices();
}

void TFrameSampledInput::MarkDown(int virtualKey) {
  if (virtualKey > 0 && virtualKey < VirtualKeyCount) Down_.set(static_cast<size_t>(virtualKey));
}

bool TFrameSampledInput::IsKeyDown(int virtualKey) const {
  return virtualKey > 0 && virtualKey < VirtualKeyCount && Down_.test(static_cast<size_t>(virtualKey));
}

bool TFrameSampledInput::ReadJoystick(TJoystickState& state) const {
  state = Joystick_;
  return JoystickRead_;
}

void TFrameSampledInput::KeyWentDown(int virtualKey) {
  if (virtualKey > 0 && virtualKey < VirtualKeyCount) Tapped_.set(static_cast<size_t>(virtualKey));
  if (OnKeyPress) OnKeyPress(virtualKey);
}

void TFrameSampledInput::JoystickChanged() {
  if (Listener_ != nullptr) Listener_->JoystickChanged();
}
