// Which map events' page conditions read which switches, variables, items, heroes and the timer, and
// the events whose pages are due to be chosen again because something they read has changed.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class TKyrgEvent;
class TKyrgEventItem;
class TKyrEventItem;

class TKyrgPageWatch {
public:
  // Watches the events of the list through their definitions' pages; every event is due then.
  void Build(const TKyrgEvent& events);
  // Forgets what it watched: the next refresh chooses every page.
  void Forget() {
    Built_ = false;
    AllDue_ = true;
  }
  bool Built() const { return Built_; }
  // Whether the list holds the very events and definitions the watch was built for.
  bool Fits(const TKyrgEvent& events) const;

  // A switch or variable changed: the events whose conditions read it are due.
  void SwitchChanged(int32_t id) { MarkAll(Switches_, id); }
  void VariableChanged(int32_t id) { MarkAll(Variables_, id); }
  // Something no mark follows changed (a whole store resized or replaced): every event is due.
  void MarkEverything() { AllDue_ = true; }
  // Items, heroes and the timer have many writers; their readings are compared with the last ones
  // instead, and the events of those that read differently become due.
  void CheckReadings();

  bool AllDue() const { return AllDue_; }
  // Built, nothing due and nothing read by comparison: a refresh now would choose no page.
  bool Quiet() const {
    return Built_ && !AllDue_ && Due_.empty() && Items_.empty() && Heroes_.empty() && TimerEvents_.empty();
  }
  bool AnyDue() const { return AllDue_ || !Due_.empty(); }
  // The due events' list indexes in list order; the list is emptied.
  std::vector<int32_t> TakeDue();
  // Every page was chosen again: nothing is due, and the readings are taken afresh.
  void AllRefreshed();

private:
  using TWatchers = std::unordered_map<int32_t, std::vector<int32_t>>;
  // One item or hero that conditions read: its last reading and the events reading it.
  struct TReading {
    int32_t Id = 0;
    bool Value = false;
    std::vector<int32_t> Events;
  };
  void MarkAll(const TWatchers& watchers, int32_t id);
  void Mark(int32_t index);
  static bool ReadItem(int32_t id);
  static bool ReadHero(int32_t id);
  static int32_t ReadTimer();

  TWatchers Switches_, Variables_;
  std::vector<TReading> Items_, Heroes_;
  std::vector<int32_t> TimerEvents_;
  int32_t TimerSeconds_ = 0;
  std::vector<const TKyrgEventItem*> Events_;
  std::vector<const TKyrEventItem*> Definitions_;
  std::vector<uint8_t> IsDue_;
  std::vector<int32_t> Due_;
  bool Built_ = false;
  bool AllDue_ = true;
};
