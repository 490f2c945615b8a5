// The scripted input of a headless run: which buttons are down in which frame.
//
// One entry per line, '#' starts a comment:
//     N  BUTTON [BUTTON ...]      the buttons are down during frame N only (one press)
//     N-M BUTTON [BUTTON ...]     held during frames N to M inclusive
// A BUTTON may also be "key:NAME", a keyboard key by its settings-file name ("key:D", "key:Return"):
// it is down as that key, which counts as whatever button the key map gives it.
//     N expect ... / N picture FILE   an expectation of the test runner; playing skips it
// Frames are numbered from 1: frame N runs from the return of the (N-1)-th frame wait to the
// N-th frame wait.
#pragma once

#include "base/Errors.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TScriptButton {
  Up,
  Down,
  Left,
  Right,
  Decide,
  Cancel,
  Shift,
  Ctrl,
  F4,
  F5,
  F9,
  F10,
  F12,
  F1,
  MouseLeft,
  MouseRight,
  Count
};

// A malformed script; the message names the line and what is wrong with it.
class EInputScriptError : public EZanError {
public:
  using EZanError::EZanError;
};

class TInputScript {
public:
  TInputScript() = default;
  // Parses the text of a script; raises EInputScriptError.
  static TInputScript Parse(std::string_view text);
  // Reads and parses a script file; raises EInputScriptError when it cannot be read.
  static TInputScript Load(const std::string& path);

  bool IsDown(TScriptButton button, uint64_t frame) const;
  // Whether the script holds the keyboard key (a "key:NAME" word) down in the frame.
  bool IsKeyDown(int virtualKey, uint64_t frame) const;
  // The keys the script names with "key:NAME", ascending.
  const std::vector<int>& Keys() const { return KeyList_; }
  // The button's name as scripts write it ("decide").
  static const char* ButtonName(TScriptButton button);
  // The last frame in which any button is down (0 for an empty script).
  uint64_t LastFrame() const;

private:
  struct TSpan {
    uint64_t First, Last;
  };
  // Sorts each button's spans and merges those that overlap or touch, so that a frame's lookup is a
  // binary search whatever the length or order of the script.
  void BuildIndex();
  // Per button: disjoint, non-adjacent spans in ascending order.
  std::array<std::vector<TSpan>, static_cast<size_t>(TScriptButton::Count)> Spans_;
  // Per keyboard key number (0 to 255) of the "key:NAME" words, the same.
  std::array<std::vector<TSpan>, 256> KeySpans_;
  std::vector<int> KeyList_;
};
