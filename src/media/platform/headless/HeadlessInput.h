// The input source of a headless run: the buttons of the input script, sampled once per frame.
#pragma once

#include "media/InputSource.h"
#include "media/MultiInput.h"
#include "media/platform/headless/InputScript.h"

#include <bitset>
#include <cstdint>
#include <utility>

// Plays back an input script. The host calls SampleFrame at the start of every frame; the next
// poll sees that sample, and a press made during a blocking wait (a fade) stays latched until the
// next poll, just as with a real keyboard. Script buttons act as the keys a keyboard would press.
class THeadlessInput : public TInputSource {
public:
  THeadlessInput() = default;
  explicit THeadlessInput(TInputScript script) : Script_(std::move(script)) {}

  // Takes the sample of frame `frame` (numbered from 1) and tells the listener.
  void SampleFrame(uint64_t frame);
  // The last frame sampled (0 before the first).
  uint64_t Frame() const { return Frame_; }
  // The virtual key a script button stands for.
  static int VirtualKeyOf(TScriptButton button);
  // The input device's button a script button is (0 for the function keys).
  static uint16_t InputButtonOf(TScriptButton button);

  void SetListener(TInputListener* listener) override { Listener_ = listener; }
  bool IsActive() const override { return true; }
  bool IsKeyDown(int virtualKey) const override;
  // The keys of the script's "key:NAME" words, which reach the game through the key map.
  bool IsTypedKeyDown(int virtualKey) const override;
  // The script speaks in buttons: whatever keys the user has bound, "decide" is the decide button.
  bool ReadButtons(uint16_t& buttons) const override {
    buttons = Buttons_;
    return true;
  }
  bool GetJoystickRange(TJoystickRange&) const override { return false; }
  bool ReadJoystick(TJoystickState&) const override { return false; }

private:
  TInputScript Script_;
  TInputListener* Listener_ = nullptr;
  std::bitset<VirtualKeyCount> Down_, Typed_;
  uint16_t Buttons_ = 0;
  uint64_t Frame_ = 0;
};
