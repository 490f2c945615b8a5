// The SDL sound back end on the dummy audio driver (and with no driver at all): music plays, loops,
// fades and reports; MIDI runs through FluidSynth; bad files are ignored; reserved sounds are cached.
#include "media/platform/sdl/SdlCadenza.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

void Little(TBytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A PCM wave file; `sample(frame, channel)` gives values from -1 to 1.
TBytes WaveFile(int rate, int channels, int bits, int frames, const std::function<double(int, int)>& sample) {
  const int bytesPerSample = bits / 8;
  const uint32_t dataSize = static_cast<uint32_t>(frames * channels * bytesPerSample);
  TBytes out = {'R', 'I', 'F', 'F'};
  Little(out, 36 + dataSize, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Little(out, 16, 4);
  Little(out, 1, 2); // PCM
  Little(out, static_cast<uint32_t>(channels), 2);
  Little(out, static_cast<uint32_t>(rate), 4);
  Little(out, static_cast<uint32_t>(rate * channels * bytesPerSample), 4);
  Little(out, static_cast<uint32_t>(channels * bytesPerSample), 2);
  Little(out, static_cast<uint32_t>(bits), 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Little(out, dataSize, 4);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      const double v = std::clamp(sample(f, c), -1.0, 1.0);
      if (bits == 8)
        out.push_back(static_cast<uint8_t>(std::lround(128 + v * 127)));
      else
        Little(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
    }
  return out;
}

// A quarter of a second of a 440 Hz tone, mono, 22050 Hz.
TBytes Tone() {
  return WaveFile(22050, 1, 16, 22050 / 4,
                  [](int f, int) { return 0.5 * std::sin(f * 2 * M_PI * 440 / 22050); });
}

// Four quarter notes at 120 beats per minute (one second), format 0, 96 ticks per quarter.
TBytes FourNotes() {
  TBytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00};
  for (uint8_t note : {0x3C, 0x40, 0x43, 0x48})
    track.insert(track.end(), {0x00, 0x90, note, 0x64, 0x60, 0x80, note, 0x40});
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  TBytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(track.size() >> (8 * i)));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

bool HaveSoundFont() {
  for (const char* path : DefaultSoundFonts)
    if (std::filesystem::exists(path)) return true;
  return false;
}

// Waits in real time until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

// Sets an environment variable for one scope.
class TScopedEnv {
public:
  TScopedEnv(const char* name, const char* value) : Name_(name) {
    if (const char* old = std::getenv(name)) Old_ = old;
    setenv(name, value, 1);
  }
  ~TScopedEnv() {
    if (Old_.empty())
      unsetenv(Name_.c_str());
    else
      setenv(Name_.c_str(), Old_.c_str(), 1);
  }

private:
  std::string Name_;
  std::string Old_;
};

// Decodes with the address space limited to a little more than the process holds, and ends the
// process: status 0 when the sound has the expected length.
[[noreturn]] void DecodeInLittleMoreSpace(const TBytes& file, size_t frames) {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + (uint64_t{256} << 20);
  const rlimit space{limit, limit};
  setrlimit(RLIMIT_AS, &space);
  const auto sound = DecodeWave(file).Sound;
  std::exit(sound && sound->Frames() == frames ? 0 : 1);
}

class SdlCadenzaTest : public ::testing::Test {
protected:
  // Every test runs on SDL's dummy driver, whatever the environment says: the real machine may have
  // a sound card or none. The no-device test overrides it.
  TScopedEnv Driver{"SDL_AUDIODRIVER", "dummy"};
  void SetUp() override {
    Wave = Dir.Write("Music/Tone.wav", Tone()).string();
    Midi = Dir.Write("Music/Notes.mid", FourNotes()).string();
    Sound = Dir.Write("Sound/Blip.wav",
                      WaveFile(11025, 2, 8, 11025 / 2,
                               [](int f, int c) { return (c == 0 ? 0.3 : -0.3) * std::sin(f * 0.2); }))
                .string();
  }
  TTempDir Dir;
  std::string Wave, Midi, Sound;
};

} // namespace

TEST(SdlCadenzaDecode, WaveFilesOfEveryLayoutBecomeStereoAtTheMixerRate) {
  struct TCase {
    int Rate, Channels, Bits;
  };
  for (const TCase& c : {TCase{44100, 1, 16}, TCase{44100, 2, 16}, TCase{22050, 1, 8}, TCase{11025, 2, 8},
                         TCase{48000, 2, 16}}) {
    const int frames = c.Rate / 10; // 100 ms
    const auto sound = DecodeWaveFile(
        WaveFile(c.Rate, c.Channels, c.Bits, frames, [](int, int ch) { return ch == 0 ? 0.5 : -0.5; }));
    ASSERT_NE(sound, nullptr) << c.Rate << "/" << c.Channels << "/" << c.Bits;
    EXPECT_NEAR(static_cast<double>(sound->Frames()), 4410.0, 64.0) << c.Rate;
    // Check a frame in the middle, away from the resampler's edges.
    const size_t mid = sound->Frames() / 2;
    const double left = sound->Samples[2 * mid] / 32768.0, right = sound->Samples[2 * mid + 1] / 32768.0;
    EXPECT_NEAR(left, 0.5, 0.02) << c.Rate << "/" << c.Channels << "/" << c.Bits;
    EXPECT_NEAR(right, c.Channels == 1 ? 0.5 : -0.5, 0.02) << "mono is heard on both sides";
  }
}

TEST(SdlCadenzaDecode, DamagedWaveFilesGiveNothing) {
  const TBytes good = Tone();
  EXPECT_NE(DecodeWaveFile(good), nullptr);
  EXPECT_EQ(DecodeWaveFile({}), nullptr);
  EXPECT_EQ(DecodeWaveFile(TBytes(good.begin(), good.begin() + 30)), nullptr)
      << "cut inside the format chunk";
  TBytes noData(good.begin(), good.begin() + 44);
  EXPECT_EQ(DecodeWaveFile(noData), nullptr) << "no samples";
  TBytes badFormat = good;
  badFormat[20] = 0x55; // an encoding nobody knows
  EXPECT_EQ(DecodeWaveFile(badFormat), nullptr);
  TBytes midi = FourNotes();
  EXPECT_EQ(DecodeWaveFile(midi), nullptr);
}

// The sample rate decides how many frames the resampler makes: rates outside the range a recording
// can have are refused before anything is decoded, and the decoded length is capped whatever the rate.
TEST(SdlCadenzaDecode, SampleRatesOutsideTheRecordableRangeAndOverlongSoundsAreRefused) {
  struct TCase {
    int Rate, Frames, Bits;
    size_t Decoded; // frames at the mixer rate; 0: refused
  };
  const TCase cases[] = {
      {0, 100, 16, 0},
      {1, 100, 16, 0},
      {2, 8000, 8, 0},
      {999, 100, 16, 0},
      {1000, 100, 16, 4410},
      {48000, 4800, 16, 4410},
      {384000, 38400, 16, 4410},
      {384001, 38400, 16, 0},
      // At 1000 Hz this many frames would decode to just over 2^25 frames at the mixer rate.
      {1000, 761000, 8, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rate) + " Hz, " + std::to_string(c.Frames) + " frames");
    const TBytes file = WaveFile(c.Rate, 1, c.Bits, c.Frames, [](int f, int) { return (f % 50) / 100.0; });
    const TWaveDecoding decoded = DecodeWave(file);
    if (c.Decoded == 0) {
      EXPECT_EQ(decoded.Sound, nullptr);
      EXPECT_FALSE(decoded.Refusal.empty()) << "a refusal says why";
    } else {
      ASSERT_NE(decoded.Sound, nullptr) << decoded.Refusal;
      EXPECT_EQ(decoded.Sound->Frames(), c.Decoded);
      EXPECT_TRUE(decoded.Refusal.empty());
    }
    EXPECT_EQ(DecodeWaveFile(file) == nullptr, c.Decoded == 0);
  }
  const TWaveDecoding slow = DecodeWave(WaveFile(1, 1, 16, 100, [](int, int) { return 0.1; }));
  EXPECT_NE(slow.Refusal.find("1 Hz"), std::string::npos) << slow.Refusal;
  const TWaveDecoding longer = DecodeWave(WaveFile(1000, 1, 8, 761000, [](int, int) { return 0.1; }));
  EXPECT_NE(longer.Refusal.find("MB"), std::string::npos) << longer.Refusal;
}

TEST(SdlCadenzaDecode, AHeaderThatOverstatesItsDataDecodesOnlyWhatIsThere) {
  TBytes file = WaveFile(22050, 1, 16, 2205, [](int, int) { return 0.25; });
  for (int i = 0; i < 4; ++i) file[40 + i] = 0xFF; // the data chunk claims 4 GB
  // The length is cut to what the file holds before SDL sizes its buffer by it: with the address
  // space a little larger than what the process holds, a buffer of the stated 4 GB cannot be had.
  EXPECT_EXIT(DecodeInLittleMoreSpace(file, 4410), testing::ExitedWithCode(0), "");
  const TWaveDecoding decoded = DecodeWave(file);
  ASSERT_NE(decoded.Sound, nullptr);
  EXPECT_EQ(decoded.Sound->Frames(), 4410u);
  for (int i = 0; i < 4; ++i) file[4 + i] = 0xFF; // and the RIFF chunk too
  ASSERT_NE(DecodeWave(file).Sound, nullptr);
  EXPECT_EQ(DecodeWave(file).Sound->Frames(), 4410u);
  // Garbage and damage are ignored without a refusal: only the limits are worth a warning.
  EXPECT_TRUE(DecodeWave(TBytes{'R', 'I', 'F', 'F', 1, 2, 3}).Refusal.empty());
  EXPECT_TRUE(DecodeWave(TBytes(file.begin(), file.begin() + 30)).Refusal.empty());
}

TEST_F(SdlCadenzaTest, WaveMusicPlaysLoopsAndFadesOut) {
  TSdlCadenza c;
  EXPECT_EQ(c.Create(), 1);
  EXPECT_EQ(c.InitWave(), 1);
  EXPECT_TRUE(c.HasDevice()) << "the dummy driver gives a device";
  c.PlayMusic(Wave);
  c.FadeInMusic(50);
  c.SetMusicVolume(80);
  c.SetMusicSpeed(100);
  c.SetMusicPanpot(50);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  EXPECT_EQ(c.GetMusicLooping(), 0);
  EXPECT_FALSE(c.MusicIsMidi());
  EXPECT_EQ(c.GetMidiTick(), 0) << "wave music has no tick";
  // The tone lasts 250 ms: it has played through well within a second and a half.
  EXPECT_TRUE(WaitFor([&] { return c.GetMusicLooping() != 0; }, 1500));
  EXPECT_EQ(c.GetMusicPlaying(), 1) << "music loops on";

  c.FadeOutMusic(200);
  EXPECT_EQ(c.GetMusicPlaying(), 1) << "playing during the fade";
  EXPECT_TRUE(WaitFor([&] { return c.GetMusicPlaying() == 0; }, 2000));
  EXPECT_EQ(c.GetMusicLooping(), 0);

  c.PlayMusic(Wave);
  EXPECT_EQ(c.GetMusicLooping(), 0) << "a new start clears the looped flag";
  c.StopMusic();
  EXPECT_EQ(c.GetMusicPlaying(), 0);
}

TEST_F(SdlCadenzaTest, FasterTempoLoopsSooner) {
  // One second of tone at four times the speed plays through in a quarter of a second.
  const std::string second =
      Dir.Write("Music/Second.wav",
                WaveFile(22050, 1, 16, 22050,
                         [](int f, int) { return 0.5 * std::sin(f * 2 * M_PI * 440 / 22050); }))
          .string();
  TSdlCadenza c;
  c.InitWave();
  c.SetMusicSpeed(400);
  c.PlayMusic(second);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor([&] { return c.GetMusicLooping() != 0; }, 1500));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(800)) << "well before the second of normal speed";
}

TEST_F(SdlCadenzaTest, MidiMusicPlaysThroughFluidSynth) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  TSdlCadenza c;
  c.Create();
  EXPECT_EQ(c.InitMidi(), 1);
  c.InitWave();
  EXPECT_FALSE(c.SoundFontInUse().empty());
  c.PlayMusic(Midi);
  c.FadeInMusic(0);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  EXPECT_TRUE(c.MusicIsMidi());
  ASSERT_TRUE(WaitFor([&] { return c.GetMidiTick() > 10; }, 1000));
  const int first = c.GetMidiTick();
  ASSERT_TRUE(WaitFor([&] { return c.GetMidiTick() > first + 10; }, 1000)) << "the tick advances";
  EXPECT_EQ(c.GetMusicLooping(), 0);
  // One second of music: it loops within two.
  EXPECT_TRUE(WaitFor([&] { return c.GetMusicLooping() != 0; }, 2500));
  EXPECT_EQ(c.GetMusicPlaying(), 1);

  // Wave output off (a movie) leaves MIDI music alone.
  c.TermWave();
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  c.InitWave();

  c.StopMusic();
  EXPECT_EQ(c.GetMusicPlaying(), 0);
  EXPECT_EQ(c.GetMidiTick(), 0);
}

TEST(SdlCadenzaSynth, TheSynthesiserSoundsTheNotes) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  std::string error;
  auto synth = TFluidSynth::Create("", error);
  ASSERT_NE(synth, nullptr) << error;
  const TBytes bytes = FourNotes();
  TFluidMusic music(std::shared_ptr<const TMidiSequence>(ParseMidiFile(bytes.data(), bytes.size())), *synth);
  std::vector<float> out(2 * 4410);
  double energy = 0;
  for (int block = 0; block < 5; ++block) {
    EXPECT_FALSE(music.Render(out.data(), 4410));
    for (float v : out) energy += v * v;
  }
  EXPECT_GT(energy, 1.0) << "half a second of notes is not silence";
  EXPECT_NEAR(music.Tick(), 96, 1);

  // A SoundFont that cannot be loaded falls back to the default.
  auto fallback = TFluidSynth::Create("/nonexistent/font.sf2", error);
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(fallback->SoundFontPath(), "/nonexistent/font.sf2");
}

TEST_F(SdlCadenzaTest, MissingAndGarbageFilesAreIgnored) {
  const TBytes tone = Tone();
  const std::vector<std::string> bad = {
      "",
      (Dir.Path() / "Music/Missing.mid").string(),
      (Dir.Path() / "Music").string(), // a folder
      "Town",                          // a bare name, as the lookup returns it when nothing was found
      Dir.Write("Music/Text.mid", std::string("just some text")).string(),
      Dir.Write("Music/Riff.wav", TBytes{'R', 'I', 'F', 'F', 1, 2, 3, 4, 5, 6, 7, 8, 9}).string(),
      Dir.Write("Music/Header.mid", TBytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1}).string(),
      Dir.Write("Music/Cut.wav", TBytes(tone.begin(), tone.begin() + 40)).string(),
  };
  TSdlCadenza c;
  c.InitMidi();
  c.InitWave();
  for (const std::string& path : bad) {
    c.PlayMusic(path);
    EXPECT_EQ(c.GetMusicPlaying(), 0) << path;
    c.PlaySoundEx(path, 100, 100, 50);
    c.ReserveSound(path);
    EXPECT_FALSE(c.IsReserved(path)) << path;
    EXPECT_EQ(c.CheckValidMidi(path), 0) << path;
    EXPECT_EQ(c.CheckValidWave(path), 0) << path;
  }
  EXPECT_EQ(c.ActiveSounds(), 0);
  EXPECT_EQ(c.CheckValidWave(Wave), 1);
  EXPECT_EQ(c.CheckValidMidi(Midi), 1);
  EXPECT_EQ(c.CheckValidMidi(Wave), 0);

  // A request for music that cannot be played leaves the playing music alone.
  c.PlayMusic(Wave);
  c.PlayMusic(bad[1]);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
}

TEST_F(SdlCadenzaTest, ARefusedFileIsNamedInOneWarningAndTheRestPlaysOn) {
  const std::string slow =
      Dir.Write("Sound/Slow.wav", WaveFile(1, 1, 8, 8000, [](int, int) { return 0.2; })).string();
  const std::string slowMusic =
      Dir.Write("Music/Slow.wav", WaveFile(2, 2, 16, 4000, [](int, int) { return 0.2; })).string();
  TBytes crowded = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  const uint32_t trackSize = 3 + 2 * static_cast<uint32_t>(MaxMidiEvents) + 4;
  for (int i = 3; i >= 0; --i) crowded.push_back(static_cast<uint8_t>(trackSize >> (8 * i)));
  crowded.insert(crowded.end(), {0x00, 0xC0, 0x00});
  for (size_t i = 0; i < MaxMidiEvents; ++i) crowded.insert(crowded.end(), {0x00, 0x01});
  crowded.insert(crowded.end(), {0x01, 0xFF, 0x2F, 0x00});
  const std::string crowdedMusic = Dir.Write("Music/Crowded.mid", crowded).string();

  testing::internal::CaptureStderr();
  {
    TSdlCadenza c;
    c.InitMidi();
    c.InitWave();
    c.PlayMusic(Wave);
    for (int i = 0; i < 3; ++i) {
      c.ReserveSound(slow);
      c.PlaySoundEx(slow, 100, 100, 50);
      c.PlayMusic(slowMusic);
      c.PlayMusic(crowdedMusic);
    }
    EXPECT_FALSE(c.IsReserved(slow));
    EXPECT_EQ(c.ActiveSounds(), 0);
    // The music that played before goes on, and other sounds still play.
    EXPECT_EQ(c.GetMusicPlaying(), 1);
    EXPECT_FALSE(c.MusicIsMidi());
    c.PlaySoundEx(Sound, 100, 100, 50);
    EXPECT_EQ(c.ActiveSounds(), 1);
    c.Release();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const auto lines = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(lines(slow + ": sample rate 1 Hz"), 1u) << err;
  EXPECT_EQ(lines(slowMusic + ": sample rate 2 Hz"), 1u) << err;
  EXPECT_EQ(HaveSoundFont() ? 1u : 0u, lines(crowdedMusic + ": holds more than")) << err;
  EXPECT_EQ(lines("stays silent"), HaveSoundFont() ? 3u : 2u) << err;
}

TEST_F(SdlCadenzaTest, SoundsOverlapAndStop) {
  TSdlCadenza c;
  c.PlaySoundEx(Sound, 100, 100, 50);
  EXPECT_EQ(c.ActiveSounds(), 0) << "no wave output before InitWave";
  c.InitWave();
  c.PlaySoundEx(Sound, 100, 100, 50);
  c.PlaySoundEx(Sound, 60, 150, 0);
  c.PlaySound(Sound);
  EXPECT_EQ(c.ActiveSounds(), 3);
  c.StopSound();
  EXPECT_EQ(c.ActiveSounds(), 0);
  // A sound of half a second ends by itself.
  c.PlaySoundEx(Sound, 100, 100, 50);
  EXPECT_TRUE(WaitFor([&] { return c.ActiveSounds() == 0; }, 2000));
}

TEST_F(SdlCadenzaTest, ReservedSoundsPlayFromTheCache) {
  TSdlCadenza c;
  c.InitWave();
  c.ReserveSound(Sound);
  EXPECT_TRUE(c.IsReserved(Sound));
  std::filesystem::remove(Sound);
  c.PlaySoundEx(Sound, 100, 100, 50);
  EXPECT_EQ(c.ActiveSounds(), 1) << "played without reading the file";
  c.StopSound();
  c.CancelSound(Sound);
  EXPECT_FALSE(c.IsReserved(Sound));
  c.PlaySoundEx(Sound, 100, 100, 50);
  EXPECT_EQ(c.ActiveSounds(), 0) << "after cancelling, the missing file is missing";

  // Wave output off drops every reservation and stops wave music; on again, sounds play again.
  const std::string other = Dir.Write("Sound/Other.wav", Tone()).string();
  c.ReserveSound(other);
  c.CacheSound(Wave);
  EXPECT_TRUE(c.IsReserved(Wave));
  c.PlayMusic(Wave);
  c.TermWave();
  EXPECT_FALSE(c.IsReserved(other));
  EXPECT_FALSE(c.IsReserved(Wave));
  EXPECT_EQ(c.GetMusicPlaying(), 0);
  c.PlaySoundEx(other, 100, 100, 50);
  EXPECT_EQ(c.ActiveSounds(), 0);
  c.InitWave();
  c.PlaySoundEx(other, 100, 100, 50);
  EXPECT_EQ(c.ActiveSounds(), 1);
}

TEST_F(SdlCadenzaTest, WithNoAudioDeviceItRunsSilentlyAfterOneWarning) {
  TScopedEnv driver("SDL_AUDIODRIVER", "zan-no-such-driver");
  testing::internal::CaptureStderr();
  {
    TSdlCadenza c;
    c.Create();
    c.InitMidi();
    c.InitWave();
    c.InitWave();
    EXPECT_FALSE(c.HasDevice());
    EXPECT_TRUE(c.RunsSilently());
    c.PlayMusic(Wave);
    EXPECT_EQ(c.GetMusicPlaying(), 1);
    // Time still passes for the music.
    EXPECT_TRUE(WaitFor([&] { return c.GetMusicLooping() != 0; }, 1500));
    c.FadeOutMusic(100);
    EXPECT_TRUE(WaitFor([&] { return c.GetMusicPlaying() == 0; }, 1500));
    c.PlaySoundEx(Sound, 100, 100, 50);
    EXPECT_EQ(c.ActiveSounds(), 1);
    c.Release();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  size_t warnings = 0;
  for (size_t at = err.find("no audio device"); at != std::string::npos;
       at = err.find("no audio device", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << err;
}

TEST_F(SdlCadenzaTest, ReleaseStopsEverythingAndMayBeCalledTwice) {
  TSdlCadenza c;
  c.InitMidi();
  c.InitWave();
  c.PlayMusic(Wave);
  c.PlaySoundEx(Sound, 100, 100, 50);
  c.ReserveSound(Sound);
  c.Release();
  EXPECT_FALSE(c.HasDevice());
  EXPECT_EQ(c.GetMusicPlaying(), 0);
  EXPECT_EQ(c.ActiveSounds(), 0);
  EXPECT_FALSE(c.IsReserved(Sound));
  c.Release();
  // Started again after a release, it works as before.
  c.InitWave();
  c.PlayMusic(Wave);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
}

// A synthesiser maker held back until the test lets it go, as a SoundFont still loading is; it
// makes the real synthesiser, or fails when `fail` is set.
struct THeldSynthMaker {
  std::promise<void> Gate;
  std::shared_future<void> Opened = Gate.get_future().share();
  std::shared_ptr<std::atomic<bool>> Finished = std::make_shared<std::atomic<bool>>(false);
  TSdlCadenza::TSynthMaker Maker(bool fail) {
    return [opened = Opened, finished = Finished, fail](const std::string& font, std::string& error) {
      opened.wait();
      std::unique_ptr<TFluidSynth> synth;
      if (fail)
        error = "the synthesiser cannot be started";
      else
        synth = TFluidSynth::Create(font, error);
      finished->store(true);
      return synth;
    };
  }
};

TEST_F(SdlCadenzaTest, MidiMusicAskedForBeforeTheSynthesiserIsReadyBeginsFromItsStartOnceItIs) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  THeldSynthMaker held;
  TSdlCadenza c;
  c.SetMidiInBackground(true);
  c.SetSynthMaker(held.Maker(false));
  c.Create();
  EXPECT_EQ(c.InitMidi(), 1) << "the synthesiser is not waited for";
  c.InitWave();
  c.PlayMusic(Midi);
  c.FadeInMusic(0);
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  EXPECT_TRUE(c.MusicIsMidi());
  EXPECT_TRUE(c.SoundFontInUse().empty());
  // A third of a second at 96 ticks a half second would be 64 ticks: the waiting music stands still.
  std::this_thread::sleep_for(std::chrono::milliseconds(330));
  EXPECT_EQ(c.GetMidiTick(), 0);
  EXPECT_EQ(c.GetMusicPlaying(), 1);

  held.Gate.set_value();
  c.WaitForMidi();
  EXPECT_FALSE(c.SoundFontInUse().empty());
  EXPECT_LT(c.GetMidiTick(), 40) << "it begins from its start, not where it would have been";
  ASSERT_TRUE(WaitFor([&] { return c.GetMidiTick() > 10; }, 1000)) << "and then plays";
  EXPECT_EQ(c.GetMusicPlaying(), 1);
  // Music asked for once the synthesiser is there plays at once, as without a background load.
  c.PlayMusic(Midi);
  EXPECT_TRUE(WaitFor([&] { return c.GetMidiTick() > 10; }, 1000));
}

TEST_F(SdlCadenzaTest, ASynthesiserThatCannotBeMadeInTheBackgroundSaysSoOnceAndTheWaitingMusicEnds) {
  THeldSynthMaker held;
  testing::internal::CaptureStderr();
  {
    TSdlCadenza c;
    c.SetMidiInBackground(true);
    c.SetSynthMaker(held.Maker(true));
    c.Create();
    EXPECT_EQ(c.InitMidi(), 1);
    c.InitWave();
    c.PlayMusic(Midi);
    EXPECT_EQ(c.GetMusicPlaying(), 1);
    held.Gate.set_value();
    c.WaitForMidi();
    EXPECT_EQ(c.GetMusicPlaying(), 0) << "the music that waited for it ends";
    EXPECT_EQ(c.GetMidiTick(), 0);
    // Without a synthesiser MIDI music is not started at all, and wave music still plays.
    c.PlayMusic(Midi);
    EXPECT_EQ(c.GetMusicPlaying(), 0);
    c.PlayMusic(Wave);
    EXPECT_EQ(c.GetMusicPlaying(), 1);
    c.Release();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "zanplayer: warning: MIDI music is off: the synthesiser cannot be started\n";
  ASSERT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "said once: " << err;
}

TEST_F(SdlCadenzaTest, AReleaseAtTheProcessEndDoesNotWaitForTheSynthesiser) {
  THeldSynthMaker held;
  // The loader's own warning comes after the test's checks.
  testing::internal::CaptureStderr();
  auto released = std::make_shared<std::promise<void>>();
  auto done = released->get_future();
  {
    TSdlCadenza c;
    c.SetMidiInBackground(true);
    c.SetLeaveDeviceAtExit(true);
    c.SetSynthMaker(held.Maker(true));
    c.Create();
    c.InitMidi();
    c.InitWave();
    c.PlayMusic(Midi);
    // The release runs on a thread of its own so that a release that waits fails the test instead
    // of hanging it; the loader is let go in any case before the back end goes.
    std::thread releasing([&c, released] {
      c.Release();
      released->set_value();
    });
    const bool returned = done.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    held.Gate.set_value();
    releasing.join();
    EXPECT_TRUE(returned) << "the release waited for the SoundFont";
    EXPECT_EQ(c.GetMusicPlaying(), 0);
  }
  // The loader left behind finishes on its own without touching the back end that went.
  EXPECT_TRUE(WaitFor([&] { return held.Finished->load(); }, 2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  testing::internal::GetCapturedStderr();
}
