// Script and move-route encodings and the chunk tables of pages, conditions, events and common events.
#include "data/EventRecords.h"

#include <algorithm>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------------
// Scripts

const TKyrEventScriptLine* TKyrEventScriptList::Items(int32_t index) const {
  // The range check comes before Unpack, so a bad index gives null without building lines. The
  // pointer leads into Lines_ and is invalid after the next Clear or Decode.
  if (index < 0 || index >= Count()) return nullptr;
  Unpack();
  return &Lines_[static_cast<size_t>(index)];
}

TKyrEventScriptLine* TKyrEventScriptList::Items(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  Unpack();
  // The caller may change the line through this pointer, so the lookup tables are dropped and
  // rebuilt on the next lookup. Fetch the pointer again for edits after a lookup, or the tables go
  // stale.
  DropTables();
  return &Lines_[static_cast<size_t>(index)];
}

void TKyrEventScriptList::Clear() {
  Lines_.clear();
  Packed_.clear();
  PackedCount_ = 0;
  DropTables();
}

int32_t TKyrEventScriptList::NextLineAtIndent(int32_t from, int32_t indent) const {
  const int32_t count = Count();
  if (from < 0) from = 0;
  if (from >= count) return -1;
  Unpack();
  if (from == 0 || Lines_[size_t(from - 1)].Indent != indent) {
    for (int32_t i = from; i < count; ++i)
      if (Lines_[size_t(i)].Indent == indent) return i;
    return -1;
  }
  if (!NextSameIndent_) {
    auto next = std::make_shared<std::vector<int32_t>>(Lines_.size(), -1);
    std::unordered_map<int32_t, int32_t> later;
    // Going backwards, the map holds the nearest following line of each indent. The last line of
    // an indent keeps -1: indents 0, 1, 1, 0 give the table 3, 2, -1, -1.
    for (size_t i = Lines_.size(); i-- > 0;) {
      const auto [at, added] = later.try_emplace(Lines_[i].Indent, static_cast<int32_t>(i));
      if (!added) {
        (*next)[i] = at->second;
        at->second = static_cast<int32_t>(i);
      }
    }
    NextSameIndent_ = std::move(next);
  }
  return (*NextSameIndent_)[size_t(from - 1)];
}

int32_t TKyrEventScriptList::FirstLineWith(int32_t code, int32_t number) const {
  // The table serves one code at a time. Asking for another code rebuilds it with a pass over the
  // script and a sort, so alternating codes is costly.
  if (!Tables_ || Tables_->Code != code) {
    Unpack();
    auto tables = std::make_shared<TLineTables>();
    tables->Code = code;
    auto& first = tables->First;
    for (size_t i = 0; i < Lines_.size(); ++i)
      if (Lines_[i].Code == code) first.emplace_back(Lines_[i].Param(0), static_cast<int32_t>(i));
    // Sorted by number and then line, the first line of each number is the one kept.
    std::sort(first.begin(), first.end());
    // The pairs (5, 2), (5, 9) and (7, 4) become (5, 2) and (7, 4), because unique keeps the first
    // of equal neighbours.
    first.erase(std::unique(first.begin(), first.end(), [](auto& a, auto& b) { return a.first == b.first; }),
                first.end());
    Tables_ = std::move(tables);
  }
  const auto& first = Tables_->First;
  // INT32_MIN sorts before any line index, so the search lands on this number's pair if there is
  // one, else on a larger number or the end.
  const auto found =
      std::lower_bound(first.begin(), first.end(), std::pair<int32_t, int32_t>(number, INT32_MIN));
  return found == first.end() || found->first != number ? -1 : found->second;
}

namespace {
// Walks the lines of an encoded block without building them: raises EStreamReadError where Decode
// would, counts the lines and tells whether every varint is in the shortest form the writer uses.
class TScriptScan {
public:
  TScriptScan(const uint8_t* data, size_t size) : P_(data), End_(data + size) {}

  int32_t Lines = 0;
  bool Canonical = true;

  void Run() {
    // Each round is one script line: code, indent, text size, text, parameter count, parameters.
    // UnpackNow and Encode use the same order, so the three must change together.
    while (P_ < End_) {
      VarInt(); // code
      VarInt(); // indent
      int32_t textSize = VarInt();
      if (textSize < 0 || static_cast<size_t>(textSize) > static_cast<size_t>(End_ - P_))
        throw EStreamReadError();
      P_ += textSize;
      int32_t count = VarInt();
      // Each parameter takes at least one byte.
      if (count < 0 || static_cast<size_t>(count) > static_cast<size_t>(End_ - P_)) throw EStreamReadError();
      for (int32_t i = 0; i < count; ++i) VarInt();
      ++Lines;
    }
  }

private:
  // Seven bits per byte, highest group first, with the top bit set on all bytes but the last: 0x81
  // 0x00 gives (1 << 7) + 0 = 128.
  int32_t VarInt() {
    if (P_ >= End_) throw EStreamReadError();
    uint8_t first = *P_++;
    if (!(first & 0x80)) return first;
    uint32_t value = first & 0x7F;
    int bytes = 1;
    for (;;) {
      if (P_ >= End_) throw EStreamReadError();
      uint8_t b = *P_++;
      value = (value << 7) + (b & 0x7F);
      ++bytes;
      if (!(b & 0x80)) break;
    }
    // The writer never starts with an empty group, never writes more than five bytes, and in five
    // bytes the first carries only the top four bits.
    if (first == 0x80 || bytes > 5 || (bytes == 5 && first > 0x8F)) Canonical = false;
    return static_cast<int32_t>(value);
  }

  const uint8_t* P_;
  const uint8_t* End_;
};
} // namespace

void TKyrEventScriptList::Decode(const uint8_t* data, size_t size) {
  Clear();
  TScriptScan scan(data, size);
  // The scan throws before any bytes are stored, so damaged input leaves an empty script.
  // UnpackNow depends on this check having passed.
  scan.Run();
  if (size == 0) return;
  Packed_.assign(data, data + size);
  PackedCount_ = scan.Lines;
  PackedCanonical_ = scan.Canonical;
}

void TKyrEventScriptList::UnpackNow() const {
  TCatalogReader reader(Packed_);
  std::vector<TKyrEventScriptLine> lines;
  lines.reserve(static_cast<size_t>(PackedCount_));
  while (!reader.AtEnd()) {
    TKyrEventScriptLine& line = lines.emplace_back();
    line.Code = ReadVarInt(reader);
    line.Indent = ReadVarInt(reader);
    line.Text = ReadVarString(reader);
    // The cast holds because the scan has already rejected negative counts and counts larger than
    // the bytes left.
    line.Params.resize(static_cast<size_t>(ReadVarInt(reader)));
    for (int32_t& p : line.Params) p = ReadVarInt(reader);
  }
  // The reader works on Packed_ until the loop ends, so the bytes are released only now. An
  // exception midway leaves the packed form intact.
  Lines_ = std::move(lines);
  Packed_.clear();
  Packed_.shrink_to_fit();
}

std::vector<uint8_t> TKyrEventScriptList::Encode() const {
  // Bytes in the writer's form would come out the same, so they are returned without building
  // lines. Other forms, such as 0x80 0x05 for 5, are unpacked and written again in the shortest
  // form.
  if (!Packed_.empty() && PackedCanonical_) return Packed_;
  Unpack();
  TCatalogWriter writer;
  for (const TKyrEventScriptLine& line : Lines_) {
    WriteVarInt(writer, line.Code);
    WriteVarInt(writer, line.Indent);
    WriteVarString(writer, line.Text);
    WriteVarInt(writer, line.ParamCount());
    for (int32_t p : line.Params) WriteVarInt(writer, p);
  }
  return std::move(writer.Bytes);
}

bool TKyrEventScriptList::operator==(const TKyrEventScriptList& other) const {
  if (Count() != other.Count()) return false;
  // Blocks in the writer's form are equal exactly when their lines are.
  if (!Packed_.empty() && !other.Packed_.empty() && PackedCanonical_ && other.PackedCanonical_)
    return Packed_ == other.Packed_;
  return Lines() == other.Lines();
}

namespace {
// The part of a block that a separately stored length selects, never beyond the block.
size_t DecodedSize(int32_t length, size_t size) {
  // A stored length of 10 for a 4-byte block gives 4, and -1 gives 0, so the cast below never sees
  // a negative value.
  if (length <= 0) return 0;
  return std::min(static_cast<size_t>(length), size);
}
} // namespace

void TKyrBaseEventPageItem::Clear() {
  TCatalogItem::Clear();
  // Four zero bytes decode to one line with code 0, indent 0, empty text and no parameters, so a
  // cleared page has a script of one line, not of none.
  ScriptBytes.Bytes = {0, 0, 0, 0};
  ScriptLength = 4;
  Script.Decode(ScriptBytes.Bytes);
}

void TKyrBaseEventPageItem::AfterLoad() {
  Script.Decode(ScriptBytes.Bytes.data(), DecodedSize(ScriptLength, ScriptBytes.Size()));
}

void TKyrBaseEventPageItem::BeforeSave() {
  // Script decides what is saved, and direct edits to ScriptBytes are overwritten. The length is
  // taken afterwards because encoding can change the block's size.
  ScriptBytes.Bytes = Script.Encode();
  ScriptLength = static_cast<int32_t>(ScriptBytes.Size());
}

// ---------------------------------------------------------------------------------------------------
// Move routes

const TCatalogTable& TKyrMoveRoute::Table() const {
  using T = TKyrMoveRoute;
  // Built on the first call and shared by all routes. Commands is not a field: the file holds
  // Length and Bytes, which AfterLoad and BeforeSave translate.
  static const TCatalogTable table("move_route", {
                                                     FieldInt<&T::Length>(11, "length", 0),
                                                     FieldBuffer<&T::Bytes>(12, "commands"),
                                                     FieldFlag<&T::Repeat>(21, "repeat", 1),
                                                     FieldFlag<&T::Skippable>(22, "skippable", 0),
                                                 });
  return table;
}

void TKyrMoveRoute::Clear() {
  TCatalogBaseItem::Clear();
  Commands.clear();
}

const TKyrMoveRouteItem* TKyrMoveRoute::Items(int32_t index) const {
  return index >= 0 && index < Count() ? &Commands[static_cast<size_t>(index)] : nullptr;
}

void TKyrMoveRoute::SetFromBytes(const uint8_t* data, size_t size, int32_t length) {
  // Clearing first and filling a local list means that a block ending inside a command leaves an
  // empty route, not a partial or an old one.
  Commands.clear();
  TCatalogReader reader(data, DecodedSize(length, size));
  std::vector<TKyrMoveRouteItem> commands;
  while (!reader.AtEnd()) {
    TKyrMoveRouteItem c;
    c.Code = ReadVarInt(reader);
    // Only the listed codes carry arguments; any other code is taken as a single number. Were a
    // case missing, its arguments would be read as further commands. Encode has the same cases and
    // must change along with these.
    switch (c.Code) {
    case CodeSwitchOn:
    case CodeSwitchOff:
      c.SwitchId = ReadVarInt(reader);
      break;
    case CodeChangeGraphic:
      c.GraphicName = ReadVarString(reader);
      c.GraphicIndex = ReadVarInt(reader);
      break;
    case CodePlaySound:
      c.SoundName = ReadVarString(reader);
      c.Volume = ReadVarInt(reader);
      c.Tempo = ReadVarInt(reader);
      c.Balance = ReadVarInt(reader);
      break;
    default:
      break;
    }
    commands.push_back(std::move(c));
  }
  Commands = std::move(commands);
}

std::vector<uint8_t> TKyrMoveRoute::Encode() const {
  TCatalogWriter writer;
  for (const TKyrMoveRouteItem& c : Commands) {
    WriteVarInt(writer, c.Code);
    switch (c.Code) {
    case CodeSwitchOn:
    case CodeSwitchOff:
      WriteVarInt(writer, c.SwitchId);
      break;
    case CodeChangeGraphic:
      WriteVarString(writer, c.GraphicName);
      WriteVarInt(writer, c.GraphicIndex);
      break;
    case CodePlaySound:
      WriteVarString(writer, c.SoundName);
      WriteVarInt(writer, c.Volume);
      WriteVarInt(writer, c.Tempo);
      WriteVarInt(writer, c.Balance);
      break;
    default:
      break;
    }
  }
  return std::move(writer.Bytes);
}

bool TKyrMoveRoute::SameAs(const TKyrMoveRoute& other) const {
  // The four-iterator form makes routes of different lengths unequal. Arguments are not compared,
  // so two routes that differ only in the sound they play count as the same.
  return std::equal(Commands.begin(), Commands.end(), other.Commands.begin(), other.Commands.end(),
                    [](const TKyrMoveRouteItem& a, const TKyrMoveRouteItem& b) { return a.Code == b.Code; });
}

void TKyrMoveRoute::AfterLoad() { SetFromBytes(Bytes.Bytes.data(), Bytes.Size(), Length); }

void TKyrMoveRoute::BeforeSave() {
  Bytes.Bytes = Encode();
  Length = static_cast<int32_t>(Bytes.Size());
}

// ---------------------------------------------------------------------------------------------------
// Pages, events, common events

const TCatalogTable& TKyrEventCondition::Table() const {
  using T = TKyrEventCondition;
  // Each entry ties a member to its chunk ID, name and cleared value. The IDs are part of the file
  // format, so changing one misreads existing files.
  static const TCatalogTable table("event_condition", {
                                                          FieldBytes<&T::Flags>(1, "flags", 0),
                                                          FieldInt<&T::SwitchAId>(2, "switch_a", 1),
                                                          FieldInt<&T::SwitchBId>(3, "switch_b", 1),
                                                          FieldInt<&T::VariableId>(4, "variable", 1),
                                                          FieldInt<&T::VariableValue>(5, "variable_value", 0),
                                                          FieldInt<&T::ItemId>(6, "item", 1),
                                                          // Cleared to 1, but the writer omits 0.
                                                          FieldInt<&T::HeroId>(7, "hero", 1, 0),
                                                          FieldInt<&T::TimerSeconds>(8, "timer_seconds", 0),
                                                      });
  return table;
}

const TCatalogTable& TKyrEventPageItem::Table() const {
  using T = TKyrEventPageItem;
  // Condition and Route are nested records with tables of their own, so chunk IDs may repeat: 21
  // is the graphic name here and the repeat flag in a route. The default script length of 4 agrees
  // with the bytes set by Clear.
  static const TCatalogTable table("event_page",
                                   {
                                       FieldRecord<&T::Condition>(2, "condition"),
                                       FieldString<&T::GraphicName>(21, "graphic_name", "", true),
                                       FieldInt<&T::GraphicIndex>(22, "graphic_index", 0),
                                       FieldBytes<&T::Direction>(23, "direction", 2),
                                       FieldInt<&T::Pattern>(24, "pattern", 1),
                                       FieldBytes<&T::Translucent>(25, "translucent", 0),
                                       FieldBytes<&T::MoveType>(31, "move_type", 0),
                                       FieldInt<&T::MoveFrequency>(32, "move_frequency", 3),
                                       FieldBytes<&T::Trigger>(33, "trigger", 0),
                                       FieldBytes<&T::Layer>(34, "layer", 0),
                                       FieldBytes<&T::NoOverlap>(35, "no_overlap", 0),
                                       FieldBytes<&T::AnimationType>(36, "animation_type", 0),
                                       FieldInt<&T::MoveSpeed>(37, "move_speed", 3),
                                       FieldRecord<&T::Route>(41, "route"),
                                       FieldInt<&T::ScriptLength>(51, "script_length", 4),
                                       FieldBuffer<&T::ScriptBytes>(52, "script"),
                                   });
  return table;
}

const TCatalogTable& TKyrEventItem::Table() const {
  using T = TKyrEventItem;
  static const TCatalogTable table("event", {
                                                FieldString<&T::Name>(1, "name", "", true),
                                                FieldInt<&T::X>(2, "x", 0),
                                                FieldInt<&T::Y>(3, "y", 0),
                                                FieldList<&T::Pages>(5, "pages"),
                                            });
  return table;
}

void TKyrEventItem::Clear() {
  TCatalogItem::Clear();
  // The page is added after the base clear, so that a cleared event still has a page to work with.
  Pages.AddNew();
}

const TCatalogTable& TKyrCommonEventItem::Table() const {
  using T = TKyrCommonEventItem;
  // The script is stored under 21 and 22 here, not 51 and 52 as in a page, with the same default
  // length of 4.
  static const TCatalogTable table("common_event",
                                   {
                                       FieldString<&T::Name>(1, "name", "", true),
                                       FieldBytes<&T::Trigger>(11, "trigger", 5),
                                       FieldFlag<&T::SwitchCondition>(12, "switch_condition", 0),
                                       FieldInt<&T::SwitchId>(13, "switch", 1),
                                       FieldInt<&T::ScriptLength>(21, "script_length", 4),
                                       FieldBuffer<&T::ScriptBytes>(22, "script"),
                                   });
  return table;
}
