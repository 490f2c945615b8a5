// The command table against the list of codes: one row for every command code, none for the lines
// that run nothing themselves.
#include "interpreter/KyrCommandTable.h"
#include "data/KyrCommandCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTable, EveryCommandCodeHasItsRowAndTheOtherNamedLinesNone) {
  const auto table = KyrCommandTable();
  ASSERT_LT(table.size(), KyrCodeNames.size());
  for (size_t i = 0; i < KyrCodeNames.size(); ++i) {
    const TKyrCodeName& entry = KyrCodeNames[i];
    const TKyrCommand* row = FindCommand(entry.Code);
    if (i < table.size()) {
      ASSERT_NE(row, nullptr) << entry.Name;
      EXPECT_EQ(row->Name, entry.Name);
      EXPECT_NE(row->Handler, nullptr) << entry.Name;
    } else {
      EXPECT_EQ(row, nullptr) << entry.Name << " runs nothing itself";
    }
  }
}

} // namespace
