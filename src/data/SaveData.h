// The save file's container format (signature and numbered sections) and slot file names. Saves are
// written with WriteFileReplacing, which never destroys the file it replaces.
#pragma once

#include "base/FileSystem.h"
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
