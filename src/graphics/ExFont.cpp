// Loading of the built-in glyph picture and the position of each letter's glyph in it.
#include "graphics/ExFont.h"

#include "base/Errors.h"
#include "base/Resources.h"
#include "media/VitrelSheet.h"

#include <string>

// Copies the built-in picture into a caller's sheet and, separately, computes glyph corners by
// arithmetic alone, so a lookup works before any load.
void LoadExFont(TVitrelSheet& sheet) {
  const auto bytes = FindBuiltinResource(ExFontResourceName);
  if (!bytes) throw EZanError("Resource " + std::string(ExFontResourceName) + " not found");
  // On just for this load, so that the sheet takes the picture's size.
  sheet.AutoSize = true;
  sheet.LoadFromMemory(bytes->data(), bytes->size(), TPoint{}, true);
  sheet.AutoSize = false;
}

bool ExFontGlyphOrigin(char letter, int& x, int& y) {
  constexpr int size = 12;
  if (letter >= 'A' && letter <= 'Z') {
    const int n = letter - 'A';
    x = (n % 13) * size;
    y = (n / 13) * size;
    return true;
  }
  if (letter >= 'a' && letter <= 'z') {
    const int n = letter - 'a';
    x = (n % 13) * size;
    // Lower case starts two rows down: "p" has n = 15, giving x = 24, y = 36.
    y = (2 + n / 13) * size;
    return true;
  }
  return false;
}
