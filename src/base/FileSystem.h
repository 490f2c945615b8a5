// File access helpers: letter-case-blind lookup inside a folder (games are often made on
// case-insensitive file systems), whole-file reads with clear errors and a size limit per kind, and
// the writing of a file that never destroys the one it replaces.
#pragma once

#include "base/Errors.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The largest file of each kind that is read whole. Each is far above what any game holds; a file past
// its limit (a damaged or hostile one) is refused before any memory is taken for it.
inline constexpr uint64_t DataBaseFileLimit = uint64_t{256} << 20;
inline constexpr uint64_t MapTreeFileLimit = uint64_t{64} << 20;
inline constexpr uint64_t MapUnitFileLimit = uint64_t{256} << 20;
inline constexpr uint64_t SaveFileLimit = uint64_t{64} << 20;
inline constexpr uint64_t IniFileLimit = uint64_t{1} << 20; // ini and other small text settings files
inline constexpr uint64_t PictureFileLimit = uint64_t{256} << 20;
inline constexpr uint64_t MidiFileLimit = uint64_t{16} << 20;
inline constexpr uint64_t WaveFileLimit = uint64_t{512} << 20;
inline constexpr uint64_t InputScriptFileLimit = uint64_t{256} << 20;
// Movies are read piece by piece as they play, never whole.
inline constexpr uint64_t MovieFileLimit = uint64_t{4} << 30;
// Files of no kind above (the data tool's documents, test fixtures).
inline constexpr uint64_t DefaultFileLimit = uint64_t{1} << 30;

// The entry of `folder` whose name equals `name` ignoring ASCII letter case (an exact match wins).
std::optional<std::filesystem::path> FindPathNoCase(const std::filesystem::path& folder,
                                                    const std::string& name);
// Reads a whole regular file of at most `limit` bytes. Anything else is refused without blocking or
// reading: a missing path raises EZanError "File not found: <path>", a FIFO, device or folder "Not a
// regular file: <path>", a bigger file "File too large: <path>", a failed read "Cannot read file: <path>
// (<reason>)" with the system's reason ("Permission denied").
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, uint64_t limit = DefaultFileLimit);
// Why ReadWholeFile would refuse the path, in words for a warning about a file that is then left
// unread: "it does not exist", "it is a folder", "it is not a regular file", "it is larger than 1 MB";
// empty when nothing stands in the way.
std::string RegularFileProblem(const std::filesystem::path& path, uint64_t limit);
// Opens a regular file of at most `limit` bytes for reading, with the errors of ReadWholeFile; the
// caller owns the descriptor and closes it. `size` is the size when it was opened.
int OpenRegularFile(const std::filesystem::path& path, uint64_t limit, uint64_t& size);
// The first `count` bytes of a regular file (fewer when it is shorter), with the errors of ReadWholeFile.
std::vector<uint8_t> ReadFileStart(const std::filesystem::path& path, size_t count);
// Runs `load`, the reading or decoding of one file. A failure of it that does not name its file yet
// (the decoders' "Stream read error", "Zlib Error", "Invalid PNG Image") gains the file's name and goes
// on as the same exception: "Stream read error (ChipSet/World.png)". `shownName` is the file as the
// user knows it; failures that name their file already, and silent aborts, pass unchanged.
template <class TLoad> decltype(auto) NameFileOnError(const std::string& shownName, TLoad&& load) {
  try {
    return load();
  } catch (EAbort&) {
    throw;
  } catch (EZanError& error) {
    error.NameFile(shownName);
    throw;
  }
}

// ASCII-only case-insensitive comparison.
bool EqualsNoCase(const std::string& a, const std::string& b);

// Moves `from` over `to`, replacing it in one step.
using TRenameFunction =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;
void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// The name of the file written beside `path` before it replaces it.
std::filesystem::path TemporarySaveName(const std::filesystem::path& path);

// Writes the bytes beside `path` under a temporary name, forces them to the disk, then renames the
// temporary file over `path` (and forces the folder entry to the disk). The temporary file is created
// exclusively and never through a link, after a stale file or link of its name is removed (a folder
// there is left alone and the write fails); it takes the permission bits of the file it replaces.
// Whatever fails on the way, a file already at `path` stays as it was and a temporary file this call
// created is removed. Raises EZanError "Cannot create file: <temporary path>" or "Cannot write file:
// <path>" (also for a failed rename; an injected rename function's own EZanError passes through).
void WriteFileReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                        const TRenameFunction& rename = RenameReplacing);
