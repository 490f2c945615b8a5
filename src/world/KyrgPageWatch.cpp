// The page watch of the map events: who reads what, and who is due.
#include "world/KyrgPageWatch.h"

#include "data/EventRecords.h"
#include "world/KyrgMap.h"
#include "world/KyrgPartyInfo.h"

#include <algorithm>

namespace {
// The reading of an id for an event, kept once per (id, event) pair.
void AddReader(std::vector<int32_t>& events, int32_t index) {
  // Build walks the events in rising order and finishes one before the next, so a repeated index
  // can only be the last entry. Two pages of event 4 that both read switch 7 leave {4}, not {4,
  // 4}.
  if (events.empty() || events.back() != index) events.push_back(index);
}
} // namespace

bool TKyrgPageWatch::ReadItem(int32_t id) { return KyrgPartyInfo && KyrgPartyInfo->HasItem(id); }
bool TKyrgPageWatch::ReadHero(int32_t id) { return KyrgPartyInfo && KyrgPartyInfo->HasMember(id); }
int32_t TKyrgPageWatch::ReadTimer() { return KyrgPartyInfo ? KyrgPartyInfo->TimerSeconds() : 0; }

// The addresses stored here are borrowed from the event list and the database, and Fits later
// compares them by identity. The readings start as false and are not real ones yet. AllDue_
// therefore stays set until AllRefreshed has taken them.
void TKyrgPageWatch::Build(const TKyrgEvent& events) {
  Switches_.clear();
  Variables_.clear();
  Items_.clear();
  Heroes_.clear();
  TimerEvents_.clear();
  const int32_t count = events.Count();
  Events_.assign(size_t(count), nullptr);
  Definitions_.assign(size_t(count), nullptr);
  std::unordered_map<int32_t, size_t> items, heroes;
  // Finds the entry of an id or appends it. The map holds positions because the vector may move as
  // it grows; the returned pointer is good only until the next append, so it is used at once.
  auto reading = [](std::vector<TReading>& list, std::unordered_map<int32_t, size_t>& place, int32_t id) {
    const auto [at, added] = place.try_emplace(id, list.size());
    if (added) list.push_back(TReading{id, false, {}});
    return &list[at->second];
  };
  for (int32_t i = 0; i < count; ++i) {
    const TKyrgEventItem& event = events.At(i);
    Events_[size_t(i)] = &event;
    Definitions_[size_t(i)] = event.Definition;
    // An event without a definition has nothing to watch, but its null is already recorded above,
    // so that Fits notices when it gains one.
    if (!event.Definition) continue;
    const TKyrEventPage& pages = event.Definition->Pages;
    for (int32_t p = 0; p < pages.Count(); ++p) {
      const TKyrEventPageItem* page = pages.Items(p);
      if (!page) continue;
      const TKyrEventCondition& c = page->Condition;
      if (c.Flags & TKyrEventCondition::SwitchA) AddReader(Switches_[c.SwitchAId], i);
      if (c.Flags & TKyrEventCondition::SwitchB) AddReader(Switches_[c.SwitchBId], i);
      if (c.Flags & TKyrEventCondition::Variable) AddReader(Variables_[c.VariableId], i);
      if (c.Flags & TKyrEventCondition::Item) AddReader(reading(Items_, items, c.ItemId)->Events, i);
      if (c.Flags & TKyrEventCondition::Hero) AddReader(reading(Heroes_, heroes, c.HeroId)->Events, i);
      if (c.Flags & TKyrEventCondition::Timer) AddReader(TimerEvents_, i);
    }
  }
  IsDue_.assign(size_t(count), 0);
  Due_.clear();
  Built_ = true;
  AllDue_ = true;
}

// Compares stored addresses without following them, so entries whose objects are gone do no harm
// here. The sizes are compared first, which keeps the indexing in range.
bool TKyrgPageWatch::Fits(const TKyrgEvent& events) const {
  if (!Built_ || size_t(events.Count()) != Events_.size()) return false;
  for (int32_t i = 0; i < events.Count(); ++i) {
    const TKyrgEventItem& event = events.At(i);
    if (Events_[size_t(i)] != &event || Definitions_[size_t(i)] != event.Definition) return false;
  }
  return true;
}

// The flag in IsDue_ keeps Due_ free of duplicates, however many readings of one event change. The
// index must come from the last Build, which sized the flags.
void TKyrgPageWatch::Mark(int32_t index) {
  uint8_t& due = IsDue_[size_t(index)];
  if (due) return;
  due = 1;
  Due_.push_back(index);
}

void TKyrgPageWatch::MarkAll(const TWatchers& watchers, int32_t id) {
  // While every event is due, single marks are dropped: the full refresh covers them.
  if (!Built_ || AllDue_ || watchers.empty()) return;
  const auto found = watchers.find(id);
  if (found == watchers.end()) return;
  for (int32_t index : found->second) Mark(index);
}

void TKyrgPageWatch::CheckReadings() {
  if (!Built_ || AllDue_ || (Items_.empty() && Heroes_.empty() && TimerEvents_.empty())) return;
  for (auto* list : {&Items_, &Heroes_})
    for (TReading& r : *list) {
      const bool now = list == &Items_ ? ReadItem(r.Id) : ReadHero(r.Id);
      if (now == r.Value) continue;
      // The new value is stored along with the marking, so one change marks its events once. A
      // value that changes and returns between two calls goes unnoticed.
      r.Value = now;
      for (int32_t index : r.Events) Mark(index);
    }
  if (!TimerEvents_.empty()) {
    const int32_t now = ReadTimer();
    if (now != TimerSeconds_) {
      TimerSeconds_ = now;
      // Marks on a change of seconds without looking at the limits in the conditions: going from
      // 10 to 9 makes all timer events due, even one waiting for 5.
      for (int32_t index : TimerEvents_) Mark(index);
    }
  }
}

// The list is swapped out and its flags are lowered before the caller sees it, so an event marked
// again during the caller's work lands in the next batch. AllDue_ is left alone; AllRefreshed
// lowers it.
std::vector<int32_t> TKyrgPageWatch::TakeDue() {
  std::vector<int32_t> due;
  due.swap(Due_);
  for (int32_t index : due) IsDue_[size_t(index)] = 0;
  // The pages are chosen in list order, as a refresh of all events does (a page taken may draw
  // random numbers).
  std::sort(due.begin(), due.end());
  return due;
}

void TKyrgPageWatch::AllRefreshed() {
  for (int32_t index : Due_) IsDue_[size_t(index)] = 0;
  Due_.clear();
  // Without a built watch AllDue_ stays set, because later changes could not be traced to events.
  if (!Built_) return;
  AllDue_ = false;
  for (TReading& r : Items_) r.Value = ReadItem(r.Id);
  for (TReading& r : Heroes_) r.Value = ReadHero(r.Id);
  TimerSeconds_ = ReadTimer();
}
