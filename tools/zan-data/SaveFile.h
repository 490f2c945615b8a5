// Save files as JSON documents for the data tool.
#pragma once

#include "DataFiles.h"

#include <vector>

// {"format": "save", "sections": {"100": "<hex>", ...}}: the sections in file order by ID.
TJson DumpSaveFile(const std::vector<uint8_t>& bytes, std::optional<int> codePage);
// The file of such a document: signature and the sections in ascending ID order.
std::vector<uint8_t> BuildSaveFile(const TJson& document, std::optional<int> codePage);
TDataFileKind SaveFileKind();
