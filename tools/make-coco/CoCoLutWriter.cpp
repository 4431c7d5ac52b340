// The writer of calibration files "coco.lut".
#include "tools/make-coco/CoCoLutWriter.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "tools/make-coco/InkPrinterModel.h"

namespace vsd::cocowriter {

namespace {

// Writes through a cursor into a buffer of fixed size. Values go least significant byte first on
// any host. Byte uses at(), so a write past the end throws std::out_of_range instead of growing
// the file.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void At(std::size_t offset) { pos_ = offset; }
  void Byte(std::uint8_t v) { out_.at(pos_++) = v; }
  void U16(std::uint16_t v) {
    Byte(static_cast<std::uint8_t>(v));
    Byte(static_cast<std::uint8_t>(v >> 8));
  }
  // Copies the float's bit pattern into an integer and writes it low byte first.
  void Float(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    for (int i = 0; i < 4; ++i) {
      Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
  }
  // Each patch takes 12 bytes, written as L, a, b. 57 patches take 684 bytes, so 1536 + 684 =
  // 2220, where the next set begins.
  void Labs(const tagLAB* set, int count) {
    for (int i = 0; i < count; ++i) {
      Float(set[i].L);
      Float(set[i].a);
      Float(set[i].b);
    }
  }
  std::size_t Position() const { return pos_; }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t pos_ = 0;
};

// Lab change per ink level of the printer at (c, m, y), by central
// differences (one-sided at the ends of the level range).
void Jacobian(const InkPrinter& printer, const float level[3], double j[3][3]) {
  for (int ink = 0; ink < 3; ++ink) {
    float lo[3] = {level[0], level[1], level[2]};
    float hi[3] = {level[0], level[1], level[2]};
    // Each step is two levels on each side, clamped to the level range. Level 0 uses 0 and 2 (span
    // 2), level 128 uses 126 and 130 (span 4). Column ink of j is the Lab change per level of that
    // ink.
    lo[ink] = std::fmax(0.0f, level[ink] - 2.0f);
    hi[ink] = std::fmin(255.0f, level[ink] + 2.0f);
    tagLAB a = PrintLab(printer, lo[0], lo[1], lo[2]);
    tagLAB b = PrintLab(printer, hi[0], hi[1], hi[2]);
    double span = hi[ink] - lo[ink];
    j[0][ink] = (b.L - a.L) / span;
    j[1][ink] = (b.a - a.a) / span;
    j[2][ink] = (b.b - a.b) / span;
  }
}

// Inverts the matrix as adjugate over determinant. The cyclic row and column indices give each
// cofactor its sign. When |det| < 1e-12 it returns false and leaves inv untouched.
bool Invert3(const double m[3][3], double inv[3][3]) {
  double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (std::fabs(det) < 1e-12) {
    return false;
  }
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Cofactor of (c, r), transposed.
      int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  }
  return true;
}

// Rounds, then clamps to the int16 range.
std::int16_t ToShort(double v) {
  double r = std::round(v);
  return static_cast<std::int16_t>(std::fmax(-32768.0, std::fmin(32767.0, r)));
}

}  // namespace

// Entries 10..12, 25..27 and 34..54 keep 1000 + i.
std::array<float, 55> DefaultThresholds() {
  std::array<float, 55> t{};
  for (int i = 0; i < 55; ++i) {
    t[i] = 1000.0f + static_cast<float>(i);
  }
  t[0] = 6.0f;
  for (int i = 1; i <= 9; ++i) t[i] = 6.0f;
  for (int i = 13; i <= 21; ++i) t[i] = 8.0f;
  for (int i = 22; i <= 24; ++i) t[i] = 6.0f;
  for (int i = 28; i <= 30; ++i) t[i] = 10.0f;
  for (int i = 31; i <= 33; ++i) t[i] = 3.0f;
  return t;
}

CoCoLutContents DefaultCoCoLutContents() {
  // make_unique value-initialises the struct, so every member starts at zero before the fills
  // below.
  auto c = std::make_unique<CoCoLutContents>();
  for (int ink = 0; ink < 3; ++ink) {
    for (int v = 0; v < 256; ++v) {
      c->curves[ink][v] = static_cast<std::uint8_t>(v);
      c->gridMaps[ink][v] = static_cast<std::uint8_t>(v);
    }
  }
  const InkPrinter nominal = NominalPrinter();
  const InkPrinter target = TargetPrinter();
  c->firstReference = PatchSet57(nominal);
  c->secondReference = PatchSet57(target);

  // The linear terms are stored multiplied by 100, so an inverse entry of 0.8 levels per unit
  // becomes 80.
  const std::int16_t divisors[6] = {100, 100, 100, 1000, 1000, 1000};
  std::memcpy(c->modelDivisors, divisors, sizeof divisors);
  const int grid[5] = {0, 64, 128, 192, 255};
  // Cyan comes from node / 25, magenta from node / 5 % 5 and yellow from node % 5. Node 38, for
  // example, is (64, 128, 192).
  for (int node = 0; node < 125; ++node) {
    const float level[3] = {static_cast<float>(grid[node / 25]), static_cast<float>(grid[node / 5 % 5]),
                            static_cast<float>(grid[node % 5])};
    double j[3][3];
    double inv[3][3] = {};
    Jacobian(nominal, level, j);
    // The return value is ignored. At a singular node inv stays zero, so that node's coefficients
    // are all 0.
    Invert3(j, inv);
    for (int ink = 0; ink < 3; ++ink) {
      for (int term = 0; term < 6; ++term) {
        // Each ink has six terms: three linear terms in L, a, b, then three product terms that are
        // always 0. That makes 18 values per node.
        double v = term < 3 ? inv[ink][term] * divisors[term] : 0.0;
        c->modelCoefficients[node][6 * ink + term] = ToShort(v);
      }
    }
  }
  for (int paper = 0; paper < 8; ++paper) {
    for (int high = 0; high < 2; ++high) {
      // The fill values stay between 70 and 100 (one head) and between 60 and 90 (two heads), so
      // each fits a byte.
      std::memset(c->oneHeadCoefficients[paper][high], 100 - 4 * paper - 2 * high, 375);
      std::memset(c->twoHeadCoefficients[paper][high], 90 - 4 * paper - 2 * high, 605);
    }
  }
  // The photo references are the first 49 patches of each 57-patch set.
  for (int i = 0; i < 49; ++i) {
    c->photoFirstReference[i] = c->firstReference[i];
    c->photoSecondReference[i] = c->secondReference[i];
  }
  for (int i = 0; i < 978; ++i) {
    // Values run from -9000 to 27149, so they stay within int16.
    c->photoModel[i] = static_cast<std::int16_t>(i * 37 - 9000);
  }
  c->thresholdVersion = 19;
  std::array<float, 55> t = DefaultThresholds();
  std::memcpy(c->thresholds, t.data(), sizeof c->thresholds);
  c->photoThresholdVersion = 7;
  for (int i = 0; i < 22; ++i) {
    c->photoThresholds[i] = 0.5f + static_cast<float>(i);
  }
  // Returns a copy; the heap object is freed when c goes out of scope.
  return *c;
}

std::vector<std::uint8_t> WriteCoCoLut(const CoCoLutContents& c) {
  // The At offsets match the running position: each section ends exactly where the next begins,
  // and the last one ends at 26540. Any change to a member's size shifts everything after it.
  std::vector<std::uint8_t> out(kCoCoLutSize, 0);
  LittleEndianWriter w(out);
  w.At(0);
  for (int ink = 0; ink < 3; ++ink) {
    for (int v = 0; v < 256; ++v) w.Byte(c.curves[ink][v]);
  }
  w.At(768);
  for (int ink = 0; ink < 3; ++ink) {
    for (int v = 0; v < 256; ++v) w.Byte(c.gridMaps[ink][v]);
  }
  w.At(1536);
  w.Labs(c.firstReference.data(), 57);
  w.At(2220);
  w.Labs(c.secondReference.data(), 57);
  w.At(2904);
  // Casting to uint16 wraps modulo 65536, so -1 is written as FF FF. 2904 + 12 + 4500 = 7416.
  for (std::int16_t d : c.modelDivisors) w.U16(static_cast<std::uint16_t>(d));
  for (const auto& node : c.modelCoefficients) {
    for (std::int16_t v : node) w.U16(static_cast<std::uint16_t>(v));
  }
  w.At(7416);
  for (const auto& paper : c.oneHeadCoefficients) {
    for (const auto& table : paper) {
      for (std::uint8_t v : table) w.Byte(v);
    }
  }
  w.At(13416);
  w.Labs(c.photoFirstReference.data(), 49);
  w.At(14004);
  w.Labs(c.photoSecondReference.data(), 49);
  w.At(14592);
  for (std::int16_t v : c.photoModel) w.U16(static_cast<std::uint16_t>(v));
  w.At(16548);
  for (const auto& paper : c.twoHeadCoefficients) {
    for (const auto& table : paper) {
      for (std::uint8_t v : table) w.Byte(v);
    }
  }
  // 16548 + 9680 = 26228. Then the version and 55 floats (222 bytes) end at 26450, and the last 90
  // bytes end at 26540.
  w.At(26228);
  w.U16(c.thresholdVersion);
  for (float t : c.thresholds) w.Float(t);
  w.At(26450);
  w.U16(c.photoThresholdVersion);
  for (float t : c.photoThresholds) w.Float(t);
  return out;
}

}  // namespace vsd::cocowriter
