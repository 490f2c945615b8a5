// Battle animation frames: the flash tables with their six-frame decay, the cells and the frame sounds.
#include "graphics/AnimationGraphic.h"

#include "base/ZanMath.h"
#include "data/BattleRecords.h"
#include "env/ResourceFile.h"
#include "media/Cadenza.h"

#include <algorithm>

// Plays one battle animation record: it cuts square cells from a picture, draws them tinted and
// zoomed, and gives out flashes and sounds by frame. SetAnimation comes first, since it stores the
// record pointer, loads the picture and fills two flash tables that the drawing and lookup methods
// only read. Drawing writes its colour and opacity settings into the shared Sheet before each
// blit, so they stay there until the next call. Frame arguments count from 0 while the record's
// timings count from 1.
TKyrAnimationGraphic::TKyrAnimationGraphic() {
  Sheet.AutoSize = true;
  Sheet.Transparent = true;
}

void TKyrAnimationGraphic::SetAnimation(const TKyrAnimationItem* animation, bool withoutFlashes) {
  Animation_ = animation;
  const std::string name = animation ? animation->FileName : std::string();
  if (name != FileName_) {
    // The name is taken only once its picture has loaded, so a failed load is tried again next time.
    Sheet.LoadFromFile(FindResourceFile(name, BattleFolder, ImageExtensions), true);
    FileName_ = name;
  }
  // Emptying first matters: resize alone would keep the previous animation's entries.
  TargetFlashes_.clear();
  ScreenFlashes_.clear();
  // The ten spare entries hold the fade of a late flash: with 8 frames the size is 18, and a flash
  // timed on frame 8 fills entries 7 to 12.
  const size_t size = animation ? static_cast<size_t>(FrameCount()) + 10 : 0;
  TargetFlashes_.resize(size);
  ScreenFlashes_.resize(size);
  if (animation && !withoutFlashes) BuildFlashTables();
}

int TKyrAnimationGraphic::FrameCount() const { return Animation_ ? Animation_->Frames.Count() : 0; }

// Needs a non-null record and tables already sized. Where flashes of the same kind overlap, the
// later timing in the list replaces the entry; nothing is blended.
void TKyrAnimationGraphic::BuildFlashTables() {
  const int64_t size = static_cast<int64_t>(TargetFlashes_.size());
  const TKyrAnimationTiming& timings = Animation_->Timings;
  for (int32_t i = 0; i < timings.Count(); ++i) {
    const TKyrAnimationTimingItem& timing = *timings.Items(i);
    if (timing.Flash != afTarget && timing.Flash != afScreen) continue;
    auto& table = timing.Flash == afTarget ? TargetFlashes_ : ScreenFlashes_;
    const int64_t f = timing.Frame;
    // Entries f - 1 to f + 4 get 7/6, 6/6, ... 2/6 of the strength: the flash decays over six frames.
    for (int64_t j = f - 1; j < f - 1 + FlashFrames; ++j) {
      if (j < 0 || j >= size) continue;
      // Strength 31 on frame 1 gives 36, clamped to 31, at entry 0, then 31, 25, 20, 15 and 10 at
      // entries 1 to 5.
      const int64_t level = int64_t(timing.FlashStrength) * (f - j + 6) / 6;
      table[static_cast<size_t>(j)] = {timing.FlashRed, timing.FlashGreen, timing.FlashBlue,
                                       static_cast<int>(Clamp<int64_t>(level, 0, 31))};
    }
  }
}

void TKyrAnimationGraphic::DrawFrame(TVitrelBoard& board, int x, int y, int frame) {
  if (!Animation_ || frame < 0 || frame >= FrameCount()) return;
  const TKyrAnimationCell& cells = Animation_->Frames.Items(frame)->Cells;
  // List order is drawing order, so later cells cover earlier ones.
  for (int32_t i = 0; i < cells.Count(); ++i) {
    const TKyrAnimationCellItem& cell = *cells.Items(i);
    if (cell.Shown) DrawCell(board, x, y, frame, cell, true);
  }
}

void TKyrAnimationGraphic::DrawCell(TVitrelBoard& board, int x, int y, int frame,
                                    const TKyrAnimationCellItem& cell, bool useScreenFlash) {
  const int number = cell.Cell;
  // A cell beyond the picture shows nothing (and its rectangle could not be expressed).
  if (number < 0 || number / CellsPerRow >= Sheet.Height() / CellSize + 1) return;
  // Cell 7 is column 2, row 1, giving the rectangle from (192, 96) to (288, 192).
  const TRect source{(number % CellsPerRow) * CellSize, (number / CellsPerRow) * CellSize,
                     (number % CellsPerRow + 1) * CellSize, (number / CellsPerRow + 1) * CellSize};
  if (useScreenFlash)
    ApplyScreenFlash(Sheet, frame);
  else
    Sheet.ScreenColor.Reset();
  Sheet.ObjectColor.SetTone(cell.Red, cell.Green, cell.Blue, cell.Saturation);
  // Transparency is a percentage: 0 gives 255, 50 gives 127, and 100 or more gives 0, which skips
  // the blit.
  Sheet.Opacity = static_cast<int>(Clamp<int64_t>((100 - int64_t(cell.Transparency)) * 255 / 100, 0, 255));
  if (Sheet.Opacity <= 0) return;
  const double half = CellSize / 2;
  board.DrawZoom(double(x) + cell.X, double(y) + cell.Y, Sheet, source, half, half, cell.Zoom / 100.0);
}

void TKyrAnimationGraphic::PlayFrameSounds(int frame) const {
  if (!Animation_) return;
  const TKyrAnimationTiming& timings = Animation_->Timings;
  for (int32_t i = 0; i < timings.Count(); ++i) {
    const TKyrAnimationTimingItem& timing = *timings.Items(i);
    // Frame 0 plays the timings numbered 1; the sum is taken in 64 bits so the largest frame
    // number cannot overflow.
    if (int64_t(timing.Frame) != int64_t(frame) + 1 || timing.Sound.IsOff()) continue;
    const TKyrSound& sound = timing.Sound;
    CadenzaPlaySoundEx(FindResourceFile(sound.Name, SoundFolder, SoundExtensions), sound.Volume, sound.Tempo,
                       sound.Balance);
  }
}

// Frames just past the animation's end still lie inside the table, so a fading flash can be read
// there.
TKyrAnimationFlashEntry TKyrAnimationGraphic::TargetFlash(int frame) const {
  if (frame < 0 || static_cast<size_t>(frame) >= TargetFlashes_.size()) return {};
  return TargetFlashes_[static_cast<size_t>(frame)];
}

TKyrAnimationFlashEntry TKyrAnimationGraphic::ScreenFlash(int frame) const {
  if (frame < 0 || static_cast<size_t>(frame) >= ScreenFlashes_.size()) return {};
  return ScreenFlashes_[static_cast<size_t>(frame)];
}

void TKyrAnimationGraphic::ApplyScreenFlash(TVitrelSheet& sheet, int frame) const {
  if (frame < 0 || static_cast<size_t>(frame) >= ScreenFlashes_.size()) {
    sheet.ScreenColor.Reset();
    return;
  }
  const TKyrAnimationFlashEntry& flash = ScreenFlashes_[static_cast<size_t>(frame)];
  sheet.ScreenColor.SetFlash(flash.Red, flash.Green, flash.Blue, flash.Level);
}

int TKyrAnimationGraphic::LastTimingFrame() const {
  if (!Animation_ || Animation_->Timings.Count() == 0) return 0;
  const TKyrAnimationTiming& timings = Animation_->Timings;
  // The list is not searched for its highest frame: timings on 12 then 5 give 5, and a last timing
  // on 35 gives 20.
  return std::min<int>(timings.Items(timings.Count() - 1)->Frame, LastTimingLimit);
}
