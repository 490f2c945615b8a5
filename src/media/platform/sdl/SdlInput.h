// The input source of a windowed run: SDL's keyboard, mouse and first game controller or joystick.
#pragma once

#include "media/InputSource.h"

#include <array>
#include <atomic>
#include <memory>

struct _SDL_GameController;
struct _SDL_Joystick;
union SDL_Event;

// Watches SDL's events (pumped by the display device on the main thread) and reports every change,
// latching key-downs at once; device state is read from SDL's keyboard, mouse and controller state.
// The first game controller is read through its standard mapping (D-pad and left stick as the axes,
// south and west decide, east cancels); a joystick without a mapping through its axes 0 and 1, its
// first hat and its buttons (0 and 2 decide, 1 cancels). Devices plugged in later are picked up.
class TSdlInput : public TInputSource {
public:
  TSdlInput();
  ~TSdlInput() override;
  TSdlInput(const TSdlInput&) = delete;
  TSdlInput& operator=(const TSdlInput&) = delete;

  void SetListener(TInputListener* listener) override { Listener_.store(listener); }
  void BeginPoll() override;
  bool IsActive() const override;
  bool IsKeyDown(int virtualKey) const override;
  bool GetJoystickRange(TJoystickRange& range) const override;
  bool ReadJoystick(TJoystickState& state) const override;

  // The virtual key of an SDL key event (scan code and key code as SDL numbers); 0 for keys the
  // player does not know. Letters follow the keyboard layout, every other key its position.
  static int VirtualKeyOf(int scancode, int keycode);
  // True once for every time the key went down since the last call (keys outside the game's
  // buttons, such as the screenshot key, are read this way).
  bool TakePressed(int virtualKey);
  // A controller or joystick is open.
  bool HasJoystick() const { return Controller_ != nullptr || Joystick_ != nullptr; }

private:
  struct TControllerCloser {
    void operator()(_SDL_GameController* controller) const;
  };
  struct TJoystickCloser {
    void operator()(_SDL_Joystick* joystick) const;
  };

  static int EventWatch(void* self, SDL_Event* event);
  void HandleEvent(const SDL_Event& event);
  // Drops a detached device and opens the first controller (or joystick) when none is open; true
  // when the open device changed.
  bool RefreshDevices();

  std::atomic<TInputListener*> Listener_{nullptr};
  bool ControllerSubsystem_ = false;
  bool EventsSubsystem_ = false;
  std::unique_ptr<_SDL_GameController, TControllerCloser> Controller_;
  std::unique_ptr<_SDL_Joystick, TJoystickCloser> Joystick_;
  int InstanceId_ = -1;
  std::atomic<bool> DevicesChanged_{false};
  // Keys down by their key events, per scan code (SDL_NUM_SCANCODES), and keys that went down since
  // TakePressed last asked, per virtual key.
  static constexpr int ScanCodeCount = 512;
  std::array<std::atomic<uint8_t>, ScanCodeCount> KeysDown_{};
  std::array<std::atomic<uint8_t>, VirtualKeyCount> KeysPressed_{};
  // Cleared when the window loses the focus, set when it gains it.
  std::atomic<bool> Focused_{true};
};
