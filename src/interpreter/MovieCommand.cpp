// PlayMovie: the sound library's wave output gives way to the movie, the display device plays it
// in its rectangle, and afterwards the input, the wave output and the music are taken up again.
#include "interpreter/MovieCommand.h"

#include "base/Errors.h"
#include "base/TerminalText.h"
#include "env/ResourceFile.h"
#include "interpreter/KyrLineParams.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <cstdio>

namespace {

// The wave output on again and the system sounds reserved again, as after every movie.
void RestoreAudio() {
  CadenzaInitWave();
  if (KyrgSystem) KyrgSystem->ReserveSystemSounds();
}

// The one line that says why a movie was not played, with its file as the lookup found it; said once
// for each movie and reason, however often a script asks for it.
void ReportSkipped(const std::string& name, const std::string& path, const std::string& reason) {
  const std::string shown = ShownPath(path);
  const std::string text = "zanplayer: movie \"" + TerminalText(name) + "\" skipped (" +
                           (path.empty() || shown == name ? "not found in Movie" : TerminalText(shown)) +
                           "): " + TerminalText(reason) + "\n";
  if (FirstResourceNotice(text)) std::fputs(text.c_str(), stderr);
}

} // namespace

void CmdPlayMovie(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  if (!KyrgSystem) throw EInternalError("a script ran without the game state");
  TKyrgSystem& system = *KyrgSystem;
  struct TParams {
    int32_t ByVariables, X, Y, Width, Height;
  };
  const auto area = ReadParams<TParams>(line);
  int32_t x = area.X, y = area.Y, width = area.Width, height = area.Height;
  if (area.ByVariables != 0) {
    x = system.GetVariable(x);
    y = system.GetVariable(y);
    width = system.GetVariable(width);
    height = system.GetVariable(height);
  }
  // Wave music does not survive the wave output going off: it is faded out so that it starts
  // again afterwards.
  if (IsRiffFile(TKyrgSystem::MusicPath(system.CurrentMusic.Name))) system.FadeOutMusic(0);
  CadenzaTermWave();
  const std::string path = FindResourceFile(line.Text, MovieFolder, MovieExtensions);
  try {
    if (VitrelDraw) VitrelDraw->PlayMovie(path, x, y, width, height);
  } catch (const EVitrelMovieError& error) {
    // A movie the machine cannot play is left out; the game goes on as after its end.
    ReportSkipped(line.Text, path, error.Reason());
  } catch (...) {
    RestoreAudio();
    throw;
  }
  // The keys pressed during the movie are taken up here, not by the next command.
  if (MultiInput) MultiInput->Poll();
  RestoreAudio();
  TKyrMusic music;
  music.Assign(system.CurrentMusic);
  music.FadeIn = 0;
  system.PlayMusic(music);
}
