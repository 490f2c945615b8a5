// The character sprite cache: the character sheets the current map needs, kept across map loads
// within a bound, and the drawing of one sprite frame.
#pragma once

#include "media/VitrelSheet.h"

#include <memory>
#include <string>
#include <vector>

// The character sprite sheets of the loaded map unit, which owns the one instance (through its map
// graphics). A sheet is 288 by 256 and holds eight characters of 72 by 128: three walking patterns
// (columns of 24) in four directions (rows of 32: up, right, down, left).
class TKyrCharSetGraphic {
public:
  static constexpr int SheetWidth = 288, SheetHeight = 256;
  static constexpr int FrameWidth = 24, FrameHeight = 32;
  // Purge keeps every sheet while fewer than this many names are cached.
  static constexpr int KeptSheets = 20;

  TKyrCharSetGraphic() = default;
  TKyrCharSetGraphic(const TKyrCharSetGraphic&) = delete;
  TKyrCharSetGraphic& operator=(const TKyrCharSetGraphic&) = delete;

  // Marks the sheet of that name as in use and returns its index, loading it from "CharSet" first
  // when it is not cached (raising the picture loader's error; nothing is cached then).
  int Acquire(const std::string& name);
  // The index of a cached name (exact comparison), or -1.
  int IndexOf(const std::string& name) const;
  // The cached sheet; callers set its flash and tone before drawing. Raises for an index not cached.
  TVitrelSheet& Sheet(int index);
  int Count() const { return static_cast<int>(Names_.size()); }
  const std::vector<std::string>& Names() const { return Names_; }
  bool Marked(int index) const { return Marks_.at(static_cast<size_t>(index)); }

  // Unmarks every cached sheet.
  void ClearMarks();
  // Drops unmarked sheets from the front while 20 or more names are cached; stops at the first
  // unmarked one below that. The last entry is never dropped.
  void Purge();
  // Drops every sheet and resets Transparent, TranslucencyLevel and Grayscale.
  void Clear();

  // Draws frame (character 0-7, direction 0-3, pattern 0-3, pattern 3 showing as 1) of a cached
  // sheet with its bottom centre at (x, y). Bush modes: 0 whole frame, 1 the bottom 11 rows at half
  // opacity, 2 the bottom 16 rows, 3 all at half opacity; other modes, unknown indexes and frames
  // outside the layout draw nothing.
  void Draw(TVitrelBoard& board, int x, int y, int sheetIndex, int character, int direction, int pattern,
            int bushMode);

  bool Transparent = false;  // copied into the sheet at every draw
  int TranslucencyLevel = 0; // 0 opaque; each step removes 30 of 255 opacity
  bool Grayscale = false;    // draws without colour

private:
  std::vector<std::string> Names_;
  std::vector<std::unique_ptr<TVitrelSheet>> Sheets_;
  std::vector<bool> Marks_;
};
