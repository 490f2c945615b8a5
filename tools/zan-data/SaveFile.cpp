// Save files as JSON documents: each section's bytes by its ID, and back. The file kind to add to the
// table of DataFiles.cpp is SaveFileKind().
#include "SaveFile.h"

#include "data/SaveData.h"

// Save sections are bytes; no code page applies to them.
TJson DumpSaveFile(const std::vector<uint8_t>& bytes, std::optional<int>) {
  TJson sections = TJson::object();
  ForEachSaveSection(bytes.data(), bytes.size(), [&](const TSaveSection& section) {
    std::string key = std::to_string(section.Id);
    if (sections.contains(key)) throw EZanError("section " + key + " appears twice");
    sections[key] = BytesToHex(std::vector<uint8_t>(section.Data, section.Data + section.Size));
    return true;
  });
  TJson j;
  j["format"] = "save";
  j["sections"] = std::move(sections);
  return j;
}

std::vector<uint8_t> BuildSaveFile(const TJson& document, std::optional<int>) {
  if (!document.is_object() || document.value("format", std::string()) != "save")
    throw EZanError("not a \"save\" document");
  for (auto& [key, value] : document.items())
    if (key != "format" && key != "sections" && key != "encoding")
      throw EZanError(key + ": unknown field of the document");
  TJson sections = document.value("sections", TJson::object());
  if (!sections.is_object()) throw EZanError("sections: expected an object of section IDs");
  std::map<int32_t, std::vector<uint8_t>> byId;
  for (auto& [idText, hex] : sections.items()) {
    std::string path = "sections." + idText;
    int32_t id = static_cast<int32_t>(JsonInteger(TJson::parse(idText, nullptr, false), 1, INT32_MAX, path));
    byId[id] = HexToBytes(hex.is_string() ? hex.get<std::string>() : "?", path);
  }
  TCatalogWriter out;
  WriteSaveSignature(out);
  for (const auto& [id, payload] : byId) WriteSaveSection(out, id, payload);
  // What is built must frame correctly.
  ForEachSaveSection(out.Bytes.data(), out.Bytes.size(), [](const TSaveSection&) { return true; });
  return std::move(out.Bytes);
}

TDataFileKind SaveFileKind() { return {"save", SaveDataSignature, &DumpSaveFile, &BuildSaveFile}; }
