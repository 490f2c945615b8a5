// One frame of a database battle animation: its cells cut from the animation picture, placed around
// an anchor, zoomed, tinted and made translucent; the flashes each frame asks for on its target and
// on the whole screen; and the sounds timed on each frame.
#pragma once

#include "media/VitrelSheet.h"

#include <cstdint>
#include <string>
#include <vector>

class TKyrAnimationItem;
class TKyrAnimationCellItem;

// A flash colour (0 to 31 per channel) and its level (0 to 31).
struct TKyrAnimationFlashEntry {
  int Red = 0, Green = 0, Blue = 0, Level = 0;
  friend constexpr bool operator==(const TKyrAnimationFlashEntry&, const TKyrAnimationFlashEntry&) = default;
};

// The drawing side of one animation record. The owner advances the frame number; frames are counted
// from 0 here (the record numbers them from 1).
class TKyrAnimationGraphic {
public:
  static constexpr int CellSize = 96, CellsPerRow = 5;
  // A flash fades over this many frames after the one it is timed on.
  static constexpr int FlashFrames = 6;
  // The latest frame a timing may cut an animation short at.
  static constexpr int LastTimingLimit = 20;

  TKyrAnimationGraphic();

  // Remembers the record (the database keeps it), loads its picture from "Battle" (nothing when the
  // name is the one loaded; the loader's error is raised) and builds the flash tables, which stay
  // all zero when withoutFlashes is set. A null record forgets the animation.
  void SetAnimation(const TKyrAnimationItem* animation, bool withoutFlashes = false);
  const TKyrAnimationItem* Animation() const { return Animation_; }
  const std::string& FileName() const { return FileName_; }
  // The number of frames of the animation in use (0 without one).
  int FrameCount() const;

  // Every shown cell of the frame, with the frame's screen flash.
  void DrawFrame(TVitrelBoard& board, int x, int y, int frame);
  // One cell of the frame centred on (x + its offset, y + its offset).
  void DrawCell(TVitrelBoard& board, int x, int y, int frame, const TKyrAnimationCellItem& cell,
                bool useScreenFlash);
  // Plays the sound of every timing on this frame, "(OFF)" excepted.
  void PlayFrameSounds(int frame) const;

  // The table entries of a frame; zero outside the table.
  TKyrAnimationFlashEntry TargetFlash(int frame) const;
  TKyrAnimationFlashEntry ScreenFlash(int frame) const;
  // The sheet's screen colour takes the frame's screen flash; outside the table it is reset.
  void ApplyScreenFlash(TVitrelSheet& sheet, int frame) const;
  // 0 without timings, else the frame number (from 1) of the last timing in list order, at most 20.
  int LastTimingFrame() const;

  // The animation picture (index 0 is not drawn; it takes the picture's size).
  TVitrelSheet Sheet;

private:
  void BuildFlashTables();

  const TKyrAnimationItem* Animation_ = nullptr;
  std::string FileName_;
  std::vector<TKyrAnimationFlashEntry> TargetFlashes_;
  std::vector<TKyrAnimationFlashEntry> ScreenFlashes_;
};
