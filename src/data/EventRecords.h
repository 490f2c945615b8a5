// Event scripts and their packed encoding, move routes, event pages and conditions, map events and
// common events.
#pragma once

#include "data/Catalog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One decoded script line: command code, nesting depth, a string and integer parameters.
struct TKyrEventScriptLine {
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Params;

  int32_t ParamCount() const { return static_cast<int32_t>(Params.size()); }
  // Parameter i, 0 at or beyond the count.
  int32_t Param(int32_t index) const {
    return index >= 0 && index < ParamCount() ? Params[static_cast<size_t>(index)] : 0;
  }
  // Ignored at or beyond the count.
  void SetParam(int32_t index, int32_t value) {
    if (index >= 0 && index < ParamCount()) Params[static_cast<size_t>(index)] = value;
  }
  // New parameters are 0.
  void ResizeParams(int32_t count) { Params.resize(static_cast<size_t>(count < 0 ? 0 : count), 0); }

  bool operator==(const TKyrEventScriptLine&) const = default;
};

// The lines of one event script. Encoded as lines up to the end of the block, each: code, indent,
// string (count and bytes), parameter count and the parameters, all varints. A decoded block is kept
// in its encoded form (checked, so it cannot fail later) until the lines are first looked at: most
// scripts of a database are never run, and their decoded lines would take many times their bytes.
class TKyrEventScriptList {
public:
  int32_t Count() const { return Packed_.empty() ? static_cast<int32_t>(Lines_.size()) : PackedCount_; }
  // The line at a 0-based index, none outside. The writable forms may change lines, so they drop
  // the tables built from them.
  const TKyrEventScriptLine* Items(int32_t index) const;
  TKyrEventScriptLine* Items(int32_t index);
  void Add(TKyrEventScriptLine line) {
    Unpack();
    DropTables();
    Lines_.push_back(std::move(line));
  }
  void Clear();
  const std::vector<TKyrEventScriptLine>& Lines() const {
    Unpack();
    return Lines_;
  }
  std::vector<TKyrEventScriptLine>& Lines() {
    Unpack();
    DropTables();
    return Lines_;
  }
  // The index of the first line with the code whose first parameter is `number` (the target of a
  // jump to a label), or -1. The table of them is built at the first look and kept while the lines
  // stay as they are.
  int32_t FirstLineWith(int32_t code, int32_t number) const;
  // The index of the first line at or after `from` whose indent is `indent` (where a skipped block
  // ends), or -1; answered from a table built at the first look when the line before `from` has that
  // indent, as it has for the command that skips its block.
  int32_t NextLineAtIndent(int32_t from, int32_t indent) const;

  // Replaces the lines by those of the block; a line cut off by the block's end raises
  // EStreamReadError and leaves the list empty.
  void Decode(const uint8_t* data, size_t size);
  void Decode(const std::vector<uint8_t>& bytes) { Decode(bytes.data(), bytes.size()); }
  std::vector<uint8_t> Encode() const;
  void Assign(const TKyrEventScriptList& source) { *this = source; }

  bool operator==(const TKyrEventScriptList& other) const;

private:
  // Decodes the kept block into Lines_ (it was checked when it was kept).
  void Unpack() const {
    if (!Packed_.empty()) UnpackNow();
  }
  void UnpackNow() const;

  mutable std::vector<TKyrEventScriptLine> Lines_;
  // The encoded lines while not yet decoded (empty once decoded), their number, and whether every
  // varint in them is in the writer's shortest form (then encoding gives the same bytes back).
  mutable std::vector<uint8_t> Packed_;
  int32_t PackedCount_ = 0;
  bool PackedCanonical_ = false;
  // The first line of each first parameter among the lines of one code; shared by copies of the
  // list (a script is copied into every interpreter frame that runs it) until one of them changes.
  struct TLineTables {
    int32_t Code = 0;
    std::vector<std::pair<int32_t, int32_t>> First; // (number, line) by number
  };
  mutable std::shared_ptr<const TLineTables> Tables_;
  // For each line, the next line of the same indent, or -1.
  mutable std::shared_ptr<const std::vector<int32_t>> NextSameIndent_;
  void DropTables() const {
    Tables_.reset();
    NextSameIndent_.reset();
  }
};

// A record that carries an event script: its byte length and bytes as chunks (each subclass names its
// own chunk IDs) and the decoded lines. The lines are decoded after reading and encoded back before
// writing. Cleared, the script is the four bytes 00 00 00 00: one end line of code 0, so every script
// ends with a code-0 line and a script of exactly one line is empty.
class TKyrBaseEventPageItem : public TCatalogItem {
public:
  explicit TKyrBaseEventPageItem(int32_t id = 0) : TCatalogItem(id) {}

  int32_t ScriptLength = 0;
  TByteBuffer ScriptBytes;
  TKyrEventScriptList Script;

  void Clear() override;
  // True when the script holds more than its end line.
  bool HasScript() const { return Script.Count() > 1; }

protected:
  // Decodes the first ScriptLength bytes of the block (never more than it holds).
  void AfterLoad() override;
  void BeforeSave() override;
};

// One decoded move-route command; fields its code does not use stay 0 or empty.
struct TKyrMoveRouteItem {
  int32_t Code = 0;
  int32_t SwitchId = 0;     // 32 switch on, 33 switch off
  std::string GraphicName;  // 34 change graphic
  int32_t GraphicIndex = 0; // 34
  std::string SoundName;    // 35 play sound
  int32_t Volume = 0;       // 35
  int32_t Tempo = 0;        // 35
  int32_t Balance = 0;      // 35

  bool operator==(const TKyrMoveRouteItem&) const = default;
};

// A move route: packed commands (chunk 11 byte length, chunk 12 bytes), whether it repeats and whether
// a command that cannot be carried out is skipped.
class TKyrMoveRoute : public TCatalogBaseItem {
public:
  static constexpr int32_t CodeSwitchOn = 32;
  static constexpr int32_t CodeSwitchOff = 33;
  static constexpr int32_t CodeChangeGraphic = 34;
  static constexpr int32_t CodePlaySound = 35;

  int32_t Length = 0;
  TByteBuffer Bytes;
  uint8_t Repeat = 0;
  uint8_t Skippable = 0;

  TKyrMoveRoute() { Clear(); }
  const TCatalogTable& Table() const override;
  void Clear() override;

  int32_t Count() const { return static_cast<int32_t>(Commands.size()); }
  // The command at a 0-based index, none outside.
  const TKyrMoveRouteItem* Items(int32_t index) const;
  // Replaces the commands by those of the first `length` bytes of the block (never more than
  // `size`); a command cut off raises EStreamReadError and leaves the route empty.
  void SetFromBytes(const uint8_t* data, size_t size, int32_t length);
  std::vector<uint8_t> Encode() const;
  // The same number of commands with the same codes in the same order (parameters not compared).
  bool SameAs(const TKyrMoveRoute& other) const;

  std::vector<TKyrMoveRouteItem> Commands;

protected:
  void AfterLoad() override;
  void BeforeSave() override;
};

// The start conditions of a map event page.
class TKyrEventCondition : public TCatalogBaseItem {
public:
  // Bits of Flags.
  static constexpr uint8_t SwitchA = 1;
  static constexpr uint8_t SwitchB = 2;
  static constexpr uint8_t Variable = 4;
  static constexpr uint8_t Item = 8;
  static constexpr uint8_t Hero = 16;
  static constexpr uint8_t Timer = 32;

  uint8_t Flags = 0;
  int32_t SwitchAId = 0;
  int32_t SwitchBId = 0;
  int32_t VariableId = 0;
  int32_t VariableValue = 0; // the variable must be at or above it
  int32_t ItemId = 0;        // held or equipped by a party member
  int32_t HeroId = 0;        // in the party
  int32_t TimerSeconds = 0;  // the timer at or below it

  TKyrEventCondition() { Clear(); }
  const TCatalogTable& Table() const override;
};

// One page of a map event (ID = page number).
class TKyrEventPageItem : public TKyrBaseEventPageItem {
public:
  TKyrEventCondition Condition;
  std::string GraphicName; // empty: a tile or nothing
  int32_t GraphicIndex = 0;
  uint8_t Direction = 0; // 0 up, 1 right, 2 down, 3 left
  int32_t Pattern = 0;   // used when the animation type fixes the pattern
  uint8_t Translucent = 0;
  uint8_t MoveType = 0; // 0 fixed .. 6 custom route
  int32_t MoveFrequency = 0;
  uint8_t Trigger = 0; // 0 action key, 1 hero contact, 2 contact either way, 3 auto, 4 parallel
  uint8_t Layer = 0;   // 0 below, 1 same level, 2 above the hero
  uint8_t NoOverlap = 0;
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 0;
  TKyrMoveRoute Route; // the custom route

  explicit TKyrEventPageItem(int32_t id = 0) : TKyrBaseEventPageItem(id) { Clear(); }
  const TCatalogTable& Table() const override;
};

class TKyrEventPage : public TCatalogCheckedList<TKyrEventPageItem, "Invalid Event Page"> {};

// A map event (ID = event number within its map) with its pages.
class TKyrEventItem : public TCatalogItem {
public:
  int32_t X = 0;
  int32_t Y = 0;
  TKyrEventPage Pages;

  explicit TKyrEventItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;
  // Leaves exactly one default page with ID 1.
  void Clear() override;
};

class TKyrEvent : public TCatalogCheckedList<TKyrEventItem, "Invalid Event Name"> {};

// A common event of the database (ID = common event number).
class TKyrCommonEventItem : public TKyrBaseEventPageItem {
public:
  static constexpr uint8_t TriggerAuto = 3;
  static constexpr uint8_t TriggerParallel = 4;
  static constexpr uint8_t TriggerCall = 5;

  uint8_t Trigger = 0;
  uint8_t SwitchCondition = 0; // runs only while the switch below is on
  int32_t SwitchId = 0;

  explicit TKyrCommonEventItem(int32_t id = 0) : TKyrBaseEventPageItem(id) { Clear(); }
  const TCatalogTable& Table() const override;
};

class TKyrCommonEvent : public TCatalogCheckedList<TKyrCommonEventItem, "Invalid Common Event"> {};
