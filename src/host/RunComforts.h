// What a run adds to the game beyond the original player: replays recorded and played back, the
// user's key and controller bindings, fast-forward and the screenshot key of windowed runs.
#pragma once

#include "env/Settings.h"
#include "host/CommandLine.h"
#include "host/Replay.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

class TFastForwardDisplay;
class TFrameSampledInput;
class IVitrelDisplayBackend;
class TInputSource;
class TMultiInput;
class TSdlInput;
class TVitrelBoard;

// Writes the picture as a PNG file into `folder`/zanplayer/, named after the game's title
// (code-page-932 bytes) and the local time ("Title 2026-12-18 22-41-37.png"). The file is created
// new, never over another file or through a link (" (2)", " (3)" ... are added when the name is
// taken); returns its path. Raises EZanError when it cannot be written.
std::string SaveScreenshot(const TVitrelBoard& board, const std::string& folder, const std::string& title,
                           std::time_t when);

// The host's helper for one run. The form asks it at fixed points: when it builds the display and
// the input, at every frame wait and frame start, and at the end of the run.
class TRunComforts {
public:
  // `frame` tells the number of the frame wait in progress.
  TRunComforts(const TCommandLine& line, TUserSettings settings, std::function<uint64_t()> frame);
  ~TRunComforts();
  TRunComforts(const TRunComforts&) = delete;
  TRunComforts& operator=(const TRunComforts&) = delete;

  // Windowed runs show their pictures through the fast-forward wrapper.
  std::unique_ptr<IVitrelDisplayBackend> WrapDisplay(std::unique_ptr<IVitrelDisplayBackend> display);
  // The input of a windowed run that plays no script: SDL's devices, sampled once per frame when
  // the run is recorded. The SDL source is kept for the comfort keys; a run whose input is a
  // script gets a SDL source of its own for them (AttachComfortKeys).
  std::unique_ptr<TInputSource> LiveSource(std::unique_ptr<TSdlInput> sdl);
  void AttachComfortKeys(std::unique_ptr<TSdlInput> sdl);
  // Applies the user's key and controller bindings.
  void ApplyBindings(TMultiInput& input) const;
  // The settings screen changed the settings: bindings of the comfort keys and the fast-forward
  // factor follow at once (ApplyBindings then gives the input its new key map).
  void UpdateSettings(const TUserSettings& settings);

  // The form's frame hooks. FrameStart runs after the input of frame `next` was sampled.
  void FrameWait(uint64_t frame, const TVitrelBoard& board, const std::string& title);
  void FrameStart(uint64_t next);
  // The run ended at frame `frame`: the recording is written. False when it could not be.
  bool Finish(uint64_t frame);

  uint64_t Presented() const;
  bool FastForwarding() const;
  // Where screenshots of the screenshot key go (the pictures folder unless a test says otherwise).
  std::string PicturesFolder;
  // Asked by fast-forward: a movie plays (and keeps real time).
  std::function<bool()> MoviePlaying;

private:
  bool ComfortKeyHeld(const char* binding, int defaultKey) const;
  bool ComfortKeyPressed(const char* binding, int defaultKey) const;

  TCommandLine Line_;
  TUserSettings Settings_;
  std::function<uint64_t()> Frame_;
  std::unique_ptr<TReplayRecorder> Recorder_;
  TFastForwardDisplay* FastForward_ = nullptr;
  TFrameSampledInput* Sampled_ = nullptr;
  TSdlInput* Sdl_ = nullptr;
  std::unique_ptr<TSdlInput> OwnSdl_;
  bool Finished_ = false;
};
