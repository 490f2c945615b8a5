// The common-event states: chunk table and the one-per-database-event rule.
#include "world/KyrgCommonEvent.h"

#include "data/DataBaseObj.h"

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
