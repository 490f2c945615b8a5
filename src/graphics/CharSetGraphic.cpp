// The character sprite cache and the drawing of one sprite frame.
#include "graphics/CharSetGraphic.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "env/ResourceFile.h"

#include <algorithm>

int TKyrCharSetGraphic::Acquire(const std::string& name) {
  const int index = IndexOf(name);
  if (index >= 0) {
    Marks_[static_cast<size_t>(index)] = true;
    return index;
  }
  // Loaded before it is listed: a sheet that fails to load is not cached as an empty one, so asking
  // again reports the failure again.
  // A name that would leave the "CharSet" folder is never opened.
  if (!IsSafeResourceName(name)) throw EZanError("File not found: " + name);
  auto sheet = std::make_unique<TVitrelSheet>(SheetWidth, SheetHeight);
  sheet->LoadFromFile(FindResourceFile(name, CharSetFolder, ImageExtensions), true);
  Names_.push_back(name);
  Sheets_.push_back(std::move(sheet));
  Marks_.push_back(true);
  return Count() - 1;
}

int TKyrCharSetGraphic::IndexOf(const std::string& name) const {
  const auto it = std::find(Names_.begin(), Names_.end(), name);
  return it == Names_.end() ? -1 : static_cast<int>(it - Names_.begin());
}

TVitrelSheet& TKyrCharSetGraphic::Sheet(int index) {
  if (index < 0 || index >= Count()) throw EInternalError("a character sheet is used that is not cached");
  return *Sheets_[static_cast<size_t>(index)];
}

void TKyrCharSetGraphic::ClearMarks() { std::fill(Marks_.begin(), Marks_.end(), false); }

void TKyrCharSetGraphic::Purge() {
  size_t i = 0;
  while (i + 1 < Names_.size()) {
    if (Marks_[i]) {
      ++i;
      continue;
    }
    if (Names_.size() < static_cast<size_t>(KeptSheets)) break;
    Names_.erase(Names_.begin() + static_cast<std::ptrdiff_t>(i));
    Sheets_.erase(Sheets_.begin() + static_cast<std::ptrdiff_t>(i));
    Marks_.erase(Marks_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TKyrCharSetGraphic::Clear() {
  Names_.clear();
  Sheets_.clear();
  Marks_.clear();
  Transparent = false;
  TranslucencyLevel = 0;
  Grayscale = false;
}

void TKyrCharSetGraphic::Draw(TVitrelBoard& board, int x, int y, int sheetIndex, int character, int direction,
                              int pattern, int bushMode) {
  if (sheetIndex < 0 || sheetIndex >= Count() || bushMode < 0 || bushMode > 3) return;
  // A frame outside the sheet's layout (a damaged saved state) is not drawn from a neighbouring one.
  if (character < 0 || character > 7 || direction < 0 || direction > 3 || pattern < 0 || pattern > 3) return;
  TVitrelSheet& sheet = *Sheets_[static_cast<size_t>(sheetIndex)];
  // The walking cycle 0, 1, 2, 3 shows the columns 0, 1, 2, 1.
  const int column = pattern == 3 ? 1 : pattern;
  const int left = (character % 4) * 72 + column * FrameWidth;
  const int top = (character / 4) * 128 + direction * FrameHeight;
  sheet.Transparent = Transparent;
  sheet.ObjectColor.SetTone(100, 100, 100, Grayscale ? 0 : 100);
  const int full = Clamp(255 - 30 * TranslucencyLevel, 0, 255);
  const int half = full / 2;
  // Rows from the top drawn at full opacity; the rest of the frame is drawn at half opacity.
  static constexpr int FullRows[4] = {FrameHeight, 21, 16, 0};
  const int split = FullRows[bushMode];
  const int dx = x - FrameWidth / 2, dy = y - FrameHeight;
  if (split > 0) {
    sheet.Opacity = full;
    board.Draw(dx, dy, sheet, Bounds(left, top, FrameWidth, split));
  }
  if (split < FrameHeight) {
    sheet.Opacity = half;
    board.Draw(dx, dy + split, sheet, Bounds(left, top + split, FrameWidth, FrameHeight - split));
  }
}
