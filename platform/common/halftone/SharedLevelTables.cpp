// The level tables of SharedLevelTables.h, written as the level ranges of
// each noise row.
#include "platform/common/halftone/SharedLevelTables.h"

namespace halftone_core {
namespace {

constexpr LevelTable Rows(int firstRow1, int firstRow2) {
  LevelTable t{};
  for (int l = 0; l < 256; ++l) t[l] = l >= firstRow2 ? 2 : l >= firstRow1 ? 1 : 0;
  return t;
}

}  // namespace

const LevelTable Random25 = Rows(249, 249);
const LevelTable Random50_1x2 = Rows(82, 123);
const LevelTable Startup50_1x2{};

}  // namespace halftone_core
