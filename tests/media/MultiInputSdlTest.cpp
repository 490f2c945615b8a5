// Tests of the SDL input source under SDL's dummy drivers (no display, no devices).
#include "media/MultiInput.h"
#include "media/platform/sdl/SdlDisplay.h"
#include "media/platform/sdl/SdlInput.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

TEST(MultiInputSdlTest, StartsAndReadsNothingWithoutAWindow) {
  auto source = std::make_unique<TSdlInput>();
  TSdlInput* sdl = source.get();
  TMultiInput input(std::move(source));
  EXPECT_FALSE(sdl->IsActive());
  EXPECT_FALSE(sdl->HasJoystick());
  TJoystickState state;
  EXPECT_FALSE(sdl->ReadJoystick(state));
  for (int frame = 0; frame < 3; ++frame) {
    input.Poll();
    EXPECT_EQ(0, input.Held());
    EXPECT_EQ(0, input.Pressed());
    EXPECT_EQ(0, input.Repeated());
    EXPECT_EQ(idNone, input.Direction());
  }
  EXPECT_FALSE(input.IsKeyHeld(VK_F12));
  EXPECT_FALSE(input.IsKeyHeld(VK_LBUTTON));
  EXPECT_FALSE(input.IsKeyHeld('Z'));
}

TEST(MultiInputSdlTest, CanBeCreatedAgain) {
  for (int i = 0; i < 2; ++i) {
    TMultiInput input(std::make_unique<TSdlInput>());
    input.Flush();
    EXPECT_EQ(0, input.Held());
  }
}

TEST(MultiInputSdlTest, KeyEventsTranslateToVirtualKeys) {
  // Scan codes are the USB keyboard usage numbers; key codes of letters are their lower-case ASCII.
  struct TCase {
    int Scancode, Keycode, VirtualKey;
  };
  const TCase cases[] = {
      {40, 13, VK_RETURN},
      {88, 0, VK_RETURN},
      {44, ' ', VK_SPACE},
      {41, 27, VK_ESCAPE},
      {73, 0, VK_INSERT},
      {79, 0, VK_RIGHT},
      {80, 0, VK_LEFT},
      {81, 0, VK_DOWN},
      {82, 0, VK_UP},
      {98, 0, VK_NUMPAD0},
      {90, 0, VK_NUMPAD2},
      {92, 0, VK_NUMPAD4},
      {94, 0, VK_NUMPAD6},
      {96, 0, VK_NUMPAD8},
      {225, 0, VK_SHIFT},
      {229, 0, VK_SHIFT},
      {224, 0, VK_CONTROL},
      {228, 0, VK_CONTROL},
      {226, 0, VK_MENU},
      {230, 0, VK_MENU},
      {61, 0, VK_F4},
      {62, 0, VK_F5},
      {66, 0, VK_F9},
      {67, 0, VK_F10},
      {69, 0, VK_F12},
      {29, 'z', 'Z'},
      {29, 'y', 'Y'},
      {28, 'z', 'Z'},
      {27, 0, 'X'},
      {11, 'h', 'H'},
      {4, 'q', 'Q'},
      {58, 0, VK_F1},
      {68, 0, VK_F11},
      {43, 0, VK_TAB},
      {42, 0, VK_BACK},
      {30, 0, '1'},
      {39, 0, '0'},
      {89, 0, VK_NUMPAD0 + 1},
      {76, 0, VK_DELETE},
      {57, 0, 0},
      {0, 0, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.VirtualKey, TSdlInput::VirtualKeyOf(c.Scancode, c.Keycode)) << c.Scancode << "/" << c.Keycode;
  }
}

} // namespace

namespace {

void PostKey(Uint32 type, SDL_Scancode code) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&event);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Key events posted to SDL's queue under the dummy video driver, with a window open, reach the
// input device like typed keys; the user's key map decides which button a key presses.
class MultiInputSdlEvents : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Display = std::make_unique<TSdlDisplay>();
    Display->Open("Zan");
    auto source = std::make_unique<TSdlInput>();
    Sdl = source.get();
    Input = std::make_unique<TMultiInput>(std::move(source));
  }
  void TearDown() override {
    Input.reset();
    Display.reset();
  }
  std::unique_ptr<TSdlDisplay> Display;
  TSdlInput* Sdl = nullptr;
  std::unique_ptr<TMultiInput> Input;
};

TEST_F(MultiInputSdlEvents, AReboundDecideKeyPressesDecideAndTheOldOneNoLonger) {
  ASSERT_TRUE(Sdl->IsActive());
  TMultiInput::TKeyMap map = TMultiInput::DefaultKeyMap();
  map[4] = {'A'};
  Input->SetKeyMap(map);

  PostKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  Input->Poll();
  EXPECT_EQ(Input->Pressed(), ibDecide);
  EXPECT_EQ(Input->Held(), ibDecide);
  Input->Poll();
  EXPECT_EQ(Input->Pressed(), 0);
  EXPECT_EQ(Input->Held(), ibDecide);
  PostKey(SDL_KEYUP, SDL_SCANCODE_A);
  Input->Poll();
  EXPECT_EQ(Input->Held(), 0);

  // Return decided by default; rebound away it presses nothing.
  PostKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  Input->Poll();
  EXPECT_EQ(Input->Pressed(), 0);
  EXPECT_EQ(Input->Held(), 0);
  PostKey(SDL_KEYUP, SDL_SCANCODE_RETURN);

  // A tap shorter than a frame is still seen once, and the screenshot-style latch sees it too.
  PostKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  PostKey(SDL_KEYUP, SDL_SCANCODE_A);
  Input->Poll();
  EXPECT_EQ(Input->Pressed(), ibDecide);
  EXPECT_EQ(Input->Held(), 0);
  EXPECT_TRUE(Sdl->TakePressed('A'));
  EXPECT_FALSE(Sdl->TakePressed('A'));
}

} // namespace
