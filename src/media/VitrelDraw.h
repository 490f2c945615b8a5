// The display device: the board shown each frame, the frame clock that paces the game loop, the
// switch between window and full screen, the function keys, and the loop's error policy.
#pragma once

#include "base/Errors.h"
#include "base/Geometry.h"
#include "media/Movie.h"
#include "media/VitrelDrawBackend.h"
#include "media/VitrelSheet.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Ends the game loop silently (the window was closed).
class EVitrelDrawAbort : public EAbort {
public:
  EVitrelDrawAbort() : EAbort("Display closed") {}
};

// Unwinds the game loop to the idle handler, which then starts it again from the title (F12).
class EVitrelDrawReset : public EZanError {
public:
  EVitrelDrawReset() : EZanError("Reset") {}
};

enum TScreenMode { smWindow = 0, smFullScreen = 1 };

// The rectangle a picture of the source size takes inside an output of the output size: the
// largest whole multiple that fits, else (when even one times does not fit, or when whole
// multiples are not asked for) the largest size that fits, with the aspect ratio kept either way,
// centred. Empty when the output is empty.
TRect FitRect(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
              bool wholeMultiples = true);
// The rectangle `rect` of a space of width by height, carried into `target` (that space scaled).
TRect MapRect(const TRect& rect, int width, int height, const TRect& target);

// The one display device. It owns the 320 by 240 board every scene draws on and runs the game
// loop: the host's OnMain is called from the idle handler, a reset key restarts it and closing
// the window ends it. Window messages are handled only inside WaitFrame and ProcessMessages.
class TVitrelDraw {
public:
  explicit TVitrelDraw(std::unique_ptr<IVitrelDisplayBackend> backend);
  ~TVitrelDraw();
  TVitrelDraw(const TVitrelDraw&) = delete;
  TVitrelDraw& operator=(const TVitrelDraw&) = delete;

  int FrameRate() const { return FrameRate_; }
  // A rate of 0 or less is ignored.
  void SetFrameRate(int frameRate);
  double Period() const { return Period_; }
  int MaxLag() const { return MaxLag_; }
  // A value below 2 is stored as 1.
  void SetMaxLag(int maxLag);
  TScreenMode ScreenMode() const { return ScreenMode_; }
  void SetScreenMode(TScreenMode mode);
  void ToggleScreenMode();
  bool ScreenZoom() const { return ScreenZoom_; }
  void SetScreenZoom(bool zoom);
  bool LowResolution() const { return LowResolution_; }
  void SetLowResolution(bool lowResolution);
  // Smooth scaling fills a resized window or the screen as far as the picture's shape allows and
  // filters the picture; otherwise it takes whole multiples with sharp pixels.
  bool SmoothScaling() const { return SmoothScaling_; }
  void SetSmoothScaling(bool smooth);
  // In window mode, gives the drawing area this size and fits the board into it.
  void SizeWindow(int clientWidth, int clientHeight);
  // A key press as if the window had reported it, handled at the next message processing (the
  // function keys of a replay or an input script).
  void PostKeyDown(int virtualKey, bool alt = false);
  // Whether movies play at all; without, PlayMovie returns at once.
  bool UseMovie() const { return UseMovie_; }
  void SetUseMovie(bool useMovie) { UseMovie_ = useMovie; }
  // How movie files are opened, and where their sound goes (none: silent). The sink is not owned
  // and must outlive every PlayMovie.
  void SetMoviePlayer(TVitrelMovieOpener opener, IVitrelMovieSound* sound);

  std::function<void()> OnMain, OnModeChange;
  // Called first thing in every WaitFrame call.
  std::function<void()> OnFrameWait;
  // Called last thing before WaitFrame returns.
  std::function<void()> OnFrameStart;

  // Opens the window or the full screen in the current mode; called once, after the properties.
  void Start(const std::string& applicationTitle);
  bool Started() const { return Started_; }
  TVitrelBoard& Board() { return Board_; }
  // Shows the board: stretched into DisplayRect of the window, or of the full-screen output.
  void Present();
  // Waits until the next frame slot, handling window messages meanwhile.
  void WaitFrame();
  // Frame periods the loop is behind its schedule (negative when ahead), halves rounded to even.
  int Lag() const;
  // Whether this frame is drawn: while the loop is fewer than MaxLag div 2 frames behind, or when
  // DrawForced asks for it (a screenshot of the frame is due, so a slow machine still takes the
  // picture a headless run takes).
  bool FrameIsDrawn() const { return Lag() < MaxLag_ / 2 || (DrawForced && DrawForced()); }
  std::function<bool()> DrawForced;
  // Restarts the frame schedule now.
  void ResetTiming();
  // Handles pending window messages; raises EVitrelDrawAbort once the application terminates.
  void ProcessMessages();
  // Milliseconds since the device was created (wrapping in 32 bits).
  uint32_t Elapsed() const;
  // Start of the current second of the frame schedule, and the frames counted in it.
  uint32_t BaseTime() const { return BaseTime_; }
  int FramesInSecond() const { return FramesInSecond_; }
  // Bits per pixel of the desktop; below 16 the window shows a notice and the game stands still.
  int ColorDepth() const;
  // Where the whole board is stretched to: in the window's drawing area, or in the full-screen
  // output of 320 by 240 (LowResolution) or 640 by 480.
  const TRect& DisplayRect() const { return DisplayRect_; }
  // DisplayRect in pixels of the platform's real output (full screen is scaled to the screen).
  TRect OutputRect() const;
  bool InsideMain() const { return InsideMain_; }

  // Plays the movie file in the rectangle of the board (board pixels) and returns when it has
  // ended. The game loop stands still meanwhile; window messages are handled, so the screen-mode
  // keys, reset and closing work, and the movie pauses while the window is inactive. The board
  // shows the movie in its rectangle and is given back as it was afterwards; the frame schedule
  // then starts afresh. Raises EVitrelMovieError when the file cannot be opened or decoded.
  void PlayMovie(const std::string& fileName, int left, int top, int width, int height);
  bool MoviePlaying() const { return MoviePlaying_; }
  // The playing movie's rectangle in board coordinates; empty when none plays.
  const TRect& MovieRect() const { return MovieRect_; }
  // Where the playing movie shows in pixels of the real output (twice its size in a 640-wide
  // DisplayRect); empty when none plays.
  TRect MovieOutputRect() const;
  // Microseconds the playing movie has run, paused time left out.
  int64_t MovieTime() const;

  // One idle entry: OnMain then WaitFrame; a reset is absorbed, other errors go to AppException.
  void AppIdle();
  // Calls AppIdle until the application is terminated; 0, or 1 after an error was shown.
  int Run();
  // The handler of every error that leaves the game loop: leaves full screen, shows the message
  // (unless the error is a silent abort) and terminates the application. A reset passes through.
  void AppException(const std::exception& error);
  void Terminate() { Terminated_ = true; }
  bool Terminated() const { return Terminated_; }
  // The text of the last message box AppException showed; empty if none.
  const std::string& ErrorMessage() const { return ErrorMessage_; }
  const std::string& ApplicationTitle() const { return Title_; }
  IVitrelDisplayBackend& Backend() { return *Backend_; }

  static constexpr int BoardWidth = 320, BoardHeight = 240;

private:
  void ApplyScreenMode();
  void PlaceWindow();
  void HandleEvent(const TVitrelDisplayEvent& event);
  void HandleKey(int virtualKey, bool alt);
  void RefreshCursor();
  bool MouseToBoard(TPoint& position);
  void MouseFromBoard(const TPoint& position);
  bool ScheduleDue(uint32_t elapsed) const;
  TPoint FullScreenOutput() const;
  void PauseMovie();
  void ResumeMovie();

  std::unique_ptr<IVitrelDisplayBackend> Backend_;
  TVitrelBoard Board_;
  TScreenMode ScreenMode_ = smFullScreen;
  bool ScreenZoom_ = false, LowResolution_ = true, UseMovie_ = true, SmoothScaling_ = false;
  std::vector<TVitrelDisplayEvent> PostedKeys_;
  TRect DisplayRect_;
  bool Started_ = false, InsideMain_ = false, ScreenSaverWasActive_ = false;
  bool Terminated_ = false, ErrorShown_ = false;
  uint32_t StartTime_ = 0, BaseTime_ = 0;
  int FramesInSecond_ = 0;
  double Period_ = 50.0;
  int FrameRate_ = 20, MaxLag_ = 4;
  std::string Title_, ErrorMessage_;
  TVitrelMovieOpener MovieOpener_;
  IVitrelMovieSound* MovieSound_ = nullptr;
  TRect MovieRect_;
  bool MoviePlaying_ = false, MovieRunning_ = false;
  // The movie's clock: time run before the last resume, and the elapsed time at that resume.
  int64_t MovieRunTime_ = 0;
  uint32_t MovieResumedAt_ = 0;
};

// The display device of the program; the host owns the object and sets the pointer.
extern TVitrelDraw* VitrelDraw;
