// Every weight-class map against its documented table, written here as
// level ranges and parsed independently of the product's builder.
#include "platform/brakkan/halftone/WeightClassMaps.h"

#include <gtest/gtest.h>

#include "MapText.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::MapRow;

void ExpectMap(const char* name, const ht::WeightMap& map, const std::vector<MapRow>& rows) {
  std::array<int, 256> hits;
  const auto written = halftone_test::ParseMap(rows, &hits);
  for (int l = 0; l < 256; ++l) {
    ASSERT_EQ(hits[l], 1) << name << ": level " << l << " must be named exactly once";
    EXPECT_TRUE(halftone_test::SameShares(map[l], written[l])) << name << " level " << l;
  }
}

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
  for (int l = 0; l < 256; ++l) EXPECT_EQ(ht::kMapK2QDSD_100[l].keepMul, 0) << l;
}

}  // namespace
