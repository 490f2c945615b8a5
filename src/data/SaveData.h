// The save file's container format (signature and numbered sections), slot file names, and the
// writing of a file that never destroys the one it replaces.
#pragma once

#include "data/Catalog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* SaveDataSignature = "KyrSaveData";
inline constexpr int32_t SaveSlotCount = 15;
inline constexpr int32_t FirstSaveSection = 100; // the header
inline constexpr int32_t LastSaveSection = 114;

// "Save%.2d.ksd": slot 1 is Save01.ksd, slot 15 Save15.ksd.
std::string SaveFileName(int32_t slot);

// One section of a save file: its ID and its bytes inside the file image.
struct TSaveSection {
  int32_t Id = 0;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};

// Appends the signature.
void WriteSaveSignature(TCatalogWriter& out);
// Appends a section: ID, byte length, bytes.
void WriteSaveSection(TCatalogWriter& out, int32_t id, const std::vector<uint8_t>& payload);
// Checks the signature and hands every section to `handler`, in file order, until the data ends or
// the handler returns false. A bad signature, a negative length or a section running past the end
// raises "Stream read error".
void ForEachSaveSection(const uint8_t* data, size_t size,
                        const std::function<bool(const TSaveSection&)>& handler);

// Moves `from` over `to`, replacing it in one step.
using TRenameFunction =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;
void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// The name of the file a save is written to before it replaces `path`.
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
