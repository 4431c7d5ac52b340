// The seven computed keys: millimetres to dots, truncation toward zero, the
// fallback to the stored integer when the computed value is 0, and values an
// int cannot hold.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scanner/config/FlatFileReader.h"

namespace {
// Resolution, colour depth and the top-left and bottom-right corners in millimetres.
struct Area {
  int dpi;
  int depth;
  double tlx, tly, brx, bry;
};

// Stores the operands under the keys that the computed options read.
void SetArea(ConfigReader& r, const Area& a) {
  r.SetIntOption("CURRENTDPI", a.dpi);
  r.SetIntOption("COLORDEPTH", a.depth);
  r.SetDoubleOption("CURRENTTLX", a.tlx);
  r.SetDoubleOption("CURRENTTLY", a.tly);
  r.SetDoubleOption("CURRENTBRX", a.brx);
  r.SetDoubleOption("CURRENTBRY", a.bry);
}

// At 600 dpi, 50.8 - 12.7 = 38.1 mm is 1.5 in, which gives 900 pixels. SCANWIDTH and SCANHEIGHT
// follow brx and bry alone: 50.8 mm gives 1200, not 900. The letter-size case, 215.9 mm at 300
// dpi, is 8.5 in, giving 2550 pixels and 7650 bytes.
TEST(ComputedOptions, TableOfCases) {
  // Expected values worked by hand: mm / 25.4 x dpi, truncated.
  const struct {
    Area area;
    const char* key;
    int expected;
  } cases[] = {
      {{300, 3, 0, 0, 0, 25.4}, "LINES", 300},
      {{300, 3, 0, 0, 0, 25.39}, "LINES", 299},
      {{600, 1, 12.7, 25.4, 50.8, 76.2}, "SCANOFFSETX", 300},
      {{600, 1, 12.7, 25.4, 50.8, 76.2}, "SCANOFFSETY", 600},
      {{600, 1, 12.7, 25.4, 50.8, 76.2}, "SCANWIDTH", 1200},
      {{600, 1, 12.7, 25.4, 50.8, 76.2}, "SCANHEIGHT", 1800},
      {{600, 1, 12.7, 25.4, 50.8, 76.2}, "PIXELS_PER_LINE", 900},
      {{600, 1, 12.7, 25.4, 50.8, 76.2}, "BYTES_PER_LINE", 900},
      // 100.5 dots wide at depth 3: each factor truncated first gives 300.
      {{100, 3, 0, 0, 25.527, 10}, "BYTES_PER_LINE", 300},
      {{300, 3, 0, 0, 215.9, 297}, "PIXELS_PER_LINE", 2550},
      {{300, 3, 0, 0, 215.9, 297}, "BYTES_PER_LINE", 7650},
      // Truncation is toward zero, also for negative areas.
      {{300, 3, 10, 0, 0, 0}, "PIXELS_PER_LINE", -118},
  };
  for (const auto& c : cases) {
    FlatFileReader r;
    SetArea(r, c.area);
    EXPECT_EQ(r.GetIntOption(c.key), c.expected) << c.key;
    // With a non-zero result, both getters must agree.
    EXPECT_EQ(r.GetComputedOption(c.key), c.expected) << c.key;
  }
}

TEST(ComputedOptions, OperandsAreReadAtEveryCall) {
  FlatFileReader r;
  SetArea(r, {300, 3, 0, 0, 25.4, 25.4});
  EXPECT_EQ(r.GetIntOption("PIXELS_PER_LINE"), 300);
  // The changed dpi shows on the next read, so no earlier result is kept.
  r.SetIntOption("CURRENTDPI", 600);
  EXPECT_EQ(r.GetIntOption("PIXELS_PER_LINE"), 600);
}

TEST(ComputedOptions, AZeroComputedValueFallsBackToTheStoredInteger) {
  FlatFileReader r;
  r.SetIntOption("LINES", 77);
  // With no area stored, every operand is 0, so the computed LINES is 0.
  EXPECT_EQ(r.GetComputedOption("LINES"), 0);
  EXPECT_EQ(r.GetIntOption("LINES"), 77);
  SetArea(r, {300, 3, 0, 0, 25.4, 25.4});
  EXPECT_EQ(r.GetIntOption("LINES"), 300) << "a non-zero computed value wins";
}

TEST(ComputedOptions, OtherKeysAreNotComputed) {
  FlatFileReader r;
  SetArea(r, {300, 3, 0, 0, 25.4, 25.4});
  // Only the exact upper-case computed names are computed: "lines" gives 0, and CURRENTDPI comes
  // from the stored integer.
  EXPECT_EQ(r.GetComputedOption("CURRENTDPI"), 0);
  EXPECT_EQ(r.GetComputedOption("lines"), 0);
  EXPECT_EQ(r.GetIntOption("CURRENTDPI"), 300);
}

TEST(ComputedOptions, AreasAnIntCannotHoldAreLimitedNotUndefined) {
  const double huge = 1e300;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  FlatFileReader r;
  SetArea(r, {INT_MAX, INT_MAX, -huge, 0, huge, nan});
  EXPECT_EQ(r.GetIntOption("PIXELS_PER_LINE"), INT_MAX);
  EXPECT_EQ(r.GetIntOption("SCANOFFSETX"), INT_MIN);
  EXPECT_EQ(r.GetIntOption("BYTES_PER_LINE"), INT_MAX);
  EXPECT_EQ(r.GetIntOption("LINES"), 0);
}
}  // namespace

namespace {
std::vector<std::string> g_lines;
// Keeps every logged message in order and ignores the level.
void Collect(int, const char* message) { g_lines.emplace_back(message); }

TEST(ConfigDump, ListsEveryMapInKeyOrderAndTheComputedKeys) {
  ::setenv("ENABLE_SL_LOG", "1", 1);
  // The sink is replaced for this test and restored at its end; the environment variable is
  // removed at the end too.
  CLogger::Sink previous = CLogger::SetSink(&Collect);
  FlatFileReader r;
  r.SetIntOption("B", 2);
  r.SetIntOption("A", 1);
  r.SetDoubleOption("D", 0.5);
  r.SetStringOption("S", "text");
  g_lines.clear();
  r.DisplayConfig();
  // Within each map the keys come in sorted order (A before B, although B was set first). The
  // double is printed with six decimals.
  EXPECT_EQ(g_lines, (std::vector<std::string>{"Display Config Options", "Integer Options", "A = 1", "B = 2",
                                                "Double Options", "D = 0.500000", "String Options", "S = text",
                                                "End of Config Options"}));
  SetArea(r, {300, 3, 0, 0, 25.4, 25.4});
  g_lines.clear();
  r.DisplayComputedValues();
  // A heading plus one line for each of the seven computed keys. The size is asserted first, so
  // the indexing below stays inside the vector.
  ASSERT_EQ(g_lines.size(), 8u);
  EXPECT_EQ(g_lines[0], "Display Computed Values:");
  EXPECT_EQ(g_lines[5], "Computed option: PIXELS_PER_LINE = 300");
  EXPECT_EQ(g_lines[7], "Computed option: BYTES_PER_LINE = 900");
  CLogger::SetSink(previous);
  ::unsetenv("ENABLE_SL_LOG");
}
}  // namespace
