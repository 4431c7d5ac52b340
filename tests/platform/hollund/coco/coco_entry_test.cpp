// The colour-correction entry: ModifyBin's gates and test dumps, the table
// edit (checked against a reference edit written from the documented
// rules), the tetrahedral interpolation, and whole bins corrected for test
// cartridges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/coco/CoCoUncompress.h"
#include "platform/hollund/coco/CoCoWrapper.h"
#include "platform/hollund/coco/ColorCorrector.h"
#include "tests/platform/hollund/support/BlockDamage.h"
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;
using namespace coco_damage;

constexpr int kEntries = 4913;
constexpr int kBinBytes = 3 * kEntries;
const char* const kDumps[] = {"c:\\ColorTable.Original", "c:\\CMYcoco.bin", "c:\\Kcmcoco.bin",
                              "c:\\ColorTable.Modified"};

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A bin whose entries vary over the whole range, with zero inks here and
// there.
std::vector<std::uint8_t> SampleBin(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bin(kBinBytes);
  for (std::uint8_t& b : bin) b = static_cast<std::uint8_t>(rng() % 7 == 0 ? 0 : rng() % 256);
  return bin;
}

// Every test runs in its own empty directory: the dumps land there.
class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    home_ = cwd;
    std::string pattern = ::testing::TempDir() + "cocoentryXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    file_ = WriteCoCoLut(DefaultCoCoLutContents());
  }
  void TearDown() override {
    for (const char* d : kDumps) std::remove(d);
    for (const std::string& extra : extras_) std::remove(extra.c_str());
    EXPECT_EQ(::chdir(home_.c_str()), 0);
    ::rmdir(dir_.c_str());
  }

  std::vector<std::uint8_t> Block(const InkPrinter& printer) {
    std::array<tagLAB, 57> set = PatchSet57(printer);
    return EncodeCalibrationBlock(BlockForPatches(set.data()));
  }

  int Modify(std::vector<std::uint8_t>& bin, std::vector<std::uint8_t>* colour, std::vector<std::uint8_t>* photo,
             int inkSet, int quality = PQ_BETTER, unsigned short test = 0, unsigned char letter = 'U',
             int media = 2) {
    hollund::CoCoWrapper wrapper;
    return wrapper.ModifyBin(colour ? colour->data() : nullptr, colour ? unsigned(colour->size()) : 0,
                             photo ? photo->data() : nullptr, photo ? unsigned(photo->size()) : 0, file_.data(),
                             tagHPEMediaType(media), tagColorCartridgeSetType(inkSet),
                             tagHPEOutputPrintQualityType(quality), bin.data(), test, letter, PSF_ORRINDEL);
  }

  std::string home_, dir_;
  std::vector<std::string> extras_;
  std::vector<std::uint8_t> file_;
};

InkPrinter Darker() { return Varied(NominalPrinter(), 1.12f, 1.12f, 1.12f); }

TEST_F(Entry, GatesAndTestDumps) {
  struct Case {
    const char* what;
    int quality;
    unsigned char letter;
    int inkSet;
    int colourLen;  // -1: a whole block
    int photoLen;
    bool changes;
    bool dumps[4];  // original, colour block, photo block, modified
  } cases[] = {
      {"quick print", PQ_QUICK_PRINT, 'U', 'G', -1, -1, false, {false, false, false, false}},
      {"letter T", PQ_BETTER, 'T', 'G', -1, -1, false, {false, false, false, false}},
      {"letter X", PQ_BETTER, 'X', 'G', -1, -1, false, {false, false, false, false}},
      {"letter U", PQ_BETTER, 'U', 'G', -1, -1, true, {true, true, false, true}},
      {"letter V", PQ_NORMAL, 'V', 'H', -1, -1, true, {true, true, false, true}},
      {"letter W", PQ_BEST, 'W', 'b', -1, -1, true, {true, true, false, true}},
      {"ink set c", PQ_BEST, 'U', 'c', -1, -1, true, {true, true, false, true}},
      {"block of one byte", PQ_BETTER, 'U', 'G', 1, -1, false, {false, false, false, false}},
      {"block one byte short", PQ_BETTER, 'U', 'G', 266, -1, false, {false, false, false, false}},
      {"two heads", PQ_BETTER, 'U', 'I', -1, -1, false, {true, true, true, true}},
      {"two heads, short photo block", PQ_BETTER, 'U', 'd', -1, 1, false, {false, false, false, false}},
      {"no correction for A", PQ_BETTER, 'U', 'A', -1, -1, false, {true, true, false, true}},
      {"no correction for A, short block", PQ_BETTER, 'U', 'A', 1, 0, false, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> colour = Block(Darker());
    std::vector<std::uint8_t> photo = Block(NominalPrinter());
    if (c.colourLen >= 0) colour.resize(c.colourLen);
    if (c.photoLen >= 0) photo.resize(c.photoLen);
    std::vector<std::uint8_t> bin = SampleBin(3);
    const std::vector<std::uint8_t> before = bin;
    const int edited = Modify(bin, &colour, &photo, c.inkSet, c.quality, 1, c.letter);
    EXPECT_EQ(edited, c.changes ? 1 : 0);
    EXPECT_EQ(bin != before, c.changes);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(Exists(kDumps[d]), c.dumps[d]) << kDumps[d];
    if (c.dumps[0]) {
      EXPECT_EQ(Slurp(kDumps[0]), before);
    }
    if (c.dumps[3]) {
      EXPECT_EQ(Slurp(kDumps[3]), bin);
    }
    if (c.dumps[1]) {
      // The colour block from where the correction reads it (byte 1 for
      // the sets it corrects, byte 0 otherwise), at most 268 bytes.
      const std::size_t from = c.inkSet == 'A' ? 0 : 1;
      const std::size_t bytes = std::min<std::size_t>(268, colour.size() - from);
      EXPECT_EQ(Slurp(kDumps[1]), std::vector<std::uint8_t>(colour.begin() + from, colour.begin() + from + bytes));
    }
    if (c.dumps[2]) {
      EXPECT_EQ(Slurp(kDumps[2]), std::vector<std::uint8_t>(photo.begin() + 1, photo.end()));
    }
    for (const char* d : kDumps) std::remove(d);
  }
}

TEST_F(Entry, NoDumpsUnlessTheTestPropertyIsOne) {
  for (unsigned short test : {0, 2, 7}) {
    std::vector<std::uint8_t> colour = Block(Darker());
    std::vector<std::uint8_t> bin = SampleBin(4);
    EXPECT_EQ(Modify(bin, &colour, nullptr, 'G', PQ_BETTER, test), 1);
    for (const char* d : kDumps) EXPECT_FALSE(Exists(d)) << d << " with " << test;
  }
}

TEST_F(Entry, DumpsFollowNoLinkAndLeaveNoGroupWrite) {
  // A link planted under a dump's name: the file it points to is not
  // written, and the dump is skipped.
  const std::string victim = dir_ + "/victim";
  extras_.push_back(victim);
  { std::ofstream(victim) << "keep"; }
  ASSERT_EQ(::symlink(victim.c_str(), kDumps[0]), 0);
  // A FIFO under another name: skipped without waiting for a reader.
  ASSERT_EQ(::mkfifo(kDumps[1], 0600), 0);
  // An existing dump open to everybody: rewritten, and closed to writers
  // other than the owner.
  { std::ofstream(kDumps[3]) << "old"; }
  ASSERT_EQ(::chmod(kDumps[3], 0666), 0);

  std::vector<std::uint8_t> colour = Block(Darker());
  std::vector<std::uint8_t> bin = SampleBin(5);
  EXPECT_EQ(Modify(bin, &colour, nullptr, 'G', PQ_BETTER, 1), 1);
  EXPECT_EQ(Slurp(victim), std::vector<std::uint8_t>({'k', 'e', 'e', 'p'}));
  struct stat st;
  ASSERT_EQ(::lstat(kDumps[0], &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(kDumps[3], &st), 0);
  EXPECT_EQ(st.st_mode & 022, 0u);
  EXPECT_EQ(Slurp(kDumps[3]), bin);
  // New dumps are made without group or other write.
  ::unlink(kDumps[0]);
  EXPECT_EQ(Modify(bin, &colour, nullptr, 'G', PQ_BETTER, 1), 1);
  ASSERT_EQ(::stat(kDumps[0], &st), 0);
  EXPECT_EQ(st.st_mode & 022, 0u);
}

TEST_F(Entry, TheSameFileBufferServesEveryBin) {
  // The colour element hands one buffer to every bin: the second bin is
  // corrected exactly like the first.
  std::vector<std::uint8_t> colour = Block(Darker());
  std::vector<std::uint8_t> first = SampleBin(6), second = SampleBin(6);
  EXPECT_EQ(Modify(first, &colour, nullptr, 'G'), 1);
  EXPECT_EQ(Modify(second, &colour, nullptr, 'G'), 1);
  EXPECT_EQ(first, second);
}

// A darker cartridge gets less ink, a lighter one more, within the guards;
// a faithful one whose references agree gets nothing; damaged or rejected
// blocks change nothing.
TEST_F(Entry, BinsFollowTheCartridge) {
  const std::vector<std::uint8_t> before = SampleBin(8);
  auto corrected = [&](const std::vector<std::uint8_t>& block) {
    std::vector<std::uint8_t> bin = before;
    std::vector<std::uint8_t> colour = block;
    Modify(bin, &colour, nullptr, 'G');
    return bin;
  };
  // Coefficient table of media 2 (paper index 1), quality 3: 100 - 4 - 2.
  const float scale = 0.94f;
  for (float factor : {1.12f, 0.9f}) {
    SCOPED_TRACE(factor);
    std::vector<std::uint8_t> bin = corrected(Block(Varied(NominalPrinter(), factor, factor, factor)));
    int moved = 0;
    for (int i = 0; i < kBinBytes; ++i) {
      const int change = int(bin[i]) - int(before[i]);
      if (factor > 1) {
        EXPECT_LE(change, 0) << i;
      }
      if (factor < 1) {
        EXPECT_GE(change, 0) << i;
      }
      // At most the grey axis' fitted delta (127) scaled, elsewhere 30.
      EXPECT_LE(std::abs(change), int(127 * scale) + 1) << i;
      if (before[i] == 0 || i % kEntries == kEntries - 1) {
        EXPECT_EQ(change, 0) << i;
      }
      moved += change != 0;
    }
    EXPECT_GT(moved, kBinBytes / 4);
  }

  // Damage of two bits in one patch table: refused.
  std::vector<std::uint8_t> damaged = Block(Darker());
  FlipBit(damaged, DataBit(PatchTable(3), 0, 0));
  FlipBit(damaged, DataBit(PatchTable(3), 2, 5));
  EXPECT_EQ(corrected(damaged), before);
  // A paper far from the reference: the measurement is rejected.
  std::array<tagLAB, 57> set = PatchSet57(Darker());
  set[0].L -= 6;
  EXPECT_EQ(corrected(EncodeCalibrationBlock(BlockForPatches(set.data()))), before);

  // Both references what a cartridge's block gives (the nominal printer's
  // patches to the block's code steps) and that cartridge: nothing to
  // correct.
  std::vector<std::uint8_t> faithful = Block(NominalPrinter());
  std::vector<tagLAB> decoded(149);
  CoCoUncompress decoder;
  short status = 0;
  ASSERT_EQ(decoder.Uncompress(faithful.data() + 1, &decoded[0].L, 0, &status, PSF_ORRINDEL), 1);
  CoCoLutContents same = DefaultCoCoLutContents();
  std::copy(decoded.begin(), decoded.begin() + 57, same.firstReference.begin());
  same.secondReference = same.firstReference;
  file_ = WriteCoCoLut(same);
  EXPECT_EQ(corrected(faithful), before);
}

// A damaged calibration file (model divisors of 0, wild coefficients and
// curves) still gives a bin within range, every zero ink and last entry
// kept, and the same result for the same inputs.
TEST_F(Entry, ADamagedModelStillGivesABinWithinRange) {
  std::mt19937 rng(17);
  for (int round = 0; round < 3; ++round) {
    CoCoLutContents contents = DefaultCoCoLutContents();
    for (std::int16_t& d : contents.modelDivisors) d = static_cast<std::int16_t>(rng() % 3 == 0 ? 0 : rng());
    for (auto& node : contents.modelCoefficients)
      for (std::int16_t& r : node) r = static_cast<std::int16_t>(rng());
    for (auto& curve : contents.curves)
      for (std::uint8_t& v : curve) v = static_cast<std::uint8_t>(rng());
    file_ = WriteCoCoLut(contents);
    const std::vector<std::uint8_t> fileBytes = file_;
    std::vector<std::uint8_t> colour = Block(Darker());
    std::vector<std::uint8_t> bin = SampleBin(round), again = bin;
    const std::vector<std::uint8_t> before = bin;
    EXPECT_EQ(Modify(bin, &colour, nullptr, 'G'), 1);
    file_ = fileBytes;
    EXPECT_EQ(Modify(again, &colour, nullptr, 'G'), 1);
    EXPECT_EQ(bin, again);
    for (int i = 0; i < kBinBytes; ++i) {
      if (before[i] == 0 || i % kEntries == kEntries - 1) {
        EXPECT_EQ(bin[i], before[i]) << i;
      }
    }
  }
}

// The table edit, written out from the documented rules.
struct Reference {
  static void Locate(int v, int* cell, float* fraction) {
    if (v > 192) {
      *cell = 3;
      *fraction = float(v - 192) / 63.0f;
    } else {
      *cell = v / 64;
      *fraction = float(v) / 64.0f - float(v / 64);
    }
  }
  // Tetrahedral interpolation as the walk from the lower corner along the
  // axes of falling fraction.
  static float Interp(const float* grid, int x, int y, int z) {
    int c[3];
    float f[3];
    Locate(x, &c[0], &f[0]);
    Locate(y, &c[1], &f[1]);
    Locate(z, &c[2], &f[2]);
    auto at = [&](int i, int j, int k) { return grid[(i * 5 + j) * 5 + k]; };
    const int i = c[0], j = c[1], k = c[2];
    const float fx = f[0], fy = f[1], fz = f[2];
    const float c000 = at(i, j, k), c111 = at(i + 1, j + 1, k + 1);
    if (fx >= fy && fy >= fz)
      return c000 + fx * (at(i + 1, j, k) - c000) + fy * (at(i + 1, j + 1, k) - at(i + 1, j, k)) +
             fz * (c111 - at(i + 1, j + 1, k));
    if (fx >= fz && fz >= fy)
      return c000 + fx * (at(i + 1, j, k) - c000) + fz * (at(i + 1, j, k + 1) - at(i + 1, j, k)) +
             fy * (c111 - at(i + 1, j, k + 1));
    if (fy >= fx && fx >= fz)
      return c000 + fy * (at(i, j + 1, k) - c000) + fx * (at(i + 1, j + 1, k) - at(i, j + 1, k)) +
             fz * (c111 - at(i + 1, j + 1, k));
    if (fy >= fz && fz >= fx)
      return c000 + fy * (at(i, j + 1, k) - c000) + fz * (at(i, j + 1, k + 1) - at(i, j + 1, k)) +
             fx * (c111 - at(i, j + 1, k + 1));
    if (fz >= fx && fx >= fy)
      return c000 + fz * (at(i, j, k + 1) - c000) + fx * (at(i + 1, j, k + 1) - at(i, j, k + 1)) +
             fy * (c111 - at(i + 1, j, k + 1));
    return c000 + fz * (at(i, j, k + 1) - c000) + fy * (at(i, j + 1, k + 1) - at(i, j, k + 1)) +
           fx * (c111 - at(i, j + 1, k + 1));
  }
};

TEST(TableEdit, MatchesTheReferenceEditOnRandomTables) {
  std::mt19937 rng(11);
  for (int round = 0; round < 4; ++round) {
    CoCoLutContents contents = DefaultCoCoLutContents();
    for (int ink = 0; ink < 3; ++ink)
      for (int v = 0; v < 256; ++v) contents.gridMaps[ink][v] = std::uint8_t(rng());
    for (auto& c : contents.oneHeadCoefficients[1][0]) c = std::uint8_t(rng() % 160);
    std::vector<std::uint8_t> file = WriteCoCoLut(contents);
    signed char delta[375];
    for (signed char& d : delta) d = static_cast<signed char>(int(rng() % 256) - 128);
    std::vector<std::uint8_t> bin = SampleBin(round);
    const std::vector<std::uint8_t> before = bin;

    OneHeadCoCo coco;
    ASSERT_EQ(coco.MakeCoCoTable(2, 2, file.data(), delta, bin.data()), 1);  // paper 1, normal quality

    float grid[3][125];
    for (int ink = 0; ink < 3; ++ink)
      for (int i = 0; i < 125; ++i)
        grid[ink][i] = float(delta[125 * ink + i] * contents.oneHeadCoefficients[1][0][125 * ink + i]) / 100.0f;
    for (int n = 0; n < kEntries; ++n) {
      const int x = contents.gridMaps[0][before[n]];
      const int y = contents.gridMaps[1][before[kEntries + n]];
      const int z = contents.gridMaps[2][before[2 * kEntries + n]];
      for (int ink = 0; ink < 3; ++ink) {
        const int old = before[ink * kEntries + n];
        int expected = old;
        if (old != 0 && n != kEntries - 1) {
          expected = int(float(old) + Reference::Interp(grid[ink], x, y, z));
          expected = std::min(255, std::max(0, expected));
        }
        ASSERT_EQ(int(bin[ink * kEntries + n]), expected) << "entry " << n << " ink " << ink;
      }
    }
  }
}

TEST(TableEdit, UniformCorrectionsAreAddedTruncatedAndLimited) {
  CoCoLutContents contents = DefaultCoCoLutContents();
  std::memset(contents.oneHeadCoefficients[1][0], 10, 375);
  std::vector<std::uint8_t> file = WriteCoCoLut(contents);
  signed char delta[375];
  std::fill(delta, delta + 125, static_cast<signed char>(97));        // cyan + 9.7
  std::fill(delta + 125, delta + 250, static_cast<signed char>(-42));  // magenta - 4.2
  std::fill(delta + 250, delta + 375, static_cast<signed char>(5));    // yellow + 0.5
  struct Case {
    std::uint8_t c, m, y;   // entry before
    std::uint8_t nc, nm, ny;  // after
  } cases[] = {
      {250, 3, 0, 255, 0, 0},      // 259.7 -> 255; 3 - 4.2 = -1.2 -> -1 -> 0; zero stays
      {100, 100, 100, 109, 95, 100},  // 109.7 -> 109; 95.8 -> 95; 100.5 -> 100
      {0, 0, 0, 0, 0, 0},
      {1, 5, 255, 10, 0, 255},
  };
  std::vector<std::uint8_t> bin(kBinBytes, 77);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    bin[i] = cases[i].c;
    bin[kEntries + i] = cases[i].m;
    bin[2 * kEntries + i] = cases[i].y;
  }
  bin[kEntries - 1] = bin[2 * kEntries - 1] = bin[3 * kEntries - 1] = 200;  // the last entries
  OneHeadCoCo coco;
  ASSERT_EQ(coco.MakeCoCoTable(2, 2, file.data(), delta, bin.data()), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(bin[i], cases[i].nc) << i;
    EXPECT_EQ(bin[kEntries + i], cases[i].nm) << i;
    EXPECT_EQ(bin[2 * kEntries + i], cases[i].ny) << i;
  }
  EXPECT_EQ(bin[kEntries - 1], 200);
  EXPECT_EQ(bin[2 * kEntries - 1], 200);
  EXPECT_EQ(bin[3 * kEntries - 1], 200);
  EXPECT_EQ(bin[100], 86);  // 77 + 9.7
}

TEST(Tetrahedral, LinearGridsAreReproducedAndTheLastCellReaches255) {
  // Node (i, j, k) holds a linear function of the node numbers; positions
  // between nodes are node numbers with the fraction, the last cell
  // spanning 192..255.
  auto position = [](int v) { return v > 192 ? 3.0f + float(v - 192) / 63.0f : float(v) / 64.0f; };
  tagLAB grid[125];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k)
        grid[(i * 5 + j) * 5 + k] = {3.0f * i - 2.0f * j + 5.0f * k, float(i + j + k), -4.0f * k + 1.0f};
  const int coordinates[][3] = {{0, 0, 0}, {255, 255, 255}, {192, 192, 192}, {255, 0, 192}, {17, 200, 64},
                                {100, 100, 30}, {63, 65, 254}, {128, 1, 250}};
  CoCo coco;
  for (const auto& c : coordinates) {
    float l, a, b;
    coco.TetrahedralInterp3DLab(c[0], c[1], c[2], 64, 255, 5, grid, &l, &a, &b);
    const float px = position(c[0]), py = position(c[1]), pz = position(c[2]);
    EXPECT_NEAR(l, 3 * px - 2 * py + 5 * pz, 1e-4) << c[0] << " " << c[1] << " " << c[2];
    EXPECT_NEAR(a, px + py + pz, 1e-4);
    EXPECT_NEAR(b, -4 * pz + 1, 1e-4);
  }
}

TEST(Tetrahedral, MatchesTheReferenceOnRandomGrids) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> value(-40, 40);
  CoCo coco;
  for (int round = 0; round < 2000; ++round) {
    tagLAB grid[125];
    float channel[125];
    for (int i = 0; i < 125; ++i) grid[i] = {channel[i] = value(rng), 0, 0};
    const int x = rng() % 256, y = rng() % 256, z = rng() % 256;
    float l, a, b;
    coco.TetrahedralInterp3DLab(x, y, z, 64, 255, 5, grid, &l, &a, &b);
    ASSERT_NEAR(l, Reference::Interp(channel, x, y, z), 1e-3) << x << " " << y << " " << z;
  }
}

}  // namespace
