// Movie playback: which picture is due by the movie's clock, drawing it into the board, and the
// hand-over of the sound track to its sink.
#include "media/Movie.h"

#include "base/ZanMath.h"
#include "media/VitrelSheet.h"

#include <algorithm>
#include <cmath>

namespace {
// Pictures are read this far ahead of the one shown, more while the sound needs feeding.
constexpr size_t PicturesAhead = 2, PicturesAheadForSound = 30;
// Sound is decoded this far ahead of the movie's clock, so the mixer never runs dry.
constexpr int64_t SoundAhead = 500'000;

int64_t FramesToMicroseconds(uint64_t frames) {
  return static_cast<int64_t>(frames * 1'000'000 / static_cast<uint64_t>(MovieSoundRate));
}
} // namespace

TVitrelMoviePlayback::TVitrelMoviePlayback(IVitrelMovie& movie, const TRect& rect, IVitrelMovieSound* sound)
    : Movie_(movie), Rect_(rect), Sound_(sound) {
  const double rate = movie.Info().FrameRate;
  PictureDuration_ = rate > 0.5 && rate < 1000.0 ? static_cast<int64_t>(std::llround(1e6 / rate)) : 40'000;
  Movie_.SetPictureSize(Clamp(rect.Width(), 1, MovieRectSideLimit),
                        Clamp(rect.Height(), 1, MovieRectSideLimit));
}

void TVitrelMoviePlayback::ReadMore(int64_t now) {
  auto wanted = [&] {
    if (Ended_) return false;
    if (Queue_.size() < PicturesAhead || Queue_.back().Time <= now) return true;
    return FramesToMicroseconds(SoundFrames_) - now < SoundAhead && Queue_.size() < PicturesAheadForSound;
  };
  while (wanted()) {
    TVitrelMoviePicture picture;
    Decoded_.clear();
    const IVitrelMovie::TRead read = Movie_.Read(picture, Decoded_);
    if (read == IVitrelMovie::TRead::End) {
      Ended_ = true;
    } else if (read == IVitrelMovie::TRead::Sound) {
      const size_t frames = Decoded_.size() / 2;
      SoundFrames_ += frames;
      EndTime_ = std::max(EndTime_, FramesToMicroseconds(SoundFrames_));
      if (Pending_.size() / 2 - PendingStart_ + frames <= PendingSoundLimit)
        Pending_.insert(Pending_.end(), Decoded_.begin(),
                        Decoded_.begin() + static_cast<ptrdiff_t>(2 * frames));
    } else {
      // Time stamps only go forward, and never leap far ahead of what came before.
      const int64_t reference = std::max(LastTime_, FramesToMicroseconds(SoundFrames_));
      picture.Time = std::clamp(picture.Time, LastTime_, reference + TimeGapLimit);
      LastTime_ = picture.Time;
      EndTime_ = std::max(EndTime_, picture.Time + PictureDuration_);
      Queue_.push_back(std::move(picture));
      // A picture that the next one has already replaced is never shown.
      while (Queue_.size() >= 2 && Queue_[1].Time <= now) Queue_.pop_front();
    }
  }
}

void TVitrelMoviePlayback::FeedSound() {
  const size_t pending = Pending_.size() / 2 - PendingStart_;
  if (pending == 0) return;
  if (Sound_)
    PendingStart_ += std::min(pending, Sound_->Queue(Pending_.data() + 2 * PendingStart_, pending));
  else
    PendingStart_ += pending;
  if (PendingStart_ * 2 == Pending_.size()) {
    Pending_.clear();
    PendingStart_ = 0;
  } else if (PendingStart_ > PendingSoundLimit / 2) {
    Pending_.erase(Pending_.begin(), Pending_.begin() + static_cast<ptrdiff_t>(2 * PendingStart_));
    PendingStart_ = 0;
  }
}

bool TVitrelMoviePlayback::Advance(int64_t now) {
  ReadMore(now);
  bool changed = false;
  while (!Queue_.empty() && Queue_.front().Time <= now) {
    Current_ = std::move(Queue_.front());
    Queue_.pop_front();
    HaveCurrent_ = changed = true;
  }
  if (changed) ++PicturesShown_;
  FeedSound();
  return changed;
}

void TVitrelMoviePlayback::Draw(TVitrelBoard& board) const {
  if (!HaveCurrent_ || Rect_.Width() <= 0 || Rect_.Height() <= 0) return;
  const int left = std::max(0, Rect_.Left), right = std::min(board.Width(), Rect_.Left + Current_.Width);
  if (left >= right) return;
  for (int y = 0; y < Current_.Height; ++y) {
    const int row = Rect_.Top + y;
    if (row < 0 || row >= board.Height()) continue;
    const uint16_t* source = Current_.Pixels.data() + static_cast<size_t>(y) * Current_.Width;
    std::copy(source + (left - Rect_.Left), source + (right - Rect_.Left), board.ScanLine(row) + left);
  }
}

bool TVitrelMoviePlayback::Finished(int64_t now) const { return Ended_ && Queue_.empty() && now >= EndTime_; }
