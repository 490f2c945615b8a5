// The command line: positional arguments keep their places around options; bad options are usage errors.
#include "host/CommandLine.h"

#include <gtest/gtest.h>

namespace {
// Builds an argument list, runs ParseCommandLine on it in this process and checks the exit status
// and the fields of the parsed line. The helper puts the program name in front, because parsing
// starts at the second element as in main, and it throws away what is printed. Cases that need the
// printed text therefore call ParseCommandLine themselves. A test that goes on to read the line
// first asserts that the exit status tests false, meaning that parsing did not end the run.
TCommandLineResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zanplayer");
  // GoogleTest allows one capture per stream at a time, so both must be ended below before another
  // can start.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto result = ParseCommandLine(static_cast<int>(args.size()), args.data());
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return result;
}
} // namespace

TEST(CommandLine, OptionsNeverShiftThePositionalArguments) {
  // Words that follow a flag or an option's value still count as positions: "HideTitle" comes
  // after "--frames 120" yet is the second argument, at index 1.
  auto r = Parse(
      {"--headless", "TestPlay", "--frames", "120", "HideTitle", "--game", "/g", "Window", "--seed", "7"});
  ASSERT_FALSE(r.ExitStatus);
  EXPECT_EQ(r.Line.Arguments[0], "TestPlay");
  EXPECT_EQ(r.Line.Arguments[1], "HideTitle");
  EXPECT_EQ(r.Line.Arguments[2], "Window");
  EXPECT_EQ(r.Line.Arguments[3], "");
  EXPECT_TRUE(r.Line.Headless);
  EXPECT_EQ(r.Line.Frames, 120u);
  EXPECT_EQ(r.Line.GameFolder, "/g");
  EXPECT_EQ(r.Line.Seed, 7u);
  EXPECT_FALSE(r.Line.RuntimePackage);
}

TEST(CommandLine, APositionalAfterAScreenshotIsNotTakenAsOne) {
  // Each --screenshot takes exactly one value. If it collected several, it would swallow
  // "TestPlay" and "HideTitle".
  auto r = Parse({"--screenshot", "5:a.png", "TestPlay", "--screenshot", "9:b.png", "HideTitle"});
  ASSERT_FALSE(r.ExitStatus);
  EXPECT_EQ(r.Line.Arguments[0], "TestPlay");
  EXPECT_EQ(r.Line.Arguments[1], "HideTitle");
  ASSERT_EQ(r.Line.Screenshots.size(), 2u);
  EXPECT_EQ(r.Line.Screenshots[1].Frame, 9u);
}

TEST(CommandLine, EmptyPositionsAndAllOptions) {
  // An empty string holds its place: the two in front put "Window" at index 2, where dropping them
  // would move it to index 0.
  auto r = Parse({"", "", "Window", "--runtime-package", "/rt", "--config", "c.ini", "--input", "in.txt",
                  "--state-out", "s.json", "--screenshot", "5:a.png", "--screenshot", "9:b.png"});
  ASSERT_FALSE(r.ExitStatus);
  EXPECT_EQ(r.Line.Arguments[2], "Window");
  EXPECT_EQ(r.Line.RuntimePackage, "/rt");
  EXPECT_EQ(r.Line.ConfigFile, "c.ini");
  EXPECT_EQ(r.Line.InputScript, "in.txt");
  EXPECT_EQ(r.Line.StateOut, "s.json");
  ASSERT_EQ(r.Line.Screenshots.size(), 2u);
  EXPECT_EQ(r.Line.Screenshots[0].Frame, 5u);
  EXPECT_EQ(r.Line.Screenshots[1].Path, "b.png");
  EXPECT_FALSE(r.Line.Frames);
}

TEST(CommandLine, TheSampleFlagStandsForAGameFolder) {
  // --sample takes no value, so the empty string after it is already the first position; otherwise
  // "Window" would land at index 1.
  auto r = Parse({"--sample", "", "", "Window", "--headless"});
  ASSERT_FALSE(r.ExitStatus);
  EXPECT_TRUE(r.Line.Sample);
  EXPECT_EQ(r.Line.GameFolder, "");
  EXPECT_EQ(r.Line.Arguments[2], "Window");
  EXPECT_FALSE(Parse({"--game", "/g"}).Line.Sample);
}

TEST(CommandLine, AnInputScriptWithoutHeadlessIsNamedAsUnread) {
  const auto warningOf = [](std::vector<const char*> args) {
    args.insert(args.begin(), "zanplayer");
    testing::internal::CaptureStderr();
    const auto result = ParseCommandLine(static_cast<int>(args.size()), args.data());
    // The unread script brings only a warning, and parsing still succeeds. A fatal ASSERT cannot
    // be used here, as the lambda returns a value.
    EXPECT_FALSE(result.ExitStatus);
    return testing::internal::GetCapturedStderr();
  };
  EXPECT_NE(warningOf({"--input", "in.txt", "", "", "Window"}).find("--input is read in headless runs only"),
            std::string::npos);
  // --headless comes after --input here, so the warning must not depend on their order.
  EXPECT_EQ(warningOf({"--input", "in.txt", "--headless"}), "");
  EXPECT_EQ(warningOf({"", "", "Window"}), "");
}

TEST(CommandLine, UsageErrorsExitWithTwoAndHelpWithZero) {
  for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{{"--bogus"},
                                                                            {"--frames", "abc"},
                                                                            {"--frames", "0"},
                                                                            {"--screenshot", "x.png"},
                                                                            {"--screenshot", "0:x.png"},
                                                                            {"--seed", "-1"},
                                                                            {"--sample", "--game", "/g"}}) {
    // Zero is refused both as a frame count and as a screenshot's frame, and --sample excludes
    // --game.
    EXPECT_EQ(Parse(bad).ExitStatus, 2) << bad[0];
  }
  EXPECT_EQ(Parse({"--help"}).ExitStatus, 0);
  EXPECT_EQ(Parse({"--version"}).ExitStatus, 0);
}

TEST(CommandLine, OnlyPositionsOneToFourAreRead) {
  // The editor may pass more than four arguments; those after the fourth change nothing.
  auto r = Parse({"BattleTest", "", "Window", "-3", "extra", "--frames", "9", "more", "Window"});
  ASSERT_FALSE(r.ExitStatus);
  // "-3" is kept as the fourth argument although it starts with a dash, and --frames is still read
  // after the surplus "extra".
  EXPECT_EQ(r.Line.Arguments, (std::array<std::string, 4>{"BattleTest", "", "Window", "-3"}));
  EXPECT_EQ(r.Line.Frames, 9u);
  // Fewer than four leave the rest empty.
  EXPECT_EQ(Parse({"TestPlay"}).Line.Arguments, (std::array<std::string, 4>{"TestPlay", "", "", ""}));
}

TEST(CommandLine, TheHelpNamesThePositionalArguments) {
  const char* args[] = {"zanplayer", "--help"};
  testing::internal::CaptureStdout();
  // Called directly because Parse would discard the help text.
  auto r = ParseCommandLine(2, args);
  const std::string help = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_NE(help.find("[MODE] [TITLE] [WINDOW] [TROOP]"), std::string::npos) << help;
  EXPECT_EQ(help.find("arguments("), std::string::npos) << help;
}
