// Test encoder and reference decoder of the scanner's bands (see
// BandEncoder.h). Floating point throughout: it shares no arithmetic with
// the fixed-point decoder under test.
#include "tests/scanner/support/BandEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scanner/codec/AnnexTables.h"

namespace band_test {
namespace {
const double kPi = 3.14159265358979323846;

// Builds canonical codes. Within each length, codes count up in symbol-list order, and moving to
// the next length shifts the running code left. If lengths 1 and 2 hold one symbol each, they get
// 0 and 10, and the next length-3 code starts at 110. Symbols are read from one flat list across
// all lengths, indexed by k.
CodeSet Generate(const wicket_tables::HuffmanTable& dc, const wicket_tables::HuffmanTable& ac) {
  CodeSet set;
  for (int pass = 0; pass < 2; ++pass) {
    const wicket_tables::HuffmanTable& table = pass == 0 ? dc : ac;
    std::uint32_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
      for (int n = 0; n < table.counts[length - 1]; ++n, ++k, ++code) {
        Code& c = pass == 0 ? set.dc[table.symbols[k]] : set.ac[table.symbols[k]];
        c.bits = code;
        c.length = length;
      }
      code <<= 1;
    }
  }
  return set;
}

double Basis(int x, int u) {
  const double c = u == 0 ? std::sqrt(0.5) : 1.0;
  return c * std::cos((2 * x + 1) * u * kPi / 16.0);
}

// The static initialiser fills the table once, on the first call; it is indexed as [sample
// position][frequency].
const double (&BasisTable())[8][8] {
  static double table[8][8];
  static const bool filled = [] {
    for (int x = 0; x < 8; ++x)
      for (int u = 0; u < 8; ++u) table[x][u] = Basis(x, u);
    return true;
  }();
  (void)filled;
  return table;
}

// Forward transform of 64 level-shifted samples, quantised, natural order
// (separable: rows, then columns).
void ForwardBlock(const double* samples, const int* table, int* out) {
  const auto& b = BasisTable();
  double rows[64];
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int x = 0; x < 8; ++x) sum += samples[y * 8 + x] * b[x][u];
      rows[y * 8 + u] = sum;
    }
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y) sum += rows[y * 8 + u] * b[y][v];
      // Each one-dimensional pass leaves a factor of 2, which this division by 4 removes. A flat
      // block of level-shifted +10 gives a DC term of 80, which a table entry of 16 quantises to
      // 5.
      const double f = sum / 4.0;
      int q = static_cast<int>(std::lround(f / table[v * 8 + u]));
      // DC is held to ±2047 and AC to ±1023, which keeps their categories within 11 and 10 bits
      // respectively.
      const int limit = (v == 0 && u == 0) ? 2047 : 1023;
      out[v * 8 + u] = std::clamp(q, -limit, limit);
    }
  }
}

void InverseBlock(const int* quantised, const int* table, double* samples) {
  const auto& b = BasisTable();
  double cols[64];
  for (int v = 0; v < 8; ++v)
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      // Dequantises inside the sum, so the result returns to ForwardBlock's scale without the
      // rounding and clamping.
      for (int u = 0; u < 8; ++u) sum += quantised[v * 8 + u] * table[v * 8 + u] * b[x][u];
      cols[v * 8 + x] = sum;
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (int v = 0; v < 8; ++v) sum += cols[v * 8 + x] * b[y][v];
      samples[y * 8 + x] = sum / 4.0;
    }
}

std::uint8_t Clamp8(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Rounds up to a multiple: PadTo(100, 48) is 144.
int PadTo(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

EncodedBand Encode(const std::uint8_t* pixels, int width, int height, bool colour,
                   const EncodeOptions& o) {
  EncodedBand band;
  // Mode 1 pads the width only to whole blocks; other modes pad it to a multiple of 16 for colour
  // or 48 for gray.
  const int blockWidth = o.mode == 1 ? 8 : (colour ? 16 : 48);
  band.paddedWidth = PadTo(width, blockWidth);
  band.paddedHeight = PadTo(height, 8);
  const int channels = colour ? 3 : 1;
  int tables[2][64];
  ScaledTable(false, o.quality, tables[0]);
  ScaledTable(true, o.quality, tables[1]);
  BitWriter bits(o.mode == 1, o.stuffByte);
  SymbolWriter symbols(bits);
  // Each component has one DC predictor, carried across every block of the band, since each DC is
  // sent as a difference from the previous block's DC.
  int predictor[3] = {0, 0, 0};
  // Blocks go in raster order over the padded band, and every component at a block position is
  // coded before the next position.
  for (int by = 0; by < band.paddedHeight; by += 8) {
    for (int bx = 0; bx < band.paddedWidth; bx += 8) {
      double planes[3][64];
      for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
          // Clamping the source row and column repeats the band's last row and column into the
          // padding.
          const int sy = std::min(by + r, height - 1);
          const int sx = std::min(bx + c, width - 1);
          const std::uint8_t* p = pixels + (static_cast<std::size_t>(sy) * width + sx) * channels;
          if (!colour) {
            planes[0][r * 8 + c] = p[0] - 128.0;
          } else {
            const double R = p[0], G = p[1], B = p[2];
            // Luma is shifted by 128 like gray samples. Chroma already centres on zero, so a
            // neutral gray pixel gives 0 in both chroma planes.
            planes[0][r * 8 + c] = 0.299 * R + 0.587 * G + 0.114 * B - 128.0;
            planes[1][r * 8 + c] = -0.168736 * R - 0.331264 * G + 0.5 * B;
            planes[2][r * 8 + c] = 0.5 * R - 0.418688 * G - 0.081312 * B;
          }
        }
      }
      // Coefficients are kept in natural order for ReferenceDecode; only the coded copy is
      // reordered to zigzag.
      std::vector<int> coefficients(64 * channels);
      for (int comp = 0; comp < channels; ++comp) {
        int* q = coefficients.data() + comp * 64;
        ForwardBlock(planes[comp], tables[comp == 0 ? 0 : 1], q);
        int zigzag[64];
        for (int k = 0; k < 64; ++k) zigzag[k] = q[wicket_tables::kZigzagToNatural[k]];
        symbols.Block(zigzag, predictor[comp], comp != 0);
      }
      band.blocks.push_back(std::move(coefficients));
    }
  }
  // The header carries the unpadded height and width.
  band.chunk = MakeChunk(height, width, o.quality, bits.Finish());
  return band;
}
}  // namespace

void BitWriter::Emit(std::uint8_t byte) {
  m_out.push_back(byte);
  if (m_stuffing && byte == 0xFF) m_out.push_back(m_stuff);
}

// Bits enter the accumulator most significant first and leave as a byte each time eight have
// gathered; bits above count are ignored.
void BitWriter::Put(std::uint32_t bits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    m_acc = (m_acc << 1) | ((bits >> i) & 1u);
    if (++m_count == 8) {
      Emit(static_cast<std::uint8_t>(m_acc));
      m_acc = 0;
      m_count = 0;
    }
  }
}

// With three bits pending, five 1 bits complete the byte; nothing is added when the last byte is
// already full. The zero trailer bytes are never 0xFF, so they are never stuffed.
Bytes BitWriter::Finish(int trailer) {
  while (m_count != 0) Put(1, 1);
  for (int i = 0; i < trailer; ++i) Emit(0x00);
  return m_out;
}

const CodeSet& LuminanceCodes() {
  static const CodeSet set = Generate(wicket_tables::kDcLuminance, wicket_tables::kAcLuminance);
  return set;
}

const CodeSet& ChrominanceCodes() {
  static const CodeSet set = Generate(wicket_tables::kDcChrominance, wicket_tables::kAcChrominance);
  return set;
}

// Gives the number of bits in the magnitude: Category(-5) is 3 and Category(0) is 0.
int Category(int value) {
  int magnitude = std::abs(value);
  int size = 0;
  while (magnitude != 0) {
    ++size;
    magnitude >>= 1;
  }
  return size;
}

// For example, -5 in size 3 is sent as -5 + 8 - 1 = 2, bits 010, while +5 is 101. Size 0 writes
// nothing, so a zero DC difference needs no extra bits.
void SymbolWriter::PutValue(int value, int size) {
  if (size == 0) return;
  // Negative values are sent as value + 2^size - 1 (leading bit 0).
  const std::uint32_t bits = value >= 0 ? static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value + (1 << size) - 1);
  m_bits.Put(bits, size);
}

void SymbolWriter::Dc(int difference, bool chroma) {
  const CodeSet& set = chroma ? ChrominanceCodes() : LuminanceCodes();
  const int size = Category(difference);
  m_bits.Put(set.dc[size].bits, set.dc[size].length);
  PutValue(difference, size);
}

void SymbolWriter::Ac(int run, int value, bool chroma) {
  const CodeSet& set = chroma ? ChrominanceCodes() : LuminanceCodes();
  const int size = Category(value);
  // The symbol packs the zero run into the high nibble and the size into the low one: a run of 2
  // before -3 gives 0x22.
  const Code& code = set.ac[(run << 4) | size];
  m_bits.Put(code.bits, code.length);
  PutValue(value, size);
}

void SymbolWriter::EndOfBlock(bool chroma) {
  const CodeSet& set = chroma ? ChrominanceCodes() : LuminanceCodes();
  m_bits.Put(set.ac[0x00].bits, set.ac[0x00].length);
}

void SymbolWriter::SixteenZeros(bool chroma) {
  const CodeSet& set = chroma ? ChrominanceCodes() : LuminanceCodes();
  m_bits.Put(set.ac[0xF0].bits, set.ac[0xF0].length);
}

// Zero runs of 16 or more before a nonzero value go out first as 0xF0 symbols. Zeros at the end
// are sent as a single end-of-block, which is left out when coefficient 63 is nonzero.
void SymbolWriter::Block(const int* zigzag, int& predictor, bool chroma) {
  Dc(zigzag[0] - predictor, chroma);
  // The predictor takes the quantised DC itself, not the difference.
  predictor = zigzag[0];
  int run = 0;
  for (int k = 1; k < 64; ++k) {
    if (zigzag[k] == 0) {
      ++run;
      continue;
    }
    while (run >= 16) {
      SixteenZeros(chroma);
      run -= 16;
    }
    Ac(run, zigzag[k], chroma);
    run = 0;
  }
  if (run > 0) EndOfBlock(chroma);
}

Bytes MakeChunk(int height, int width, int quality, const Bytes& data) {
  Bytes chunk;
  auto put = [&chunk](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  // The first field is the length of the whole chunk, header included: 100 data bytes give 116.
  put(static_cast<std::uint32_t>(16 + data.size()));
  put(static_cast<std::uint32_t>(height));
  put(static_cast<std::uint32_t>(width));
  put(static_cast<std::uint32_t>(quality));
  chunk.insert(chunk.end(), data.begin(), data.end());
  return chunk;
}

void ScaledTable(bool chroma, int quality, int* out) {
  const int* base = chroma ? wicket_tables::kChrominanceQuantisation : wicket_tables::kLuminanceQuantisation;
  // Quality 80 gives scale 40, which turns a base entry of 16 into (640 + 50) / 100 = 6. Quality
  // 100 gives scale 0, which the clamp raises to 1 in every entry.
  const int scale = quality <= 0 ? 10000 : (quality < 50 ? 5000 / quality : 200 - 2 * quality);
  for (int i = 0; i < 64; ++i) out[i] = std::clamp((base[i] * scale + 50) / 100, 1, 255);
}

EncodedBand EncodeGray(const std::uint8_t* pixels, int width, int height, const EncodeOptions& o) {
  return Encode(pixels, width, height, false, o);
}

EncodedBand EncodeColour(const std::uint8_t* rgb, int width, int height, const EncodeOptions& o) {
  return Encode(rgb, width, height, true, o);
}

std::vector<std::uint8_t> ReferenceDecode(const EncodedBand& band, bool colour, int quality) {
  const int channels = colour ? 3 : 1;
  int tables[2][64];
  ScaledTable(false, quality, tables[0]);
  ScaledTable(true, quality, tables[1]);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(band.paddedWidth) * band.paddedHeight * channels);
  // Block positions are recovered from the index alone, so the blocks must be in the raster order
  // that Encode stores them in. The output keeps the padded size.
  const int blocksPerRow = band.paddedWidth / 8;
  for (std::size_t b = 0; b < band.blocks.size(); ++b) {
    const int bx = static_cast<int>(b % blocksPerRow) * 8;
    const int by = static_cast<int>(b / blocksPerRow) * 8;
    double planes[3][64];
    for (int comp = 0; comp < channels; ++comp) {
      InverseBlock(band.blocks[b].data() + comp * 64, tables[comp == 0 ? 0 : 1], planes[comp]);
    }
    for (int i = 0; i < 64; ++i) {
      std::uint8_t* p = out.data() + ((static_cast<std::size_t>(by + i / 8)) * band.paddedWidth + bx + i % 8) * channels;
      const double y = planes[0][i] + 128.0;
      if (!colour) {
        p[0] = Clamp8(y);
      } else {
        const double cb = planes[1][i], cr = planes[2][i];
        // Inverts the colour conversion in Encode.
        p[0] = Clamp8(y + 1.402 * cr);
        p[1] = Clamp8(y - 0.344136 * cb - 0.714136 * cr);
        p[2] = Clamp8(y + 1.772 * cb);
      }
    }
  }
  return out;
}

}  // namespace band_test
