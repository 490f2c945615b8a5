// Picture and sound files are read only when they are regular files within their kind's limit: a
// FIFO must not block, a device must not be read for ever, a huge file is refused before it is read.
#include "base/FileSystem.h"
#include "media/VitrelSheet.h"
#include "media/platform/sdl/SdlCadenza.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(PictureFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  TTempDir dir;
  const fs::path huge = dir.Write("Huge.png", std::string("\x89PNG\r\n\x1a\n", 8));
  fs::resize_file(huge, PictureFileLimit + 1); // sparse: takes no disk space
  const fs::path fifo = dir.Path() / "Fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir.Path() / "Zero.bmp";
  fs::create_symlink("/dev/zero", zero);
  struct {
    fs::path Path;
    std::string Error;
  } cases[] = {{huge, "File too large: " + huge.string()},
               {fifo, "Not a regular file: " + fifo.string()},
               {zero, "Not a regular file: " + zero.string()}};
  for (const auto& c : cases) {
    TVitrelSheet sheet(16, 16);
    try {
      sheet.LoadFromFile(c.Path, true);
      ADD_FAILURE() << "no error for " << c.Path;
    } catch (const EZanError& e) {
      EXPECT_EQ(std::string(e.what()), c.Error);
    }
    EXPECT_NO_THROW(sheet.LoadFromFile(c.Path, false)) << c.Path; // quietly: a cleared sheet
  }
}

TEST(SoundFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  // SDL's dummy driver, whatever the machine has; the variable is put back afterwards.
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TTempDir dir;
  const fs::path wave = dir.Write("Music/Huge.wav", std::string("RIFF\0\0\0\0WAVE", 12));
  fs::resize_file(wave, WaveFileLimit + 1);
  const fs::path midi = dir.Write("Music/Huge.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
  fs::resize_file(midi, MidiFileLimit + 1);
  const fs::path fifo = dir.Path() / "Music/Fifo.mid";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir.Path() / "Music/Zero.wav";
  fs::create_symlink("/dev/zero", zero);
  TSdlCadenza cadenza;
  cadenza.InitMidi();
  cadenza.InitWave();
  for (const fs::path& path : {wave, midi, fifo, zero}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(cadenza.CheckValidWave(path.string()), 0);
    EXPECT_EQ(cadenza.CheckValidMidi(path.string()), 0);
    cadenza.PlayMusic(path.string());
    EXPECT_EQ(cadenza.GetMusicPlaying(), 0);
    cadenza.ReserveSound(path.string());
    EXPECT_FALSE(cadenza.IsReserved(path.string()));
  }
  if (old)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
}
