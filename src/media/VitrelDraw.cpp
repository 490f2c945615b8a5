// The display device: frame clock, screen modes, function keys, idle handler and error policy.
#include "media/VitrelDraw.h"

#include "base/ZanMath.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <stdexcept>
#include <thread>

TVitrelDraw* VitrelDraw = nullptr;

namespace {

// Milliseconds from `sinceBase` (time since the start of the schedule's second) until the slot
// `frames` periods into it is due: its first whole millisecond strictly past its start.
uint32_t MillisecondsToSlot(int32_t sinceBase, int frames, double period) {
  const int64_t due = static_cast<int64_t>(std::floor(frames * period)) + 1;
  return static_cast<uint32_t>(std::clamp<int64_t>(due - sinceBase, 1, 1000));
}

} // namespace

uint32_t TSystemClock::Milliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSystemClock::Sleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TRect FitRect(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, bool wholeMultiples) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return TRect{};
  int width, height;
  const int multiple = wholeMultiples ? std::min(outputWidth / sourceWidth, outputHeight / sourceHeight) : 0;
  if (multiple >= 1) {
    width = sourceWidth * multiple;
    height = sourceHeight * multiple;
  } else if (static_cast<int64_t>(outputWidth) * sourceHeight <=
             static_cast<int64_t>(outputHeight) * sourceWidth) {
    width = outputWidth;
    height = std::max(1, static_cast<int>(static_cast<int64_t>(outputWidth) * sourceHeight / sourceWidth));
  } else {
    height = outputHeight;
    width = std::max(1, static_cast<int>(static_cast<int64_t>(outputHeight) * sourceWidth / sourceHeight));
  }
  return Bounds((outputWidth - width) / 2, (outputHeight - height) / 2, width, height);
}

TRect MapRect(const TRect& rect, int width, int height, const TRect& target) {
  if (width <= 0 || height <= 0) return TRect{};
  auto mapX = [&](int x) {
    return target.Left + static_cast<int>(static_cast<int64_t>(x) * target.Width() / width);
  };
  auto mapY = [&](int y) {
    return target.Top + static_cast<int>(static_cast<int64_t>(y) * target.Height() / height);
  };
  return TRect{mapX(rect.Left), mapY(rect.Top), mapX(rect.Right), mapY(rect.Bottom)};
}

TVitrelDraw::TVitrelDraw(std::unique_ptr<IVitrelDisplayBackend> backend)
    : Backend_(std::move(backend)), Board_(BoardWidth, BoardHeight) {
  if (!Backend_) throw EInternalError("TVitrelDraw needs a display back end");
  StartTime_ = Backend_->Clock().Milliseconds();
}

TVitrelDraw::~TVitrelDraw() {
  if (Started_) {
    Backend_->SetScreenSaverEnabled(ScreenSaverWasActive_);
    if (ScreenMode_ == smFullScreen) Backend_->WaitVerticalBlank();
  }
  if (VitrelDraw == this) VitrelDraw = nullptr;
}

void TVitrelDraw::SetFrameRate(int frameRate) {
  if (frameRate <= 0) return;
  FrameRate_ = frameRate;
  Period_ = 1000.0 / frameRate;
}

void TVitrelDraw::SetMaxLag(int maxLag) { MaxLag_ = maxLag < 2 ? 1 : maxLag; }

uint32_t TVitrelDraw::Elapsed() const { return Backend_->Clock().Milliseconds() - StartTime_; }

int TVitrelDraw::Lag() const {
  // The difference is taken in 32 bits first, so a clock that wrapped still gives a small value.
  const int32_t sinceBase = static_cast<int32_t>(Elapsed() - BaseTime_);
  return static_cast<int>(RoundHalfEven((sinceBase - FramesInSecond_ * Period_) / Period_));
}

bool TVitrelDraw::ScheduleDue(uint32_t elapsed) const {
  const int32_t sinceBase = static_cast<int32_t>(elapsed - BaseTime_);
  return sinceBase > FramesInSecond_ * Period_;
}

void TVitrelDraw::ResetTiming() {
  if (Started_) Backend_->WaitVerticalBlank();
  BaseTime_ = Elapsed();
  FramesInSecond_ = 0;
}

int TVitrelDraw::ColorDepth() const { return Backend_->ColorDepth(); }

void TVitrelDraw::WaitFrame() {
  if (OnFrameWait) OnFrameWait();
  IVitrelClock& clock = Backend_->Clock();
  for (;;) {
    clock.Sleep(1);
    // Too far behind: give up catching up.
    if (Lag() > MaxLag_) ResetTiming();
    const uint32_t waitStart = Elapsed();
    for (;;) {
      ProcessMessages();
      const uint32_t now = Elapsed();
      if (ScheduleDue(now)) break;
      // Sleep straight to the first millisecond of the slot rather than waking every
      // millisecond; messages that come meanwhile are handled when it is reached.
      clock.Sleep(MillisecondsToSlot(static_cast<int32_t>(now - BaseTime_), FramesInSecond_, Period_));
    }
    // The schedule advances in whole seconds, so the rounding of Period never accumulates.
    if (++FramesInSecond_ >= FrameRate_) {
      BaseTime_ += 1000;
      FramesInSecond_ = 0;
    }
    // A wait that overran by more than two periods (the window was dragged, the machine
    // stalled) restarts the schedule instead of racing to catch up.
    if (static_cast<double>(Elapsed() - waitStart) > 2 * Period_) ResetTiming();
    if (ColorDepth() >= 16 && Backend_->IsActive()) break;
    // The game stands still while its window is not active: wait for a message and start the
    // schedule afresh, so reactivation brings no burst of catch-up frames.
    Backend_->WaitMessage();
    ResetTiming();
  }
  if (OnFrameStart) OnFrameStart();
}

TPoint TVitrelDraw::FullScreenOutput() const {
  return LowResolution_ ? TPoint{BoardWidth, BoardHeight} : TPoint{2 * BoardWidth, 2 * BoardHeight};
}

TRect TVitrelDraw::OutputRect() const {
  if (ScreenMode_ == smWindow) return DisplayRect_;
  // The full-screen output of 320 by 240 or 640 by 480 is itself scaled onto the real screen.
  const TPoint logical = FullScreenOutput();
  const TPoint screen = Backend_->OutputSize();
  return MapRect(DisplayRect_, logical.X, logical.Y,
                 FitRect(logical.X, logical.Y, screen.X, screen.Y, !SmoothScaling_));
}

void TVitrelDraw::Present() {
  if (!Started_) return;
  if (ScreenMode_ == smFullScreen) {
    Backend_->Show(Board_, OutputRect());
  } else if (ColorDepth() > 15) {
    Backend_->Show(Board_, DisplayRect_);
  }
}

void TVitrelDraw::Start(const std::string& applicationTitle) {
  if (Started_) return;
  Title_ = applicationTitle;
  Backend_->Open(applicationTitle);
  Started_ = true;
  ScreenSaverWasActive_ = Backend_->ScreenSaverEnabled();
  Backend_->SetScreenSaverEnabled(false);
  ApplyScreenMode();
}

void TVitrelDraw::ApplyScreenMode() {
  // The cursor stays hidden while the mode changes, and a movie waits for the new mode.
  Backend_->SetCursorVisible(false);
  const bool movieWasRunning = MovieRunning_;
  PauseMovie();
  struct TResume {
    TVitrelDraw& Draw;
    bool Resume;
    ~TResume() {
      if (Resume && Draw.Backend_->IsActive()) Draw.ResumeMovie();
    }
  } resume{*this, movieWasRunning};
  try {
    if (ScreenMode_ == smFullScreen) {
      if (LowResolution_) {
        if (Backend_->SetFullScreen(BoardWidth, BoardHeight, 60) ||
            Backend_->SetFullScreen(BoardWidth, BoardHeight, 0)) {
          DisplayRect_ = Bounds(0, 0, BoardWidth, BoardHeight);
        } else {
          LowResolution_ = false;
        }
      }
      if (!LowResolution_) {
        if (!Backend_->SetFullScreen(2 * BoardWidth, 2 * BoardHeight, 60) &&
            !Backend_->SetFullScreen(2 * BoardWidth, 2 * BoardHeight, 0)) {
          throw EVitrelDisplayError("no 640x480 full-screen mode");
        }
        DisplayRect_ = ScreenZoom_ ? Bounds(0, 0, 2 * BoardWidth, 2 * BoardHeight)
                                   : Bounds(BoardWidth / 2, BoardHeight / 2, BoardWidth, BoardHeight);
      }
    } else {
      PlaceWindow();
    }
  } catch (...) {
    RefreshCursor();
    throw;
  }
  if (OnModeChange) OnModeChange();
  RefreshCursor();
}

void TVitrelDraw::PlaceWindow() {
  DisplayRect_ =
      ScreenZoom_ ? Bounds(0, 0, 2 * BoardWidth, 2 * BoardHeight) : Bounds(0, 0, BoardWidth, BoardHeight);
  Backend_->SetWindowed(DisplayRect_.Right, DisplayRect_.Bottom);
}

void TVitrelDraw::SetScreenMode(TScreenMode mode) {
  if (mode == ScreenMode_) return;
  if (!Started_) {
    ScreenMode_ = mode;
    return;
  }
  // Leaving full screen: show the last picture a few times so no stale buffer is left behind.
  if (ScreenMode_ == smFullScreen)
    for (int i = 0; i < 3; ++i) Present();
  TPoint mouse;
  const bool hasMouse = MouseToBoard(mouse);
  ScreenMode_ = mode;
  ApplyScreenMode();
  if (hasMouse) MouseFromBoard(mouse);
  ResetTiming();
}

void TVitrelDraw::ToggleScreenMode() { SetScreenMode(ScreenMode_ == smWindow ? smFullScreen : smWindow); }

void TVitrelDraw::SetScreenZoom(bool zoom) {
  if (zoom == ScreenZoom_) return;
  ScreenZoom_ = zoom;
  if (!Started_) return;
  if (ScreenMode_ == smFullScreen) {
    if (LowResolution_)
      DisplayRect_ = Bounds(0, 0, BoardWidth, BoardHeight);
    else if (ScreenZoom_)
      DisplayRect_ = Bounds(0, 0, 2 * BoardWidth, 2 * BoardHeight);
    else
      DisplayRect_ = Bounds(BoardWidth / 2, BoardHeight / 2, BoardWidth, BoardHeight);
  } else {
    PlaceWindow();
  }
  ResetTiming();
}

void TVitrelDraw::SetLowResolution(bool lowResolution) {
  if (lowResolution == LowResolution_) return;
  LowResolution_ = lowResolution;
  if (Started_ && ScreenMode_ == smFullScreen) ApplyScreenMode();
}

void TVitrelDraw::RefreshCursor() { Backend_->SetCursorVisible(!Backend_->IsActive()); }

// The mouse is kept over the same board pixel across a mode switch.
bool TVitrelDraw::MouseToBoard(TPoint& position) {
  TPoint output;
  const TRect target = OutputRect();
  if (target.IsEmpty() || !Backend_->GetMousePosition(output)) return false;
  position.X =
      Clamp(static_cast<int>(static_cast<int64_t>(output.X - target.Left) * BoardWidth / target.Width()), 0,
            BoardWidth - 1);
  position.Y =
      Clamp(static_cast<int>(static_cast<int64_t>(output.Y - target.Top) * BoardHeight / target.Height()), 0,
            BoardHeight - 1);
  return true;
}

void TVitrelDraw::MouseFromBoard(const TPoint& position) {
  const TRect target = OutputRect();
  if (target.IsEmpty()) return;
  const TRect pixel = MapRect(Bounds(position.X, position.Y, 1, 1), BoardWidth, BoardHeight, target);
  Backend_->SetMousePosition(TPoint{pixel.Left, pixel.Top});
}

void TVitrelDraw::SetSmoothScaling(bool smooth) {
  SmoothScaling_ = smooth;
  Backend_->SetSmoothScaling(smooth);
  if (Started_ && ScreenMode_ == smWindow) {
    const TPoint size = Backend_->OutputSize();
    DisplayRect_ = FitRect(BoardWidth, BoardHeight, size.X, size.Y, !SmoothScaling_);
  }
}

void TVitrelDraw::SizeWindow(int clientWidth, int clientHeight) {
  if (!Started_ || ScreenMode_ != smWindow) return;
  Backend_->SetWindowed(clientWidth, clientHeight);
  DisplayRect_ = FitRect(BoardWidth, BoardHeight, clientWidth, clientHeight, !SmoothScaling_);
  ResetTiming();
}

void TVitrelDraw::PostKeyDown(int virtualKey, bool alt) {
  PostedKeys_.push_back(TVitrelDisplayEvent::KeyPress(virtualKey, alt));
}

void TVitrelDraw::ProcessMessages() {
  // Posted keys first, one at a time: a reset unwinds with the rest still waiting.
  while (!PostedKeys_.empty()) {
    const TVitrelDisplayEvent posted = PostedKeys_.front();
    PostedKeys_.erase(PostedKeys_.begin());
    HandleEvent(posted);
  }
  TVitrelDisplayEvent event;
  while (Backend_->PollEvent(event)) HandleEvent(event);
  if (Terminated_) throw EVitrelDrawAbort();
}

void TVitrelDraw::HandleEvent(const TVitrelDisplayEvent& event) {
  switch (event.Kind) {
  case TVitrelDisplayEvent::KeyDown:
    HandleKey(event.VirtualKey, event.Alt);
    break;
  case TVitrelDisplayEvent::Close:
    Terminate();
    break;
  case TVitrelDisplayEvent::Resized:
    // The user sized the window: the board fills it as far as whole multiples allow.
    if (Started_ && ScreenMode_ == smWindow) {
      const TPoint size = Backend_->OutputSize();
      DisplayRect_ = FitRect(BoardWidth, BoardHeight, size.X, size.Y, !SmoothScaling_);
    }
    break;
  case TVitrelDisplayEvent::Activated:
    // A movie paused while the window was inactive goes on once it is the active one again.
    if (MoviePlaying_ && Backend_->IsActive()) ResumeMovie();
    RefreshCursor();
    break;
  case TVitrelDisplayEvent::Deactivated:
    PauseMovie();
    RefreshCursor();
    break;
  case TVitrelDisplayEvent::MouseMove:
    RefreshCursor();
    break;
  case TVitrelDisplayEvent::Paint:
    if (Started_ && ScreenMode_ == smWindow) {
      if (ColorDepth() < 16)
        Backend_->ShowNotice("Press F4 key to change to full screen.");
      else
        Present();
    }
    break;
  }
}

void TVitrelDraw::HandleKey(int virtualKey, bool alt) {
  // Alt+F4 is the system's close key and works at any time.
  if (virtualKey == VitrelKeyF4 && alt) {
    Terminate();
    return;
  }
  // The function keys act only while the game loop runs.
  if (!InsideMain_) return;
  if (virtualKey == VitrelKeyF4 || (virtualKey == VitrelKeyEnter && alt)) {
    ToggleScreenMode();
  } else if (virtualKey == VitrelKeyF5) {
    SetScreenZoom(!ScreenZoom_);
  } else if (virtualKey == VitrelKeyF12) {
    throw EVitrelDrawReset();
  }
}

void TVitrelDraw::AppIdle() {
  if (InsideMain_) return;
  struct TInsideGuard {
    bool& Flag;
    ~TInsideGuard() { Flag = false; }
  };
  bool failed = false;
  std::exception_ptr failure;
  {
    InsideMain_ = true;
    TInsideGuard guard{InsideMain_};
    try {
      if (OnMain) OnMain();
      WaitFrame();
    } catch (const EVitrelDrawReset&) {
      // F12: the next idle call starts OnMain from its beginning.
    } catch (...) {
      failed = true;
      failure = std::current_exception();
    }
  }
  if (!failed) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    AppException(error);
  } catch (...) {
    AppException(std::runtime_error("Unknown error"));
  }
}

int TVitrelDraw::Run() {
  while (!Terminated_) {
    try {
      ProcessMessages();
    } catch (const EVitrelDrawAbort&) {
      break;
    } catch (const std::exception& error) {
      AppException(error);
      continue;
    }
    AppIdle();
  }
  return ErrorShown_ ? 1 : 0;
}

void TVitrelDraw::AppException(const std::exception& error) {
  if (dynamic_cast<const EVitrelDrawReset*>(&error)) throw EVitrelDrawReset();
  // The message must be seen on the desktop, so full screen is left first; a failure to leave
  // it must not hide the original error.
  try {
    SetScreenMode(smWindow);
  } catch (const std::exception&) {
  }
  bool show = true;
  std::string text;
  if (dynamic_cast<const std::bad_alloc*>(&error)) {
    text = "Out of memory";
  } else if (dynamic_cast<const EAbort*>(&error)) {
    show = false;
  } else {
    text = error.what();
  }
  if (show) {
    ErrorMessage_ = text;
    ErrorShown_ = true;
    Backend_->ShowMessageBox(Title_, text);
  }
  Terminate();
}

void TVitrelDraw::SetMoviePlayer(TVitrelMovieOpener opener, IVitrelMovieSound* sound) {
  MovieOpener_ = std::move(opener);
  MovieSound_ = sound;
}

TRect TVitrelDraw::MovieOutputRect() const {
  if (!MoviePlaying_) return TRect{};
  return MapRect(MovieRect_, BoardWidth, BoardHeight, OutputRect());
}

int64_t TVitrelDraw::MovieTime() const {
  if (!MovieRunning_) return MovieRunTime_;
  return MovieRunTime_ + int64_t{static_cast<uint32_t>(Elapsed() - MovieResumedAt_)} * 1000;
}

void TVitrelDraw::PauseMovie() {
  if (!MovieRunning_) return;
  MovieRunTime_ = MovieTime();
  MovieRunning_ = false;
  if (MovieSound_) MovieSound_->SetPaused(true);
}

void TVitrelDraw::ResumeMovie() {
  if (!MoviePlaying_ || MovieRunning_) return;
  MovieResumedAt_ = Elapsed();
  MovieRunning_ = true;
  if (MovieSound_) MovieSound_->SetPaused(false);
}

void TVitrelDraw::PlayMovie(const std::string& fileName, int left, int top, int width, int height) {
  if (!UseMovie_) return;
  if (!MovieOpener_) throw EVitrelMovieError(fileName, "movies cannot be played here");
  const std::unique_ptr<IVitrelMovie> movie = MovieOpener_(fileName);
  if (!movie) throw EVitrelMovieError(fileName, "movies cannot be played here");

  // Whatever ends the movie (its end, an error, a reset, closing the window), the board is given
  // back, the sound stops and the frame schedule starts afresh.
  struct TCleanup {
    TVitrelDraw& Draw;
    TVitrelBoard Saved;
    ~TCleanup() {
      Draw.MoviePlaying_ = Draw.MovieRunning_ = false;
      Draw.MovieRect_ = TRect{};
      if (Draw.MovieSound_) Draw.MovieSound_->End();
      Draw.Board_ = std::move(Saved);
      try {
        Draw.Present();
        Draw.ResetTiming();
      } catch (const std::exception&) {
        // The error that ended the movie is the one to report.
      }
    }
  } cleanup{*this, Board_};

  MovieRect_ = Bounds(left, top, width, height);
  TVitrelMoviePlayback playback(*movie, MovieRect_, MovieSound_);
  if (MovieSound_) MovieSound_->Begin();
  MoviePlaying_ = true;
  MovieRunTime_ = 0;
  ResetTiming();
  MovieRunning_ = false;
  if (Backend_->IsActive())
    ResumeMovie();
  else if (MovieSound_)
    MovieSound_->SetPaused(true);
  // One picture per frame of the game's loop: the movie's own rate decides which one is due.
  for (;;) {
    const int64_t now = MovieTime();
    if (playback.Advance(now)) playback.Draw(Board_);
    if (playback.Finished(now)) break;
    Present();
    WaitFrame();
  }
}
