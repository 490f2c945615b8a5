// The headless input script: presses, holds, comments and the errors of malformed lines.
#include "media/platform/headless/InputScript.h"

#include <gtest/gtest.h>

TEST(InputScript, PressesAndHoldsCoverTheirFrames) {
  auto script = TInputScript::Parse("# walk and open the menu\n"
                                    "5 decide\n"
                                    "10-12 RIGHT down   # held\n"
                                    "\n"
                                    "20 f12\n");
  EXPECT_FALSE(script.IsDown(TScriptButton::Decide, 4));
  EXPECT_TRUE(script.IsDown(TScriptButton::Decide, 5));
  EXPECT_FALSE(script.IsDown(TScriptButton::Decide, 6));
  for (uint64_t f = 10; f <= 12; ++f) {
    EXPECT_TRUE(script.IsDown(TScriptButton::Right, f));
    EXPECT_TRUE(script.IsDown(TScriptButton::Down, f));
  }
  EXPECT_FALSE(script.IsDown(TScriptButton::Right, 13));
  EXPECT_TRUE(script.IsDown(TScriptButton::F12, 20));
  EXPECT_EQ(script.LastFrame(), 20u);
}

TEST(InputScript, MalformedLinesNameTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"5 jump", "input script line 1: unknown button 'jump'"},
      {"1 up\nx decide", "input script line 2: 'x' is not a frame number"},
      {"9-3 up", "input script line 1: the range '9-3' ends before it starts"},
      {"0 up", "input script line 1: frames are numbered from 1"},
      {"7", "input script line 1: no button after the frame number"},
      {"3-x up", "input script line 1: '3-x' is not a frame range N-M"},
  };
  for (const Case& c : cases) {
    try {
      TInputScript::Parse(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EInputScriptError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}
