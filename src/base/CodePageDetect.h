// Telling which code page a game's texts are written in, from the texts alone.
#pragma once

#include <string>
#include <vector>

struct TCodePageGuess {
  int Number = 932;
  // False when the texts leave no clear winner (or hold no byte beyond ASCII): Number is then the
  // default, 932.
  bool Detected = false;
};

// Scores the texts under every supported code page: invalid byte sequences and characters no game
// of that script would write count against a code page, letters of its own script (and its most
// frequent characters) for it. The best score wins when it is clearly ahead of every code page of
// another script; within the Latin pages 1252 is taken unless 1250 is clearly better.
TCodePageGuess DetectCodePage(const std::vector<std::string>& texts);
// The score of the texts under one code page (for tests and tuning).
double CodePageScore(const std::vector<std::string>& texts, int number);
