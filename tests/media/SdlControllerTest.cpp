// The SDL input source reads a game controller through SDL's own controller interface: a virtual
// controller attached to SDL stands in for a real one.
#include "media/platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
// A virtual game controller with every standard axis and button.
class VirtualController {
public:
  VirtualController() {
    // Lets SDL deliver joystick input although this process has no focused window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Ready_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    if (!Ready_) return;
    // A negative index means SDL could not attach the device; Stick_ then stays null and Ready()
    // reports false.
    Index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (Index_ >= 0) Stick_ = SDL_JoystickOpen(Index_);
    Ready_ = Stick_ != nullptr;
  }
  // The open stick is closed before its device is detached, and the subsystems go last because
  // both calls need them.
  ~VirtualController() {
    if (Stick_) SDL_JoystickClose(Stick_);
    if (Index_ >= 0) SDL_JoystickDetachVirtual(Index_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  }
  bool Ready() const { return Ready_; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(Stick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    // The virtual setters only store a value; the update makes it the state that readers of the
    // joystick see.
    SDL_JoystickUpdate();
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(Stick_, axis, value);
    SDL_JoystickUpdate();
  }

private:
  bool Ready_ = false;
  int Index_ = -1;
  SDL_Joystick* Stick_ = nullptr;
};
} // namespace

TEST(SdlController, ButtonsStickAndPadOfAVirtualControllerReachTheJoystickState) {
  VirtualController pad;
  if (!pad.Ready()) GTEST_SKIP() << "SDL offers no virtual controller here: " << SDL_GetError();
  // Built after the pad is attached, so the pad is there for the first poll.
  TSdlInput input;
  input.BeginPoll();
  ASSERT_TRUE(input.HasJoystick());
  TJoystickRange range;
  ASSERT_TRUE(input.GetJoystickRange(range));
  TJoystickState state;
  ASSERT_TRUE(input.ReadJoystick(state));
  EXPECT_EQ(state.Buttons, 0u);

  struct Case {
    SDL_GameControllerButton Button;
    uint32_t Bit;
  };
  // South and west decide (buttons 0 and 2 of the joystick layout), east cancels (button 1).
  for (Case c :
       {Case{SDL_CONTROLLER_BUTTON_A, 0x1}, {SDL_CONTROLLER_BUTTON_B, 0x2}, {SDL_CONTROLLER_BUTTON_X, 0x4}}) {
    pad.Button(c.Button, true);
    ASSERT_TRUE(input.ReadJoystick(state));
    EXPECT_EQ(state.Buttons, c.Bit) << c.Button;
    // Released before the next case, because the check above compares the whole button mask with a
    // single bit.
    pad.Button(c.Button, false);
  }
  // SDL axes run from -32768 to 32767, so 30000 is a nearly full push. The checks ask only for
  // more than half of the reported range; up is negative.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  ASSERT_TRUE(input.ReadJoystick(state));
  EXPECT_GT(state.X, range.XMax / 2);
  EXPECT_LT(state.Y, range.YMin / 2);
  // The stick is centred first so that the full YMax below can come from the direction pad alone.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  ASSERT_TRUE(input.ReadJoystick(state));
  EXPECT_EQ(state.Y, range.YMax);
  EXPECT_EQ(state.X, 0);
}
