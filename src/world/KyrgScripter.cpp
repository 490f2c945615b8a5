// Chunk tables of frames and interpreters, and the encoding of their packed fields.
#include "world/KyrgScripter.h"

#include "world/KyrgMap.h"
#include "world/KyrgSystem.h"

#include <algorithm>

// Holds the state of running event scripts as a stack of frames and turns it into saved fields and
// back. Start clears an interpreter and pushes one frame, Push adds a nested one, and EndFrame
// takes the top one away and ends the waits. A command that needs a later answer takes a result
// slot from its frame, and the slot finds the byte again only while the frame's life token exists.
// Scripts and the key variable have a working form and an encoded form: BeforeSave refreshes the
// encoded one and AfterLoad rebuilds the working one.
TKyrgScripter* KyrgScripter = nullptr;

// ---------------------------------------------------------------------------------------------------
// Frames

namespace {
// Both blocks are left out while empty.
bool HasScriptBytes(const TCatalogBaseItem& r) {
  return !static_cast<const TKyrgScriptData&>(r).ScriptBytes.Empty();
}
bool HasBranchResults(const TCatalogBaseItem& r) {
  return !static_cast<const TKyrgScriptData&>(r).BranchResults.Empty();
}
} // namespace

const TCatalogTable& TKyrgScriptData::Table() const {
  using T = TKyrgScriptData;
  static const TCatalogTable table(
      "script_frame", {
                          FieldInt<&T::ScriptSize>(1, "script_size", 0),
                          FieldBuffer<&T::ScriptBytes>(2, "script").WriteWhen(&HasScriptBytes),
                          FieldInt<&T::LineIndex>(11, "line_index", 0),
                          FieldInt<&T::EventId>(12, "event", 0),
                          FieldFlag<&T::StartedByActionKey>(13, "started_by_action_key", 0),
                          FieldInt<&T::BranchResultsSize>(21, "branch_results_size", 0),
                          FieldBuffer<&T::BranchResults>(22, "branch_results").WriteWhen(&HasBranchResults),
                      });
  return table;
}

void TKyrgScriptData::Clear() {
  TCatalogItem::Clear();
  Script.Clear();
  // Answers awaited by the old contents must not land in the new ones.
  Life_.Renew();
}

// Clamps the level to 0..4095, so indent -3 uses byte 0 and indent 5000 uses byte 4095. The
// returned reference points into the vector and dangles once a deeper level makes it grow, so use
// it at once and don't keep it.
uint8_t& TKyrgScriptData::BlockByte(int32_t indent) {
  const size_t level = static_cast<size_t>(std::clamp(indent, 0, KyrMaxBlockDepth - 1));
  std::vector<uint8_t>& bytes = BranchResults.Bytes;
  if (bytes.size() <= level) bytes.resize(level + 1, 0);
  BranchResultsSize = static_cast<int32_t>(bytes.size());
  return bytes[level];
}

// Grows the byte array now, so the level exists before the answer comes. The slot holds only a
// weak reference to the life token: it does not keep the frame alive, and Frame_ may be followed
// only through Live.
TKyrgResultSlot TKyrgScriptData::ResultSlot(int32_t indent) {
  BlockByte(indent);
  TKyrgResultSlot slot;
  slot.Life_ = Life_.Token;
  slot.Frame_ = this;
  slot.Indent_ = indent;
  return slot;
}

// ---------------------------------------------------------------------------------------------------
// Result slots

TKyrgScriptData* TKyrgResultSlot::Live() const { return Life_.expired() ? nullptr : Frame_; }

bool TKyrgResultSlot::Deliver(uint8_t value) const {
  TKyrgScriptData* frame = Live();
  if (!frame) return false;
  frame->BlockByte(Indent_) = value;
  return true;
}

std::optional<uint8_t> TKyrgResultSlot::Read() const {
  TKyrgScriptData* frame = Live();
  if (!frame) return std::nullopt;
  return frame->BlockByte(Indent_);
}

// Compares addresses, so a frame with equal contents in another interpreter does not count.
bool TKyrgResultSlot::HeldBy(const TKyrgBaseScripter& scripter) const {
  const TKyrgScriptData* frame = Live();
  if (!frame) return false;
  for (int32_t i = 0; i < scripter.Frames.Count(); ++i)
    if (scripter.Frames.Items(i) == frame) return true;
  return false;
}

// Compares the indents as they were given, before BlockByte clamps them. An expired slot gives a
// null frame and so matches nothing.
bool TKyrgResultSlot::Reaches(const TKyrgScriptData& frame, int32_t indent) const {
  return Live() == &frame && Indent_ == indent;
}

void TKyrgScriptData::SetScript(const TKyrEventScriptList& script) {
  // Through the encoded form, exactly as a load would make it.
  Script.Decode(script.Encode());
}

void TKyrgScriptData::AfterLoad() {
  Script.Decode(ScriptBytes.Bytes);
  // The block results are addressed by indent level; the stored size only repeats the block's length.
  BranchResultsSize = static_cast<int32_t>(BranchResults.Size());
}

void TKyrgScriptData::BeforeSave() {
  // Encoding must come first, since the size on the next line is taken from the fresh bytes.
  ScriptBytes.Bytes = Script.Encode();
  ScriptSize = static_cast<int32_t>(ScriptBytes.Size());
  BranchResultsSize = static_cast<int32_t>(BranchResults.Size());
}

// ---------------------------------------------------------------------------------------------------
// Interpreters

namespace {
// Tests the number and not the bytes, because BeforeSave fills the bytes even for variable 0.
bool HasKeyVariable(const TCatalogBaseItem& record) {
  return static_cast<const TKyrgBaseScripter&>(record).KeyVariable != 0;
}
} // namespace

const TCatalogTable& TKyrgBaseScripter::Table() const {
  using T = TKyrgBaseScripter;
  static const TCatalogTable table(
      "interpreter", {
                         FieldList<&T::Frames>(1, "frames"),
                         FieldFlag<&T::WaitingForMessage>(4, "waiting_for_message", 0),
                         FieldFlag<&T::EscapeEndsEvent>(11, "escape_ends_event", 0),
                         FieldFlag<&T::WaitingForMoves>(13, "waiting_for_moves", 0),
                         FieldFlag<&T::WaitingForKey>(21, "waiting_for_key", 0),
                         FieldBuffer<&T::KeyVariableBytes>(22, "key_variable").WriteWhen(&HasKeyVariable),
                         FieldFlag<&T::KeyDirections>(23, "key_directions", 0),
                         FieldFlag<&T::KeyDecision>(24, "key_decision", 0),
                         FieldFlag<&T::KeyCancel>(25, "key_cancel", 0),
                         FieldInt<&T::WaitFrames>(31, "wait_frames", 0),
                     });
  return table;
}

void TKyrgBaseScripter::Clear() {
  TCatalogBaseItem::Clear();
  // These three members are not in the chunk table, so they are reset by hand.
  KeyVariable = 0;
  InnAnswer = {};
  InnPrice = 0;
}

void TKyrgBaseScripter::Start(int32_t eventId, const TKyrEventScriptList& script) {
  Clear();
  Push(script, eventId);
}

TKyrgScriptData& TKyrgBaseScripter::Push(const TKyrEventScriptList& script, int32_t eventId) {
  TKyrgScriptData& frame = Frames.Push();
  frame.SetScript(script);
  frame.EventId = eventId;
  return frame;
}

void TKyrgBaseScripter::AfterLoad() {
  const TByteBuffer& b = KeyVariableBytes;
  // Only a block of exactly four bytes is read as a full number; other sizes give their first
  // byte.
  if (b.Size() == 4)
    KeyVariable = b.I32(0);
  else
    KeyVariable = b.U8(0);
}

void TKyrgBaseScripter::BeforeSave() {
  KeyVariableBytes.Clear();
  // Variable 255 still fits one byte, while 256 and negative numbers take four.
  if (KeyVariable >= 0 && KeyVariable <= 255)
    KeyVariableBytes.SetU8(0, static_cast<uint8_t>(KeyVariable));
  else
    KeyVariableBytes.SetI32(0, KeyVariable);
}

void TKyrgBaseScripter::EndFrame() {
  // Only the last frame hands the event back; ending a nested frame leaves the event running. This
  // must happen before the Pop, as the event number is read from the frame.
  if (Frames.Count() == 1 && TopFrame().EventId != 0 && KyrgMap) {
    // The event may have gone with a transfer; then there is nothing to hand back.
    if (TKyrgEventItem* event = KyrgMap->Events.Find(TopFrame().EventId)) {
      if (event->AnimationType != 5) event->UpdateFacing();
      event->ScriptRunning = 0;
    }
    if (KyrgSystem) {
      // With the name emptied first, LoadFace clears the face picture instead of loading one.
      KyrgSystem->FaceName.clear();
      KyrgSystem->LoadFace();
    }
  }
  // An empty stack is allowed here; the waits below are still reset.
  if (Frames.Count() > 0) Frames.Pop();
  WaitingForMessage = 0;
  WaitingForMoves = 0;
  WaitingForKey = 0;
  WaitFrames = 0;
}

// With a single frame only the line index goes back to 0: the frame, its event's running mark and
// the wait fields stay as they are. With two or more frames the base version removes the top one,
// and its hand-back for a last frame is never reached from here.
void TKyrgRegularScripter::EndFrame() {
  if (Frames.Count() < 2) {
    if (Frames.Count() == 1) TopFrame().LineIndex = 0;
    return;
  }
  TKyrgBaseScripter::EndFrame();
}
