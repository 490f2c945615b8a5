// Tests of the input device's sampling and poll through a fake device source.
#include "media/MultiInput.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace {

// A device source under the test's control. Changes are reported like a real source does: a key
// going down is latched at once, and every change asks for a sample.
class TFakeSource : public TInputSource {
public:
  // Several tests call through Listener without a null check, so the device must have registered
  // itself by the time its constructor returns.
  void SetListener(TInputListener* listener) override { Listener = listener; }
  bool IsActive() const override { return Active; }
  bool IsKeyDown(int key) const override { return Keys.count(key) != 0; }
  // Without a joystick the range is left untouched, so a caller may use it only after a true
  // result.
  bool GetJoystickRange(TJoystickRange& range) const override {
    if (!HasJoystick) return false;
    range = Range;
    return true;
  }
  // Failed attempts count in Reads too. The counter is mutable because this method is const, and
  // the calibration test derives its clock from it.
  bool ReadJoystick(TJoystickState& state) const override {
    ++Reads;
    if (!HasJoystick || ReadFails) return false;
    state = Joy;
    return true;
  }

  // The key enters the set before either report, so the sample that follows already finds it down.
  // The reports go out even while Active is false, which leaves it to the device to ignore them.
  void Down(int key) {
    Keys.insert(key);
    if (Listener) Listener->KeyWentDown(key);
    if (Listener) Listener->SampleDevices();
  }
  // A release has no report of its own; the device learns of it only because the sample no longer
  // finds the key.
  void Up(int key) {
    Keys.erase(key);
    if (Listener) Listener->SampleDevices();
  }
  // Joystick presses have no counterpart to KeyWentDown, so they can be latched only by the sample
  // taken here.
  void SetJoystick(int x, int y, uint32_t buttons) {
    Joy = {x, y, buttons};
    if (Listener) Listener->SampleDevices();
  }

  TInputListener* Listener = nullptr;
  bool Active = true;
  std::set<int> Keys;
  bool HasJoystick = false;
  bool ReadFails = false;
  TJoystickRange Range{0, 65535, 0, 65535};
  TJoystickState Joy{32767, 32767, 0};
  mutable int Reads = 0;
};

class MultiInputTest : public ::testing::Test {
protected:
  // The joystick flag must be set before the device is built, because the constructor already
  // calibrates. SetUp has run with WithJoystick false, so a test that wants a joystick sets the
  // flag and calls Make again, which replaces both source and device.
  void Make() {
    auto source = std::make_unique<TFakeSource>();
    Source = source.get();
    Source->HasJoystick = WithJoystick;
    Input = std::make_unique<TMultiInput>(std::move(source));
  }
  void SetUp() override { Make(); }

  bool WithJoystick = false;
  TFakeSource* Source = nullptr;
  std::unique_ptr<TMultiInput> Input;
};

TEST_F(MultiInputTest, KeyMapFollowsTheButtonTable) {
  const auto& map = TMultiInput::DefaultKeyMap();
  EXPECT_EQ((std::array<int, 8>{VK_DOWN, VK_NUMPAD2, 'J', 0, 0, 0, 0, 0}), map[0]);
  // A 0 is an empty slot, not the end of the list: 'Z' stands behind one here and still has to
  // press decide in the cases below.
  EXPECT_EQ((std::array<int, 8>{VK_SPACE, VK_RETURN, 0, 'Z', 0, 0, 0, 0}), map[4]);
  EXPECT_EQ((std::array<int, 8>{VK_ESCAPE, VK_NUMPAD0, VK_INSERT, 'X', 'C', 'V', 'B', 'N'}), map[5]);
  EXPECT_EQ((std::array<int, 8>{}), map[9]);

  struct TCase {
    int Key;
    uint16_t Button;
  };
  const TCase cases[] = {
      {VK_DOWN, ibDown},
      {VK_NUMPAD2, ibDown},
      {'J', ibDown},
      {VK_LEFT, ibLeft},
      {VK_NUMPAD4, ibLeft},
      {'H', ibLeft},
      {VK_RIGHT, ibRight},
      {VK_NUMPAD6, ibRight},
      {'L', ibRight},
      {VK_UP, ibUp},
      {VK_NUMPAD8, ibUp},
      {'K', ibUp},
      {VK_SPACE, ibDecide},
      {VK_RETURN, ibDecide},
      {'Z', ibDecide},
      {VK_ESCAPE, ibCancel},
      {VK_NUMPAD0, ibCancel},
      {VK_INSERT, ibCancel},
      {'X', ibCancel},
      {'C', ibCancel},
      {'V', ibCancel},
      {'B', ibCancel},
      {'N', ibCancel},
      {VK_LBUTTON, ibMouseLeft},
      {VK_RBUTTON, ibMouseRight},
      {VK_SHIFT, ibShift},
      {VK_CONTROL, ibCtrl},
      {'A', 0},
      {VK_F12, 0},
  };
  for (const TCase& c : cases) {
    Source->Down(c.Key);
    Input->Poll();
    EXPECT_EQ(c.Button, Input->Held()) << "key " << c.Key;
    EXPECT_EQ(c.Button, Input->Pressed()) << "key " << c.Key;
    // Releasing and polling before the next case keeps two keys from being down together and makes
    // the next press a new one.
    Source->Up(c.Key);
    Input->Poll();
    EXPECT_EQ(0, Input->Held()) << "key " << c.Key;
  }
}

// The release is sampled before the poll, so Held is 0 and only the latch remembers the tap. The
// first poll uses the latch up, which is why the second reports nothing.
TEST_F(MultiInputTest, TapWithinOneFrameIsSeenExactlyOnce) {
  Source->Down(VK_RETURN);
  Source->Up(VK_RETURN);
  Input->Poll();
  EXPECT_EQ(ibDecide, Input->Pressed());
  EXPECT_EQ(0, Input->Held());
  Input->Poll();
  EXPECT_EQ(0, Input->Pressed());
}

TEST_F(MultiInputTest, PressHeldOverSeveralFramesIsPressedOnlyOnItsFirstFrame) {
  Source->Down('Z');
  std::vector<uint16_t> pressed;
  for (int frame = 0; frame < 4; ++frame) {
    Input->Poll();
    pressed.push_back(Input->Pressed());
    EXPECT_EQ(ibDecide, Input->Held());
  }
  EXPECT_EQ((std::vector<uint16_t>{ibDecide, 0, 0, 0}), pressed);
}

TEST_F(MultiInputTest, SamplingAloneLatchesNewPresses) {
  // A source that only samples (one sample per frame, no key-down reports) still latches.
  Source->Keys.insert(VK_ESCAPE);
  // Editing Keys directly bypasses Down and its KeyWentDown report. The first sample sees Escape
  // down and the second sees it up, so the press survives only if the first one latched it.
  Source->Listener->SampleDevices();
  Source->Keys.clear();
  Source->Listener->SampleDevices();
  Input->Poll();
  EXPECT_EQ(ibCancel, Input->Pressed());
  EXPECT_EQ(0, Input->Held());
}

TEST_F(MultiInputTest, DirectionGivesTheNewlyAddedAxisTheWin) {
  Source->Down(VK_RIGHT);
  Input->Poll();
  EXPECT_EQ(idRight, Input->Direction());
  Source->Down(VK_DOWN);
  Input->Poll();
  EXPECT_EQ(idDown, Input->Direction());
  Source->Up(VK_DOWN);
  Input->Poll();
  EXPECT_EQ(idRight, Input->Direction());

  // From vertical, adding a horizontal axis makes the horizontal win.
  Source->Up(VK_RIGHT);
  // No poll runs between releasing right and pressing up, so the device sees a single change from
  // horizontal to vertical.
  Source->Down(VK_UP);
  Input->Poll();
  EXPECT_EQ(idUp, Input->Direction());
  Source->Down(VK_LEFT);
  Input->Poll();
  EXPECT_EQ(idLeft, Input->Direction());
}

// Up goes down last but still loses: the order of presses between two polls does not count, and
// with no earlier direction both axes are equally new.
TEST_F(MultiInputTest, BothAxesInTheFirstPollFavourHorizontal) {
  Source->Down(VK_LEFT);
  Source->Down(VK_UP);
  Input->Poll();
  EXPECT_EQ(idLeft, Input->Direction());
}

// Each axis cancels on its own. Left and right leave the horizontal axis empty, so up alone
// decides; adding down empties the vertical axis as well, although all four buttons are held.
TEST_F(MultiInputTest, OppositeDirectionsCancel) {
  Source->Down(VK_LEFT);
  Source->Down(VK_RIGHT);
  Input->Poll();
  EXPECT_EQ(idNone, Input->Direction());
  Source->Down(VK_UP);
  Input->Poll();
  EXPECT_EQ(idUp, Input->Direction());
  Source->Down(VK_DOWN);
  Input->Poll();
  EXPECT_EQ(idNone, Input->Direction());
}

// Alt is down before the other keys, so decide and down must be kept out of the latch as well as
// out of Held; otherwise Pressed would show them.
TEST_F(MultiInputTest, AltTurnsOffKeyboardButtonsButNotModifiersOrMouse) {
  Source->Down(VK_MENU);
  Source->Down(VK_RETURN);
  Source->Down(VK_DOWN);
  Source->Down(VK_SHIFT);
  Source->Down(VK_LBUTTON);
  Input->Poll();
  EXPECT_EQ(ibShift | ibMouseLeft, Input->Held());
  EXPECT_EQ(ibShift | ibMouseLeft, Input->Pressed());
  EXPECT_EQ(idNone, Input->Direction());
  // Releasing Alt while Enter stays down makes decide held (and newly pressed) from then on.
  Source->Up(VK_MENU);
  Input->Poll();
  EXPECT_EQ(ibShift | ibMouseLeft | ibDecide | ibDown, Input->Held());
}

TEST_F(MultiInputTest, HeldKeyRepeatsOnFirstFrameThenFromTheTwentyFourthEveryFourth) {
  Source->Down(VK_DOWN);
  std::vector<int> frames;
  // Forty frames cover the first press, the long wait up to frame 24 and four further repeats at
  // steps of four.
  for (int frame = 1; frame <= 40; ++frame) {
    Input->Poll();
    if (Input->Repeated() != 0) {
      EXPECT_EQ(ibDown, Input->Repeated());
      frames.push_back(frame);
    }
  }
  EXPECT_EQ((std::vector<int>{1, 24, 28, 32, 36, 40}), frames);
  Source->Up(VK_DOWN);
  Input->Poll();
  EXPECT_EQ(0, Input->Repeated());
}

// Both keys arrive before the first poll, so one must be chosen: cancel is button 5 and beats
// down, button 0. Entry n of the list belongs to frame n + 1, so repeated[23] is frame 24.
TEST_F(MultiInputTest, TwoNewPressesRepeatOnlyTheHigherButton) {
  Source->Down(VK_DOWN);   // button 0
  Source->Down(VK_ESCAPE); // button 5
  std::vector<uint16_t> repeated;
  for (int frame = 1; frame <= 24; ++frame) {
    Input->Poll();
    repeated.push_back(Input->Repeated());
  }
  EXPECT_EQ(ibCancel, repeated[0]);
  EXPECT_EQ(ibCancel, repeated[23]);
  for (int frame = 2; frame < 24; ++frame) EXPECT_EQ(0, repeated[frame - 1]) << frame;
}

TEST_F(MultiInputTest, NewPressRestartsTheRepeatAndReleasedButtonPausesIt) {
  Source->Down(VK_DOWN);
  // By frame 30 down has repeated at 1, 24 and 28, and would be next at 32. The press of up at
  // frame 31 must therefore start a count of its own to repeat at once.
  for (int frame = 1; frame <= 30; ++frame) Input->Poll();
  // A second key restarts the count on itself.
  Source->Down(VK_UP);
  Input->Poll();
  EXPECT_EQ(ibUp, Input->Repeated());
  Input->Poll();
  EXPECT_EQ(0, Input->Repeated());
  // While the repeating button is not held the counter stands still and nothing repeats.
  Source->Up(VK_UP);
  // Down is still held here but does not take the repeat back. Thirty polls are enough to pass the
  // 24-frame wait if the counter wrongly kept running.
  for (int frame = 0; frame < 30; ++frame) {
    Input->Poll();
    EXPECT_EQ(0, Input->Repeated());
  }
}

TEST_F(MultiInputTest, InactiveApplicationSeesNothing) {
  Source->Down(VK_RETURN);
  Source->Down(VK_LEFT);
  Input->Poll();
  ASSERT_NE(0, Input->Held());
  Source->Active = false;
  // The sample itself clears the results: the three checks that follow run before any further
  // poll.
  Source->Listener->SampleDevices();
  EXPECT_EQ(0, Input->Held());
  EXPECT_EQ(0, Input->Pressed());
  EXPECT_EQ(0, Input->Repeated());
  // This press is reported while the application is inactive and must be neither latched nor shown
  // by the polls below.
  Source->Down(VK_SPACE);
  for (int frame = 0; frame < 3; ++frame) {
    Input->Poll();
    EXPECT_EQ(0, Input->Held());
    EXPECT_EQ(0, Input->Pressed());
    EXPECT_EQ(0, Input->Repeated());
    EXPECT_EQ(idNone, Input->Direction());
  }
  // Back in focus, keys still down count as new presses.
  Source->Active = true;
  Source->Listener->SampleDevices();
  // Enter and left never went up, yet they are in Pressed again because the inactive time wiped
  // what was known of them. Space and Enter both press decide, so they give one bit.
  Input->Poll();
  EXPECT_EQ(ibDecide | ibLeft, Input->Held());
  EXPECT_EQ(ibDecide | ibLeft, Input->Pressed());
}

TEST_F(MultiInputTest, FlushForgetsAPendingPress) {
  Source->Down(VK_RETURN);
  Source->Up(VK_RETURN);
  Input->Flush();
  EXPECT_EQ(0, Input->Pressed());
  // Checking again after a poll proves that the latch itself was dropped, not just the last
  // result.
  Input->Poll();
  EXPECT_EQ(0, Input->Pressed());
}

// No poll runs in this test, so the answers must follow the source at once. F12 also presses no
// button, so Held could not show it.
TEST_F(MultiInputTest, IsKeyHeldAsksTheSourceDirectly) {
  Source->Down(VK_F12);
  EXPECT_TRUE(Input->IsKeyHeld(VK_F12));
  EXPECT_FALSE(Input->IsKeyHeld(VK_F9));
  Source->Up(VK_F12);
  EXPECT_FALSE(Input->IsKeyHeld(VK_F12));
}

TEST_F(MultiInputTest, NoJoystickChangesNothing) {
  // Disabled means that a joystick was found too slow, not that there is none.
  EXPECT_FALSE(Input->JoystickDisabled());
  Source->Down(VK_UP);
  Input->Poll();
  EXPECT_EQ(ibUp, Input->Held());
  EXPECT_EQ(idUp, Input->Direction());
}

TEST_F(MultiInputTest, JoystickThresholdsAreAQuarterOfTheHalfRangeAroundTheCentre) {
  WithJoystick = true;
  struct TCase {
    TJoystickRange Range;
    int XLow, XHigh, YLow, YHigh;
  };
  // The centre is the low limit plus half the span, rounded down: -32768 + 65535 / 2 gives -1,
  // where halving the sum of the limits would truncate to 0. A quarter of 32767 is 8191. In the
  // last case the offsets round to 0, so both thresholds fall on the centre.
  const TCase cases[] = {
      {{0, 65535, 0, 65535}, 32767 - 8191, 32767 + 8191, 32767 - 8191, 32767 + 8191},
      {{-32768, 32767, 0, 1000}, -1 - 8191, -1 + 8191, 500 - 125, 500 + 125},
      {{10, 10, 0, 3}, 10, 10, 1, 1},
  };
  for (const TCase& c : cases) {
    auto source = std::make_unique<TFakeSource>();
    source->HasJoystick = true;
    source->Range = c.Range;
    TMultiInput input(std::move(source));
    EXPECT_EQ(c.XLow, input.JoystickXLow());
    EXPECT_EQ(c.XHigh, input.JoystickXHigh());
    EXPECT_EQ(c.YLow, input.JoystickYLow());
    EXPECT_EQ(c.YHigh, input.JoystickYHigh());
  }
}

TEST_F(MultiInputTest, JoystickAxesAndButtonsMapToButtons) {
  WithJoystick = true;
  Make();
  // The X thresholds serve for Y in the table too, because both axes of the default range run from
  // 0 to 65535.
  const int low = Input->JoystickXLow(), high = Input->JoystickXHigh();
  struct TCase {
    int X, Y;
    uint32_t Buttons;
    uint16_t Held;
  };
  const TCase cases[] = {
      {32767, 32767, 0, 0},           {low, high, 0, 0}, // exactly on a threshold is still the dead zone
      {low - 1, 32767, 0, ibLeft},    {high + 1, 32767, 0, ibRight},
      {32767, low - 1, 0, ibUp},      {32767, high + 1, 0, ibDown},
      {0, 65535, 0, ibLeft | ibDown}, {32767, 32767, 0x1, ibDecide},
      {32767, 32767, 0x4, ibDecide},  {32767, 32767, 0x2, ibCancel},
      {32767, 32767, 0x8, 0},
  };
  for (const TCase& c : cases) {
    Source->SetJoystick(c.X, c.Y, c.Buttons);
    Input->Poll();
    EXPECT_EQ(c.Held, Input->Held()) << c.X << "," << c.Y << " buttons " << c.Buttons;
  }
}

// The user's controller bindings: north decides, the left shoulder is shift; south no longer decides.
TEST_F(MultiInputTest, ReboundControllerButtonsPressTheirButtons) {
  WithJoystick = true;
  Make();
  TMultiInput::TJoystickMap map = TMultiInput::DefaultJoystickMap();
  // Each entry is a mask of controller buttons. Assigning it replaces the default mask, so bit 0
  // no longer decides, while the untouched cancel entry keeps bit 1.
  map[4] = 1u << 3;
  map[8] = 1u << 9;
  Input->SetJoystickMap(map);
  const struct {
    uint32_t Buttons;
    uint16_t Held;
  } cases[] = {{1u << 3, ibDecide},
               {1u << 0, 0},
               {1u << 9, ibShift},
               {0x2, ibCancel},
               {(1u << 3) | 0x2, ibDecide | ibCancel}};
  for (const auto& c : cases) {
    Source->SetJoystick(32767, 32767, c.Buttons);
    Input->Poll();
    EXPECT_EQ(c.Held, Input->Held()) << c.Buttons;
  }
}

// Two samples, pressed and released, pass before the poll. Only the latch made by the first can
// report the tap.
TEST_F(MultiInputTest, JoystickButtonTapIsLatched) {
  WithJoystick = true;
  Make();
  Source->SetJoystick(32767, 32767, 0x1);
  Source->SetJoystick(32767, 32767, 0);
  Input->Poll();
  EXPECT_EQ(ibDecide, Input->Pressed());
  EXPECT_EQ(0, Input->Held());
}

TEST_F(MultiInputTest, FailingJoystickReadsAreIgnored) {
  WithJoystick = true;
  Make();
  // Reads start to fail only after calibration has succeeded. The state set next would give left,
  // up, decide and cancel if it were used despite the failure, so Held must show the key alone.
  Source->ReadFails = true;
  Source->Joy = {0, 0, 0x7};
  Source->Down(VK_RIGHT);
  Input->Poll();
  EXPECT_EQ(ibRight, Input->Held());
  EXPECT_FALSE(Input->JoystickDisabled());
}

TEST(MultiInputCalibrationTest, SlowJoystickIsDisabledForTheRun) {
  struct TCase {
    uint64_t MsPerRead;
    bool Disabled;
  };
  // 60 reads: 8 ms each stays within the half second, 9 ms each does not.
  const TCase cases[] = {{0, false}, {8, false}, {9, true}, {1000, true}};
  for (const TCase& c : cases) {
    auto source = std::make_unique<TFakeSource>();
    TFakeSource* fake = source.get();
    fake->HasJoystick = true;
    fake->Joy = {0, 0, 0x1};
    uint64_t now = 1000;
    // The clock moves on by the read time after each read.
    auto clock = [&]() { return now + fake->Reads * c.MsPerRead; };
    // The clock captures locals by reference and reads the count through fake, which stays valid
    // because the device now owns the source. Being declared last, the device is destroyed before
    // those locals.
    TMultiInput input(std::move(source), clock);
    EXPECT_EQ(c.Disabled, input.JoystickDisabled()) << c.MsPerRead;
    if (c.Disabled) {
      // Calibration gives up as soon as the time is exceeded: at 9 ms a read, 56 reads already
      // take 504 ms.
      EXPECT_LT(fake->Reads, 60);
    }
    fake->Listener->SampleDevices();
    input.Poll();
    // The stick rests in the upper left corner with button 0 down, so an accepted joystick gives
    // left, up and decide, and a disabled one nothing.
    EXPECT_EQ(c.Disabled ? 0 : ibLeft | ibUp | ibDecide, input.Held()) << c.MsPerRead;
  }
}

TEST_F(MultiInputTest, PluggedInJoystickIsCalibratedAndRead) {
  Source->HasJoystick = true;
  Source->Joy = {65535, 32767, 0};
  // The device was built without a joystick and has no thresholds for it. This call must come
  // before the sample so that 65535 is compared with the new upper threshold of 40958.
  Source->Listener->JoystickChanged();
  Source->Listener->SampleDevices();
  Input->Poll();
  EXPECT_EQ(ibRight, Input->Held());
  EXPECT_EQ(32767 + 8191, Input->JoystickXHigh());
  // Unplugged again: nothing from it any more.
  Source->HasJoystick = false;
  Source->Listener->JoystickChanged();
  Source->Listener->SampleDevices();
  Input->Poll();
  EXPECT_EQ(0, Input->Held());
}

TEST_F(MultiInputTest, DestroyingTheDeviceClearsTheSingleton) {
  // The global is pointed at the device by hand; the device's destructor must then reset it, or it
  // would be left pointing at freed memory.
  MultiInput = Input.get();
  Input.reset();
  EXPECT_EQ(nullptr, MultiInput);
}

} // namespace
