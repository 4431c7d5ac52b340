// The decompression stage: a chunk split over two reads, two chunks decoded
// one per call, padding left out of the lines, bands past the scan's lines,
// and chunks whose geometry does not fit.
#include <gtest/gtest.h>

#include <vector>

#include "scanner/config/FlatFileReader.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/DeCompHandler.h"
#include "scanner/pipeline/ImageData.h"
#include "tests/scanner/support/BandEncoder.h"

namespace {
// 300 dpi, width 100 pixels (8.4666 mm), 40 lines, gray or colour.
void Configure(FlatFileReader& config, int depth, int compression = 1, int method = 2) {
  config.SetIntOption("CURRENTDPI", 300);
  config.SetIntOption("COLORDEPTH", depth);
  config.SetDoubleOption("CURRENTBRX", 100 * 25.4 / 300 + 1e-9);
  config.SetDoubleOption("CURRENTBRY", 40 * 25.4 / 300 + 1e-9);
  config.SetIntOption("COMPRESSION", compression);
  config.SetIntOption("COMPRESSIONLEVEL", 90);
  config.SetIntOption("COMPRESSIONTECH", method);
}

std::vector<std::uint8_t> Picture(int width, int lines, int channels, int seed) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * lines * channels);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 3 + seed * 17) / 5);
  return p;
}

band_test::EncodedBand Encode(const std::vector<std::uint8_t>& p, int width, int lines, int channels) {
  band_test::EncodeOptions o;
  o.quality = 100;
  return channels == 3 ? band_test::EncodeColour(p.data(), width, lines, o)
                       : band_test::EncodeGray(p.data(), width, lines, o);
}

// What the stage must deliver for a band: the reference decoding of the
// chunk, each line cut to the scan's bytes per line.
std::vector<std::uint8_t> ExpectedLines(const band_test::EncodedBand& band, int channels, int width, int lines) {
  const auto full = band_test::ReferenceDecode(band, channels == 3, 100);
  std::vector<std::uint8_t> out;
  for (int y = 0; y < lines; ++y) {
    const auto* line = full.data() + static_cast<std::size_t>(y) * band.paddedWidth * channels;
    out.insert(out.end(), line, line + width * channels);
  }
  return out;
}

void ExpectNear(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want, int tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], tolerance) << "byte " << i;
}

TEST(DecompressStage, AChunkSplitOverTwoReadsWaitsForItsSecondPart) {
  FlatFileReader config;
  Configure(config, 3);
  DeCompHandler stage;
  stage.Initialize(&config);
  ASSERT_TRUE(stage.HasDecompressor());
  ImageData image;
  image.SetAttributes(&config, 0);
  const auto picture = Picture(100, 30, 3, 1);
  const auto band = Encode(picture, 100, 30, 3);
  DataBuffer raw;
  const int half = static_cast<int>(band.chunk.size() / 2);
  raw.SetRawData(band.chunk.data(), half);
  EXPECT_EQ(stage.Decompress(&raw, &image), 0);
  EXPECT_EQ(raw.GetRawDataSize(), half) << "the partial chunk waits untouched";
  raw.SetRawData(band.chunk.data() + half, static_cast<int>(band.chunk.size()) - half);
  ASSERT_EQ(stage.Decompress(&raw, &image), 1);
  EXPECT_EQ(raw.GetRawDataSize(), 0);
  ASSERT_EQ(raw.GetProcessedDataSize(), 100 * 3 * 30) << "padding of the 104-pixel band left out";
  std::vector<std::uint8_t> lines(100 * 3 * 30);
  raw.GetProcessedData(lines.data(), static_cast<int>(lines.size()));
  ExpectNear(lines, ExpectedLines(band, 3, 100, 30), 2);
}

TEST(DecompressStage, TwoChunksAreDecodedOnePerCall) {
  FlatFileReader config;
  Configure(config, 1);
  DeCompHandler stage;
  stage.Initialize(&config);
  ImageData image;
  image.SetAttributes(&config, 0);
  const auto p1 = Picture(100, 32, 1, 2);
  const auto p2 = Picture(100, 8, 1, 3);
  const auto b1 = Encode(p1, 100, 32, 1);
  const auto b2 = Encode(p2, 100, 8, 1);
  DataBuffer raw;
  raw.SetRawData(b1.chunk.data(), static_cast<int>(b1.chunk.size()));
  raw.SetRawData(b2.chunk.data(), static_cast<int>(b2.chunk.size()));
  ASSERT_EQ(stage.Decompress(&raw, &image), 1);
  EXPECT_EQ(raw.GetProcessedDataSize(), 3200);
  EXPECT_EQ(raw.GetRawDataSize(), static_cast<int>(b2.chunk.size())) << "the second chunk stays raw behind";
  ASSERT_EQ(stage.Decompress(&raw, &image), 1);
  EXPECT_EQ(raw.GetProcessedDataSize(), 4000) << "a band reaching past LINES is kept whole";
  EXPECT_EQ(raw.GetRawDataSize(), 0);
  std::vector<std::uint8_t> all(4000);
  raw.GetProcessedData(all.data(), 4000);
  auto want = ExpectedLines(b1, 1, 100, 32);
  const auto second = ExpectedLines(b2, 1, 100, 8);
  want.insert(want.end(), second.begin(), second.end());
  ExpectNear(all, want, 1);
  EXPECT_EQ(stage.Decompress(&raw, &image), 0) << "nothing to decompress";
}

TEST(DecompressStage, WithoutCompressionOrWithInterleavingEverythingIsProcessedAtOnce) {
  const struct {
    int compression, method;
    bool interleave;
  } cases[] = {{0, 2, false}, {1, 1, false}, {1, 2, true}};
  for (const auto& c : cases) {
    FlatFileReader config;
    Configure(config, 1, c.compression, c.method);
    DeCompHandler stage;
    stage.Initialize(&config);
    ImageData image;
    image.SetAttributes(&config, 0);
    if (c.interleave) image.SetInterleaveInfo(200, 40, 0, 0, 0);
    DataBuffer raw;
    const unsigned char bytes[5] = {9, 9, 9, 9, 9};
    raw.SetRawData(bytes, 5);
    EXPECT_EQ(stage.Decompress(&raw, &image), 1);
    EXPECT_EQ(raw.GetProcessedDataSize(), 5);
  }
}

TEST(DecompressStage, ChunksThatDoNotFitAreDroppedWithoutWritingPastTheBand) {
  FlatFileReader config;
  Configure(config, 1);
  DeCompHandler stage;
  stage.Initialize(&config);
  ImageData image;
  image.SetAttributes(&config, 0);
  // A tiny chunk that claims a band far wider than its buffer holds.
  band_test::Bytes bad = band_test::MakeChunk(32, 60000, 80, band_test::Bytes(8, 0));
  const auto good = Encode(Picture(100, 8, 1, 4), 100, 8, 1);
  DataBuffer raw;
  raw.SetRawData(bad.data(), static_cast<int>(bad.size()));
  raw.SetRawData(good.chunk.data(), static_cast<int>(good.chunk.size()));
  ASSERT_EQ(stage.Decompress(&raw, &image), DeCompHandler::kBandFailed);
  EXPECT_EQ(raw.GetProcessedDataSize(), 0) << "no lines from the refused chunk";
  EXPECT_EQ(raw.GetRawDataSize(), static_cast<int>(good.chunk.size()));
  ASSERT_EQ(stage.Decompress(&raw, &image), 1);
  EXPECT_EQ(raw.GetProcessedDataSize(), 800);

  // A negative size cannot be waited for (the stream behind it would pile
  // up): it is refused and nothing is taken; a chunk too small for its
  // header is a failed band, consumed rather than found again at every call.
  DataBuffer negative;
  const unsigned char minus[16] = {0xFF, 0xFF, 0xFF, 0xF0};
  negative.SetRawData(minus, 16);
  EXPECT_EQ(stage.Decompress(&negative, &image), DeCompHandler::kChunkTooLarge);
  EXPECT_EQ(negative.GetRawDataSize(), 16);
  DataBuffer tiny;
  const unsigned char small[16] = {0, 0, 0, 4};
  tiny.SetRawData(small, 16);
  EXPECT_EQ(stage.Decompress(&tiny, &image), DeCompHandler::kBandFailed);
  EXPECT_EQ(tiny.GetRawDataSize(), 12);
}
TEST(DecompressStage, ChunkSizesFromTheWireNeverSizeTheMemory) {
  // Colour, 100 pixels: a padded line of 104 x 3 bytes, 32 lines a band.
  FlatFileReader config;
  Configure(config, 3);
  DeCompHandler stage;
  stage.Initialize(&config);
  ImageData image;
  image.SetAttributes(&config, 0);
  const std::size_t band = 104 * 3 * 32;
  // The most a band can code to: 13 x 4 block positions of three blocks,
  // each block 64 values of at most a 16-bit code and 11 extra bits, every
  // byte possibly followed by a stuffed byte; plus the 16-byte header.
  const long long maxChunk = 16 + 13 * 4 * 3 * (2 * ((64 * 27 + 7) / 8));
  EXPECT_EQ(stage.MaxChunkSize(), maxChunk);

  const auto good = Encode(Picture(100, 32, 3, 5), 100, 32, 3);
  const struct {
    long long claimed;
    int result;
  } cases[] = {
      {maxChunk, 0},                // may still come: waits
      {maxChunk + 1, DeCompHandler::kChunkTooLarge},
      {14LL << 20, DeCompHandler::kChunkTooLarge},
      {0x7FFFFFFF, DeCompHandler::kChunkTooLarge},
      // Sizes with the top bit set read as negative: no band is that large
      // either, and waiting behind one would buffer the rest of the scan.
      {0x80000000LL, DeCompHandler::kChunkTooLarge},
      {0xFFFFFFFFLL, DeCompHandler::kChunkTooLarge},
  };
  for (const auto& c : cases) {
    DataBuffer raw;
    band_test::Bytes header = band_test::MakeChunk(32, 100, 80, band_test::Bytes(4000, 0x11));
    for (int i = 0; i < 4; ++i) header[i] = static_cast<std::uint8_t>(c.claimed >> (24 - 8 * i));
    raw.SetRawData(header.data(), static_cast<int>(header.size()));
    EXPECT_EQ(stage.Decompress(&raw, &image), c.result) << c.claimed;
    EXPECT_EQ(raw.GetRawDataSize(), static_cast<int>(header.size())) << "nothing taken on " << c.claimed;
    EXPECT_LE(stage.BandBufferCapacity(), band) << c.claimed;
  }

  // A decoded band needs no more than one padded band of the scan's width.
  DataBuffer raw;
  raw.SetRawData(good.chunk.data(), static_cast<int>(good.chunk.size()));
  ASSERT_EQ(stage.Decompress(&raw, &image), 1);
  EXPECT_EQ(raw.GetProcessedDataSize(), 100 * 3 * 32);
  EXPECT_EQ(stage.BandBufferCapacity(), band);
}

TEST(DecompressStage, ASizeZeroChunkIsAnEmptyBandInFrontOfTheValidOnes) {
  FlatFileReader config;
  Configure(config, 1);
  DeCompHandler stage;
  stage.Initialize(&config);
  ImageData image;
  image.SetAttributes(&config, 0);
  const auto good = Encode(Picture(100, 8, 1, 6), 100, 8, 1);
  band_test::Bytes empty = band_test::MakeChunk(32, 100, 80, {});
  empty[0] = empty[1] = empty[2] = empty[3] = 0;
  DataBuffer raw;
  raw.SetRawData(empty.data(), 10);
  EXPECT_EQ(stage.Decompress(&raw, &image), 0) << "its header is not all there yet";
  raw.SetRawData(empty.data() + 10, 6);
  raw.SetRawData(good.chunk.data(), static_cast<int>(good.chunk.size()));
  ASSERT_EQ(stage.Decompress(&raw, &image), 1);
  EXPECT_EQ(raw.GetProcessedDataSize(), 0);
  EXPECT_EQ(raw.GetRawDataSize(), static_cast<int>(good.chunk.size())) << "only the 16-byte header is gone";
  ASSERT_EQ(stage.Decompress(&raw, &image), 1);
  EXPECT_EQ(raw.GetProcessedDataSize(), 800);
  std::vector<std::uint8_t> lines(800);
  raw.GetProcessedData(lines.data(), 800);
  ExpectNear(lines, ExpectedLines(good, 1, 100, 8), 1);
}

// A band the codec cannot decode whole gives no lines at all, and the stage
// says so: zero-filled or sheared lines must never reach the image as if
// they were scanned. The chunk is taken out; the chunk behind it stays.
TEST(DecompressStage, ABandThatDoesNotDecodeGivesNoLinesAndFails) {
  FlatFileReader config;
  Configure(config, 3);
  const auto picture = Picture(100, 32, 3, 7);
  const auto good = Encode(picture, 100, 32, 3);
  band_test::Bytes garbage = good.chunk;
  std::uint32_t noise = 99;
  for (std::size_t i = 16; i < garbage.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    garbage[i] = static_cast<std::uint8_t>(noise >> 16);
  }
  const band_test::Bytes data(good.chunk.begin() + 16, good.chunk.end());
  const band_test::Bytes cut = band_test::MakeChunk(32, 100, 100, band_test::Bytes(data.begin(), data.begin() + data.size() / 2));
  const auto narrowPicture = Picture(92, 32, 3, 7);
  const band_test::Bytes narrow = Encode(narrowPicture, 92, 32, 3).chunk;
  const struct {
    const char* what;
    const band_test::Bytes& chunk;
  } cases[] = {{"entropy data replaced by noise", garbage},
               {"entropy data cut to half", cut},
               {"a band 8 pixels narrower than the scan", narrow}};
  for (const auto& c : cases) {
    DeCompHandler stage;
    stage.Initialize(&config);
    ImageData image;
    image.SetAttributes(&config, 0);
    DataBuffer raw;
    raw.SetRawData(c.chunk.data(), static_cast<int>(c.chunk.size()));
    raw.SetRawData(good.chunk.data(), static_cast<int>(good.chunk.size()));
    EXPECT_EQ(stage.Decompress(&raw, &image), DeCompHandler::kBandFailed) << c.what;
    EXPECT_EQ(raw.GetProcessedDataSize(), 0) << c.what;
    EXPECT_EQ(raw.GetRawDataSize(), static_cast<int>(good.chunk.size())) << c.what;
    ASSERT_EQ(stage.Decompress(&raw, &image), 1) << c.what;
    EXPECT_EQ(raw.GetProcessedDataSize(), 100 * 3 * 32) << c.what;
  }
}
}  // namespace
