// The SDL platform's start-up checks: a windowed run without a display is told so, and the ALSA
// library prints nothing of its own when no sound card answers.
#include "media/platform/sdl/SdlDesktop.h"
#include "media/platform/sdl/SdlCadenza.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {
using TEnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Sets (or with no value removes) environment variables for one scope.
class TScopedEnvironment {
public:
  explicit TScopedEnvironment(const TEnvironmentChanges& changes) {
    for (const auto& [name, value] : changes) {
      const char* old = std::getenv(name.c_str());
      Saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ~TScopedEnvironment() {
    for (const auto& [name, value] : Saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

private:
  TEnvironmentChanges Saved_;
};
} // namespace

TEST(SdlDesktop, AWindowNeedsADisplayThatAnswers) {
  struct TCase {
    const char* Name;
    TEnvironmentChanges Environment;
    std::string Says; // empty: a window can be had
  };
  const TCase cases[] = {
      {"a driver asked for by name is taken as wanted", {{"SDL_VIDEODRIVER", "dummy"}}, ""},
      {"nothing names a display",
       {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
       "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {"an X display that does not answer",
       {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", std::nullopt}},
       "cannot reach the display (DISPLAY=:97)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScopedEnvironment environment(c.Environment);
    const std::string problem = SdlDisplayProblem();
    if (c.Says.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem.rfind(c.Says, 0), 0u) << problem;
      EXPECT_NE(problem.find("--headless"), std::string::npos) << problem;
    }
  }
}

TEST(SdlDesktop, WithoutASoundCardOnlyOurOwnWarningIsPrinted) {
  // SDL's ALSA driver, on a machine that may have no card: ALSA's own lines must not appear.
  TScopedEnvironment environment(TEnvironmentChanges{{"SDL_AUDIODRIVER", "alsa"}});
  testing::internal::CaptureStderr();
  {
    TSdlCadenza cadenza;
    cadenza.Create();
    cadenza.InitWave();
    cadenza.Release();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
