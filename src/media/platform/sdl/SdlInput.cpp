// The input source of a windowed run: SDL keyboard, mouse, game controller and joystick.
#include "media/platform/sdl/SdlInput.h"

#include <SDL.h>

#include <cstring>

namespace {

// Turns SDL's keyboard, mouse and controller state into virtual keys and joystick readings for a
// listener. Changes arrive by two paths: the event watch handles each event as SDL delivers it,
// latching keys and calling the listener, while BeginPoll samples again and carries out device
// changes. SDL may run the watch on the thread that posts an event, so the listener pointer, the
// flags and the key tables are atomics. The watch opens and closes no device itself; it raises
// DevicesChanged_ for the next poll. ScanCodesOf and VirtualKeyOf are two directions of one key
// mapping and have to change together.
constexpr int AxisMin = -32768, AxisMax = 32767;

// The scan codes that stand for one virtual key (at most two: the left and right Shift, ...).
struct TScanCodes {
  // A key with a single scan code leaves Second unknown, which IsKeyDown reads as not down.
  SDL_Scancode First = SDL_SCANCODE_UNKNOWN, Second = SDL_SCANCODE_UNKNOWN;
};

// Named keys come first; the ranges below work by offset because SDL numbers the digits 1 to 9,
// the keypad 1 to 9 and F1 to F12 consecutively. '7' becomes SDL_SCANCODE_1 + 6, which is
// SDL_SCANCODE_7. A key with no mapping returns two unknown codes.
TScanCodes ScanCodesOf(int virtualKey) {
  switch (virtualKey) {
  case VK_RETURN:
    return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
  case VK_SHIFT:
    return {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
  case VK_CONTROL:
    return {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL};
  case VK_MENU:
    return {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
  case VK_ESCAPE:
    return {SDL_SCANCODE_ESCAPE};
  case VK_SPACE:
    return {SDL_SCANCODE_SPACE};
  case VK_LEFT:
    return {SDL_SCANCODE_LEFT};
  case VK_UP:
    return {SDL_SCANCODE_UP};
  case VK_RIGHT:
    return {SDL_SCANCODE_RIGHT};
  case VK_DOWN:
    return {SDL_SCANCODE_DOWN};
  case VK_INSERT:
    return {SDL_SCANCODE_INSERT};
  case VK_NUMPAD0:
    return {SDL_SCANCODE_KP_0};
  case VK_NUMPAD2:
    return {SDL_SCANCODE_KP_2};
  case VK_NUMPAD4:
    return {SDL_SCANCODE_KP_4};
  case VK_NUMPAD6:
    return {SDL_SCANCODE_KP_6};
  case VK_NUMPAD8:
    return {SDL_SCANCODE_KP_8};
  case VK_F4:
    return {SDL_SCANCODE_F4};
  case VK_F5:
    return {SDL_SCANCODE_F5};
  case VK_F9:
    return {SDL_SCANCODE_F9};
  case VK_F10:
    return {SDL_SCANCODE_F10};
  case VK_F12:
    return {SDL_SCANCODE_F12};
  case VK_BACK:
    return {SDL_SCANCODE_BACKSPACE};
  case VK_TAB:
    return {SDL_SCANCODE_TAB};
  case VK_PRIOR:
    return {SDL_SCANCODE_PAGEUP};
  case VK_NEXT:
    return {SDL_SCANCODE_PAGEDOWN};
  case VK_END:
    return {SDL_SCANCODE_END};
  case VK_HOME:
    return {SDL_SCANCODE_HOME};
  case VK_DELETE:
    return {SDL_SCANCODE_DELETE};
  default:
    break;
  }
  // The digit row runs 1 to 9, then 0; the keypad 1 to 9 as well; F1 to F12 in order.
  if (virtualKey >= '1' && virtualKey <= '9')
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'))};
  if (virtualKey == '0') return {SDL_SCANCODE_0};
  // VK_NUMPAD0 has its own case because SDL numbers the keypad's 0 after its 9. VK_NUMPAD5 gives
  // SDL_SCANCODE_KP_1 + 4, which is SDL_SCANCODE_KP_5.
  if (virtualKey > VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (virtualKey - VK_NUMPAD0 - 1))};
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (virtualKey - VK_F1))};
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    // Letters follow the layout: the key that types the letter, else its usual position.
    SDL_Scancode code = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>('a' + (virtualKey - 'A')));
    // Reached when no key of the layout types the letter, as can happen with a non-Latin one; 'C'
    // then gives SDL_SCANCODE_A + 2.
    if (code == SDL_SCANCODE_UNKNOWN) code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
    return {code};
  }
  return {};
}

// Decides for HandleEvent which events without a case of their own still lead to a sampling; mouse
// movement, for one, does not.
bool IsJoystickEvent(Uint32 type) {
  switch (type) {
  case SDL_JOYAXISMOTION:
  case SDL_JOYHATMOTION:
  case SDL_JOYBUTTONDOWN:
  case SDL_JOYBUTTONUP:
  case SDL_CONTROLLERAXISMOTION:
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP:
    return true;
  default:
    return false;
  }
}

} // namespace

void TSdlInput::TControllerCloser::operator()(SDL_GameController* controller) const {
  SDL_GameControllerClose(controller);
}

void TSdlInput::TJoystickCloser::operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }

// The devices already present are opened before the watch is added, while Listener_ is still null,
// so nothing is reported for them.
TSdlInput::TSdlInput() {
  // Without a controller subsystem the keyboard and mouse still work.
  ControllerSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // The controller subsystem brings SDL's events with it, so they are started separately only when
  // it failed. Each flag records what the destructor has to shut down.
  if (!ControllerSubsystem_) EventsSubsystem_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  RefreshDevices();
  SDL_AddEventWatch(&TSdlInput::EventWatch, this);
}

// The watch goes first, so that no event reaches an object being taken apart. The devices are
// closed by hand because the unique_ptr members would otherwise close them after this body, when
// their subsystem is already shut down.
TSdlInput::~TSdlInput() {
  SDL_DelEventWatch(&TSdlInput::EventWatch, this);
  Controller_.reset();
  Joystick_.reset();
  if (ControllerSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (EventsSubsystem_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int TSdlInput::VirtualKeyOf(int scancode, int keycode) {
  // Tested before the scan code, so that a letter goes by what the key types: on a French layout
  // the key at the US Q position sends 'a' and gives 'A'.
  if (keycode >= 'a' && keycode <= 'z') return 'A' + (keycode - 'a');
  switch (static_cast<SDL_Scancode>(scancode)) {
  case SDL_SCANCODE_RETURN:
  case SDL_SCANCODE_KP_ENTER:
    return VK_RETURN;
  case SDL_SCANCODE_LSHIFT:
  case SDL_SCANCODE_RSHIFT:
    return VK_SHIFT;
  case SDL_SCANCODE_LCTRL:
  case SDL_SCANCODE_RCTRL:
    return VK_CONTROL;
  case SDL_SCANCODE_LALT:
  case SDL_SCANCODE_RALT:
    return VK_MENU;
  case SDL_SCANCODE_ESCAPE:
    return VK_ESCAPE;
  case SDL_SCANCODE_SPACE:
    return VK_SPACE;
  case SDL_SCANCODE_LEFT:
    return VK_LEFT;
  case SDL_SCANCODE_UP:
    return VK_UP;
  case SDL_SCANCODE_RIGHT:
    return VK_RIGHT;
  case SDL_SCANCODE_DOWN:
    return VK_DOWN;
  case SDL_SCANCODE_INSERT:
    return VK_INSERT;
  case SDL_SCANCODE_KP_0:
    return VK_NUMPAD0;
  case SDL_SCANCODE_KP_2:
    return VK_NUMPAD2;
  case SDL_SCANCODE_KP_4:
    return VK_NUMPAD4;
  case SDL_SCANCODE_KP_6:
    return VK_NUMPAD6;
  case SDL_SCANCODE_KP_8:
    return VK_NUMPAD8;
  case SDL_SCANCODE_F4:
    return VK_F4;
  case SDL_SCANCODE_F5:
    return VK_F5;
  case SDL_SCANCODE_F9:
    return VK_F9;
  case SDL_SCANCODE_F10:
    return VK_F10;
  case SDL_SCANCODE_F12:
    return VK_F12;
  case SDL_SCANCODE_BACKSPACE:
    return VK_BACK;
  case SDL_SCANCODE_TAB:
    return VK_TAB;
  case SDL_SCANCODE_PAGEUP:
    return VK_PRIOR;
  case SDL_SCANCODE_PAGEDOWN:
    return VK_NEXT;
  case SDL_SCANCODE_END:
    return VK_END;
  case SDL_SCANCODE_HOME:
    return VK_HOME;
  case SDL_SCANCODE_DELETE:
    return VK_DELETE;
  case SDL_SCANCODE_0:
    return '0';
  default:
    break;
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return VK_F1 + (scancode - SDL_SCANCODE_F1);
  // A letter key whose layout types no letter keeps the letter of its position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  return 0;
}

// An open device is kept while SDL reports it attached, so plugging in a second one changes
// nothing. Otherwise the instance ids before and after are compared. SDL gives a device a new id
// each time it is plugged in, so a replugged one counts as changed, as does the loss of the last
// one (3 to -1, say).
bool TSdlInput::RefreshDevices() {
  if (!ControllerSubsystem_) return false;
  const int before = InstanceId_;
  if (HasJoystick()) {
    SDL_Joystick* open = Controller_ ? SDL_GameControllerGetJoystick(Controller_.get()) : Joystick_.get();
    if (open != nullptr && SDL_JoystickGetAttached(open)) return false;
    Controller_.reset();
    Joystick_.reset();
    InstanceId_ = -1;
  }
  const int count = SDL_NumJoysticks();
  // A device with a controller mapping is preferred; else the first plain joystick.
  for (int i = 0; i < count && !HasJoystick(); ++i) {
    // A failed open leaves the pointer null, and the loop goes on to the next device.
    if (SDL_IsGameController(i)) Controller_.reset(SDL_GameControllerOpen(i));
  }
  for (int i = 0; i < count && !HasJoystick(); ++i) Joystick_.reset(SDL_JoystickOpen(i));
  if (Controller_) InstanceId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller_.get()));
  if (Joystick_) InstanceId_ = SDL_JoystickInstanceID(Joystick_.get());
  return InstanceId_ != before;
}

// The exchange clears the flag before the refresh, so a device event arriving meanwhile is kept
// for the next poll. The refresh runs even without a listener, and JoystickChanged goes out before
// SampleDevices so that the listener hears of a new device before sampling it.
void TSdlInput::BeginPoll() {
  TInputListener* listener = Listener_.load();
  if (DevicesChanged_.exchange(false) && RefreshDevices() && listener != nullptr) listener->JoystickChanged();
  if (listener != nullptr) listener->SampleDevices();
}

bool TSdlInput::IsActive() const {
  if (!Focused_.load()) return false;
  if (SDL_GetKeyboardFocus() != nullptr) return true;
  // Video drivers without a desktop (dummy, offscreen) never give a window the focus: there the
  // game's window counts as the active one, as the display device counts it.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool TSdlInput::IsKeyDown(int virtualKey) const {
  // Mouse buttons have no scan code, so they come from SDL's mouse state and not from the key
  // tables.
  if (virtualKey == VK_LBUTTON) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
  if (virtualKey == VK_RBUTTON) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
  const TScanCodes codes = ScanCodesOf(virtualKey);
  if (codes.First == SDL_SCANCODE_UNKNOWN) return false;
  int length = 0;
  const Uint8* state = SDL_GetKeyboardState(&length);
  const auto down = [&](SDL_Scancode code) {
    // The two tables have separate limits: ScanCodeCount for KeysDown_, and the length SDL
    // returned for its own array.
    if (code == SDL_SCANCODE_UNKNOWN || code >= ScanCodeCount) return false;
    return (code < length && state[code] != 0) || KeysDown_[code].load(std::memory_order_relaxed) != 0;
  };
  return down(codes.First) || down(codes.Second);
}

// Reading and clearing in one step loses no press that the watch latches meanwhile. Several
// presses between two calls give a single true. Only keyboard events set the latch, so mouse
// buttons give false here.
bool TSdlInput::TakePressed(int virtualKey) {
  if (virtualKey <= 0 || virtualKey >= VirtualKeyCount) return false;
  return KeysPressed_[virtualKey].exchange(0, std::memory_order_relaxed) != 0;
}

bool TSdlInput::GetJoystickRange(TJoystickRange& range) const {
  if (!HasJoystick()) return false;
  range = {AxisMin, AxisMax, AxisMin, AxisMax};
  return true;
}

// The state is zeroed first, so an absent or detached device leaves centred axes and no buttons
// along with the false result.
bool TSdlInput::ReadJoystick(TJoystickState& state) const {
  state = {};
  if (Controller_) {
    SDL_GameController* pad = Controller_.get();
    if (!SDL_GameControllerGetAttached(pad)) return false;
    state.X = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    state.Y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    // The D-pad pushes the axes to their ends.
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) state.X = AxisMin;
    // The later test wins: with left and right both reported, X ends at AxisMax.
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) state.X = AxisMax;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) state.Y = AxisMin;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) state.Y = AxisMax;
    // Laid out like a plain joystick: south as button 0, east as 1, west as 2, north as 3, then
    // back, guide, start, the two sticks and the two shoulders; the D-pad is the axes above.
    for (int button = SDL_CONTROLLER_BUTTON_A; button <= SDL_CONTROLLER_BUTTON_RIGHTSHOULDER; ++button)
      if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)))
        state.Buttons |= 1u << button;
    // South and west held together have set bits 0 and 2, so Buttons is 5.
    return true;
  }
  if (Joystick_) {
    SDL_Joystick* stick = Joystick_.get();
    if (!SDL_JoystickGetAttached(stick)) return false;
    if (SDL_JoystickNumAxes(stick) >= 2) {
      state.X = SDL_JoystickGetAxis(stick, 0);
      state.Y = SDL_JoystickGetAxis(stick, 1);
    }
    if (SDL_JoystickNumHats(stick) >= 1) {
      // The hat is a bit mask, so a diagonal moves both axes: up and left together put X and Y at
      // AxisMin.
      const Uint8 hat = SDL_JoystickGetHat(stick, 0);
      if (hat & SDL_HAT_LEFT) state.X = AxisMin;
      if (hat & SDL_HAT_RIGHT) state.X = AxisMax;
      if (hat & SDL_HAT_UP) state.Y = AxisMin;
      if (hat & SDL_HAT_DOWN) state.Y = AxisMax;
    }
    const int buttons = SDL_JoystickNumButtons(stick);
    // Buttons past the first 32 are ignored, which also keeps the shift within the width of an
    // unsigned int.
    for (int i = 0; i < buttons && i < 32; ++i) {
      if (SDL_JoystickGetButton(stick, i)) state.Buttons |= 1u << i;
    }
    return true;
  }
  return false;
}

// SDL passes back the pointer given to SDL_AddEventWatch as self. It ignores a watch's result, so
// returning 0 does not drop the event.
int TSdlInput::EventWatch(void* self, SDL_Event* event) {
  static_cast<TSdlInput*>(self)->HandleEvent(*event);
  return 0;
}

void TSdlInput::HandleEvent(const SDL_Event& event) {
  TInputListener* listener = Listener_.load();
  switch (event.type) {
  case SDL_KEYDOWN: {
    // The key's state follows its events as well as SDL's keyboard state, so that events another
    // part of the program posts (a test, a tool) count like typed ones.
    const int code = event.key.keysym.scancode;
    if (code > 0 && code < ScanCodeCount) KeysDown_[code].store(1, std::memory_order_relaxed);
    // Auto-repeat is no new press: key repeat is the poll's own business.
    if (event.key.repeat == 0) {
      const int key = VirtualKeyOf(code, event.key.keysym.sym);
      if (key > 0 && key < VirtualKeyCount) KeysPressed_[key].store(1, std::memory_order_relaxed);
      // Reported straight from the event, so a tap that is over before the next poll still reaches
      // the listener.
      if (listener != nullptr) listener->KeyWentDown(key);
    }
    break;
  }
  case SDL_KEYUP: {
    const int code = event.key.keysym.scancode;
    if (code > 0 && code < ScanCodeCount) KeysDown_[code].store(0, std::memory_order_relaxed);
    break;
  }
  case SDL_MOUSEBUTTONDOWN:
    if (listener != nullptr) {
      if (event.button.button == SDL_BUTTON_LEFT) listener->KeyWentDown(VK_LBUTTON);
      if (event.button.button == SDL_BUTTON_RIGHT) listener->KeyWentDown(VK_RBUTTON);
    }
    break;
  case SDL_MOUSEBUTTONUP:
    break;
  case SDL_WINDOWEVENT:
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      Focused_.store(false);
      // Keys released elsewhere send no events here.
      for (auto& down : KeysDown_) down.store(0, std::memory_order_relaxed);
    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      Focused_.store(true);
    } else {
      // Moving, resizing and the like change no input, so they skip the sampling below.
      return;
    }
    break;
  case SDL_JOYDEVICEADDED:
  case SDL_JOYDEVICEREMOVED:
  case SDL_CONTROLLERDEVICEADDED:
  case SDL_CONTROLLERDEVICEREMOVED:
    // Opened at the next poll, outside SDL's event delivery.
    DevicesChanged_.store(true);
    return;
  default:
    if (!IsJoystickEvent(event.type)) return;
    break;
  }
  if (listener != nullptr) listener->SampleDevices();
}
