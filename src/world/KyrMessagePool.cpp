// The message pool.
#include "world/KyrMessagePool.h"

// Keeps text lines in a queue read from the front; reads past the end give an empty text.
TKyrMessagePool* KyrMessagePool = nullptr;

std::string TKyrMessagePool::Pop() {
  if (Lines_.empty()) return std::string();
  std::string text = std::move(Lines_.front());
  Lines_.pop_front();
  return text;
}

const std::string& TKyrMessagePool::Peek(int32_t index) const {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  if (index < 0 || index >= Count()) return empty;
  return Lines_[static_cast<size_t>(index)];
}
