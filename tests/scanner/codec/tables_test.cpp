// The example tables by their stated properties: code counts, complete
// canonical codes, code words the standard lists, every run/size symbol
// once; the quantisation scaling rule; the zigzag walk. And the set-up's
// error codes for tables that break those properties.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "scanner/codec/AnnexTables.h"
#include "scanner/codec/HuffCodec.h"
#include "scanner/codec/Wicket.h"

using namespace wicket_tables;

namespace {
// Writes the low `length` bits of `code` from the most significant one down, so Bits(2, 3) gives
// "010" and a length of 0 gives an empty string.
std::string Bits(int code, int length) {
  std::string s;
  for (int i = length - 1; i >= 0; --i) s.push_back(((code >> i) & 1) ? '1' : '0');
  return s;
}

// Only the DC counts go to Initialize, with no DC symbol list beside them. A non-zero result is
// recorded as a test failure, but the codec is still returned so the caller's checks run.
std::unique_ptr<HuffCodec> Built(const HuffmanTable& dc, const HuffmanTable& ac) {
  auto codec = std::make_unique<HuffCodec>();
  EXPECT_EQ(codec->Initialize(dc.counts, ac.counts, ac.symbols), 0);
  return codec;
}

TEST(AnnexTables, CountsAddUpAndCodesAreCompleteButNeverAllOnes) {
  for (const HuffmanTable* table : {&kDcLuminance, &kDcChrominance, &kAcLuminance, &kAcChrominance}) {
    int total = 0;
    // Kraft sum in units of 2^-16: a full code would reach 65536; the
    // standard keeps the all-ones word of the longest length free.
    long kraft = 0;
    // Each code of length len adds 2^(16 - len) units, so one 1-bit code adds 32768 and one 16-bit
    // code adds 1.
    for (int len = 1; len <= 16; ++len) {
      total += table->counts[len - 1];
      kraft += static_cast<long>(table->counts[len - 1]) << (16 - len);
    }
    EXPECT_EQ(total, table->symbolCount);
    // Strictly below 65536, so a table whose codes fill the whole code space fails here.
    EXPECT_LT(kraft, 65536);
  }
  EXPECT_EQ(kDcLuminance.symbolCount, 12);
  EXPECT_EQ(kAcLuminance.symbolCount, 162);
}

TEST(AnnexTables, AcSymbolListsHoldEveryRunSizeSymbolOnce) {
  for (const HuffmanTable* table : {&kAcLuminance, &kAcChrominance}) {
    // The set drops duplicates, so a size of 162 means 162 distinct symbols. That is every run
    // 0–15 with size 1–10, plus 0x00 and 0xF0.
    std::set<int> seen(table->symbols, table->symbols + table->symbolCount);
    EXPECT_EQ(seen.size(), 162u);
    // A negative CodeIndex marks a byte that is no run/size symbol, so this also rejects stray
    // values in the list.
    for (int s : seen) EXPECT_GE(HuffCodec::CodeIndex(s), 0) << std::hex << s;
  }
}

TEST(AnnexTables, CodeWordsTheStandardLists) {
  auto luminance = Built(kDcLuminance, kAcLuminance);
  auto chrominance = Built(kDcChrominance, kAcChrominance);
  const struct {
    const HuffCodec* codec;
    bool dc;
    int symbol;  // DC category or AC run/size
    const char* word;
  } cases[] = {
      {luminance.get(), true, 0, "00"},          {luminance.get(), true, 1, "010"},
      {luminance.get(), true, 5, "110"},         {luminance.get(), true, 6, "1110"},
      {luminance.get(), true, 11, "111111110"},  {chrominance.get(), true, 0, "00"},
      {chrominance.get(), true, 2, "10"},        {chrominance.get(), true, 3, "110"},
      {chrominance.get(), true, 11, "11111111110"},
      {luminance.get(), false, 0x00, "1010"},    {luminance.get(), false, 0x01, "00"},
      {luminance.get(), false, 0x02, "01"},      {luminance.get(), false, 0x03, "100"},
      {luminance.get(), false, 0x11, "1100"},    {luminance.get(), false, 0xF0, "11111111001"},
      {luminance.get(), false, 0xFA, "1111111111111110"},
      {chrominance.get(), false, 0x00, "00"},    {chrominance.get(), false, 0x01, "01"},
      {chrominance.get(), false, 0x02, "100"},   {chrominance.get(), false, 0xF0, "1111111010"},
      {chrominance.get(), false, 0xFA, "1111111111111110"},
  };
  for (const auto& c : cases) {
    // DC entries are looked up by category directly, while AC entries are looked up by their
    // CodeIndex position, not by the symbol byte.
    const HuffCodec::CodeEntry& e =
        c.dc ? c.codec->DcEntry(c.symbol) : c.codec->AcEntry(HuffCodec::CodeIndex(c.symbol));
    EXPECT_EQ(Bits(e.code, e.length), c.word) << (c.dc ? "DC " : "AC ") << std::hex << c.symbol;
  }
}

TEST(AnnexTables, EntryIndexesOfRunSizeSymbols) {
  // The asserted values fit index = (size - 1) * 16 + run for sizes 1–10: 0xF1 gives 0 * 16 + 15 =
  // 15, and 0x0A gives 9 * 16 + 0 = 144. 0x00 and 0xF0 take the last two slots, 160 and 161.
  EXPECT_EQ(HuffCodec::CodeIndex(0x00), 160);
  EXPECT_EQ(HuffCodec::CodeIndex(0xF0), 161);
  EXPECT_EQ(HuffCodec::CodeIndex(0x01), 0);
  EXPECT_EQ(HuffCodec::CodeIndex(0xF1), 15);
  EXPECT_EQ(HuffCodec::CodeIndex(0x0A), 144);
  // Size 0 with a run other than 0 or 15 (0x10) and size 11 (0x0B) both give -1.
  EXPECT_EQ(HuffCodec::CodeIndex(0x10), -1);
  EXPECT_EQ(HuffCodec::CodeIndex(0x0B), -1);
  // RSSymbol must invert CodeIndex over all 162 positions.
  for (int i = 0; i < 162; ++i) EXPECT_EQ(HuffCodec::CodeIndex(HuffCodec::RSSymbol(i)), i);
}

TEST(AnnexTables, BadTablesGiveTheirCodes) {
  int dcCounts[16];
  int acCounts[16];
  // One slot beyond 162, so the "163 AC codes" case reads a symbol that exists. That symbol, 0x01,
  // repeats a listed one, yet that case expects the count error rather than the duplicate error.
  int acSymbols[163];
  // Copies the luminance tables afresh before each case, so each case carries exactly one change.
  auto reset = [&] {
    for (int i = 0; i < 16; ++i) {
      dcCounts[i] = kDcLuminance.counts[i];
      acCounts[i] = kAcLuminance.counts[i];
    }
    for (int i = 0; i < 162; ++i) acSymbols[i] = kAcLuminance.symbols[i];
    acSymbols[162] = 0x01;
  };
  const struct {
    const char* what;
    void (*change)(int*, int*, int*);
    int code;
  } cases[] = {
      {"11 DC codes", [](int* dc, int*, int*) { dc[2] = 4; }, HuffCodec::kBadDcCount},
      {"13 DC codes", [](int* dc, int*, int*) { dc[2] = 6; }, HuffCodec::kBadDcCount},
      {"161 AC codes", [](int*, int* ac, int*) { ac[15] = 0x7c; }, HuffCodec::kBadAcCount},
      {"163 AC codes", [](int*, int* ac, int*) { ac[15] = 0x7e; }, HuffCodec::kBadAcCount},
      {"size 11 symbol", [](int*, int*, int* s) { s[5] = 0x0B; }, HuffCodec::kBadAcSymbol},
      {"run 1 size 0", [](int*, int*, int* s) { s[5] = 0x10; }, HuffCodec::kBadAcSymbol},
      {"symbol twice", [](int*, int*, int* s) { s[5] = 0x01; }, HuffCodec::kAcSymbolNotOnce},
  };
  for (const auto& c : cases) {
    reset();
    c.change(dcCounts, acCounts, acSymbols);
    HuffCodec codec;
    EXPECT_EQ(codec.Initialize(dcCounts, acCounts, acSymbols), c.code) << c.what;
  }
}

TEST(AnnexTables, ZigzagWalksTheAntiDiagonals) {
  // Walk each anti-diagonal, alternating direction, starting up-right.
  int expected[64];
  // Walking the 15 anti-diagonals s = row + col: s = 1 yields 1 then 8, and s = 2 (even, so the
  // row falls) yields 16, 9, 2. Cells with row or column 8 or more are skipped on the lower
  // diagonals.
  int k = 0;
  for (int s = 0; s < 15; ++s) {
    for (int i = 0; i <= s; ++i) {
      const int row = (s % 2 == 0) ? s - i : i;
      const int col = s - row;
      if (row < 8 && col < 8) expected[k++] = row * 8 + col;
    }
  }
  // Stops before the comparison if the walk did not fill exactly 64 cells.
  ASSERT_EQ(k, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(kZigzagToNatural[i], expected[i]) << i;
}

TEST(AnnexTables, QuantisationTablesAsPublished) {
  // Corners and the first row of each table.
  EXPECT_EQ(kLuminanceQuantisation[0], 16);
  EXPECT_EQ(kLuminanceQuantisation[7], 61);
  EXPECT_EQ(kLuminanceQuantisation[56], 72);
  EXPECT_EQ(kLuminanceQuantisation[63], 99);
  EXPECT_EQ(kLuminanceQuantisation[6 * 8 + 5], 121);
  EXPECT_EQ(kChrominanceQuantisation[0], 17);
  EXPECT_EQ(kChrominanceQuantisation[3], 47);
  EXPECT_EQ(kChrominanceQuantisation[2 * 8 + 2], 56);
  // The chrominance table is 99 outside its top-left corner.
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      if (row > 3 || col > 3 || row + col > 4) {
        // The cells left out are those with row and column 0–3 and row + col at most 4, so (3,1)
        // is skipped but (3,2) is checked.
        EXPECT_EQ(kChrominanceQuantisation[row * 8 + col], 99) << row << "," << col;
      }
}

// The expected values fit a scale of 5000 / q below 50 and 200 - 2q from 50 on. Each entry is then
// (base * scale + 50) / 100, held to 1..255. At q = 25 the scale is 200, so 99 becomes 198. At q =
// 99 the scale is 2, so 16 gives 82 / 100 = 0, raised to 1. Qualities of 0 or below give 255, and
// 100 or more give 1.
TEST(QualityScaling, TableOfQualities) {
  const struct {
    int quality;
    int firstLuminance;  // base 16
    int lastChrominance;  // base 99
  } cases[] = {
      {50, 16, 99}, {80, 6, 40}, {0, 255, 255}, {-5, 255, 255}, {100, 1, 1}, {150, 1, 1},
      {2147483647, 1, 1}, {1, 255, 255}, {25, 32, 198}, {10, 80, 255}, {90, 3, 20}, {99, 1, 2},
  };
  for (const auto& c : cases) {
    int luminance[64], chrominance[64];
    Wicket::ScaleTable(kLuminanceQuantisation, c.quality, luminance);
    Wicket::ScaleTable(kChrominanceQuantisation, c.quality, chrominance);
    EXPECT_EQ(luminance[0], c.firstLuminance) << c.quality;
    EXPECT_EQ(chrominance[63], c.lastChrominance) << c.quality;
    for (int i = 0; i < 64; ++i) {
      EXPECT_GE(luminance[i], 1);
      EXPECT_LE(luminance[i], 255);
    }
  }
  int scaled[64];
  Wicket::ScaleTable(kLuminanceQuantisation, 50, scaled);
  // At quality 50 the scale is 100, so (b * 100 + 50) / 100 returns b exactly.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(scaled[i], kLuminanceQuantisation[i]);
  Wicket::ScaleTable(kLuminanceQuantisation, 80, scaled);
  // Rounds to nearest: 16 gives (640 + 50) / 100 = 6.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(scaled[i], (kLuminanceQuantisation[i] * 40 + 50) / 100);
}
}  // namespace
