// Any chunk record or list as JSON and back, driven only by the records' chunk tables.
#pragma once

#include "base/CodePage.h"
#include "data/Catalog.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using TJson = nlohmann::ordered_json;

// A record as a JSON object of its fields by name. Only fields whose written chunk differs from the one
// `fresh` (a record of the same class in its cleared state) would write appear, so defaults stay out.
// Texts are UTF-8 (read in the given code page) with raw-byte escapes; chunks the table does not know appear
// under "unknown" as hex. Event scripts and move routes appear decoded (their "script" and "commands"
// fields), their byte length fields not at all. The record's encoded forms must be current (written once
// since loading).
TJson RecordToJson(TCatalogBaseItem& record, TCatalogBaseItem& fresh,
                   const TCodePage& codePage = TCodePage::Get(TCodePage::Default));
// A list as a JSON array of objects, each with its "id" first.
TJson ListToJson(TCatalog& list, const TCodePage& codePage = TCodePage::Get(TCodePage::Default));

// Writes the record encoding of a JSON object for records of the class of `proto`, a record in its
// cleared state. A field left out is written as the writer writes it for `proto` (lists, records and
// fixed-size fields always, other fields when they differ from the writer's default), so it loads as
// its cleared value. `proto` is written once to learn that: a record that counts its saves must
// have the counting turned off. Raises EZanError naming the JSON path of any bad value
// ("maps[2].area: expected 4 values").
void EncodeRecordJson(const TJson& json, TCatalogBaseItem& proto, TCatalogWriter& out,
                      const std::string& path,
                      const TCodePage& codePage = TCodePage::Get(TCodePage::Default));
// Writes the list encoding of a JSON array for lists of the class of `proto`.
void EncodeListJson(const TJson& json, const TCatalog& proto, TCatalogWriter& out, const std::string& path,
                    const TCodePage& codePage = TCodePage::Get(TCodePage::Default));

std::string BytesToHex(const std::vector<uint8_t>& bytes);
// Raises EZanError "<path>: bad hex text" for anything but pairs of hex digits.
std::vector<uint8_t> HexToBytes(const std::string& hex, const std::string& path);
// An integer of the JSON value, in the given range; raises EZanError naming the path otherwise.
int64_t JsonInteger(const TJson& value, int64_t low, int64_t high, const std::string& path);

// JSON text with objects indented and short arrays of numbers kept on few lines.
std::string PrintJson(const TJson& json);
