// The input device: keyboard, first joystick and mouse buttons turned into ten logical buttons, with
// a per-frame snapshot of held, newly pressed and repeating buttons and a single walking direction.
#pragma once

#include "media/InputSource.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

// Logical buttons, one bit each.
enum TInputButton : uint16_t {
  ibDown = 0x001,
  ibLeft = 0x002,
  ibRight = 0x004,
  ibUp = 0x008,
  ibDecide = 0x010,
  ibCancel = 0x020,
  ibMouseLeft = 0x040,
  ibMouseRight = 0x080,
  ibShift = 0x100,
  ibCtrl = 0x200,
};
constexpr int InputButtonCount = 10;

// Values of Direction().
enum TInputDirection : int { idNone = 0, idDown = 2, idLeft = 4, idRight = 6, idUp = 8 };

// The input device. Devices are sampled whenever the source reports a change (or, for a scripted
// source, once per frame) into Current and Latched; Poll, once per frame, publishes the frame's
// snapshot. A press shorter than a frame is latched and seen exactly once.
class TMultiInput : public TInputListener {
public:
  // Milliseconds of a monotonic clock; the calibration's time limit is measured with it.
  using TClock = std::function<uint64_t()>;
  static uint64_t SteadyMilliseconds();

  // Fills the key map, calibrates the joystick and starts listening to the source.
  explicit TMultiInput(std::unique_ptr<TInputSource> source, TClock clock = SteadyMilliseconds);
  ~TMultiInput() override;
  TMultiInput(const TMultiInput&) = delete;
  TMultiInput& operator=(const TMultiInput&) = delete;

  // Publishes this frame's Held, Pressed, Repeated and Direction.
  void Poll();
  // Two polls: forgets a press that belonged to the previous screen.
  void Flush();

  uint16_t Held() const { return Held_.load(std::memory_order_relaxed); }
  uint16_t Pressed() const { return Pressed_.load(std::memory_order_relaxed); }
  uint16_t Repeated() const { return Repeated_.load(std::memory_order_relaxed); }
  int Direction() const { return Direction_; }
  bool IsHeld(uint16_t buttons) const { return (Held() & buttons) != 0; }
  bool IsPressed(uint16_t buttons) const { return (Pressed() & buttons) != 0; }
  bool IsRepeated(uint16_t buttons) const { return (Repeated() & buttons) != 0; }

  // The asynchronous state of one key (the host asks for F12 and the other function keys).
  bool IsKeyHeld(int virtualKey) const;

  // The joystick's thresholds and state after calibration.
  int JoystickXLow() const { return XLow_; }
  int JoystickXHigh() const { return XHigh_; }
  int JoystickYLow() const { return YLow_; }
  int JoystickYHigh() const { return YHigh_; }
  bool JoystickDisabled() const { return JoystickDisabled_; }

  TInputSource& Source() { return *Source_; }

  // TInputListener: the source's notifications.
  void SampleDevices() override;
  void KeyWentDown(int virtualKey) override;
  void JoystickChanged() override;

  // Slots of the key map per button; 0 marks an empty slot.
  static constexpr int KeysPerButton = 8;
  using TKeyMap = std::array<std::array<int, KeysPerButton>, InputButtonCount>;
  static const TKeyMap& DefaultKeyMap();
  // Replaces the key map (the user's bindings).
  void SetKeyMap(const TKeyMap& map) { KeyMap_ = map; }
  const TKeyMap& KeyMap() const { return KeyMap_; }

  // Per logical button, the joystick buttons that press it (bit n = joystick button n).
  using TJoystickMap = std::array<uint32_t, InputButtonCount>;
  // Buttons 0 and 2 (south and west of a controller) decide, button 1 (east) cancels.
  static const TJoystickMap& DefaultJoystickMap();
  void SetJoystickMap(const TJoystickMap& map) { JoystickMap_ = map; }

  // The buttons sampled last (what the next poll publishes as Held).
  uint16_t Current() const { return Current_.load(std::memory_order_relaxed); }

private:
  void Calibrate();
  void ClearAll();

  // A joystick read slower than this while calibrating would stall sampling: the joystick is then
  // ignored for the rest of the run.
  static constexpr uint64_t CalibrationLimitMs = 500;
  static constexpr int CalibrationReads = 60;

  std::unique_ptr<TInputSource> Source_;
  TClock Clock_;
  int RepeatInterval_ = 4;
  TKeyMap KeyMap_;
  TJoystickMap JoystickMap_;
  // Shared with the sampling side: it rewrites Current, only adds bits to Latched and clears all
  // five while the application is inactive; Poll takes Latched with one exchange.
  std::atomic<uint16_t> Current_{0}, Latched_{0};
  std::atomic<uint16_t> Held_{0}, Pressed_{0}, Repeated_{0};
  int XLow_ = 0, XHigh_ = 0, YLow_ = 0, YHigh_ = 0;
  int RepeatButton_ = 0, RepeatCount_ = 0;
  // 0: a horizontal input wins over a vertical one, 1: the vertical wins.
  int AxisPreference_ = 0;
  int Direction_ = idNone;
  bool JoystickPresent_ = false;
  bool JoystickDisabled_ = false;
};

extern TMultiInput* MultiInput;
