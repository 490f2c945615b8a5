// The named script line codes: each code's name, and no code named twice.
#include "data/KyrCommandCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

// Pins the lookup from script line codes to names and keeps the name table free of duplicates. One
// test passes sample codes through KyrCodeName, where an unnamed code gives an empty name; the
// other walks the whole KyrCodeNames table.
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

TEST(CommandCodes, NoTwoNamesShareACode) {
  std::set<int32_t> codes;
  // insert gives false in second when the code is already present, so the message names the later
  // of two entries.
  for (const TKyrCodeName& entry : KyrCodeNames)
    EXPECT_TRUE(codes.insert(entry.Code).second) << entry.Name << " shares its code";
}

} // namespace
