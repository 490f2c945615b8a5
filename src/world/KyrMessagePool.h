// The message pool: text lines waiting for the message window, first in first out. The level-up code
// and the battle fill it; the interpreter and the battle scene show it page by page.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class TKyrMessagePool {
public:
  int32_t Count() const { return static_cast<int32_t>(Lines_.size()); }
  void Clear() { Lines_.clear(); }
  // Appends a line (an empty line ends a page).
  void Push(std::string text) { Lines_.push_back(std::move(text)); }
  // Removes and returns the first line; an empty pool gives an empty text.
  std::string Pop();
  // The line at a position from the front, without taking it; empty outside.
  const std::string& Peek(int32_t index) const;

private:
  std::deque<std::string> Lines_;
};

extern TKyrMessagePool* KyrMessagePool;
