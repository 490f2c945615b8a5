// The replay's recorder and header: spans of equal buttons, function keys pressed inside a frame,
// frames a reset skipped, and the checks against the game's data files.
#include "host/Replay.h"
#include "host/CommandLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kRight = ScriptBit(TScriptButton::Right), kDecide = ScriptBit(TScriptButton::Decide),
                   kF12 = ScriptBit(TScriptButton::F12);

std::string Body(const std::string& text) {
  // The lines after the header.
  const size_t end = text.find("# end ");
  return text.substr(text.find('\n', end) + 1);
}

TEST(ReplayRecorder, WritesSpansOfEqualButtonsAndTheHeader) {
  TReplayRecorder recorder("r.txt", 77, {"TestPlay", "", "Window", ""}, {{"ZAN_RT.kdb", 12, 0xabcdef01}});
  for (uint64_t frame = 1; frame <= 10; ++frame)
    recorder.Sample(frame, frame >= 3 && frame <= 6 ? kRight : frame == 8 ? kRight | kDecide : 0);
  const std::string text = recorder.Text(10);
  EXPECT_EQ(text, "# zanplayer replay\n# seed 77\n# mode TestPlay\n# file ZAN_RT.kdb 12 abcdef01\n# end 10\n"
                  "3-6 right\n8 right decide\n");
  // The recording is itself an input script that plays the same buttons.
  const TInputScript script = TInputScript::Parse(text);
  for (uint64_t frame = 1; frame <= 10; ++frame)
    EXPECT_EQ(script.IsDown(TScriptButton::Right, frame), (frame >= 3 && frame <= 6) || frame == 8) << frame;
  const TReplayHeader header = TReplayHeader::Parse(text);
  EXPECT_TRUE(header.Marked);
  EXPECT_EQ(header.Seed, 77u);
  EXPECT_EQ(header.Mode, "TestPlay");
  EXPECT_EQ(header.Title, "");
  EXPECT_EQ(header.End, 10u);
  ASSERT_EQ(header.Files.size(), 1u);
  EXPECT_EQ(header.Files[0], (TDataFileSum{"ZAN_RT.kdb", 12, 0xabcdef01}));
}

// F12 pressed during frame 5 resets the game: frame 6 is never sampled; the key, still held at
// frame 7, stays down through 6, so the replay sees one press only.
TEST(ReplayRecorder, AFunctionKeyPressIsKeptInItsFrameAndHeldThroughASkippedFrame) {
  TReplayRecorder recorder("r.txt", 1, {}, {});
  for (uint64_t frame = 1; frame <= 5; ++frame) recorder.Sample(frame, kRight);
  recorder.Press(5, TScriptButton::F12);
  recorder.Sample(7, kF12);
  recorder.Sample(8, 0);
  EXPECT_EQ(Body(recorder.Text(8)), "1-4 right\n5 right f12\n6-7 f12\n");
  // A press inside a frame that was not sampled yet starts it.
  recorder.Press(9, TScriptButton::F4);
  EXPECT_EQ(Body(recorder.Text(9)), "1-4 right\n5 right f12\n6-7 f12\n9 f4\n");
  // The end frame cuts what comes after it.
  EXPECT_EQ(Body(recorder.Text(6)), "1-4 right\n5 right f12\n6 f12\n");
}

TEST(ReplayFiles, AChangedMissingOrNewFileIsNamed) {
  const std::vector<TDataFileSum> recorded = {{"Map0001.kmu", 5, 1}, {"ZAN_RT.kdb", 9, 2}};
  TReplayHeader header;
  header.Files = recorded;
  EXPECT_NO_THROW(CheckReplayFiles(header, recorded, "r"));
  struct TCase {
    std::vector<TDataFileSum> Now;
    const char* Says;
  };
  const TCase cases[] = {
      {{{"Map0001.kmu", 5, 1}, {"ZAN_RT.kdb", 9, 3}},
       "ZAN_RT.kdb has changed (CRC-32 00000003, 9 bytes; recorded 00000002, 9 bytes)"},
      {{{"Map0001.kmu", 6, 1}, {"ZAN_RT.kdb", 9, 2}}, "Map0001.kmu has changed"},
      {{{"ZAN_RT.kdb", 9, 2}}, "Map0001.kmu is missing"},
      {{{"Map0001.kmu", 5, 1}, {"Map0002.kmu", 5, 1}, {"ZAN_RT.kdb", 9, 2}}, "Map0002.kmu is new"},
  };
  for (const TCase& c : cases) {
    try {
      CheckReplayFiles(header, c.Now, "walk.replay");
      ADD_FAILURE() << c.Says;
    } catch (const EReplayError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("the replay walk.replay was recorded with other data files: ", 0), 0u)
          << message;
      EXPECT_NE(message.find(c.Says), std::string::npos) << message;
    }
  }
}

TEST(ReplayFiles, TheGameFoldersDataFilesAreSummed) {
  TTempDir dir;
  dir.Write("ZAN_RT.kdb", "abc");
  dir.Write("Map0003.kmu", "");
  dir.Write("ZAN_RT.ini", "[ZAN_RT]\n");
  dir.Write("Save01.ksd", "not a data file");
  dir.Write("Map03.kmu", "not a map name");
  const auto sums = DataFileSums(dir.Path().string());
  ASSERT_EQ(sums.size(), 3u);
  EXPECT_EQ(sums[0].Name, "Map0003.kmu");
  EXPECT_EQ(sums[1], (TDataFileSum{"ZAN_RT.ini", 9, sums[1].Crc}));
  EXPECT_EQ(sums[2], (TDataFileSum{"ZAN_RT.kdb", 3, 0x352441c2})); // CRC-32 of "abc"
}

TEST(ReplayFiles, PrepareReplayTakesTheSeedModeAndEnd) {
  TTempDir dir;
  dir.Write("game/ZAN_RT.kdb", "abc");
  const std::string game = (dir.Path() / "game").string() + "/";
  TReplayRecorder recorder((dir.Path() / "r.replay").string(), 9, {"TestPlay", "HideTitle", "", "4"},
                           DataFileSums(game));
  recorder.Write(50);
  TCommandLine line;
  line.Replay = recorder.Path();
  PrepareReplay(line, game);
  EXPECT_EQ(line.Seed, 9u);
  EXPECT_EQ(line.Frames, 50u);
  EXPECT_EQ(line.Arguments, (std::array<std::string, 4>{"TestPlay", "HideTitle", "", "4"}));
  TCommandLine other;
  other.Replay = recorder.Path();
  other.Seed = 10;
  EXPECT_THROW(PrepareReplay(other, game), EReplayError);
  TCommandLine missing;
  missing.Replay = (dir.Path() / "none.replay").string();
  EXPECT_THROW(PrepareReplay(missing, game), EReplayError);
}

} // namespace
