// The game's data files as JSON documents: dump and build by file kind, and the check of a game folder.
#pragma once

#include "RecordJson.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One kind of data file, told apart by its signature. Further kinds (save files) are added to the
// table in DataFiles.cpp with their own dump and build.
struct TDataFileKind {
  const char* Format;    // the "format" value of its JSON document
  const char* Signature; // the signature at the head of the file
  // The code page of the texts, or none to tell it from the file's own texts.
  TJson (*Dump)(const std::vector<uint8_t>& bytes, std::optional<int> codePage);
  std::vector<uint8_t> (*Build)(const TJson& document, std::optional<int> codePage);
};

const std::vector<TDataFileKind>& DataFileKinds();

// The file's signature string, or empty when the head of the file holds none.
std::string DataFileSignature(const std::vector<uint8_t>& bytes);
// The JSON document of a database, map tree or map unit file, its texts read in the code page given,
// or, with none, in the one its texts clearly read in (else 932). A code page other than 932 is
// named in the document's "encoding". Raises EZanError for an unknown kind and the loader's message
// for a damaged file.
TJson DumpDataFile(const std::vector<uint8_t>& bytes, std::optional<int> codePage = 932);
// The file bytes of a JSON document, its texts written in the code page given, else in the
// document's "encoding", else in 932; the result is read back by the player's own loader before it
// is returned, so a document that builds is a file that loads.
std::vector<uint8_t> BuildDataFile(const TJson& document, std::optional<int> codePage = std::nullopt);
// The code page the document names in "encoding", if any (raises EZanError for an unknown one).
std::optional<int> DocumentCodePage(const TJson& document);

// One failure found by CheckGameFolder: the file (relative to the game folder) and the message.
struct TCheckFailure {
  std::string File;
  std::string Message;
};

struct TCheckResult {
  std::vector<std::string> CheckedFiles;
  std::vector<TCheckFailure> Failures;
  // Values that load but cannot mean what they say (a count beyond its list); the player bounds them.
  std::vector<TCheckFailure> Warnings;
};

// Loads the database, the map tree and every map unit the tree names, as the player would, and
// collects every failure and every warning of the loaded files. A start position without a map is a failure
// too, since a new game could not begin.
TCheckResult CheckGameFolder(const std::filesystem::path& folder);
