// File access helpers: letter-case-blind lookup inside a folder (games are often made on
// case-insensitive file systems) and whole-file reads with clear errors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The entry of `folder` whose name equals `name` ignoring ASCII letter case (an exact match wins).
std::optional<std::filesystem::path> FindPathNoCase(const std::filesystem::path& folder,
                                                    const std::string& name);
// Reads a whole file; raises EZanError "File not found: <path>" or "Cannot read file: <path>".
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);
// ASCII-only case-insensitive comparison.
bool EqualsNoCase(const std::string& a, const std::string& b);
