// Every weight-class map against its documented table, written here as
// level ranges and parsed independently of the product's builder.
#include "platform/brakkan/halftone/WeightClassMaps.h"

#include <gtest/gtest.h>

#include "MapText.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::MapRow;

// Checks one map against its written table. ParseMap builds the expected shares per level from the
// range strings and reports in hits how many rows name each level. A level missing from every row,
// or named twice, stops the check before the shares are compared. SameShares then compares the map
// entry with the parsed one. Each row's text reads as "behind | below", and each side is a list of
// right shifts whose results are summed, so "2+4" means (e >> 2) + (e >> 4).
void ExpectMap(const char* name, const ht::WeightMap& map, const std::vector<MapRow>& rows) {
  // Filled by ParseMap before any entry is read, so the array needs no initialiser here.
  std::array<int, 256> hits;
  const auto written = halftone_test::ParseMap(rows, &hits);
  for (int l = 0; l < 256; ++l) {
    ASSERT_EQ(hits[l], 1) << name << ": level " << l << " must be named exactly once";
    EXPECT_TRUE(halftone_test::SameShares(map[l], written[l])) << name << " level " << l;
  }
}

// The full-strength black map. The K2QDSD_100 element tests depend on it: level 0 is "3 | 3",
// behind e >> 3 and below e >> 3, which is the split those tests trace by hand.
TEST(HalftoneMaps, K2QDSD_100) {
  ExpectMap("K2QDSD_100", ht::kMapK2QDSD_100,
            {{"0-1, 254-255", "3 | 3"},
             {"2, 253", "3+4 | 3"},
             {"3-5, 250-252", "2 | 3"},
             {"6-14, 82-83, 172-173, 241-249", "2+4 | 3"},
             {"15-32, 63-66, 72-78, 84-117, 138-171, 177-183, 189-192, 223-240", "2 | 2"},
             {"33, 222", "2+4 | 2"},
             {"34-40, 50-62, 67-69, 118-124, 131-137, 186-188, 193-205, 215-221", "2+4 | 2+4"},
             {"41-49, 206-214", "2+3 | 3+4"},
             {"70-71, 184-185", "2+3 | 3"},
             {"79-81, 174-176", "2+4 | 3+4"},
             {"125-130", "2+3 | 2"}});
  // No level of this map uses the keep form e - keepMul x (e >> keepShift). What stays in the
  // running error is then the plain rest, as the K2QDSD_100 tests assume.
  for (int l = 0; l < 256; ++l) EXPECT_EQ(ht::kMapK2QDSD_100[l].keepMul, 0) << l;
}

}  // namespace

namespace {

// The black maps for the weaker routines, each checked the same way. The 4x1 map's lowest class "-
// | 4" sends nothing behind.
TEST(HalftoneMaps, BlackRoutineMaps) {
  ExpectMap("K2QDSD_50_Fast", ht::kMapK2QDSD_50_Fast,
            {{"0-1", "4+4 | 4"},
             {"2", "3 | 3"},
             {"3-4", "3+4 | 3"},
             {"5-10", "2 | 3"},
             {"11-28, 164-167", "2+4 | 3"},
             {"29-64, 126-133, 144-157, 168-235", "2 | 2"},
             {"65-66", "2+4 | 2"},
             {"67-81, 100-125, 134-139, 236-248", "2+4 | 2+4"},
             {"82-99", "2+3 | 3+4"},
             {"140-143", "2+3 | 3"},
             {"158-163", "2+4 | 3+4"},
             {"249-255", "2+3 | 2"}});
  ExpectMap("K2QDSD_25", ht::kMapK2QDSD_25,
            {{"0-2", "4+4 | 4"},
             {"3-4", "3 | 3"},
             {"5-9", "3+4 | 3"},
             {"10-20", "2 | 3"},
             {"21-57", "2+4 | 3"},
             {"58-127, 251-255", "2 | 2"},
             {"128-132", "2+4 | 2"},
             {"133-162, 200-250", "2+4 | 2+4"},
             {"163-199", "2+3 | 3+4"}});
  ExpectMap("K2QDSD_6_25", ht::kMapK2QDSD_6_25,
            {{"0-8", "4+4 | 4"},
             {"9-22", "3 | 3"},
             {"23-40", "3+4 | 3"},
             {"41-84, 103, 121", "2 | 3"},
             {"85-102, 104-120, 122-162, 164-170, 172-228", "2+4 | 3"},
             {"163, 171, 229-255", "2 | 2"}});
  ExpectMap("K2QDSD_25_4x1", ht::kMapK2QDSD_25_4x1,
            {{"0-3", "- | 4"}, {"4-25", "4 | 4"}, {"26-58", "4 | 4+4"}, {"59-255", "3 | 3"}});
}

// The last class, 26-255, holds almost the whole range. Its boundary at 25/26 is the case worked
// below.
TEST(HalftoneMaps, LightInkMaps) {
  ExpectMap("CcMmYy22QDSD_50_50_1x2", ht::kMapCcMmYy22QDSD_50_50_1x2,
            {{"0-4", "2 | 3"}, {"5-25", "2 | 2"}, {"26-255", "2+4 | 2+4"}});
  // An error of 800: 200, 200, 400 at level 25; 250, 250, 300 at level 26.
  const auto a = ht::SplitError(800, ht::kMapCcMmYy22QDSD_50_50_1x2[25]);
  EXPECT_EQ(a.behind, 200);
  EXPECT_EQ(a.below, 200);
  EXPECT_EQ(a.keep, 400);
  const auto b = ht::SplitError(800, ht::kMapCcMmYy22QDSD_50_50_1x2[26]);
  EXPECT_EQ(b.behind, 250);
  EXPECT_EQ(b.below, 250);
  EXPECT_EQ(b.keep, 300);
}

// In this map the kept share is not always e - behind - below. The cases below pin the values
// exactly, including signs and the rounding of negative shifts.
TEST(HalftoneMaps, TwoByOneMapKeepsItsOddRestInTwoClasses) {
  ExpectMap("CcMmYyK22QDSD_50_50_50_2x1", ht::kMapCcMmYyK22QDSD_50_50_50_2x1,
            {{"0-2", "4 | 4"},
             {"3-14, 121-200", "4 | 4+4"},
             {"15-34, 201-255", "3 | 3"},
             {"35-44", "3 | 3+4"},
             {"45-63", "3+4 | 3+4"},
             {"64-120", "3+4 | 2"}});
  // Worked against the table. Level 1 ("4 | 4") with e = 24 gives 1 and 1 but keeps 21, one below
  // 24 - 2. With e = -24 it gives -2 and -2 (shifts round down) and keeps -21. Level 50 ("3+4 |
  // 3+4") with e = 1000 gives 125 + 62 = 187 each way and keeps 625. Level 100 ("3+4 | 2") with e
  // = 800 gives 150 and 200 and keeps 450, the exact rest. Level 20 ("3 | 3") gives 100, 100 and
  // 600.
  struct Case {
    int level, e, behind, below, keep;
  } cases[] = {{1, 24, 1, 1, 21},      {1, -24, -2, -2, -21}, {50, 1000, 187, 187, 625},
               {100, 800, 150, 200, 450}, {0, 968, 60, 60, 847}, {20, 800, 100, 100, 600}};
  for (const Case& c : cases) {
    const auto s = ht::SplitError(c.e, ht::kMapCcMmYyK22QDSD_50_50_50_2x1[c.level]);
    EXPECT_EQ(s.behind, c.behind) << c.level << " " << c.e;
    EXPECT_EQ(s.below, c.below) << c.level << " " << c.e;
    EXPECT_EQ(s.keep, c.keep) << c.level << " " << c.e;
  }
  // Every class but 0-2 and 45-63 keeps the rest.
  for (int l = 0; l < 256; ++l) {
    // The two classes whose kept share may differ from the rest are excluded. Every other class is
    // required to keep exactly e - behind - below, for both signs of e and for small and large
    // errors.
    const bool odd = l <= 2 || (l >= 45 && l <= 63);
    for (int e : {-999, -8, 8, 24, 1000}) {
      const auto s = ht::SplitError(e, ht::kMapCcMmYyK22QDSD_50_50_50_2x1[l]);
      if (!odd) {
        EXPECT_EQ(s.keep, e - s.behind - s.below) << l;
      }
    }
  }
}

}  // namespace

namespace {

// The three-level map has no table of its own. Level l uses the full-strength class of 2 x (l %
// 128). Level 200, for example, uses level 144 ("2 | 2"), and 128 uses level 0. That is why the
// written table repeats with period 128.
TEST(HalftoneMaps, ThreeLevelMapTakesTheFullStrengthClassOfTwiceTheLowSevenBits) {
  for (int l = 0; l < 256; ++l) {
    const auto& a = ht::kMapThreeLevel[l];
    const auto& b = ht::kMapK2QDSD_100[2 * (l % 128)];
    // Only the four shift fields are compared here. The range table below covers the whole entry.
    EXPECT_TRUE(a.behind1 == b.behind1 && a.behind2 == b.behind2 && a.below1 == b.below1 && a.below2 == b.below2) << l;
  }
  ExpectMap("three-level", ht::kMapThreeLevel,
            {{"0, 127-128, 255", "3 | 3"},
             {"1, 129", "3+4 | 3"},
             {"2, 125-126, 130, 253-254", "2 | 3"},
             {"3-7, 41, 86, 121-124, 131-135, 169, 214, 249-252", "2+4 | 3"},
             {"8-16, 32-33, 36-39, 42-58, 69-85, 89-91, 95-96, 112-120, 136-144, 160-161, 164-167, 170-186, "
              "197-213, 217-219, 223-224, 240-248",
              "2 | 2"},
             {"17-20, 25-31, 34, 59-62, 66-68, 93-94, 97-102, 108-110, 145-148, 153-159, 162, 187-190, 194-196, "
              "221-222, 225-230, 236-238",
              "2+4 | 2+4"},
             {"21-24, 103-107, 149-152, 231-235", "2+3 | 3+4"},
             {"35, 92, 163, 220", "2+3 | 3"},
             {"40, 87-88, 168, 215-216", "2+4 | 3+4"},
             {"63-65, 191-193", "2+3 | 2"},
             {"111, 239", "2+4 | 2"}});
}

// The dark-ink map of the coupled light/dark routine, checked the same way.
TEST(HalftoneMaps, CoupledDarkInkMap) {
  ExpectMap("CcMmYy22QDSD_12_5_25_Coupled dark", ht::kMapCcMmYy22QDSD_12_5_25_CoupledDark,
            {{"0-4", "4+4 | 4"},
             {"5-11", "3 | 3"},
             {"12-20", "3+4 | 3"},
             {"21-42", "2 | 3"},
             {"43-114", "2+4 | 3"},
             {"115-208, 218-255", "2 | 2"},
             {"209-217", "2+3 | 3+4"}});
}

// Class "3 | 2+3" loses a unit for small errors. For e = 4: behind 4 >> 3 = 0, below (4 >> 2) + (4
// >> 3) = 1, and it keeps 2, not 3. For e = 8: behind 1, below 2 + 1 = 3, and it keeps 4, the
// exact rest.
TEST(HalftoneMaps, BlackGroupOneByTwoMapDropsAUnitInItsThirdClass) {
  ExpectMap("CcMmYyKcm22QDSD_50_50_100_1x2 K group", ht::kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup,
            {{"0-21", "3 | 2"},
             {"22-77, 81-117, 158-160, 214-255", "2 | 2"},
             {"78-80, 118-157, 161-213", "3 | 2+3"}});
  // Levels at both edges and inside each range of the third class.
  for (int l : {78, 79, 80, 118, 140, 157, 161, 200, 213}) {
    const auto four = ht::SplitError(4, ht::kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup[l]);
    EXPECT_EQ(four.behind, 0);
    EXPECT_EQ(four.below, 1);
    EXPECT_EQ(four.keep, 2);
    const auto eight = ht::SplitError(8, ht::kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup[l]);
    EXPECT_EQ(eight.behind, 1);
    EXPECT_EQ(eight.below, 3);
    EXPECT_EQ(eight.keep, 4);
  }
  // The other two classes keep the exact rest of e = 4.
  for (int l : {0, 21, 22, 77, 81, 117, 158, 160, 214, 255})
    EXPECT_EQ(ht::SplitError(4, ht::kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup[l]).keep,
              4 - ht::SplitError(4, ht::kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup[l]).behind -
                  ht::SplitError(4, ht::kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup[l]).below);
}

}  // namespace
