// Generic JSON dump and encoding of chunk records, lists, event scripts and move routes.
#include "RecordJson.h"

#include "TextCodec.h"
#include "data/EventRecords.h"
#include "data/KyrCommandCodes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace {

// Being noreturn, it may end a branch of a function that has to return a value, as in HexToBytes
// and JsonInteger.
[[noreturn]] void Bad(const std::string& path, const std::string& what) {
  throw EZanError(path + ": " + what);
}

// The payload of chunk `id` as the record's writer would emit it now, or none when it writes no chunk.
std::optional<std::vector<uint8_t>> WrittenPayload(TCatalogBaseItem& record, int32_t id) {
  // Gives the payload without ID and length. No value means the chunk is left out, which differs
  // from an empty payload: that is a chunk of length 0. RecordToJson compares two of these results
  // to find changed fields.
  TCatalogVarData d;
  record.GetVarData(id, d, false);
  TCatalogWriter w;
  switch (d.Kind) {
  case vkInteger: {
    // The casts here rely on Kind naming the true type behind Data.
    int32_t value = *static_cast<int32_t*>(d.Data);
    if (value == d.DefaultInt) return std::nullopt;
    WriteVarInt(w, value);
    break;
  }
  case vkBytes:
    // Fixed-size bytes are emitted even when they hold nothing but defaults, as are buffers, lists
    // and records; only the comparison with a fresh record tells whether they changed.
    w.Write(d.Data, static_cast<size_t>(d.Size));
    break;
  case vkBuffer:
    w.Write(static_cast<TByteBuffer*>(d.Data)->Bytes);
    break;
  case vkString: {
    const auto& text = *static_cast<std::string*>(d.Data);
    // An empty string is left out only where the field says so; elsewhere it yields an empty
    // chunk.
    if (text.empty() && d.OmitEmpty) return std::nullopt;
    w.Write(text.data(), text.size());
    break;
  }
  case vkList:
    static_cast<TCatalog*>(d.Data)->SaveToStream(w);
    break;
  case vkRecord:
    static_cast<TCatalogBaseItem*>(d.Data)->SaveToStream(w);
    break;
  case vkBoolean: {
    uint8_t value = *static_cast<uint8_t*>(d.Data);
    if (value == d.DefaultByte) return std::nullopt;
    w.WriteByte(value);
    break;
  }
  case vkReal: {
    double value = *static_cast<double*>(d.Data);
    // A NaN equals nothing, itself included, so it is always written.
    if (value == d.DefaultReal) return std::nullopt;
    w.Write(d.Data, 8);
    break;
  }
  default:
    return std::nullopt;
  }
  return std::move(w.Bytes);
}

// Which of a record's fields hold an encoded script or route, found by the member they map.
struct TPackedFields {
  // Both pointers stay null for a record without packed data; no field's address equals null, so
  // the loops then treat all fields alike.
  const TCatalogField* Length = nullptr;
  const TCatalogField* Bytes = nullptr;
};

// Compares addresses inside this very record, so the match depends neither on field names nor on
// chunk IDs.
TPackedFields FindPacked(TCatalogBaseItem& record, const void* length, const void* bytes) {
  TPackedFields p;
  for (const TCatalogField& f : record.Table().Fields()) {
    void* at = f.Address(record);
    if (at == length) p.Length = &f;
    if (at == bytes) p.Bytes = &f;
  }
  return p;
}

// Other types than event pages and move routes get an empty result. A new type with packed bytes
// needs a branch here and in both RecordToJson and EncodeRecordJson.
TPackedFields PackedFieldsOf(TCatalogBaseItem& record) {
  if (auto* carrier = dynamic_cast<TKyrBaseEventPageItem*>(&record))
    return FindPacked(record, &carrier->ScriptLength, &carrier->ScriptBytes);
  if (auto* route = dynamic_cast<TKyrMoveRoute*>(&record))
    return FindPacked(record, &route->Length, &route->Bytes);
  return {};
}

// Zero indents, empty texts and empty parameter lists are left out; EncodeScript starts from a
// default line and so restores them.
TJson ScriptToJson(const TKyrEventScriptList& script, const TCodePage& cp) {
  TJson lines = TJson::array();
  for (const TKyrEventScriptLine& line : script.Lines()) {
    TJson j;
    j["code"] = line.Code;
    // The command's name is for a reader; build goes by the code alone.
    if (const std::string_view name = KyrCodeName(line.Code); !name.empty()) j["command"] = name;
    if (line.Indent) j["indent"] = line.Indent;
    if (!line.Text.empty()) j["text"] = GameTextToUtf8(line.Text, cp);
    if (!line.Params.empty()) j["params"] = line.Params;
    lines.push_back(std::move(j));
  }
  return lines;
}

// Only the fields that belong to a command's code are shown, so a value left in an unrelated field
// does not reach the document.
TJson RouteToJson(const TKyrMoveRoute& route, const TCodePage& cp) {
  TJson commands = TJson::array();
  for (const TKyrMoveRouteItem& c : route.Commands) {
    TJson j;
    j["code"] = c.Code;
    if (c.Code == TKyrMoveRoute::CodeSwitchOn || c.Code == TKyrMoveRoute::CodeSwitchOff)
      j["switch"] = c.SwitchId;
    if (c.Code == TKyrMoveRoute::CodeChangeGraphic) {
      j["graphic"] = GameTextToUtf8(c.GraphicName, cp);
      j["index"] = c.GraphicIndex;
    }
    if (c.Code == TKyrMoveRoute::CodePlaySound) {
      j["sound"] = GameTextToUtf8(c.SoundName, cp);
      j["volume"] = c.Volume;
      j["tempo"] = c.Tempo;
      j["balance"] = c.Balance;
    }
    commands.push_back(std::move(j));
  }
  return commands;
}

TJson ElementsToJson(TCatalogBaseItem& record, const TCatalogField& f) {
  // With a width of 2, six bytes become three numbers, while five become {"hex": ...}. The test
  // for width 0 comes first, as it guards the division.
  std::vector<uint8_t> bytes = f.GetBytes(record);
  // A buffer that does not hold whole elements keeps every byte as hex.
  if (f.ElementWidth == 0 || bytes.size() % f.ElementWidth != 0) return TJson{{"hex", BytesToHex(bytes)}};
  return TJson(f.GetElements(record));
}

// Turns one field into the JSON form that EncodeField reads back; a change to a form here needs
// its counterpart there.
TJson FieldToJson(TCatalogBaseItem& record, TCatalogBaseItem& fresh, const TCatalogField& f,
                  const TCodePage& cp) {
  switch (f.Kind) {
  case vkInteger:
    return f.GetInt(record);
  case vkBoolean: {
    int32_t v = f.GetInt(record);
    // A stored value other than 0 or 1 stays a number, so 2 is dumped as 2 and not flattened to
    // true.
    return v == 0 || v == 1 ? TJson(v == 1) : TJson(v);
  }
  case vkReal: {
    double v = f.GetReal(record);
    // JSON has no notation for infinity or NaN, so these keep their eight bytes as hex.
    if (std::isfinite(v)) return v;
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &v, 8);
    return TJson{{"hex", BytesToHex(bytes)}};
  }
  case vkString:
    return GameTextToUtf8(f.String(record), cp);
  case vkBytes:
    // A field of exactly one element, up to four bytes wide, is shown as a plain number instead of
    // an array of one.
    if (f.Size == f.ElementWidth && f.ElementWidth <= 4) return f.GetInt(record);
    return ElementsToJson(record, f);
  case vkBuffer:
    return ElementsToJson(record, f);
  case vkList:
    return ListToJson(f.List(record), cp);
  case vkRecord:
    // The nested record is compared with the same nested record of `fresh`, so it too shows only
    // what differs.
    return RecordToJson(f.Record(record), f.Record(fresh), cp);
  default:
    return nullptr;
  }
}

void AppendVarInt(std::vector<uint8_t>& out, int32_t value) {
  TCatalogWriter w;
  WriteVarInt(w, value);
  out.insert(out.end(), w.Bytes.begin(), w.Bytes.end());
}

// Stores the low `width` bytes, lowest first: 300 in two bytes becomes 2C 01, and -1 becomes FF
// FF. Higher bits are dropped silently, so callers check the range first.
void StoreElement(std::vector<uint8_t>& out, int64_t value, int width) {
  uint64_t v = static_cast<uint64_t>(value);
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An object is taken as hex and bypasses the element width, so it can carry a length that is no
// multiple of it.
std::vector<uint8_t> EncodeElements(const TJson& value, const TCatalogField& f, const std::string& path) {
  if (value.is_object()) return HexToBytes(value.value("hex", std::string()), path);
  if (!value.is_array()) Bad(path, "expected an array of numbers or {\"hex\": ...}");
  // A field without an element width is read as single bytes, which also keeps the shifts below
  // valid.
  int width = f.ElementWidth ? f.ElementWidth : 1;
  // The range covers signed and unsigned readings together: -128 to 255 for one byte, -32768 to
  // 65535 for two. In one byte, -1 and 255 both become FF.
  int64_t low = -(int64_t(1) << (8 * width - 1));
  int64_t high = width >= 4 ? int64_t(0xFFFFFFFF) : (int64_t(1) << (8 * width)) - 1;
  std::vector<uint8_t> bytes;
  bytes.reserve(value.size() * width);
  for (size_t i = 0; i < value.size(); ++i)
    StoreElement(bytes, JsonInteger(value[i], low, high, path + "[" + std::to_string(i) + "]"), width);
  return bytes;
}

std::string JsonText(const TJson& value, const std::string& path, const TCodePage& cp) {
  if (!value.is_string()) Bad(path, "expected a text");
  return Utf8ToGameText(value.get<std::string>(), cp);
}

// Gives the payload alone; EncodeRecordJson adds ID and length. The value is not compared with the
// default, so a field the document names gets its chunk even when it holds the default.
std::vector<uint8_t> EncodeField(const TJson& value, TCatalogBaseItem& proto, const TCatalogField& f,
                                 const std::string& path, const TCodePage& cp) {
  std::vector<uint8_t> out;
  switch (f.Kind) {
  case vkInteger:
    AppendVarInt(out, static_cast<int32_t>(JsonInteger(value, INT32_MIN, INT32_MAX, path)));
    break;
  case vkBoolean:
    out.push_back(value.is_boolean() ? uint8_t(value.get<bool>())
                                     : uint8_t(JsonInteger(value, 0, 255, path)));
    break;
  case vkReal:
    if (value.is_object()) {
      out = HexToBytes(value.value("hex", std::string()), path);
      // The loader expects a real as eight bytes, so hex of another length is refused here, where
      // the path is known.
      if (out.size() != 8) Bad(path, "expected 8 bytes");
    } else {
      if (!value.is_number()) Bad(path, "expected a number");
      double v = value.get<double>();
      out.resize(8);
      std::memcpy(out.data(), &v, 8);
    }
    break;
  case vkString: {
    std::string text = JsonText(value, path, cp);
    out.assign(text.begin(), text.end());
    break;
  }
  case vkBytes:
    // Takes the plain number that FieldToJson writes for a field of one element; an array or hex
    // object is accepted for it as well.
    if (f.Size == f.ElementWidth && !value.is_array() && !value.is_object()) {
      int width = f.ElementWidth;
      StoreElement(
          out, JsonInteger(value, -(int64_t(1) << (8 * width - 1)), (int64_t(1) << (8 * width)) - 1, path),
          width);
    } else {
      out = EncodeElements(value, f, path);
    }
    // Fixed-size fields must be filled exactly, whichever form they came in. The message counts
    // elements: a size of 8 with a width of 2 asks for 4 values. Buffers below may have any
    // length.
    if (out.size() != static_cast<size_t>(f.Size))
      Bad(path, "expected " + std::to_string(f.Size / (f.ElementWidth ? f.ElementWidth : 1)) + " values");
    break;
  case vkBuffer:
    out = EncodeElements(value, f, path);
    break;
  case vkList: {
    TCatalogWriter w;
    // The prototype's list only serves to create items; entries it may hold are not merged with
    // the document's.
    EncodeListJson(value, f.List(proto), w, path, cp);
    out = std::move(w.Bytes);
    break;
  }
  case vkRecord: {
    TCatalogWriter w;
    // Fields the document omits in the nested record come from the prototype's nested record.
    EncodeRecordJson(value, f.Record(proto), w, path, cp);
    out = std::move(w.Bytes);
    break;
  }
  default:
    Bad(path, "field of unknown kind");
  }
  return out;
}

// Rebuilds the script as objects and leaves the byte format to Encode. A key left out keeps the
// default of a new line; an unknown key is an error, so a misspelling cannot vanish.
std::vector<uint8_t> EncodeScript(const TJson& value, const std::string& path, const TCodePage& cp) {
  if (!value.is_array()) Bad(path, "expected an array of script lines");
  TKyrEventScriptList script;
  for (size_t i = 0; i < value.size(); ++i) {
    const TJson& j = value[i];
    std::string where = path + "[" + std::to_string(i) + "]";
    if (!j.is_object()) Bad(where, "expected a script line object");
    TKyrEventScriptLine line;
    for (auto& [key, v] : j.items()) {
      if (key == "code")
        line.Code = static_cast<int32_t>(JsonInteger(v, INT32_MIN, INT32_MAX, where + ".code"));
      else if (key == "command")
        continue; // the name dump writes beside the code
      else if (key == "indent")
        line.Indent = static_cast<int32_t>(JsonInteger(v, INT32_MIN, INT32_MAX, where + ".indent"));
      else if (key == "text")
        line.Text = JsonText(v, where + ".text", cp);
      else if (key == "params") {
        if (!v.is_array()) Bad(where + ".params", "expected an array of numbers");
        for (size_t p = 0; p < v.size(); ++p)
          line.Params.push_back(static_cast<int32_t>(
              JsonInteger(v[p], INT32_MIN, INT32_MAX, where + ".params[" + std::to_string(p) + "]")));
      } else
        Bad(where, "unknown field '" + key + "'");
    }
    script.Add(std::move(line));
  }
  return script.Encode();
}

// Works like EncodeScript, one command per array element. The keys are accepted in any order and
// are not matched against the command's code.
std::vector<uint8_t> EncodeRoute(const TJson& value, const std::string& path, const TCodePage& cp) {
  if (!value.is_array()) Bad(path, "expected an array of route commands");
  TKyrMoveRoute route;
  for (size_t i = 0; i < value.size(); ++i) {
    const TJson& j = value[i];
    std::string where = path + "[" + std::to_string(i) + "]";
    if (!j.is_object()) Bad(where, "expected a route command object");
    TKyrMoveRouteItem c;
    for (const auto& item : j.items()) {
      // Named references rather than a structured binding, which clang 14 cannot capture in the
      // lambda below.
      const std::string& key = item.key();
      const TJson& v = item.value();
      // Run only in the branches with a numeric key, so a text such as "graphic" never meets the
      // integer check.
      auto number = [&] {
        return static_cast<int32_t>(JsonInteger(v, INT32_MIN, INT32_MAX, where + "." + key));
      };
      if (key == "code")
        c.Code = number();
      else if (key == "switch")
        c.SwitchId = number();
      else if (key == "graphic")
        c.GraphicName = JsonText(v, where + ".graphic", cp);
      else if (key == "index")
        c.GraphicIndex = number();
      else if (key == "sound")
        c.SoundName = JsonText(v, where + ".sound", cp);
      else if (key == "volume")
        c.Volume = number();
      else if (key == "tempo")
        c.Tempo = number();
      else if (key == "balance")
        c.Balance = number();
      else
        Bad(where, "unknown field '" + key + "'");
    }
    route.Commands.push_back(std::move(c));
  }
  return route.Encode();
}

} // namespace

// Two lower-case digits per byte, high half first: 31 becomes "1f".
std::string BytesToHex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// The inverse of BytesToHex, taking upper-case digits too: "1f" is 1 * 16 + 15 = 31. An empty text
// gives no bytes; spaces and prefixes are refused.
std::vector<uint8_t> HexToBytes(const std::string& hex, const std::string& path) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Bad(path, "bad hex text");
  };
  // Tested before the loop, which reads digits in pairs and would otherwise drop the last one.
  if (hex.size() % 2) Bad(path, "bad hex text");
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
  return bytes;
}

// Both bounds are allowed values. Booleans count as 0 and 1, while a number with a fraction part,
// even 3.0, is refused rather than rounded. Callers narrow the result with a cast and rely on the
// bounds given here.
int64_t JsonInteger(const TJson& value, int64_t low, int64_t high, const std::string& path) {
  int64_t v;
  if (value.is_number_integer())
    v = value.get<int64_t>();
  else if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(INT64_MAX))
    v = static_cast<int64_t>(value.get<uint64_t>());
  else if (value.is_boolean())
    v = value.get<bool>() ? 1 : 0;
  else
    Bad(path, "expected an integer");
  if (v < low || v > high) Bad(path, "value " + std::to_string(v) + " out of range");
  return v;
}

// Shows a field only if the writer emits it and its payload differs from that of `fresh`, which
// must be a new record of the same type. What is left out here is filled in by EncodeRecordJson
// from its prototype.
TJson RecordToJson(TCatalogBaseItem& record, TCatalogBaseItem& fresh, const TCodePage& cp) {
  TJson j = TJson::object();
  TPackedFields packed = PackedFieldsOf(record);
  for (const TCatalogField& f : record.Table().Fields()) {
    // The length is not shown because EncodeRecordJson works it out from the encoded bytes.
    if (&f == packed.Length) continue;
    if (&f == packed.Bytes) {
      if (auto* carrier = dynamic_cast<TKyrBaseEventPageItem*>(&record)) {
        auto* freshCarrier = dynamic_cast<TKyrBaseEventPageItem*>(&fresh);
        // Scripts are compared line by line in decoded form, not by their bytes; routes likewise
        // by their commands.
        if (!freshCarrier || !(carrier->Script == freshCarrier->Script))
          j[f.Name] = ScriptToJson(carrier->Script, cp);
      } else if (auto* route = dynamic_cast<TKyrMoveRoute*>(&record)) {
        auto* freshRoute = dynamic_cast<TKyrMoveRoute*>(&fresh);
        if (!freshRoute || !(route->Commands == freshRoute->Commands)) j[f.Name] = RouteToJson(*route, cp);
      }
      continue;
    }
    auto mine = WrittenPayload(record, f.Id);
    if (!mine) continue;
    auto theirs = WrittenPayload(fresh, f.Id);
    // Needed for chunks that are written in any case, such as lists and fixed-size bytes: equal to
    // the fresh record's, they would only clutter the document.
    if (theirs && *theirs == *mine) continue;
    j[f.Name] = FieldToJson(record, fresh, f, cp);
  }
  if (!record.UnknownChunks.empty()) {
    TJson unknown = TJson::object();
    // Chunks without a field in the table are kept as hex under their decimal ID, so that a dump
    // and build does not lose them.
    for (const auto& [id, bytes] : record.UnknownChunks) unknown[std::to_string(id)] = BytesToHex(bytes);
    j["unknown"] = std::move(unknown);
  }
  return j;
}

TJson ListToJson(TCatalog& list, const TCodePage& cp) {
  TJson items = TJson::array();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TCatalogItem* item = list.Items(i);
    // Created with the item's own ID, the same way EncodeListJson makes its prototype, so both
    // sides agree on the defaults. An item without changes is just {"id": 5}.
    std::unique_ptr<TCatalogItem> fresh = list.CreateItem(item->ID);
    TJson j = TJson::object();
    j["id"] = item->ID;
    TJson fields = RecordToJson(*item, *fresh, cp);
    for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = std::move(it.value());
    items.push_back(std::move(j));
  }
  return items;
}

namespace {
// The chunks the writer gives a record in the state of `proto`, by ID: what a document leaves out
// is written as these, so lists, records and fixed-size fields are there even when the document
// does not name them, as in any file the writer makes.
std::map<int32_t, std::vector<uint8_t>> WrittenChunks(TCatalogBaseItem& proto) {
  const std::vector<uint8_t> bytes = proto.SaveToBytes();
  TCatalogReader reader(bytes);
  std::map<int32_t, std::vector<uint8_t>> chunks;
  // Reads back the layout EncodeRecordJson writes: ID, length and payload, ended by ID 0.
  for (int32_t id = ReadVarInt(reader); id != 0; id = ReadVarInt(reader)) {
    const int32_t length = ReadVarInt(reader);
    // Checked before the cast to size_t, which would turn a negative length into a huge
    // allocation.
    if (length < 0) throw EStreamReadError();
    std::vector<uint8_t> payload(static_cast<size_t>(length));
    reader.Read(payload.data(), payload.size());
    chunks[id] = std::move(payload);
  }
  return chunks;
}
} // namespace

// Starts from the chunks of the prototype, replaces those the document names and writes the
// result. The map yields ascending IDs whatever the order of the keys.
void EncodeRecordJson(const TJson& json, TCatalogBaseItem& proto, TCatalogWriter& out,
                      const std::string& path, const TCodePage& cp) {
  if (!json.is_object()) Bad(path, "expected an object");
  const TCatalogTable& table = proto.Table();
  TPackedFields packed = PackedFieldsOf(proto);
  std::map<int32_t, std::vector<uint8_t>> chunks = WrittenChunks(proto);
  for (auto& [key, value] : json.items()) {
    std::string where = path.empty() ? key : path + "." + key;
    if (key == "id") continue; // the list writes it
    if (key == "unknown") {
      if (!value.is_object()) Bad(where, "expected an object of chunk IDs and hex texts");
      for (auto& [idText, hex] : value.items()) {
        int32_t id = 0;
        try {
          id = std::stoi(idText);
        } catch (...) {
          Bad(where, "bad chunk ID '" + idText + "'");
        }
        // ID 0 would end the record early, and the ID of a known field would compete with that
        // field's own key, so both are refused.
        if (id < 1 || id > 999 || table.FindField(id)) Bad(where, "chunk ID " + idText + " is not free");
        if (!hex.is_string()) Bad(where + "." + idText, "expected hex text");
        chunks[id] = HexToBytes(hex.get<std::string>(), where + "." + idText);
      }
      continue;
    }
    const TCatalogField* f = table.FindField(key);
    // The length of packed data is refused like an unknown name, since a value given by hand could
    // contradict the bytes.
    if (!f || f == packed.Length) Bad(where, std::string("unknown field in ") + table.Name());
    if (f == packed.Bytes) {
      // Only event pages and move routes have packed bytes, so what is not a route must be a
      // script.
      std::vector<uint8_t> bytes = dynamic_cast<TKyrMoveRoute*>(&proto) ? EncodeRoute(value, where, cp)
                                                                        : EncodeScript(value, where, cp);
      std::vector<uint8_t> length;
      AppendVarInt(length, static_cast<int32_t>(bytes.size()));
      // Length and bytes are replaced together; the prototype's length beside new bytes would make
      // the record inconsistent.
      if (packed.Length) chunks[packed.Length->Id] = std::move(length);
      chunks[f->Id] = std::move(bytes);
      continue;
    }
    chunks[f->Id] = EncodeField(value, proto, *f, where, cp);
  }
  for (const auto& [id, payload] : chunks) {
    WriteVarInt(out, id);
    WriteVarInt(out, static_cast<int32_t>(payload.size()));
    out.Write(payload);
  }
  // The 0 closes the record. It is written even for a record without chunks, as a reader would
  // otherwise run on into the following data.
  WriteVarInt(out, 0);
}

// Writes the count, then the ID and record of each item in the document's order.
void EncodeListJson(const TJson& json, const TCatalog& proto, TCatalogWriter& out, const std::string& path,
                    const TCodePage& cp) {
  if (!json.is_array()) Bad(path, "expected an array of items");
  WriteVarInt(out, static_cast<int32_t>(json.size()));
  for (size_t i = 0; i < json.size(); ++i) {
    std::string where = path + "[" + std::to_string(i) + "]";
    const TJson& item = json[i];
    if (!item.is_object() || !item.contains("id")) Bad(where, "expected an object with an \"id\"");
    int32_t id = static_cast<int32_t>(JsonInteger(item["id"], INT32_MIN, INT32_MAX, where + ".id"));
    WriteVarInt(out, id);
    // A prototype per item gives each one the defaults of its own ID and keeps values from passing
    // between items.
    std::unique_ptr<TCatalogItem> itemProto = proto.CreateItem(id);
    EncodeRecordJson(item, *itemProto, out, where, cp);
  }
}

namespace {
bool IsScalar(const TJson& j) { return !j.is_object() && !j.is_array(); }

// A small object of scalars (a script line, a list item with few fields) fits on one line.
bool PrintsOnOneLine(const TJson& j, int indent) {
  if (!j.is_object() || j.size() > 6) return false;
  for (auto& [key, value] : j.items()) {
    // A nested object always forces several lines, and so does an array with more than eight
    // entries or with entries that are not scalars.
    if (value.is_object()) return false;
    if (value.is_array()) {
      if (value.size() > 8) return false;
      for (const TJson& e : value)
        if (!IsScalar(e)) return false;
    }
  }
  // Measures the compact form in bytes: 95 bytes fit at indent 4 but not at indent 5. The printed
  // line has spaces after colons and commas and can be somewhat longer.
  return static_cast<int>(j.dump().size()) + indent < 100;
}

// Appends the value at the current position; the caller has already written the indentation and
// the key. `indent` is that of the line the value begins on, and closing brackets return to it.
void Print(const TJson& j, std::string& out, int indent) {
  std::string pad(static_cast<size_t>(indent) + 2, ' ');
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    if (PrintsOnOneLine(j, indent)) {
      out += "{";
      size_t n = 0;
      for (auto& [key, value] : j.items()) {
        out += TJson(key).dump() + ": ";
        // Cannot break the line: PrintsOnOneLine admits only scalars and scalar arrays of at most
        // eight entries, well below the twenty that fit in one row.
        Print(value, out, indent);
        out += ++n < j.size() ? ", " : "";
      }
      out += "}";
      return;
    }
    out += "{\n";
    size_t n = 0;
    for (auto& [key, value] : j.items()) {
      out += pad;
      out += TJson(key).dump();
      out += ": ";
      Print(value, out, indent + 2);
      // JSON allows no comma after the last member, so the count decides between comma and bare
      // line end.
      out += ++n < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "}";
  } else if (j.is_array()) {
    if (j.empty()) {
      out += "[]";
      return;
    }
    bool scalars = true;
    for (const TJson& e : j) scalars = scalars && IsScalar(e);
    if (scalars && j.size() <= 20) {
      out += "[";
      for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
      out += "]";
      return;
    }
    out += "[\n";
    // Long arrays of numbers (tile layers, curves) go twenty to a line.
    for (size_t i = 0; i < j.size(); ++i) {
      if (scalars) {
        if (i % 20 == 0) out += pad;
        out += j[i].dump();
        // Forty-five numbers give rows of 20, 20 and 5. The last one ends without a comma, even
        // when it also fills its row.
        out += i + 1 < j.size() ? (i % 20 == 19 ? ",\n" : ", ") : "\n";
      } else {
        out += pad;
        Print(j[i], out, indent + 2);
        out += i + 1 < j.size() ? ",\n" : "\n";
      }
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "]";
  } else {
    out += j.dump();
  }
}
} // namespace

// The closing line feed makes the output a complete text file.
std::string PrintJson(const TJson& json) {
  std::string out;
  Print(json, out, 0);
  out += "\n";
  return out;
}
