// Tests of the scripted input source of headless runs together with the input device.
#include "media/MultiInput.h"
#include "media/platform/headless/HeadlessInput.h"

#include <gtest/gtest.h>

namespace {

// Each test drives a real TMultiInput through a scripted source. The device owns the source, so
// Source is a plain pointer taken before the move and stays valid only as long as Input does.
struct THeadlessRig {
  explicit THeadlessRig(const char* script) {
    auto source = std::make_unique<THeadlessInput>(TInputScript::Parse(script));
    Source = source.get();
    Input = std::make_unique<TMultiInput>(std::move(source));
  }
  // One turn of the main loop: the frame's sample, then the poll.
  void Frame(uint64_t frame) {
    // Sampling comes first so that a press scripted for this frame is latched before the poll and
    // shows up in the same frame.
    Source->SampleFrame(frame);
    Input->Poll();
  }
  THeadlessInput* Source;
  std::unique_ptr<TMultiInput> Input;
};

TEST(MultiInputHeadlessTest, ScriptButtonsActAsTheirKeys) {
  struct TCase {
    const char* Script;
    uint16_t Held;
    int Key;
  };
  const TCase cases[] = {
      {"1 up", ibUp, VK_UP},
      {"1 down", ibDown, VK_DOWN},
      {"1 left", ibLeft, VK_LEFT},
      {"1 right", ibRight, VK_RIGHT},
      {"1 decide", ibDecide, VK_RETURN},
      {"1 cancel", ibCancel, VK_ESCAPE},
      {"1 shift", ibShift, VK_SHIFT},
      {"1 ctrl", ibCtrl, VK_CONTROL},
      {"1 f4", 0, VK_F4},
      {"1 f5", 0, VK_F5},
      {"1 f9", 0, VK_F9},
      {"1 f10", 0, VK_F10},
      {"1 f12", 0, VK_F12},
      {"1 f1", 0, VK_F1},
  };
  for (const TCase& c : cases) {
    THeadlessRig rig(c.Script);
    rig.Frame(1);
    EXPECT_EQ(c.Held, rig.Input->Held()) << c.Script;
    EXPECT_EQ(c.Held, rig.Input->Pressed()) << c.Script;
    EXPECT_TRUE(rig.Input->IsKeyHeld(c.Key)) << c.Script;
    rig.Frame(2);
    EXPECT_EQ(0, rig.Input->Held()) << c.Script;
    EXPECT_FALSE(rig.Input->IsKeyHeld(c.Key)) << c.Script;
  }
}

TEST(MultiInputHeadlessTest, HeldRangeIsPressedOnceAndRepeats) {
  THeadlessRig rig("3-30 down\n");
  std::vector<uint64_t> pressed, repeated;
  // The range ends at 30, so frames 31 and 32 also check that release stops both holding and
  // repeating.
  for (uint64_t frame = 1; frame <= 32; ++frame) {
    rig.Frame(frame);
    if (rig.Input->Pressed()) pressed.push_back(frame);
    if (rig.Input->Repeated()) repeated.push_back(frame);
    EXPECT_EQ(frame >= 3 && frame <= 30, rig.Input->IsHeld(ibDown)) << frame;
  }
  EXPECT_EQ((std::vector<uint64_t>{3}), pressed);
  // Hold frames 1, 24 and 28 are script frames 3, 26 and 30.
  EXPECT_EQ((std::vector<uint64_t>{3, 26, 30}), repeated);
}

TEST(MultiInputHeadlessTest, PressDuringABlockingWaitIsSeenByTheNextPoll) {
  THeadlessRig rig("2 cancel\n");
  rig.Frame(1);
  // Frames 2 to 4 run inside a fade: sampled, never polled.
  for (uint64_t frame = 2; frame <= 4; ++frame) rig.Source->SampleFrame(frame);
  // Cancel went up again at frame 3, so this poll finds only the latched press: Pressed reports it
  // while Held is already 0.
  rig.Frame(5);
  EXPECT_EQ(ibCancel, rig.Input->Pressed());
  EXPECT_EQ(0, rig.Input->Held());
  rig.Frame(6);
  EXPECT_EQ(0, rig.Input->Pressed());
}

// Right stays down through frame 3. Down joins it at frame 2 and takes the direction as the new
// axis, then its release hands the direction back to right.
TEST(MultiInputHeadlessTest, AddedAxisWinsInScriptedWalks) {
  THeadlessRig rig("1-3 right\n2 down\n");
  rig.Frame(1);
  EXPECT_EQ(idRight, rig.Input->Direction());
  rig.Frame(2);
  EXPECT_EQ(idDown, rig.Input->Direction());
  rig.Frame(3);
  EXPECT_EQ(idRight, rig.Input->Direction());
  rig.Frame(4);
  EXPECT_EQ(idNone, rig.Input->Direction());
  EXPECT_EQ(4u, rig.Source->Frame());
}

TEST(MultiInputHeadlessTest, EmptyScriptGivesNothing) {
  THeadlessRig rig("");
  for (uint64_t frame = 1; frame <= 5; ++frame) {
    rig.Frame(frame);
    EXPECT_EQ(0, rig.Input->Held());
    EXPECT_EQ(0, rig.Input->Pressed());
  }
}

} // namespace

// A script's key word is a keyboard key: it counts as whatever button the key map gives that key,
// while a script button stays that button whatever keys are bound.
TEST(MultiInputHeadlessTest, KeyWordsGoThroughTheKeyMapAndButtonsDoNot) {
  THeadlessRig rig("1 key:D\n2 key:Return\n3 decide\n4 key:Z\n");
  TMultiInput::TKeyMap keys = TMultiInput::DefaultKeyMap();
  keys[4] = {'D'};       // decide is D only
  keys[5] = {VK_RETURN}; // cancel is Return
  rig.Input->SetKeyMap(keys);
  const uint16_t expected[] = {ibDecide, ibCancel, ibDecide, 0};
  for (uint64_t frame = 1; frame <= 4; ++frame) {
    rig.Frame(frame);
    EXPECT_EQ(rig.Input->Held(), expected[frame - 1]) << "frame " << frame;
  }
  // The key is down as a key either way (the player's own screens read it).
  rig.Source->SampleFrame(1);
  EXPECT_TRUE(rig.Source->IsKeyDown('D'));
  EXPECT_TRUE(rig.Source->IsTypedKeyDown('D'));
  rig.Source->SampleFrame(3);
  EXPECT_TRUE(rig.Source->IsKeyDown(VK_RETURN));
  EXPECT_FALSE(rig.Source->IsTypedKeyDown(VK_RETURN));
}
