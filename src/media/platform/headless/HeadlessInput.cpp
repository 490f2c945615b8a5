// The input source of a headless run.
#include "media/platform/headless/HeadlessInput.h"

// Turns a script of held buttons and keys into the input state of one frame. SampleFrame rebuilds
// that state from nothing, translating each held button through the two mapping functions, then
// adding the script's plain keys. The key queries read only this snapshot, so their answers stay
// the same until the next SampleFrame.
int THeadlessInput::VirtualKeyOf(TScriptButton button) {
  switch (button) {
  case TScriptButton::Up:
    return VK_UP;
  case TScriptButton::Down:
    return VK_DOWN;
  case TScriptButton::Left:
    return VK_LEFT;
  case TScriptButton::Right:
    return VK_RIGHT;
  case TScriptButton::Decide:
    return VK_RETURN;
  case TScriptButton::Cancel:
    return VK_ESCAPE;
  case TScriptButton::Shift:
    return VK_SHIFT;
  case TScriptButton::Ctrl:
    return VK_CONTROL;
  case TScriptButton::F4:
    return VK_F4;
  case TScriptButton::F5:
    return VK_F5;
  case TScriptButton::F9:
    return VK_F9;
  case TScriptButton::F10:
    return VK_F10;
  case TScriptButton::F12:
    return VK_F12;
  case TScriptButton::F1:
    return VK_F1;
  case TScriptButton::MouseLeft:
    return VK_LBUTTON;
  case TScriptButton::MouseRight:
    return VK_RBUTTON;
  case TScriptButton::Count:
    break;
  }
  return 0;
}

// Function keys have no bit of their own and give 0, which leaves the mask unchanged when
// combined; they are seen only through their virtual key.
uint16_t THeadlessInput::InputButtonOf(TScriptButton button) {
  switch (button) {
  case TScriptButton::Up:
    return ibUp;
  case TScriptButton::Down:
    return ibDown;
  case TScriptButton::Left:
    return ibLeft;
  case TScriptButton::Right:
    return ibRight;
  case TScriptButton::Decide:
    return ibDecide;
  case TScriptButton::Cancel:
    return ibCancel;
  case TScriptButton::Shift:
    return ibShift;
  case TScriptButton::Ctrl:
    return ibCtrl;
  case TScriptButton::MouseLeft:
    return ibMouseLeft;
  case TScriptButton::MouseRight:
    return ibMouseRight;
  default:
    return 0;
  }
}

void THeadlessInput::SampleFrame(uint64_t frame) {
  Frame_ = frame;
  // Everything is cleared first, since the loops below only set bits: a key held in the last frame
  // but not in this one would otherwise stay down.
  Down_.reset();
  Typed_.reset();
  Buttons_ = 0;
  for (int i = 0; i < static_cast<int>(TScriptButton::Count); ++i) {
    const auto button = static_cast<TScriptButton>(i);
    if (!Script_.IsDown(button, frame)) continue;
    Down_.set(static_cast<size_t>(VirtualKeyOf(button)));
    Buttons_ |= InputButtonOf(button);
  }
  for (int key : Script_.Keys())
    if (Script_.IsKeyDown(key, frame)) {
      Down_.set(static_cast<size_t>(key));
      // Only plain script keys count as typed. A held Decide button sets VK_RETURN in `Down_`
      // alone, so IsKeyDown reports it and IsTypedKeyDown does not.
      Typed_.set(static_cast<size_t>(key));
    }
  // Comes last, so that a listener reading the state from its callback finds this frame's
  // complete.
  if (Listener_ != nullptr) Listener_->SampleDevices();
}

bool THeadlessInput::IsTypedKeyDown(int virtualKey) const {
  return virtualKey > 0 && virtualKey < VirtualKeyCount && Typed_.test(static_cast<size_t>(virtualKey));
}

bool THeadlessInput::IsKeyDown(int virtualKey) const {
  // The range is checked before the bit is read; 0, which VirtualKeyOf gives for no key, is never
  // down.
  return virtualKey > 0 && virtualKey < VirtualKeyCount && Down_.test(static_cast<size_t>(virtualKey));
}
