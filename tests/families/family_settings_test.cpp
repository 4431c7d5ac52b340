// Each family build sees its own settings folder and nothing of the others.
#include <gtest/gtest.h>

#include "FamilySettings.h"

TEST(FamilySettings, BuildSeesItsOwnFamily) {
  EXPECT_EQ(vsd::family::kLetter, EXPECTED_LETTER);
  int switches = 0;
#ifdef VSD_FAMILY_R
  ++switches;
#endif
#ifdef VSD_FAMILY_Q
  ++switches;
#endif
#ifdef VSD_FAMILY_U
  ++switches;
#endif
#ifdef VSD_FAMILY_M
  ++switches;
#endif
  EXPECT_EQ(switches, 1);
}
