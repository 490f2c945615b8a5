// One runtime state per common event of the database: its parallel interpreter.
#pragma once

#include "data/Catalog.h"
#include "world/KyrgScripter.h"

class TKyrCommonEventItem;

#include <cstdint>

class TKyrgCommonEventItem : public TCatalogItem {
public:
  explicit TKyrgCommonEventItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;

  TKyrgRegularScripter Parallel; // 1

  // The database's common event of this number; none when the database lacks it.
  const TKyrCommonEventItem* Definition() const;
};

class TKyrgCommonEvent : public TCatalogList<TKyrgCommonEventItem> {
public:
  // States 1 to the database's common event count.
  void Clear() override;
  // Creates the states the database has and the list lacks; existing ones keep theirs.
  void EnsureItems();
  TKyrgCommonEventItem& Item(int32_t id) const { return CheckedFind(id, "Invalid Common Event"); }
  // One pass of a parallel common event whose switch allows it: its interpreter starts the script
  // again when idle, then runs.
  static void RunParallel(TKyrgCommonEventItem& item);
  // Runs every state in ID order.
  void RunAllParallel() const;
  // An automatic common event whose switch allows it and whose script holds more than its end line.
  static bool AutoStartReady(const TKyrgCommonEventItem& item);
};

extern TKyrgCommonEvent* KyrgCommonEvent;
