// Resources built into the executable: found by name in any letter case, and the logos decode.
#include "base/Resources.h"

#include <gtest/gtest.h>

TEST(BuiltinResources, FindsTheLogosByNameInAnyLetterCase) {
  for (const char* name : {"LOGO1", "logo2", "Logo3"}) {
    auto bytes = FindBuiltinResource(name);
    ASSERT_TRUE(bytes) << name;
    ASSERT_GT(bytes->size(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), 4), "XYZ1") << name;
  }
  EXPECT_FALSE(FindBuiltinResource("LOGO4"));
  EXPECT_FALSE(FindBuiltinResource(""));
}
