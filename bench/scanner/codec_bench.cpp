// Decode speed of the band codec: a synthetic A4 page at 300 dpi (2480 x
// 3508 pixels), encoded once in bands of 32 lines the way the scanner sends
// them, then decoded band by band into one reused band buffer. Reported in
// decoded bytes per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "scanner/codec/CDecompWicket.h"
#include "tests/scanner/support/BandEncoder.h"

namespace {
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kBandLines = 32;

// One encoded chunk per band of the page, in page order.
struct Page {
  std::vector<band_test::Bytes> chunks;
  int channels;
};

// Gradients with a ring pattern and text-like stripes: realistic entropy.
const Page& SyntheticPage(int channels, int quality) {
  // Cache of built pages, one slot per (channels == 3, quality == 80) pair; the first call for a
  // slot fixes its contents, which every later benchmark run then reuses.
  static std::unique_ptr<Page> pages[2][2];
  std::unique_ptr<Page>& page = pages[channels == 3][quality == 80];
  if (page) return *page;
  page = std::make_unique<Page>();
  page->channels = channels;
  std::vector<std::uint8_t> band(static_cast<std::size_t>(kWidth) * kBandLines * channels);
  band_test::EncodeOptions options;
  options.quality = quality;
  for (int top = 0; top < kHeight; top += kBandLines) {
    // The page is 110 bands: 109 full bands of 32 lines, then a last band of 3508 - 3488 = 20
    // lines.
    const int lines = std::min(kBandLines, kHeight - top);
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < channels; ++c) {
          const int py = top + y;
          // A horizontal fall from 200 to about 50 plus a ripple of amplitude 30; at x = 0 and py
          // = 0 this gives v = 200.
          double v = 200 - 150.0 * x / kWidth + 30 * std::sin((x + py * (c + 1)) / 37.0);
          // Text-like strokes: 12 rows out of every 84, and in those rows 5 pixels out of every
          // 15, are set to 20.
          if ((py / 12) % 7 == 0 && (x / 5) % 3 == 0) v = 20;
          band[(static_cast<std::size_t>(y) * kWidth + x) * channels + c] =
              static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, v)));
        }
    page->chunks.push_back(channels == 3 ? band_test::EncodeColour(band.data(), kWidth, lines, options).chunk
                                         : band_test::EncodeGray(band.data(), kWidth, lines, options).chunk);
  }
  return *page;
}

void DecodePage(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const int quality = static_cast<int>(state.range(1));
  const Page& page = SyntheticPage(channels, quality);
  // Sized for a full three-channel band, so one buffer serves both grey and colour pages.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kBandLines * 3);
  std::size_t compressed = 0;
  for (const auto& c : page.chunks) compressed += c.size();
  auto codec = std::make_unique<CDecompWicket>(1);
  // Set up once before timing, with 8 bits per channel per pixel.
  codec->StartDecomp(kWidth, kHeight, channels, 8 * channels);
  std::vector<band_test::Bytes> chunks = page.chunks;
  for (auto _ : state) {
    for (auto& chunk : chunks) {
      int consumed = 0, produced = 0;
      const int result = codec->Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, out.data(),
                                       static_cast<int>(out.size()), &produced);
      // Any band result other than a completed line marks the whole run as an error.
      if (result != CDecomp::DECOMP_LINE_COMPLETED) state.SkipWithError("band failed to decode");
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Counts decoded bytes, for example 2480 x 3508 x 3 = 26099520 per iteration for colour.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight * channels);
  state.counters["compressed_MB"] = compressed / 1e6;
}
// Each argument pair is (channels, quality): colour and grey at quality 80, then colour at quality
// 95.
BENCHMARK(DecodePage)->Args({3, 80})->Args({1, 80})->Args({3, 95})->Unit(benchmark::kMillisecond);
}  // namespace
