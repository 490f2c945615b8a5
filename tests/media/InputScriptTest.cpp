// The headless input script: presses, holds, comments and the errors of malformed lines.
#include "media/platform/headless/InputScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

TEST(InputScript, PressesAndHoldsCoverTheirFrames) {
  auto script = TInputScript::Parse("# walk and open the menu\n"
                                    "5 decide\n"
                                    "10-12 RIGHT down   # held\n"
                                    "\n"
                                    "20 f12\n");
  // A single number presses the button for that one frame, so the frames on either side are up.
  EXPECT_FALSE(script.IsDown(TScriptButton::Decide, 4));
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, 5));
  EXPECT_FALSE(script.IsDown(TScriptButton::Decide, 6));
  // Both ends of a range count. The two names on the line share it, and capitals make no
  // difference.
  for (uint64_t f = 10; f <= 12; ++f) {
    EXPECT_TRUE(script.IsDown(TScriptButton::Right, f));
    EXPECT_TRUE(script.IsDown(TScriptButton::Down, f));
  }
  EXPECT_FALSE(script.IsDown(TScriptButton::Right, 13));
  EXPECT_TRUE(script.IsDown(TScriptButton::F12, 20));
  EXPECT_EQ(script.LastFrame(), 20u);
}

// A key word is a keyboard key, not a button: it is down as that key only.
TEST(InputScript, KeyWordsHoldKeysAndF1IsAButton) {
  // The prefix and the key name are read without regard to case, and a letter is stored under its
  // capital's code, so key:d answers to 'D'.
  auto script = TInputScript::Parse("3 f1\n5-6 key:d KEY:Return\n8 decide key:F11\n");
  EXPECT_TRUE(script.IsDown(TScriptButton::F1, 3));
  EXPECT_FALSE(script.IsDown(TScriptButton::Decide, 5));
  for (uint64_t f : {5u, 6u}) {
    EXPECT_TRUE(script.IsKeyDown('D', f));
    EXPECT_TRUE(script.IsKeyDown(13, f));
  }
  EXPECT_FALSE(script.IsKeyDown('D', 7));
  EXPECT_TRUE(script.IsKeyDown(122, 8));
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, 8));
  // Codes just outside 1 to 255 answer false, even on a frame where keys are held.
  EXPECT_FALSE(script.IsKeyDown(0, 5));
  EXPECT_FALSE(script.IsKeyDown(256, 5));
  // The keys come in ascending order of code, 13, 68, 122, and not in the order the script names
  // them.
  EXPECT_EQ(script.Keys(), (std::vector<int>{13, 'D', 122}));
  // Key lines count towards the last frame just as button lines do.
  EXPECT_EQ(TInputScript::Parse("9-40 key:Z\n").LastFrame(), 40u);
}

TEST(InputScript, MalformedLinesNameTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The messages are compared in full, so a change of wording in the parser must be made here too.
  // Lines are counted from 1, and a last line without a line break is still parsed.
  const Case cases[] = {
      {"5 jump", "input script line 1: unknown button 'jump'"},
      {"1 up\nx decide", "input script line 2: 'x' is not a frame number"},
      {"9-3 up", "input script line 1: the range '9-3' ends before it starts"},
      {"0 up", "input script line 1: frames are numbered from 1"},
      {"7", "input script line 1: no button after the frame number"},
      {"3-x up", "input script line 1: '3-x' is not a frame range N-M"},
      {"4 key:Jump", "input script line 1: unknown key 'Jump' in 'key:Jump'"},
      {"4 key:", "input script line 1: unknown key '' in 'key:'"},
  };
  for (const Case& c : cases) {
    // Only EInputScriptError is caught. Another exception type would leave the test body, and
    // gtest would report it as a failure without trying the remaining cases.
    try {
      TInputScript::Parse(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EInputScriptError& e) {
      // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(InputScript, OverlappingTouchingAndOutOfOrderLinesAddUp) {
  // Put together, the lines for up cover 1-3, 5-7, 30-51 and 60. Frame 3 is given twice, and 45
  // lies inside a longer hold; neither may cut that hold short.
  auto script = TInputScript::Parse("30-40 up\n"
                                    "5 up\n"
                                    "35-50 up      # overlaps the first\n"
                                    "51 up         # touches it\n"
                                    "6-7 up\n"
                                    "1-3 up\n"
                                    "3 up\n"
                                    "60-60 up left\n"
                                    "45 up\n");
  const auto down = [&](uint64_t f) { return script.IsDown(TScriptButton::Up, f); };
  // Takes the ends of the combined ranges and the joints inside them, such as 40 and 41 or 50 and
  // 51.
  for (uint64_t f : {1, 2, 3, 5, 6, 7, 30, 40, 41, 50, 51, 60}) EXPECT_TRUE(down(f)) << f;
  // The neighbours just outside each range, where an error of one would show, plus frame 0 and one
  // far past the end.
  for (uint64_t f : {0, 4, 8, 29, 52, 59, 61, 1000}) EXPECT_FALSE(down(f)) << f;
  EXPECT_TRUE(script.IsDown(TScriptButton::Left, 60));
  EXPECT_FALSE(script.IsDown(TScriptButton::Left, 51));
  EXPECT_FALSE(script.IsDown(TScriptButton::Down, 5));
  EXPECT_EQ(script.LastFrame(), 60u);
}

TEST(InputScript, TheLargestFrameNumbersStayInRange) {
  const std::string max = std::to_string(UINT64_MAX);
  // The last hold ends at the largest 64-bit value and is then repeated. Joining ranges by
  // computing the end plus one would wrap to 0 here and lose or misplace the hold.
  auto script = TInputScript::Parse("1 decide\n" + std::to_string(UINT64_MAX - 1) + "-" + max + " decide\n" +
                                    max + " decide\n2 decide\n");
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, 1));
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, 2));
  EXPECT_FALSE(script.IsDown(TScriptButton::Decide, 3));
  EXPECT_FALSE(script.IsDown(TScriptButton::Decide, UINT64_MAX - 2));
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, UINT64_MAX - 1));
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, UINT64_MAX));
  EXPECT_EQ(script.LastFrame(), UINT64_MAX);
  // An empty script reports 0, which cannot be mistaken for a real frame because numbering starts
  // at 1.
  EXPECT_EQ(TInputScript().LastFrame(), 0u);
  EXPECT_FALSE(TInputScript().IsDown(TScriptButton::Decide, 1));
}

// A shuffled script of random presses and holds answers every frame as a plain scan of its lines
// would.
TEST(InputScript, LookupAgreesWithAScanOfTheLines) {
  struct TLine {
    size_t Button;
    uint64_t First, Last;
  };
  // A fixed seed, with plain remainders instead of a library distribution, gives the same script
  // on every run and platform.
  std::mt19937 random(11);
  std::vector<TLine> lines;
  std::string text;
  constexpr size_t kButtons = static_cast<size_t>(TScriptButton::Count);
  for (int i = 0; i < 400; ++i) {
    // Braces evaluate their items from left to right, so the button is always drawn before the
    // frame.
    const TLine line{random() % kButtons, 1 + random() % 500, 0};
    TLine held = line;
    // About one line in four may be a hold, of up to 29 further frames; the rest are single
    // presses. The latest possible end is therefore 500 + 29 = 529.
    held.Last = line.First + (random() % 4 == 0 ? random() % 30 : 0);
    lines.push_back(held);
    text += std::to_string(held.First) + (held.Last > held.First ? "-" + std::to_string(held.Last) : "") +
            " " + TInputScript::ButtonName(static_cast<TScriptButton>(held.Button)) + "\n";
  }
  const auto script = TInputScript::Parse(text);
  uint64_t last = 0;
  for (const TLine& line : lines) last = std::max(last, line.Last);
  EXPECT_EQ(script.LastFrame(), last);
  // Frames 0 to 540 reach past both ends of what the lines can cover, so the empty edges are
  // compared as well.
  for (size_t button = 0; button < kButtons; ++button)
    for (uint64_t frame = 0; frame <= 540; ++frame) {
      const bool expected = std::any_of(lines.begin(), lines.end(), [&](const TLine& line) {
        return line.Button == button && frame >= line.First && frame <= line.Last;
      });
      // ASSERT stops at the first difference, instead of repeating one fault for hundreds of
      // frames.
      ASSERT_EQ(expected, script.IsDown(static_cast<TScriptButton>(button), frame))
          << TInputScript::ButtonName(static_cast<TScriptButton>(button)) << " frame " << frame;
    }
}

// Scripts of the test runner carry expectations; playing them skips those lines.
TEST(InputScriptExpectations, ExpectationLinesAreSkippedWhenPlayed) {
  // Were the words expect and picture taken for buttons, Parse would throw as it does for an
  // unknown name. The line after them must still be read.
  const TInputScript script =
      TInputScript::Parse("10 decide\n20 expect switch 1 on\n30 picture a.png\n40-41 up\n");
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, 10));
  EXPECT_TRUE(script.IsDown(TScriptButton::Up, 41));
  EXPECT_EQ(script.LastFrame(), 41u);
  EXPECT_TRUE(TInputScript::Parse("5 mouseleft mouseright\n").IsDown(TScriptButton::MouseRight, 5));
}
