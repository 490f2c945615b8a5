// The map events filed by the cell they stand on, so that the questions about one tile (who stands
// there, which tile event shows there) cost the few events on it instead of a walk over all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TKyrgEvent;
class TKyrgEventItem;

class TKyrgEventCells {
public:
  // Files every event of the list afresh for a map of that size.
  void Rebuild(const TKyrgEvent& events, int32_t width, int32_t height);
  // Brings the index level with the list in one pass: rebuilt when the list or the map's size is not
  // the one it was built for, else every event whose position differs from where it is filed is
  // filed again. Positions written directly (a load, a test) are caught up this way.
  void Sync(const TKyrgEvent& events, int32_t width, int32_t height);
  // Files an event again at its present position; nothing for an event the index does not hold.
  void Moved(const TKyrgEventItem& event);
  // The list index of the first event standing on the cell after list index `after` (-1 for the
  // first of all), or -1. Events are kept in list order within a cell, and every call reads the cell
  // afresh, so a caller may move events between calls.
  int32_t NextAt(int32_t x, int32_t y, int32_t after) const;
  // Whether the index was built for a list of that many events.
  bool Holds(int32_t count) const { return std::size_t(count) == Entries_.size(); }
  // Whether the index holds exactly what a walk over the list finds, for the tests.
  bool Matches(const TKyrgEvent& events) const;

private:
  struct TEntry {
    const TKyrgEventItem* Event = nullptr;
    int32_t X = 0, Y = 0; // where the event is filed
    int32_t Next = -1;    // the next event filed on the same cell, in list order
  };
  // The first entry of a cell's chain; cells off the map (a damaged save, a test) live in a table, and
  // so do all cells of a map larger than any real one (a damaged size of 2^31 - 1 tiles).
  int32_t Head(int32_t x, int32_t y) const;
  bool InGrid(int32_t x, int32_t y) const { return Dense_ && x >= 0 && y >= 0 && x < Width_ && y < Height_; }
  int32_t& HeadSlot(int32_t x, int32_t y);
  void Link(int32_t index);
  void Unlink(int32_t index);

  std::vector<TEntry> Entries_;
  std::vector<int32_t> Heads_;
  std::unordered_map<uint64_t, int32_t> Outside_;
  int32_t Width_ = -1, Height_ = -1;
  bool Dense_ = false; // the cells of the map have a grid of chain heads
};
