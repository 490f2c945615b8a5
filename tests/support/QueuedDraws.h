// Fixes the draws of the random generator for a test while it lives: each draw takes the front of
// the queue (the fallback once it is empty); a draw of -1 stands for the largest value (n - 1). The
// n of every draw is kept, in order.
#pragma once

#include "base/Random.h"

#include <deque>
#include <initializer_list>

class TQueuedDraws {
public:
  explicit TQueuedDraws(int fallback = 0)
      : Fallback_(fallback), Override_([this](int n) { return Next(n); }) {}
  TQueuedDraws(std::initializer_list<int> draws, int fallback) : TQueuedDraws(fallback) { Push(draws); }
  void Push(int draw) { Queue_.push_back(draw); }
  void Push(std::initializer_list<int> draws) { Queue_.insert(Queue_.end(), draws); }
  std::deque<int> Asked;

private:
  int Next(int n) {
    Asked.push_back(n);
    int draw = Fallback_;
    if (!Queue_.empty()) {
      draw = Queue_.front();
      Queue_.pop_front();
    }
    return draw < 0 ? n - 1 : draw;
  }
  int Fallback_;
  std::deque<int> Queue_;
  TRandomOverride Override_;
};
