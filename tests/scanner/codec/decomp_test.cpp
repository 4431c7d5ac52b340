// Whole chunks through the decompressor: round trips against the input and
// against the test's own reference decoder at several qualities, gray and
// colour, widths on and off the block grid; pad bytes, produced and
// consumed counts; a chunk wrapping around the source ring; and malformed
// chunks refused before anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scanner/codec/CDecompWicket.h"
#include "tests/scanner/support/BandEncoder.h"

using band_test::Bytes;
using band_test::EncodedBand;
using band_test::EncodeOptions;

namespace {
// A smooth test picture with some detail: gradients, a ring and noise.
std::vector<std::uint8_t> Picture(int width, int height, int channels, unsigned seed) {
  // The generator is seeded per case, so every run decodes the same picture, and the noise of at
  // most 6 either way adds detail without large jumps.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        // A ripple of amplitude 40 around the picture's centre, repeating every 10π pixels of
        // distance, so every block has some AC content.
        const double ring = 40 * std::sin(std::hypot(x - width / 2.0, y - height / 2.0) / 5.0);
        // A base of 60 rising by up to 120 across each line, plus a vertical ramp whose height
        // grows with the channel index: up to about 17 for channel 0 and up to 50 for channel 2,
        // so colour channels differ from each other.
        const double v = 60 + 120.0 * x / width + 50.0 * y / height * (c + 1) / 3 + ring + noise(random);
        // Samples are interleaved per pixel, channels × width per line with no padding, and
        // clamped to 0..255 before narrowing.
        p[(static_cast<std::size_t>(y) * width + x) * channels + c] =
            static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, v)));
      }
  return p;
}

// The outcome of one Decomp call together with the destination buffer it wrote into.
struct Decoded {
  int result;
  int consumed;
  int produced;
  std::vector<std::uint8_t> band;  // padded width x channels per line
};

// The destination is filled with 0xAA so that untouched bytes can be told apart from written ones.
// Consumed and produced start at -1, which shows whether Decomp reported them at all.
Decoded Decode(CDecompWicket& codec, Bytes chunk, int destinationSize) {
  Decoded d{0, -1, -1, std::vector<std::uint8_t>(destinationSize, 0xAA)};
  d.result = codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &d.consumed, d.band.data(),
                          destinationSize, &d.produced);
  return d;
}

// Width is rounded up to the mode's block width and height to 8 lines. Gray keeps one byte per
// pixel and colour three. Example: 100 × 30 colour with 8-wide blocks gives 104 × 32 × 3 = 9984.
int PaddedBandBytes(int width, int height, int channels, int blockWidth) {
  const int w = (width + blockWidth - 1) / blockWidth * blockWidth;
  const int h = (height + 7) / 8 * 8;
  return w * h * (channels == 1 ? 1 : 3);
}

// Each case encodes a test picture with the test encoder, decodes it in one call, then compares
// the band twice: against the test's reference decoder over the whole padded band, and against the
// original picture over the real pixels only.
TEST(DecompRoundTrip, MatchesTheReferenceDecoderAndTheInput) {
  const struct {
    int width, height, channels, quality, mode;
    int maxFromInput;  // largest difference to the original picture
  } cases[] = {
      {64, 32, 1, 100, 1, 2},  {100, 30, 1, 100, 1, 2}, {13, 7, 1, 80, 1, 12},
      {100, 30, 3, 100, 1, 4}, {64, 32, 3, 80, 1, 20},  {21, 11, 3, 50, 1, 20},
      {100, 32, 1, 20, 1, 24}, {40, 16, 3, 100, 0, 4},  {100, 8, 1, 100, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " ch" << c.channels << " q"
                                    << c.quality << " mode " << c.mode);
    // The seed mixes width and quality, so cases with the same size still get different noise.
    const auto picture = Picture(c.width, c.height, c.channels, c.width * 31 + c.quality);
    EncodeOptions options;
    options.mode = c.mode;
    options.quality = c.quality;
    // A stuffing byte other than 0x00, so the round trip checks that the decoder skips whatever
    // byte follows an 0xFF.
    options.stuffByte = 0x5C;
    const bool colour = c.channels == 3;
    const EncodedBand band = colour ? band_test::EncodeColour(picture.data(), c.width, c.height, options)
                                    : band_test::EncodeGray(picture.data(), c.width, c.height, options);
    auto codec = std::make_unique<CDecompWicket>(c.mode);
    codec->StartDecomp(c.width, c.height, c.channels, 8 * c.channels);
    // Mode 1 codes 8-wide blocks. Mode 0 codes 16-wide blocks for colour and 48-wide blocks for
    // gray. These are the same widths that the pad counts in PadBytesAndProducedCounts imply.
    const int blockWidth = c.mode == 1 ? 8 : (colour ? 16 : 48);
    // The destination is exactly the padded band, so any write past it would fall outside the
    // vector.
    const int size = PaddedBandBytes(c.width, c.height, c.channels, blockWidth);
    const Decoded d = Decode(*codec, band.chunk, size);
    ASSERT_EQ(d.result, CDecomp::DECOMP_LINE_COMPLETED);
    EXPECT_EQ(d.consumed, static_cast<int>(band.chunk.size()));
    // Produced counts only the scan's own pixels and never the padding. For example, 100 × 30 × 3
    // gives 9000.
    EXPECT_EQ(d.produced, c.width * c.channels * c.height);

    const auto reference = band_test::ReferenceDecode(band, colour, c.quality);
    ASSERT_EQ(reference.size(), d.band.size());
    int worstReference = 0, worstInput = 0;
    // Lines in the decoded band are laid out at the padded width, not at the scan's width.
    const int stride = band.paddedWidth * c.channels;
    for (int y = 0; y < band.paddedHeight; ++y)
      for (int i = 0; i < stride; ++i) {
        const int at = y * stride + i;
        worstReference = std::max(worstReference, std::abs(d.band[at] - reference[at]));
        // Padding has no counterpart in the picture, so it is compared only against the reference
        // decoder.
        if (y < c.height && i < c.width * c.channels)
          worstInput = std::max(worstInput, std::abs(d.band[at] - picture[y * c.width * c.channels + i]));
      }
    EXPECT_LE(worstReference, colour ? 2 : 1);
    EXPECT_LE(worstInput, c.maxFromInput);
  }
}

// Pad bytes per line are (padded width − width) × channels. For example, mode 0 gray at width 100
// pads to 144 and gives 44, mode 0 colour pads to 112 and gives 12 × 3 = 36, and width 1 in mode 1
// colour gives 7 × 3 = 21.
TEST(DecompGeometry, PadBytesAndProducedCounts) {
  const struct {
    int mode, width, channels, pad;
  } cases[] = {
      {1, 100, 3, 12}, {1, 100, 1, 4}, {1, 104, 3, 0}, {1, 1, 3, 21},
      {0, 100, 1, 44}, {0, 100, 3, 36}, {0, 48, 1, 0}, {0, 16, 3, 0},
  };
  for (const auto& c : cases) {
    CDecompWicket codec(c.mode);
    codec.StartDecomp(c.width, 10, c.channels, 8 * c.channels);
    EXPECT_EQ(codec.GetNumPadBytesPerLine(), c.pad) << c.mode << " " << c.width << " " << c.channels;
    // The band height limit is 32 lines whatever the mode, width or channels.
    EXPECT_EQ(codec.GetMaxLinesPerBand(), 32);
  }
}

TEST(DecompGeometry, AColourBandOf100By30DecodesOver104By32) {
  const auto picture = Picture(100, 30, 3, 1);
  EncodeOptions options;
  options.quality = 90;
  const EncodedBand band = band_test::EncodeColour(picture.data(), 100, 30, options);
  ASSERT_EQ(band.paddedWidth, 104);
  CDecompWicket codec(1);
  codec.StartDecomp(100, 30, 3, 24);
  // 104 × 32 × 3 = 9984 bytes: the band padded to whole 8 × 8 blocks.
  const int exact = 104 * 32 * 3;
  // One byte short of the padded band is refused before writing.
  Decoded small = Decode(codec, band.chunk, exact - 1);
  EXPECT_EQ(small.result, CDecomp::DECOMP_ERROR);
  // Every byte is still 0xAA, so the size check happens before any block is written.
  for (auto b : small.band) ASSERT_EQ(b, 0xAA);
  // The exact size decodes and writes nothing past it.
  std::vector<std::uint8_t> out(exact + 64, 0xAA);
  Bytes chunk = band.chunk;
  int consumed = 0, produced = 0;
  ASSERT_EQ(codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, out.data(), exact, &produced),
            CDecomp::DECOMP_LINE_COMPLETED);
  // Only the 100 × 30 × 3 real samples are counted.
  EXPECT_EQ(produced, 9000);
  for (int i = exact; i < exact + 64; ++i) ASSERT_EQ(out[i], 0xAA);
}

TEST(DecompGeometry, AGrayBandOfWidth100InMode0DecodesOver144) {
  const auto picture = Picture(100, 8, 1, 2);
  EncodeOptions options;
  options.mode = 0;
  options.quality = 100;
  const EncodedBand band = band_test::EncodeGray(picture.data(), 100, 8, options);
  ASSERT_EQ(band.paddedWidth, 144);
  CDecompWicket codec(0);
  codec.StartDecomp(100, 8, 1, 8);
  EXPECT_EQ(codec.GetNumPadBytesPerLine(), 44);
  const Decoded d = Decode(codec, band.chunk, 144 * 8);
  ASSERT_EQ(d.result, CDecomp::DECOMP_LINE_COMPLETED);
  EXPECT_EQ(d.produced, 800);
  // Column 99 is the last real pixel of each line. It sits at y × 144 + 99 because lines use the
  // padded stride.
  for (int y = 0; y < 8; ++y) EXPECT_NEAR(d.band[y * 144 + 99], picture[y * 100 + 99], 3);
}

TEST(DecompChunks, EachChunkCarriesItsOwnQuality) {
  const auto picture = Picture(32, 16, 1, 3);
  CDecompWicket codec(1);
  codec.StartDecomp(32, 16, 1, 8);
  // The same codec then decodes three chunks at three qualities, and each must match the reference
  // decoded at that chunk's quality, not at 10.
  codec.SetQualityFactor(10);  // kept, but each chunk's own quality is used
  for (int quality : {100, 30, 75}) {
    EncodeOptions options;
    options.quality = quality;
    const EncodedBand band = band_test::EncodeGray(picture.data(), 32, 16, options);
    const Decoded d = Decode(codec, band.chunk, 32 * 16);
    ASSERT_EQ(d.result, CDecomp::DECOMP_LINE_COMPLETED);
    const auto reference = band_test::ReferenceDecode(band, false, quality);
    for (int i = 0; i < 32 * 16; ++i) ASSERT_NEAR(d.band[i], reference[i], 1) << "quality " << quality;
  }
}

// A chunk with width 0 is passed over and reported as a completed line, without decoding it.
TEST(DecompChunks, AWidthZeroChunkIsSkipped) {
  CDecompWicket codec(1);
  codec.StartDecomp(8, 8, 1, 8);
  Bytes chunk = band_test::MakeChunk(8, 0, 80, Bytes(20, 0x00));
  std::vector<std::uint8_t> out(64, 0xAA);
  int consumed = 0, produced = 1234;
  EXPECT_EQ(codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, out.data(), 64, &produced),
            CDecomp::DECOMP_LINE_COMPLETED);
  // 16 header bytes plus 20 data bytes: the whole chunk is consumed.
  EXPECT_EQ(consumed, 36);
  EXPECT_EQ(produced, 1234) << "a chunk that is not decoded leaves produced alone";
  // The destination is untouched.
  for (auto b : out) EXPECT_EQ(b, 0xAA);
}

// The codec keeps its own read position in the source ring between calls. This test places a chunk
// so that its 16-byte header is split across the ring's end and start.
TEST(DecompChunks, AHeaderWrappingAroundTheRingIsJoined) {
  const auto picture = Picture(16, 8, 1, 4);
  EncodeOptions options;
  options.quality = 100;
  const EncodedBand band = band_test::EncodeGray(picture.data(), 16, 8, options);
  const int n = static_cast<int>(band.chunk.size());
  // A filler chunk (width 0) that ends 10 bytes before the end of the ring.
  const int ringSize = n + 40;
  // The filler is 16 + (ringSize − 26) = ringSize − 10 bytes long, so reading it leaves the read
  // position 10 bytes short of the end.
  const Bytes filler = band_test::MakeChunk(8, 0, 80, Bytes(ringSize - 10 - 16, 0x00));
  std::vector<std::uint8_t> ring(ringSize, 0);
  std::copy(filler.begin(), filler.end(), ring.begin());
  CDecompWicket codec(1);
  codec.StartDecomp(16, 8, 1, 8);
  std::vector<std::uint8_t> out(16 * 8, 0xAA);
  int consumed = 0, produced = 0;
  ASSERT_EQ(codec.Decomp(ring.data(), ringSize, &consumed, out.data(), 128, &produced),
            CDecomp::DECOMP_LINE_COMPLETED);
  // The read position is kept inside the codec; Decomp is not told where to start.
  ASSERT_EQ(codec.ReadOffset(), ringSize - 10);
  // The producer writes the next chunk at the ring's end and wraps.
  for (int i = 0; i < n; ++i) ring[(ringSize - 10 + i) % ringSize] = band.chunk[i];
  ASSERT_EQ(codec.Decomp(ring.data(), ringSize, &consumed, out.data(), 128, &produced),
            CDecomp::DECOMP_LINE_COMPLETED);
  EXPECT_EQ(consumed, n);
  EXPECT_EQ(produced, 128);
  // (ringSize − 10 + n) mod ringSize = n − 10. The position wraps because n is larger than 10.
  EXPECT_EQ(codec.ReadOffset(), n - 10);
  // The destination's stride of 16 equals the picture's width, so indices match directly.
  for (int i = 0; i < 128; ++i) EXPECT_NEAR(out[i], picture[i], 3);
}

TEST(DecompErrors, MalformedChunksAreErrorsAndNeverWritePastTheBuffer) {
  const auto picture = Picture(16, 8, 1, 5);
  EncodeOptions options;
  const Bytes good = band_test::EncodeGray(picture.data(), 16, 8, options).chunk;
  // The three leading header fields (size, height, width) are each rewritten as 4 big-endian
  // bytes. Quality and data stay as encoded.
  auto withHeader = [&good](int size, int height, int width) {
    Bytes c = good;
    const int fields[3] = {size, height, width};
    for (int f = 0; f < 3; ++f)
      for (int b = 0; b < 4; ++b) c[f * 4 + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(fields[f]) >> (24 - 8 * b));
    return c;
  };
  const int n = static_cast<int>(good.size());
  const struct {
    const char* what;
    Bytes chunk;
    int result;
    // When the size field itself is implausible, consumed is left alone; once the size is usable,
    // the whole chunk is consumed even though the band is refused.
    int consumed;  // -1: not reported
  } cases[] = {
      {"size below the header", withHeader(15, 8, 16), CDecomp::DECOMP_ERROR, -1},
      {"negative size", withHeader(-5, 8, 16), CDecomp::DECOMP_ERROR, -1},
      {"size past the source", withHeader(n + 1, 8, 16), CDecomp::DECOMP_ERROR, -1},
      {"band wider than the buffer", withHeader(n, 8, 24), CDecomp::DECOMP_ERROR, n},
      // Decoded over its own padded width of 8, its lines would be cut from
      // the scan's width of 16: sheared, half from the next line.
      {"band narrower than the scan", withHeader(n, 8, 8), CDecomp::DECOMP_ERROR, n},
      {"band taller than the buffer", withHeader(n, 16, 16), CDecomp::DECOMP_ERROR, n},
      {"huge width", withHeader(n, 8, 0x7FFFFFFF), CDecomp::DECOMP_ERROR, n},
      {"huge height", withHeader(n, 0x7FFFFFFF, 16), CDecomp::DECOMP_ERROR, n},
      {"negative height", withHeader(n, -8, 16), CDecomp::DECOMP_ERROR, n},
      {"data cut short", withHeader(20, 8, 16), Huffman::kInputExhausted, 20},
  };
  // A fresh codec per case, so no read position carries over between cases.
  for (const auto& c : cases) {
    CDecompWicket codec(1);
    codec.StartDecomp(16, 8, 1, 8);
    // 32 guard bytes beyond the 128-byte destination that Decomp is given.
    std::vector<std::uint8_t> out(16 * 8 + 32, 0xAA);
    Bytes chunk = c.chunk;
    int consumed = -1, produced = -1;
    EXPECT_EQ(codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, out.data(), 16 * 8, &produced),
              c.result)
        << c.what;
    EXPECT_EQ(consumed, c.consumed) << c.what;
    // On every error path, produced stays untouched.
    EXPECT_EQ(produced, -1) << c.what << ": no bytes of a band that did not decode";
    // Only the guard bytes are checked, so a failing case may have written into the destination
    // itself.
    for (int i = 128; i < 160; ++i) ASSERT_EQ(out[i], 0xAA) << c.what;
  }
}

// The band's width against the scan's (12 pixels, coded over 16): a band
// that names part of its padding as its own width is laid out in the same
// blocks and gives the scan's lines byte for byte; one narrower than the
// scan, or padded to other blocks, cannot give them.
TEST(DecompErrors, ABandWidthIsTakenWhenItCoversTheScanInTheSameBlocks) {
  // The picture is 16 wide, but the codec is started for a scan width of 12, which codes over 16.
  const auto picture = Picture(16, 8, 1, 11);
  EncodeOptions options;
  const Bytes coded = band_test::EncodeGray(picture.data(), 16, 8, options).chunk;
  // Only the width field at bytes 8 to 11 is replaced.
  auto withWidth = [&coded](int width) {
    Bytes c = coded;
    for (int b = 0; b < 4; ++b) {
      c[8 + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (24 - 8 * b));
    }
    return c;
  };
  const int bandBytes = 16 * 8;
  CDecompWicket reference(1);
  reference.StartDecomp(12, 8, 1, 8);
  // With the header naming the scan's own width, this decode is the baseline that the other widths
  // must match byte for byte.
  const Decoded own = Decode(reference, withWidth(12), bandBytes);
  ASSERT_EQ(own.result, CDecomp::DECOMP_LINE_COMPLETED);
  ASSERT_EQ(own.produced, 12 * 8);
  const struct {
    int width;
    bool taken;
  } cases[] = {{11, false}, {13, true}, {15, true}, {16, true}, {17, false}, {24, false}};
  for (const auto& c : cases) {
    CDecompWicket codec(1);
    codec.StartDecomp(12, 8, 1, 8);
    const Decoded d = Decode(codec, withWidth(c.width), bandBytes);
    if (c.taken) {
      EXPECT_EQ(d.result, CDecomp::DECOMP_LINE_COMPLETED) << "band width " << c.width;
      EXPECT_EQ(d.produced, 12 * 8) << "band width " << c.width;
      EXPECT_EQ(d.band, own.band) << "band width " << c.width;
    } else {
      EXPECT_EQ(d.result, CDecomp::DECOMP_ERROR) << "band width " << c.width;
      EXPECT_EQ(d.produced, -1) << "band width " << c.width;
    }
    // The chunk is consumed whole whether its width is taken or refused.
    EXPECT_EQ(d.consumed, static_cast<int>(coded.size())) << "band width " << c.width;
  }
}

TEST(DecompErrors, BadCodesAreReturnedAndTheChunkIsStillConsumed) {
  // Ones all through (every second 0xFF is a skipped stuffing byte): no
  // DC code is nine 1 bits.
  Bytes chunk = band_test::MakeChunk(8, 8, 80, Bytes(8, 0xFF));
  CDecompWicket codec(1);
  codec.StartDecomp(8, 8, 1, 8);
  std::vector<std::uint8_t> out(64);
  int consumed = 0, produced = 0;
  const int result = codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, out.data(), 64, &produced);
  // The bit reader's own code is passed through unchanged rather than mapped to DECOMP_ERROR.
  EXPECT_EQ(result, HuffCodec::kNoSuchCode);
  // 16 header bytes plus 8 data bytes.
  EXPECT_EQ(consumed, 24);
  EXPECT_EQ(produced, 0) << "a band that stopped at its first block produced nothing";
  // The chunk fills the whole 24-byte source, so the read position wraps back to 0.
  EXPECT_EQ(codec.ReadOffset(), 0);

  // An overrun block (771) maps to DECOMP_ERROR.
  band_test::BitWriter bits(true);
  band_test::SymbolWriter s(bits);
  s.Dc(0, false);
  // 62 coefficients fill zigzag positions 1 to 62. A run of 3 then needs 4 more positions where
  // only one is left.
  for (int k = 0; k < 62; ++k) s.Ac(0, 1, false);
  s.Ac(3, 1, false);
  Bytes bad = band_test::MakeChunk(8, 8, 80, bits.Finish());
  EXPECT_EQ(codec.Decomp(bad.data(), static_cast<int>(bad.size()), &consumed, out.data(), 64, &produced),
            CDecomp::DECOMP_ERROR);
  // The bad chunk is consumed whole even though it failed.
  EXPECT_EQ(consumed, static_cast<int>(bad.size()));
  EXPECT_EQ(produced, 0);
}

// Each of the four pointers is checked on its own. A 15-byte source is shorter than the 16-byte
// header.
TEST(DecompErrors, NullPointersAndTinySources) {
  CDecompWicket codec(1);
  codec.StartDecomp(8, 8, 1, 8);
  unsigned char source[32] = {};
  unsigned char out[64];
  int consumed = 0, produced = 0;
  EXPECT_EQ(codec.Decomp(nullptr, 32, &consumed, out, 64, &produced), CDecomp::DECOMP_ERROR);
  EXPECT_EQ(codec.Decomp(source, 32, nullptr, out, 64, &produced), CDecomp::DECOMP_ERROR);
  EXPECT_EQ(codec.Decomp(source, 32, &consumed, nullptr, 64, &produced), CDecomp::DECOMP_ERROR);
  EXPECT_EQ(codec.Decomp(source, 32, &consumed, out, 64, nullptr), CDecomp::DECOMP_ERROR);
  EXPECT_EQ(codec.Decomp(source, 15, &consumed, out, 64, &produced), CDecomp::DECOMP_ERROR);
}

TEST(DecompHeader, FieldsAreBigEndian) {
  // Size 0x0102 = 258, height 32, width 0x09B0 = 2480, quality 80, each read most significant byte
  // first.
  const unsigned char header[16] = {0, 0, 1, 2, 0, 0, 0, 32, 0, 0, 0x09, 0xB0, 0, 0, 0, 80};
  EXPECT_EQ(CDecompWicket::GetChunkSize(header), 258);
  EXPECT_EQ(CDecompWicket::GetChunkHeight(header), 32);
  EXPECT_EQ(CDecompWicket::GetChunkWidth(header), 2480);
  EXPECT_EQ(CDecompWicket::GetChunkQualityFactor(header), 80);
}

TEST(DecompDump, WritesTheChunkToAFreshFile) {
  const Bytes chunk = band_test::MakeChunk(8, 8, 80, Bytes{1, 2, 3, 4});
  CDecompWicket codec(1);
  const std::string name = codec.DumpCompressedData(chunk.data(), static_cast<int>(chunk.size()), 7);
  ASSERT_FALSE(name.empty());
  // The name starts with the dump prefix and the index as two digits.
  EXPECT_EQ(name.rfind("/tmp/dump07", 0), 0u);
  std::ifstream in(name, std::ios::binary);
  const Bytes back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, chunk);
  const std::string second = codec.DumpCompressedData(chunk.data(), static_cast<int>(chunk.size()), 7);
  // A second dump with the same index gets a different file.
  EXPECT_NE(second, name) << "never the same fixed path";
  std::remove(name.c_str());
  std::remove(second.c_str());
}
}  // namespace
