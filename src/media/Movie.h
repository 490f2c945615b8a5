// Movies: the narrow interface to a movie decoder, the sink a movie's sound track goes to, and the
// playback that shows a movie's pictures in a rectangle of the board at the movie's own rate.
#pragma once

#include "base/Errors.h"
#include "base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVitrelBoard;

// A movie that cannot be opened or decoded; the text names the file and the reason.
class EVitrelMovieError : public EZanError {
public:
  EVitrelMovieError(const std::string& file, const std::string& reason)
      : EZanError(file + ": " + reason), Reason_(reason) {}
  const std::string& Reason() const { return Reason_; }

private:
  std::string Reason_;
};

// A movie's sound comes out as interleaved stereo 16-bit samples at this rate (the mixer's).
constexpr int MovieSoundRate = 44100;
// The largest picture a movie may have, and the largest rectangle it is scaled to, per side.
constexpr int MoviePictureSideLimit = 4096;
constexpr int MovieRectSideLimit = 2048;

struct TVitrelMovieInfo {
  int Width = 0, Height = 0; // of the pictures; 0 when the movie has none
  double FrameRate = 0.0;    // pictures per second; 0 when unknown
  bool HasSound = false;
};

// One decoded picture, already scaled to the size asked for, in 5-6-5 pixels, with its time in
// microseconds from the movie's start.
struct TVitrelMoviePicture {
  int64_t Time = 0;
  int Width = 0, Height = 0;
  std::vector<uint16_t> Pixels;
};

// An open movie file, read in file order.
class IVitrelMovie {
public:
  enum class TRead { Picture, Sound, End };
  virtual ~IVitrelMovie() = default;
  virtual const TVitrelMovieInfo& Info() const = 0;
  // Pictures come out scaled to this size (each side clamped to 1..MovieRectSideLimit).
  virtual void SetPictureSize(int width, int height) = 0;
  // Decodes on to the next picture (written into `picture`) or piece of sound (appended to
  // `sound`), or says that the movie has ended. Raises EVitrelMovieError when it cannot go on.
  virtual TRead Read(TVitrelMoviePicture& picture, std::vector<int16_t>& sound) = 0;
};

// Opens a movie file; raises EVitrelMovieError (a missing file, an unknown format, no decoder).
using TVitrelMovieOpener = std::function<std::unique_ptr<IVitrelMovie>(const std::string& path)>;

// Where a playing movie's sound goes: the game's mixer, or a twin of it that only counts.
class IVitrelMovieSound {
public:
  virtual ~IVitrelMovieSound() = default;
  // A movie starts: nothing queued, not paused.
  virtual void Begin() = 0;
  // Takes as many of the stereo frames as it has room for; returns how many it took.
  virtual size_t Queue(const int16_t* samples, size_t frames) = 0;
  virtual void SetPaused(bool paused) = 0;
  // The movie has ended: whatever is still queued is dropped.
  virtual void End() = 0;
};

// The playback of one movie in a rectangle of the board (board coordinates, clipped to it). Each
// Advance is one frame of the 60-per-second loop: it decodes what is due by the movie's clock,
// draws the latest picture and hands sound to the sink. Time is in microseconds of the movie.
class TVitrelMoviePlayback {
public:
  TVitrelMoviePlayback(IVitrelMovie& movie, const TRect& rect, IVitrelMovieSound* sound);
  // Decodes up to `now`; true when the picture to show changed.
  bool Advance(int64_t now);
  // Draws the current picture into the board (nothing before the first picture).
  void Draw(TVitrelBoard& board) const;
  // All pictures shown and all sound played by `now`.
  bool Finished(int64_t now) const;
  // The movie's end so far: the last picture's end or the end of the sound, whichever is later.
  int64_t EndTime() const { return EndTime_; }
  int PicturesShown() const { return PicturesShown_; }
  uint64_t SoundFrames() const { return SoundFrames_; }

  // Sound decoded but not yet taken by the sink is kept for at most this many frames.
  static constexpr size_t PendingSoundLimit = size_t{MovieSoundRate} * 60;
  // A picture more than this far after what came before is pulled in (a damaged time stamp must not
  // hold the game for hours).
  static constexpr int64_t TimeGapLimit = 10'000'000;

private:
  void ReadMore(int64_t now);
  void FeedSound();

  IVitrelMovie& Movie_;
  TRect Rect_;
  IVitrelMovieSound* Sound_;
  int64_t PictureDuration_;
  std::deque<TVitrelMoviePicture> Queue_;
  TVitrelMoviePicture Current_;
  bool HaveCurrent_ = false, Ended_ = false;
  int64_t LastTime_ = 0, EndTime_ = 0;
  int PicturesShown_ = 0;
  uint64_t SoundFrames_ = 0;
  std::vector<int16_t> Decoded_, Pending_;
  size_t PendingStart_ = 0;
};
