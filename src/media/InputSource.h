// The narrow interface between the logical buttons of TMultiInput and a platform's key, joystick and
// mouse state, and the virtual-key numbers that serve as the player's own key identity.
#pragma once

#include <cstdint>

// Key identity inside the player: the classic virtual-key numbers. Platform sources translate their
// own key codes to these, so the key map of TMultiInput is a plain table of numbers.
constexpr int VK_LBUTTON = 1;
constexpr int VK_RBUTTON = 2;
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18; // either Alt key
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33; // page up
constexpr int VK_NEXT = 34;  // page down
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
constexpr int VK_NUMPAD0 = 96;
constexpr int VK_NUMPAD2 = 98;
constexpr int VK_NUMPAD4 = 100;
constexpr int VK_NUMPAD6 = 102;
constexpr int VK_NUMPAD8 = 104;
constexpr int VK_F1 = 112;
constexpr int VK_F4 = 115;
constexpr int VK_F5 = 116;
constexpr int VK_F9 = 120;
constexpr int VK_F10 = 121;
constexpr int VK_F11 = 122;
constexpr int VK_F12 = 123;
// Letter and digit keys are numbered by their upper-case ASCII character ('Z' is 90, '0' is 48); the
// keypad's digits from VK_NUMPAD0 upward, the function keys from VK_F1 upward.
constexpr int VirtualKeyCount = 256;

// The extent of the joystick's two axes, as its capabilities report them.
struct TJoystickRange {
  int XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

// One reading of the joystick: the two axis positions and the buttons (bit n = button n, from 0).
struct TJoystickState {
  int X = 0, Y = 0;
  uint32_t Buttons = 0;
};

// Told by a source when its state changes; TMultiInput implements it.
class TInputListener {
public:
  virtual ~TInputListener() = default;
  // Something changed: take a sample of every device now.
  virtual void SampleDevices() = 0;
  // A key (or mouse button) went down; latches its button even if it is released before the next
  // sample, so a tap shorter than a frame is still seen.
  virtual void KeyWentDown(int virtualKey) = 0;
  // A joystick was attached or removed: calibrate afresh.
  virtual void JoystickChanged() = 0;
};

// A platform's device state. Queries are cheap and allocate nothing; they may be called from the
// thread the source reports on as well as from the main thread.
class TInputSource {
public:
  virtual ~TInputSource() = default;
  // The listener to notify (nullptr: none). The source never owns it.
  virtual void SetListener(TInputListener* listener) = 0;
  // Called at the start of every poll on the main thread; a source may finish deferred work here
  // (opening a controller plugged in since), but must not pump platform events.
  virtual void BeginPoll() {}
  // The application has the input focus.
  virtual bool IsActive() const = 0;
  // The key with that virtual-key number is down right now (mouse buttons included).
  virtual bool IsKeyDown(int virtualKey) const = 0;
  // A scripted source hands over the logical buttons themselves (bit n = button n of the input
  // device) instead of keys: true and the buttons when it does. The key map, the joystick and the
  // Alt rule are then left out, so a script means the same buttons whatever keys are bound.
  virtual bool ReadButtons(uint16_t& buttons) const {
    (void)buttons;
    return false;
  }
  // Keys a scripted source holds down as keys rather than as buttons: alongside its buttons they
  // count through the key map, as a keyboard's keys do.
  virtual bool IsTypedKeyDown(int virtualKey) const {
    (void)virtualKey;
    return false;
  }
  // The axis extents of the first joystick; false when there is none.
  virtual bool GetJoystickRange(TJoystickRange& range) const = 0;
  // Reads the first joystick; false when there is none or the read fails.
  virtual bool ReadJoystick(TJoystickState& state) const = 0;
};
