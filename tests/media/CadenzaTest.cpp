// The sound library's free functions and the recording back end behind them.
#include "media/Cadenza.h"
#include "media/platform/headless/RecordingCadenza.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::Return;

namespace {

// Binds a back end for one test and always unbinds it, even when the test fails.
class TBinding {
public:
  // The back end is borrowed, not owned. Declare it before the binding: locals are destroyed in
  // reverse order, so the binding is undone while the back end still exists.
  explicit TBinding(ICadenzaBackend* backend) { CadenzaBind(backend); }
  // Binds null rather than whatever was bound before, so of two nested bindings the inner one
  // would leave the outer test part unbound.
  ~TBinding() { CadenzaBind(nullptr); }
};

// A back end whose answers are scripted by the test, for checks on return values. A call without
// an expectation only draws a gmock warning and returns 0 from the int methods. The override
// specifier makes the build fail if a signature in the interface changes.
class TMockCadenza : public ICadenzaBackend {
public:
  MOCK_METHOD(int, Create, (), (override));
  MOCK_METHOD(int, InitMidi, (), (override));
  MOCK_METHOD(int, InitWave, (), (override));
  MOCK_METHOD(void, Release, (), (override));
  MOCK_METHOD(void, PlayMusic, (const std::string&), (override));
  MOCK_METHOD(void, FadeInMusic, (int), (override));
  MOCK_METHOD(void, SetMusicVolume, (int), (override));
  MOCK_METHOD(void, SetMusicSpeed, (int), (override));
  MOCK_METHOD(void, SetMusicPanpot, (int), (override));
  MOCK_METHOD(void, StopMusic, (), (override));
  MOCK_METHOD(void, FadeOutMusic, (int), (override));
  MOCK_METHOD(int, GetMusicPlaying, (), (override));
  MOCK_METHOD(int, GetMusicLooping, (), (override));
  MOCK_METHOD(void, PlaySoundEx, (const std::string&, int, int, int), (override));
  MOCK_METHOD(void, StopSound, (), (override));
  MOCK_METHOD(void, ReserveSound, (const std::string&), (override));
  MOCK_METHOD(void, CancelSound, (const std::string&), (override));
  MOCK_METHOD(void, TermWave, (), (override));
  MOCK_METHOD(int, GetMidiTick, (), (override));
  MOCK_METHOD(int, GetVersion, (), (override));
  MOCK_METHOD(void, TermMidi, (), (override));
  MOCK_METHOD(int, CheckValidMidi, (const std::string&), (override));
  MOCK_METHOD(int, CheckValidWave, (const std::string&), (override));
  MOCK_METHOD(void, PlaySound, (const std::string&), (override));
  MOCK_METHOD(void, CacheSound, (const std::string&), (override));
};

// Sends the commands in a fixed order that the forwarding test repeats line for line in its
// expected log, so a call added or moved here must be changed there too. The queries are left out
// because their answers are checked separately.
void CallEveryExport() {
  CadenzaCreate();
  CadenzaInitMidi();
  CadenzaInitWave();
  CadenzaPlayMusic("Music/Town.mid");
  CadenzaFadeInMusic(500);
  CadenzaSetMusicVolume(80);
  CadenzaSetMusicSpeed(120);
  CadenzaSetMusicPanpot(30);
  CadenzaFadeOutMusic(800);
  CadenzaStopMusic();
  // Three different numbers, so that swapped arguments would show in the log.
  CadenzaPlaySoundEx("Sound/Cursor.wav", 90, 110, 40);
  CadenzaStopSound();
  CadenzaReserveSound("Sound/Decide.wav");
  CadenzaCancelSound("Sound/Decide.wav");
  CadenzaTermWave();
  CadenzaTermMidi();
  // These come after both Term calls and are still expected in the log: recording a command does
  // not depend on the outputs being on.
  CadenzaPlaySound("Sound/Buzzer.wav");
  CadenzaCacheSound("Sound/Cancel.wav");
  CadenzaRelease();
}

} // namespace

TEST(CadenzaFreeFunctions, UnboundCallsDoNothingAndQueriesAnswerZero) {
  // The binding is shared by the whole process, so the test sets its own starting state instead of
  // relying on what ran before.
  CadenzaBind(nullptr);
  EXPECT_EQ(CadenzaBound(), nullptr);
  // The void functions have nothing to compare; the check is that they return normally with no
  // back end to call.
  CallEveryExport();
  EXPECT_EQ(CadenzaCreate(), 0);
  EXPECT_EQ(CadenzaInitWave(), 0);
  EXPECT_EQ(CadenzaGetMusicPlaying(), 0);
  EXPECT_EQ(CadenzaGetMusicLooping(), 0);
  EXPECT_EQ(CadenzaGetMidiTick(), 0);
  EXPECT_EQ(CadenzaGetVersion(), 0);
  EXPECT_EQ(CadenzaCheckValidMidi("x.mid"), 0);
  EXPECT_EQ(CadenzaCheckValidWave("x.wav"), 0);
}

TEST(CadenzaFreeFunctions, BoundCallsAreForwardedWithTheirArguments) {
  TRecordingCadenza recording;
  TBinding binding(&recording);
  EXPECT_EQ(CadenzaBound(), &recording);
  CallEveryExport();
  // ElementsAre compares the whole log in order, so a missing, extra, repeated or moved command
  // fails. An entry is the method name followed by its arguments, separated by spaces.
  EXPECT_THAT(recording.Log(),
              ElementsAre("Create", "InitMidi", "InitWave", "PlayMusic Music/Town.mid", "FadeInMusic 500",
                          "SetMusicVolume 80", "SetMusicSpeed 120", "SetMusicPanpot 30", "FadeOutMusic 800",
                          "StopMusic", "PlaySoundEx Sound/Cursor.wav 90 110 40", "StopSound",
                          "ReserveSound Sound/Decide.wav", "CancelSound Sound/Decide.wav", "TermWave",
                          "TermMidi", "PlaySound Sound/Buzzer.wav", "CacheSound Sound/Cancel.wav",
                          "Release"));
}

TEST(CadenzaFreeFunctions, QueriesReturnTheBackEndsAnswers) {
  TMockCadenza mock;
  TBinding binding(&mock);
  // WillOnce demands exactly one call. A second one fails, and so does none at all, which is
  // noticed when the mock is destroyed.
  EXPECT_CALL(mock, Create()).WillOnce(Return(7));
  EXPECT_CALL(mock, GetMusicPlaying()).WillOnce(Return(1));
  // A 3 instead of 1 shows that the number itself comes back and is not reduced to a yes or no.
  EXPECT_CALL(mock, GetMusicLooping()).WillOnce(Return(3));
  EXPECT_CALL(mock, GetMidiTick()).WillOnce(Return(1234));
  EXPECT_CALL(mock, GetVersion()).WillOnce(Return(42));
  EXPECT_CALL(mock, CheckValidMidi("a.mid")).WillOnce(Return(1));
  // Unbound, this query would answer 0 as well; it is the expected call that proves the question
  // reached the back end.
  EXPECT_CALL(mock, CheckValidWave("b.wav")).WillOnce(Return(0));
  EXPECT_EQ(CadenzaCreate(), 7);
  EXPECT_EQ(CadenzaGetMusicPlaying(), 1);
  EXPECT_EQ(CadenzaGetMusicLooping(), 3);
  EXPECT_EQ(CadenzaGetMidiTick(), 1234);
  EXPECT_EQ(CadenzaGetVersion(), 42);
  EXPECT_EQ(CadenzaCheckValidMidi("a.mid"), 1);
  EXPECT_EQ(CadenzaCheckValidWave("b.wav"), 0);
}

TEST(CadenzaFreeFunctions, PathBytesPassThroughUnchanged) {
  TMockCadenza mock;
  TBinding binding(&mock);
  // A code-page-932 name and a name that names no file are both handed on as they are.
  const std::string cp932 = "Music/\x8A\x58.mid";
  // The byte 8A cannot start a UTF-8 character, so any conversion on the way would alter the
  // string and miss this expectation.
  EXPECT_CALL(mock, PlayMusic(cp932));
  // No folder and no extension: the free function must neither add them nor look for the file
  // first.
  EXPECT_CALL(mock, PlaySoundEx("NoSuchSound", 100, 100, 50));
  CadenzaPlayMusic(cp932);
  CadenzaPlaySoundEx("NoSuchSound", 100, 100, 50);
}

TEST(RecordingCadenza, KeepsTheMusicState) {
  TRecordingCadenza c;
  EXPECT_EQ(c.GetMusicPlaying(), 0);
  c.PlayMusic("Music/Field.mid");
  c.FadeInMusic(1000);
  c.SetMusicVolume(70);
  c.SetMusicSpeed(150);
  c.SetMusicPanpot(20);
  EXPECT_EQ(c.MusicPath(), "Music/Field.mid");
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  EXPECT_EQ(c.MusicVolume(), 70);
  EXPECT_EQ(c.MusicSpeed(), 150);
  EXPECT_EQ(c.MusicPanpot(), 20);
  EXPECT_EQ(c.MusicFade(), TCadenzaFade::In);
  EXPECT_EQ(c.FadeMilliseconds(), 1000);
  // Frames count as sixtieths of a second: 30 frames are 500 ms, which leaves 500 of the 1000 ms
  // fade.
  c.AdvanceFrames(30);
  EXPECT_EQ(c.MusicFade(), TCadenzaFade::In);
  EXPECT_EQ(c.FadeRemainingMilliseconds(), 500);
  // The second 500 ms use up the fade-in. It ends as None and the music goes on, unlike a
  // fade-out, which stops it.
  c.AdvanceFrames(30);
  EXPECT_EQ(c.MusicFade(), TCadenzaFade::None);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  // Out-of-range volume and balance are clamped as a mixer would.
  c.SetMusicVolume(250);
  c.SetMusicPanpot(-4);
  // Speed has a lower bound too, but it is 10 and not 0.
  c.SetMusicSpeed(0);
  EXPECT_EQ(c.MusicVolume(), 100);
  EXPECT_EQ(c.MusicPanpot(), 0);
  EXPECT_EQ(c.MusicSpeed(), 10);
  c.StopMusic();
  EXPECT_EQ(c.GetMusicPlaying(), 0);
  // Stopping ends the playing state only; the path of the last music stays readable.
  EXPECT_EQ(c.MusicPath(), "Music/Field.mid");
}

TEST(RecordingCadenza, AFadeOutEndsPlayingOnlyWhenItsTimeHasPassed) {
  TRecordingCadenza c;
  c.PlayMusic("Music/Inn.mid");
  c.FadeOutMusic(500); // 30 frames
  EXPECT_EQ(c.MusicFade(), TCadenzaFade::Out);
  // 29 frames are about 483 ms, so some 17 ms remain. The fractions of a frame must add up: at a
  // truncated 16 ms each, 30 frames would give 480 ms and the fade would not end on the next step.
  c.AdvanceFrames(29);
  EXPECT_EQ(c.GetMusicPlaying(), 1) << "still fading after 29 frames";
  c.AdvanceFrames(1);
  EXPECT_EQ(c.GetMusicPlaying(), 0);
  EXPECT_EQ(c.MusicFade(), TCadenzaFade::None);

  c.PlayMusic("Music/Inn.mid");
  c.FadeOutMusic(0);
  EXPECT_EQ(c.GetMusicPlaying(), 0) << "a fade-out of 0 stops at once";

  c.PlayMusic("Music/Inn.mid");
  c.FadeOutMusic(100);
  // The same edge in milliseconds: 99 of 100 leave the music playing, and the last one ends it.
  c.AdvanceMilliseconds(99);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  c.AdvanceMilliseconds(1);
  EXPECT_EQ(c.GetMusicPlaying(), 0);

  // A new music during a fade-out plays on in full.
  c.PlayMusic("Music/A.mid");
  c.FadeOutMusic(1000);
  c.PlayMusic("Music/B.mid");
  // 600 frames are 10 seconds, ten times the fade begun for the first music. Had PlayMusic left
  // that fade running, the second music would have been stopped long before.
  c.AdvanceFrames(600);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  EXPECT_EQ(c.MusicPath(), "Music/B.mid");
}

TEST(RecordingCadenza, LoopingFlagIsSetByTestsAndClearedByNewMusic) {
  TRecordingCadenza c;
  c.PlayMusic("Music/Inn.mid");
  EXPECT_EQ(c.GetMusicLooping(), 0);
  // No file is really played to its end here, so the test raises the flag by hand.
  c.SetMusicLooping(true);
  EXPECT_EQ(c.GetMusicLooping(), 1);
  c.PlayMusic("Music/Town.mid");
  EXPECT_EQ(c.GetMusicLooping(), 0);
  // Raised again because PlayMusic has just cleared it; otherwise the 0 after StopMusic would
  // prove nothing.
  c.SetMusicLooping(true);
  c.StopMusic();
  EXPECT_EQ(c.GetMusicLooping(), 0) << "stopped music has not played through";

  // A tick set while nothing plays is kept but hidden: the query answers 0 until music starts,
  // then 480, so PlayMusic must not reset it.
  c.SetMidiTick(480);
  EXPECT_EQ(c.GetMidiTick(), 0);
  c.PlayMusic("Music/Town.mid");
  EXPECT_EQ(c.GetMidiTick(), 480);
}

TEST(RecordingCadenza, ReservationsAndWaveOutput) {
  TRecordingCadenza c;
  c.Create();
  c.InitMidi();
  c.InitWave();
  EXPECT_TRUE(c.WaveOutputOn());
  EXPECT_TRUE(c.MidiOutputOn());
  for (const char* s : {"Sound/Cursor.wav", "Sound/Decide.wav", "Sound/Cancel.wav", "Sound/Buzzer.wav"})
    c.ReserveSound(s);
  c.CancelSound("Sound/Cursor.wav");
  c.ReserveSound("Sound/Cursor2.wav");
  // Cancelling a sound that was not reserved changes nothing and raises no error.
  c.CancelSound("Sound/NotReserved.wav");
  EXPECT_EQ(c.ReservedSounds(), (std::set<std::string>{"Sound/Buzzer.wav", "Sound/Cancel.wav",
                                                       "Sound/Cursor2.wav", "Sound/Decide.wav"}));
  // Ending wave output also drops the reservations, and InitWave can switch the output on again
  // afterwards.
  c.TermWave();
  EXPECT_FALSE(c.WaveOutputOn());
  EXPECT_TRUE(c.ReservedSounds().empty());
  c.InitWave();
  EXPECT_TRUE(c.WaveOutputOn());
  c.Release();
  // Release may be called twice; the second call must leave the same switched-off state.
  c.Release();
  EXPECT_FALSE(c.WaveOutputOn());
  EXPECT_EQ(c.GetMusicPlaying(), 0);
  EXPECT_EQ(c.Log().back(), "Release");
}

TEST(RecordingCadenza, QueriesAreNotLogged) {
  TRecordingCadenza c;
  c.GetMusicPlaying();
  c.GetMusicLooping();
  c.GetMidiTick();
  c.GetVersion();
  c.CheckValidMidi("a");
  EXPECT_TRUE(c.Log().empty());
  // Gives ClearLog an entry to remove, since the queries above left the log empty.
  c.PlaySoundEx("Sound/Hit.wav", 100, 100, 50);
  c.ClearLog();
  EXPECT_TRUE(c.Log().empty());
}

TEST(RecordingCadenza, TheLogKeepsTheLatestCommandsWithinItsBound) {
  // A long headless run plays sounds for ever; the log holds only the most recent ones.
  TRecordingCadenza c;
  // Enough to pass the bound several times, with 7 more so that the run does not end on a multiple
  // of the limit.
  constexpr size_t Played = 5 * TRecordingCadenza::LogLimit + 7;
  for (size_t i = 0; i < Played; ++i) {
    c.PlaySoundEx("Sound/" + std::to_string(i), 100, 100, 50);
    // Up to twice LogLimit is allowed, so old entries may be dropped in batches instead of one per
    // command. It is checked after each command because the size could exceed the bound in between
    // and shrink again.
    ASSERT_LE(c.Log().size(), 2 * TRecordingCadenza::LogLimit) << "after " << i + 1;
  }
  const std::vector<std::string>& log = c.Log();
  // At least LogLimit entries must survive. The loop below counts back from the end: with 57
  // commands sent and 12 kept, entry 0 is sound 45 and entry 11 is sound 56, the last one.
  ASSERT_GE(log.size(), TRecordingCadenza::LogLimit);
  // What is kept is the tail of what was sent, in order, ending with the last command.
  for (size_t k = 0; k < log.size(); ++k)
    ASSERT_EQ(log[k], "PlaySoundEx Sound/" + std::to_string(Played - log.size() + k) + " 100 100 50") << k;
  // Short runs, which tests read from the start, keep everything.
  TRecordingCadenza short_;
  // One command beyond LogLimit must still drop nothing, so trimming may not begin as soon as the
  // limit is reached.
  for (size_t i = 0; i < TRecordingCadenza::LogLimit; ++i) short_.StopSound();
  short_.Create();
  EXPECT_EQ(short_.Log().size(), TRecordingCadenza::LogLimit + 1);
}
