// The named script line codes: each code's name, one row of the command table for every command code
// and none for the lines that run nothing themselves.
#include "interpreter/KyrCommandCodes.h"
#include "interpreter/KyrCommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Codes are looked up exactly: 10111 and 20714 each come one after a named code and -10110 is the
// negative of one, so a lookup by range or by absolute value would give them a name and break the
// test.
TEST(CommandCodes, ACodeGivesItsNameAndAnUnnamedCodeNone) {
  struct TCase {
    int32_t Code;
    std::string_view Name;
  };
  const TCase cases[] = {
      {0, "EndOfScript"},
      {10110, "ShowMessage"},
      {10830, "TransferToStoredPosition"},
      {12010, "ConditionalBranch"},
      {13410, "AbortBattle"},
      {20140, "ChoiceCase"},
      {20712, "DefeatCase"},
      {23310, "BattleElseCase"},
      {20110, "MessageLine"},
      {22410, "CommentLine"},
      {20141, "ChoicesEnd"},
      {20713, "BattleEnd"},
      {20722, "ShopEnd"},
      {20732, "InnEnd"},
      {22011, "BranchEnd"},
      {23311, "BattleBranchEnd"},
      {19999, ""},
      {10111, ""},
      {-10110, ""},
      {20714, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(KyrCodeName(c.Code), c.Name) << c.Code;
  EXPECT_EQ(KyrCmd::SetVariables, 10220);
  EXPECT_EQ(KyrCmd::LoopEnd, 22210);
}

TEST(CommandCodes, EveryCommandCodeHasItsRowAndTheOtherNamedLinesNone) {
  const auto table = KyrCommandTable();
  // The loop below splits the names at the table's size, so there must be more names than rows for
  // its second branch to be reached.
  ASSERT_LT(table.size(), KyrCodeNames.size());
  std::set<int32_t> codes;
  for (size_t i = 0; i < KyrCodeNames.size(); ++i) {
    const TKyrCodeName& entry = KyrCodeNames[i];
    // insert gives false in second for a code already in the set, which catches two names with one
    // number.
    EXPECT_TRUE(codes.insert(entry.Code).second) << entry.Name << " shares its code";
    const TKyrCommand* row = FindCommand(entry.Code);
    // The order of KyrCodeNames matters: the commands come first, as many as the table has rows,
    // then the lines without a handler.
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
