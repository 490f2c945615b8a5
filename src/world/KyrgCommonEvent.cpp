// The common-event states: chunk table and the one-per-database-event rule.
#include "world/KyrgCommonEvent.h"

#include "data/DataBaseObj.h"
#include "data/EventRecords.h"
#include "world/KyrgSystem.h"

// Holds a running script for each common event and decides when it may go on. RunAllParallel walks
// the states and passes them to RunParallel, which finds the database record by ID and checks
// switch and trigger before it touches the interpreter. Clear refills the list at once, so it
// holds a state for each record whenever the database is there.
TKyrgCommonEvent* KyrgCommonEvent = nullptr;

const TCatalogTable& TKyrgCommonEventItem::Table() const {
  using T = TKyrgCommonEventItem;
  static const TCatalogTable table("common_event_state", {
                                                             FieldRecord<&T::Parallel>(1, "parallel"),
                                                         });
  return table;
}

void TKyrgCommonEvent::Clear() {
  TCatalog::Clear();
  EnsureItems();
}

void TKyrgCommonEvent::EnsureItems() {
  if (!KyrCommonEvent) return;
  for (int32_t id = 1; id <= KyrCommonEvent->Count(); ++id) Get(id);
}

const TKyrCommonEventItem* TKyrgCommonEventItem::Definition() const {
  return KyrCommonEvent ? KyrCommonEvent->Find(ID) : nullptr;
}

namespace {
bool SwitchAllows(const TKyrCommonEventItem& record) {
  return record.SwitchCondition == 0 || (KyrgSystem && KyrgSystem->GetSwitch(record.SwitchId));
}
} // namespace

void TKyrgCommonEvent::RunParallel(TKyrgCommonEventItem& item) {
  const TKyrCommonEventItem* record = item.Definition();
  // A switch that goes off only stops the calls here and does not clear the interpreter, so a
  // script halted halfway goes on from that point when the switch is on again.
  if (!record || !SwitchAllows(*record) || record->Trigger != TKyrCommonEventItem::TriggerParallel) return;
  if (!item.Parallel.IsRunning()) item.Parallel.Start(0, record->Script);
  item.Parallel.RunParallel();
}

void TKyrgCommonEvent::RunAllParallel() const {
  for (int32_t i = 0; i < Count(); ++i) RunParallel(*Items(i));
}

bool TKyrgCommonEvent::AutoStartReady(const TKyrgCommonEventItem& item) {
  const TKyrCommonEventItem* record = item.Definition();
  if (!record || !SwitchAllows(*record)) return false;
  return record->Trigger == TKyrCommonEventItem::TriggerAuto && record->HasScript();
}
