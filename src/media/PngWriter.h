// Writes a board as an 8-bit RGB PNG file (the headless player's screenshots).
#pragma once

#include <filesystem>

class TVitrelBoard;

// Each 5- or 6-bit channel is widened to 8 bits by repeating its high bits (31 -> 255, 0 -> 0).
// Raises EZanError "Cannot write PNG file: <path>" when the file cannot be written.
void WritePng(const TVitrelBoard& board, const std::filesystem::path& path);
