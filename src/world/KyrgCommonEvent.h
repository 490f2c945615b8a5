// One runtime state per common event of the database: its parallel interpreter.
#pragma once

#include "data/Catalog.h"
#include "world/KyrgScripter.h"

#include <cstdint>

class TKyrgCommonEventItem : public TCatalogItem {
public:
  explicit TKyrgCommonEventItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;

  TKyrgRegularScripter Parallel; // 1
};

class TKyrgCommonEvent : public TCatalogList<TKyrgCommonEventItem> {
public:
  // States 1 to the database's common event count.
  void Clear() override;
  // Creates the states the database has and the list lacks; existing ones keep theirs.
  void EnsureItems();
  TKyrgCommonEventItem& Item(int32_t id) const { return CheckedFind(id, "Invalid Common Event"); }
};

extern TKyrgCommonEvent* KyrgCommonEvent;
