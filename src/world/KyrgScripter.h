// Interpreter state as it is saved: execution frames with their private script copies, the frame
// stack, and the wait and key-input fields of an interpreter.
#pragma once

#include "data/Catalog.h"
#include "data/EventRecords.h"

#include <cstdint>
#include <memory>
#include <optional>

// Block results are kept per indent level up to this depth; deeper lines share the last byte, so a
// damaged indent cannot make the frame grow without bound.
constexpr int32_t KyrMaxBlockDepth = 4096;

class TKyrgScriptData;
class TKyrgBaseScripter;

// Where a window or a scene hands back the answer to the command that called it: the block result
// byte of the command's indent level in the frame that ran it. The slot never holds an address into
// the frame's bytes (they move as deeper blocks grow them); it finds the byte when the answer comes.
// Once the frame is gone (its page changed, it was erased or ended, the game was reset or loaded)
// the slot has expired and an answer goes nowhere. An empty slot is expired from the start.
class TKyrgResultSlot {
public:
  TKyrgResultSlot() = default;
  // Writes the answer into the frame; false when the frame no longer exists.
  bool Deliver(uint8_t value) const;
  // The byte as it stands now, none once the frame is gone.
  std::optional<uint8_t> Read() const;
  bool Expired() const { return Life_.expired(); }
  // The frame is one of the interpreter's own.
  bool HeldBy(const TKyrgBaseScripter& scripter) const;
  // The slot leads to this byte of this frame.
  bool Reaches(const TKyrgScriptData& frame, int32_t indent) const;

private:
  friend class TKyrgScriptData;
  TKyrgScriptData* Live() const;
  std::weak_ptr<const void> Life_;
  TKyrgScriptData* Frame_ = nullptr;
  int32_t Indent_ = 0;
};

// One execution frame (ID = position in the stack from 1). The script lines are the frame's own copy;
// their encoded form (ScriptSize, ScriptBytes) is only current while saving or loading.
class TKyrgScriptData : public TCatalogItem {
public:
  explicit TKyrgScriptData(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;
  void Clear() override;

  int32_t ScriptSize = 0;         // 1
  TByteBuffer ScriptBytes;        // 2
  TKyrEventScriptList Script;     // decoded from ScriptBytes after a load
  int32_t LineIndex = 0;          // 11: next line to run, from 0
  int32_t EventId = 0;            // 12: the map event owning the frame; 0 common and battle events
  uint8_t StartedByActionKey = 0; // 13
  int32_t BranchResultsSize = 0;  // 21
  TByteBuffer BranchResults;      // 22: one block result per indent level

  // Takes a private copy of a script, as a running frame must not see later changes to its source.
  void SetScript(const TKyrEventScriptList& script);
  // The block result byte of an indent level, the array grown to hold it (new bytes are 0).
  uint8_t& BlockByte(int32_t indent);
  // The slot through which an answer reaches that byte later, while this frame exists.
  TKyrgResultSlot ResultSlot(int32_t indent);

protected:
  void AfterLoad() override;
  void BeforeSave() override;

private:
  // Owned by this frame alone: slots see it expire when the frame goes. A copy of a frame, or a
  // frame cleared for other contents, is another frame and gets a life of its own.
  class TLife {
  public:
    TLife() = default;
    TLife(const TLife&) {}
    TLife& operator=(const TLife&) {
      Renew();
      return *this;
    }
    void Renew() { Token = std::make_shared<const int>(0); }
    std::shared_ptr<const int> Token = std::make_shared<const int>(0);
  };
  TLife Life_;
};

// The frame stack of one interpreter: frames 1..n in push order, the highest ID on top.
class TKyrgScriptDataList : public TCatalogList<TKyrgScriptData> {
public:
  // The frame at a 0-based position; "Invalid Event Name" past the end.
  TKyrgScriptData& CheckedIndex(int32_t index) const { return CheckedAt(index, "Invalid Event Name"); }
  TKyrgScriptData& Push() { return AddNew(); }
  void Pop() { Delete(Count()); }
  // Read on every line a script runs, so it goes straight to the last frame.
  TKyrgScriptData* Top() const {
    return Items_.empty() ? nullptr : static_cast<TKyrgScriptData*>(Items_.back().get());
  }
};

// An interpreter's saved state. Running scripts is the interpreter's behaviour, built on this.
class TKyrgBaseScripter : public TCatalogBaseItem {
public:
  TKyrgBaseScripter() { Clear(); }
  const TCatalogTable& Table() const override;

  TKyrgScriptDataList Frames;    // 1
  uint8_t WaitingForMessage = 0; // 4
  uint8_t EscapeEndsEvent = 0;   // 11
  uint8_t WaitingForMoves = 0;   // 13
  uint8_t WaitingForKey = 0;     // 21
  // The variable receiving a key code. Chunk 22 has always been one byte; numbers above 255 are
  // written as four bytes (older readers ignore a chunk of the wrong size), and both forms are read.
  int32_t KeyVariable = 0;
  TByteBuffer KeyVariableBytes; // the encoded form of chunk 22
  uint8_t KeyDirections = 0;    // 23
  uint8_t KeyDecision = 0;      // 24
  uint8_t KeyCancel = 0;        // 25
  int32_t WaitFrames = 0;       // 31
  // An inn this interpreter offered whose answer it has not acted on yet: where the answer is, and
  // the price of a stay. Not saved: the question it follows is not saved either.
  TKyrgResultSlot InnAnswer;
  int32_t InnPrice = 0;

  void Clear() override;
  bool IsRunning() const { return Frames.Count() > 0; }
  // Clear, then one frame with a copy of the script.
  void Start(int32_t eventId, const TKyrEventScriptList& script);
  TKyrgScriptData& Push(const TKyrEventScriptList& script, int32_t eventId);
  // The frame with the highest ID; only while one exists.
  TKyrgScriptData& TopFrame() const { return *Frames.Top(); }
  // Ends the top frame: the last frame of a map event hands the event back its facing and its
  // movement and takes the face away; then the frame goes and every wait is over.
  virtual void EndFrame();

protected:
  void AfterLoad() override;
  void BeforeSave() override;
};

// The foreground interpreter of the map (`KyrgScripter`).
class TKyrgScripter : public TKyrgBaseScripter {};

// The interpreter of a parallel process, owned by a map event or a common event state.
class TKyrgRegularScripter : public TKyrgBaseScripter {
public:
  // The bottom frame is never ended: the script starts again from its first line on the next pass.
  void EndFrame() override;
  // One pass of the parallel run loop. The stepping of scripts lives with the interpreter above the
  // game state, which installs it as ParallelRunner; without it nothing runs.
  void RunParallel() {
    if (ParallelRunner) ParallelRunner(*this);
  }
  static inline void (*ParallelRunner)(TKyrgRegularScripter&) = nullptr;
};

extern TKyrgScripter* KyrgScripter;
