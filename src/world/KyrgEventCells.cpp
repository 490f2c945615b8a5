// The cell index of the map events: chains of list indexes per cell, kept in list order.
#include "world/KyrgEventCells.h"

#include "world/KyrgMap.h"

namespace {
// The most cells a map's grid of chain heads covers (16 MB of heads): far more than any map holds.
constexpr uint64_t MaxGridCells = uint64_t(1) << 22;

uint64_t CellKey(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); }
} // namespace

int32_t TKyrgEventCells::Head(int32_t x, int32_t y) const {
  if (InGrid(x, y)) return Heads_[size_t(y) * size_t(Width_) + size_t(x)];
  if (Outside_.empty()) return -1;
  const auto found = Outside_.find(CellKey(x, y));
  return found == Outside_.end() ? -1 : found->second;
}

int32_t& TKyrgEventCells::HeadSlot(int32_t x, int32_t y) {
  if (InGrid(x, y)) return Heads_[size_t(y) * size_t(Width_) + size_t(x)];
  return Outside_.try_emplace(CellKey(x, y), -1).first->second;
}

void TKyrgEventCells::Link(int32_t index) {
  TEntry& entry = Entries_[size_t(index)];
  int32_t* slot = &HeadSlot(entry.X, entry.Y);
  while (*slot >= 0 && *slot < index) slot = &Entries_[size_t(*slot)].Next;
  entry.Next = *slot;
  *slot = index;
}

void TKyrgEventCells::Unlink(int32_t index) {
  TEntry& entry = Entries_[size_t(index)];
  const bool outside = !InGrid(entry.X, entry.Y);
  int32_t* slot = &HeadSlot(entry.X, entry.Y);
  int32_t* const head = slot;
  while (*slot >= 0 && *slot != index) slot = &Entries_[size_t(*slot)].Next;
  if (*slot == index) *slot = entry.Next;
  entry.Next = -1;
  // Cells off the map are rare and scattered; an emptied one is dropped so the table stays small.
  if (outside && *head < 0) Outside_.erase(CellKey(entry.X, entry.Y));
}

void TKyrgEventCells::Rebuild(const TKyrgEvent& events, int32_t width, int32_t height) {
  Width_ = width < 0 ? 0 : width;
  Height_ = height < 0 ? 0 : height;
  Dense_ = uint64_t(Width_) * uint64_t(Height_) <= MaxGridCells;
  Heads_.assign(Dense_ ? size_t(Width_) * size_t(Height_) : 0, -1);
  Outside_.clear();
  const int32_t count = events.Count();
  Entries_.assign(size_t(count), TEntry{});
  // Filed from the end of the list, each new event goes to the front of its chain, which leaves
  // every chain in list order without a walk.
  for (int32_t i = count - 1; i >= 0; --i) {
    const TKyrgEventItem& event = events.At(i);
    event.CellSlot = i;
    TEntry& entry = Entries_[size_t(i)];
    entry.Event = &event;
    entry.X = event.X;
    entry.Y = event.Y;
    int32_t& head = HeadSlot(entry.X, entry.Y);
    entry.Next = head;
    head = i;
  }
}

void TKyrgEventCells::Sync(const TKyrgEvent& events, int32_t width, int32_t height) {
  const int32_t count = events.Count();
  bool same = width == Width_ && height == Height_ && size_t(count) == Entries_.size();
  // A new event may take the memory of an erased one; only the index's own filing marks it as known.
  for (int32_t i = 0; same && i < count; ++i) {
    const TKyrgEventItem& event = events.At(i);
    same = Entries_[size_t(i)].Event == &event && event.CellSlot == i;
  }
  if (!same) {
    Rebuild(events, width, height);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const TEntry& entry = Entries_[size_t(i)];
    if (entry.X != entry.Event->X || entry.Y != entry.Event->Y) Moved(*entry.Event);
  }
}

void TKyrgEventCells::Moved(const TKyrgEventItem& event) {
  const int32_t index = event.CellSlot;
  if (index < 0 || size_t(index) >= Entries_.size() || Entries_[size_t(index)].Event != &event) return;
  TEntry& entry = Entries_[size_t(index)];
  if (entry.X == event.X && entry.Y == event.Y) return;
  Unlink(index);
  entry.X = event.X;
  entry.Y = event.Y;
  Link(index);
}

int32_t TKyrgEventCells::NextAt(int32_t x, int32_t y, int32_t after) const {
  for (int32_t i = Head(x, y); i >= 0; i = Entries_[size_t(i)].Next)
    if (i > after) return i;
  return -1;
}

bool TKyrgEventCells::Matches(const TKyrgEvent& events) const {
  const int32_t count = events.Count();
  if (size_t(count) != Entries_.size()) return false;
  for (int32_t i = 0; i < count; ++i) {
    const TKyrgEventItem& event = events.At(i);
    const TEntry& entry = Entries_[size_t(i)];
    if (entry.Event != &event || event.CellSlot != i || entry.X != event.X || entry.Y != event.Y)
      return false;
  }
  // Every chain holds the events on its cell, in list order, and each event is in exactly one chain.
  std::vector<uint8_t> seen(size_t(count), 0);
  auto checkChain = [&](int32_t head, int32_t x, int32_t y) {
    int32_t last = -1;
    for (int32_t i = head; i >= 0; i = Entries_[size_t(i)].Next) {
      if (i >= count || i <= last || seen[size_t(i)]) return false;
      const TKyrgEventItem& event = events.At(i);
      if (event.X != x || event.Y != y) return false;
      seen[size_t(i)] = 1;
      last = i;
    }
    return true;
  };
  for (int32_t y = 0; Dense_ && y < Height_; ++y)
    for (int32_t x = 0; x < Width_; ++x)
      if (!checkChain(Heads_[size_t(y) * size_t(Width_) + size_t(x)], x, y)) return false;
  for (const auto& [key, head] : Outside_)
    if (!checkChain(head, int32_t(uint32_t(key >> 32)), int32_t(uint32_t(key)))) return false;
  for (uint8_t s : seen)
    if (!s) return false;
  return true;
}
