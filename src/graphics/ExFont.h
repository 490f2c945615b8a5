// The built-in glyph picture "EXFONT": 52 glyphs of 12 by 12 written in text as "$" and a letter.
#pragma once

#include <string_view>

class TVitrelSheet;

inline constexpr std::string_view ExFontResourceName = "EXFONT";

// Loads the picture built into the executable into the sheet (it takes the picture's size, 156 by
// 48: four rows of thirteen glyphs, "A"-"M", "N"-"Z", "a"-"m", "n"-"z"). Raises EZanError
// "Resource EXFONT not found" when the program carries no such picture.
void LoadExFont(TVitrelSheet& sheet);

// The top-left corner of a letter's glyph in the picture; false for anything but A-Z and a-z.
bool ExFontGlyphOrigin(char letter, int& x, int& y);
