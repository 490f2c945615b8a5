// Parameters read into named fields: declaration order, zeros past the line's count, extra
// parameters left for the command's own reading.
#include "interpreter/KyrLineParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fields are filled by their place in the declaration, so swapping two of them here would
// change what each one reads.
struct TThree {
  int32_t Map, X, Y;
};

TEST(LineParams, FieldsTakeTheParametersInOrderAndReadZeroPastTheLinesEnd) {
  struct TCase {
    std::vector<int32_t> Params;
    int32_t Map, X, Y;
  };
  // With {4, -7} the third field has no parameter and reads 0; with five parameters the 250 and 16
  // are left unread.
  const TCase cases[] = {
      {{4, 7, 9}, 4, 7, 9},
      {{4, -7}, 4, -7, 0},
      {{}, 0, 0, 0},
      {{1, 2, 3, 250, 16}, 1, 2, 3},
  };
  for (const TCase& c : cases) {
    const TKyrEventScriptLine line{0, 0, "", c.Params};
    const auto read = ReadParams<TThree>(line);
    EXPECT_EQ(read.Map, c.Map) << c.Params.size();
    EXPECT_EQ(read.X, c.X) << c.Params.size();
    EXPECT_EQ(read.Y, c.Y) << c.Params.size();
  }
  // The count comes from the struct's fields, whatever number of parameters a line has.
  EXPECT_EQ(KyrParamCount<TThree>, 3);
  EXPECT_EQ(KyrParamCount<TKyrConditionParams>, 5);
}

// Five different roles are read from {1, 4, 1, 5, 3}, so Subject is the second parameter and
// Comparison the last.
TEST(LineParams, TheSharedConditionLayoutNamesTheBranchParameters) {
  const TKyrEventScriptLine line{0, 0, "", {1, 4, 1, 5, 3}};
  const auto condition = ReadParams<TKyrConditionParams>(line);
  EXPECT_EQ(condition.Kind, 1);
  EXPECT_EQ(condition.Subject, 4);
  EXPECT_EQ(condition.Test, 1);
  EXPECT_EQ(condition.Value, 5);
  EXPECT_EQ(condition.Comparison, 3);
}

} // namespace
