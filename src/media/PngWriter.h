// Writes a board as an 8-bit RGB PNG file (the headless player's screenshots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class TVitrelBoard;

// Each 5- or 6-bit channel is widened to 8 bits by repeating its high bits (31 -> 255, 0 -> 0).
// Raises EZanError "Cannot write PNG file: <path>" when the file cannot be written.
// The same PNG file in memory; raises EZanError when the picture is empty.
std::vector<uint8_t> EncodePng(const TVitrelBoard& board);
void WritePng(const TVitrelBoard& board, const std::filesystem::path& path);
