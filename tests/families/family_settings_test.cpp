// Each family build sees its own settings folder and nothing of the others.
#include <gtest/gtest.h>

#include "FamilySettings.h"
#include "engine/core/interfaces/DescriptorNumbering.h"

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

TEST(FamilySettings, DescriptorNumbering) {
  // Family u's ids 119 to 121 exist only in the families that keep the
  // family-u numbering; the others number the ids above 121 three lower.
  const bool renumbered = EXPECTED_LETTER == 'q' || EXPECTED_LETTER == 'm';
  EXPECT_EQ(renumbered, vsd::family::kDescriptorsRenumbered);
  struct Case {
    int u, renumberedOwn;
  } cases[] = {{0, 0}, {7, 7}, {118, 118}, {119, -1}, {120, -1}, {121, -1}, {122, 119}, {126, 123}, {149, 146}};
  for (const Case& c : cases) {
    const int own = renumbered ? c.renumberedOwn : c.u;
    EXPECT_EQ(own, vsd::DescriptorFromFamilyU(c.u)) << c.u;
    if (own >= 0) EXPECT_EQ(c.u, vsd::DescriptorToFamilyU(own)) << c.u;
  }
}

TEST(FamilySettings, FamilyMHasNoSmartCopyAndFewerMedia) {
  const bool m = EXPECTED_LETTER == 'm';
  EXPECT_EQ(!m, vsd::family::kHasSmartCopy);
  EXPECT_EQ(m, vsd::family::kStartPageGrayscaleAfterSharpening);
  EXPECT_EQ(m ? 10u : 18u, vsd::family::kMediaTypeMax);
  EXPECT_EQ(m ? 9 : 18, vsd::family::kLastLetteredMedia);
  EXPECT_EQ(EXPECTED_LETTER == 'q' || m ? false : true, vsd::family::kRgbmBinsByPageIntent);
  // Media types 7 to 9 print as plain paper type 3 in every family.
  for (unsigned t : {7u, 8u, 9u}) EXPECT_EQ(3u, vsd::family::kMediaTypeMap[t]);
}
