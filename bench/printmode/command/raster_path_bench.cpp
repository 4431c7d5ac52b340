// Raster path throughput.
//
// Compressor: bands of 16 rows of one 600-dpi letter-wide plane (638 bytes)
// of seeded random dots at 5 %, 30 % and 80 % coverage, coded against the
// row before; bytes in per second and the coded size.
//
// Stretches: bands of rows that differ from the row before in many short
// stretches, as halftoned photos do.
//
// Page: a letter page (5100 x 6600 pixels, cyan, magenta, yellow and black
// planes) of such lines through AmbrillPrinterCommand in bands of 16 lines
// sent per plane and coded, into a sink that adds up the command bytes:
// line bytes in and command bytes out per second, command bytes per page.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/messages/QPrintCommand.h"
#include "framework/base/Properties.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/CRDRECompress.h"
#include "printmode/command/SendCommand.h"

namespace {

constexpr unsigned kWidth = 5100, kHeight = 6600;
constexpr unsigned kPlaneBytes = (kWidth + 7) / 8;
constexpr unsigned kLineBytes = 4 * kPlaneBytes;
constexpr unsigned kBand = 16;
constexpr unsigned kDistinctLines = 64;  // the page repeats this many random lines

std::vector<std::uint8_t> RandomBytes(std::size_t n, int percent, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution bit(percent / 100.0);
  std::vector<std::uint8_t> v(n);
  for (auto& byte : v) {
    std::uint8_t b = 0;
    for (int i = 0; i < 8; ++i) b = static_cast<std::uint8_t>((b << 1) | (bit(rng) ? 1 : 0));
    byte = b;
  }
  return v;
}

// Codes the kBand rows from `rows` as one band, each round against a seed
// row that starts as `first` (zeros when null).
void CodeBand(benchmark::State& state, const std::uint8_t* rows, const std::uint8_t* first) {
  CRDRECompress z;
  z.Initialize(kPlaneBytes);
  std::vector<std::uint8_t> seed(kPlaneBytes), out((kPlaneBytes + 20) * kBand);
  z.SetSeedRowPointer(seed.data(), kPlaneBytes);
  int n = 0;
  for (auto _ : state) {
    if (first != nullptr) std::copy(first, first + kPlaneBytes, seed.begin());
    else std::fill(seed.begin(), seed.end(), 0);
    z.CompressRasterDataBand(const_cast<std::uint8_t*>(rows), kPlaneBytes, kBand, out.data(),
                             static_cast<int>(out.size()), &n, 1);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlaneBytes * kBand);
  state.counters["out_bytes"] = n;
}

void BM_DeltaRowBand(benchmark::State& state) {
  const auto rows = RandomBytes(kPlaneBytes * kBand, static_cast<int>(state.range(0)), 1);
  CodeBand(state, rows.data(), nullptr);
}

// Rows like those of a halftoned photo: each row differs from the one
// before in stretches of about range(0) bytes, a byte or two apart, so
// that a row codes into many short commands and some rows do not fit
// their difference limit.
std::vector<std::uint8_t> StretchedRows(unsigned rows, unsigned meanStretch, unsigned seed) {
  std::mt19937 rng(seed);
  std::geometric_distribution<unsigned> stretch(1.0 / meanStretch), gap(0.45);
  std::uniform_int_distribution<unsigned> value(0, 255);
  std::vector<std::uint8_t> v(static_cast<std::size_t>(kPlaneBytes) * (rows + 1));
  for (unsigned k = 0; k < kPlaneBytes; ++k) v[k] = static_cast<std::uint8_t>(value(rng));
  for (unsigned r = 1; r <= rows; ++r) {
    std::uint8_t* row = v.data() + static_cast<std::size_t>(r) * kPlaneBytes;
    const std::uint8_t* before = row - kPlaneBytes;
    std::copy(before, before + kPlaneBytes, row);
    for (unsigned k = gap(rng); k < kPlaneBytes; k += 1 + gap(rng)) {
      for (unsigned n = 1 + stretch(rng); n > 0 && k < kPlaneBytes; --n, ++k)
        row[k] = static_cast<std::uint8_t>(before[k] + 1 + value(rng) % 255);
    }
  }
  return v;
}

void BM_DeltaRowStretches(benchmark::State& state) {
  const auto rows = StretchedRows(kBand, static_cast<unsigned>(state.range(0)), 3);
  CodeBand(state, rows.data() + kPlaneBytes, rows.data());
}

class CountingSink : public VCOM::EObject {
 public:
  CountingSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* m, VCOM::Byte2Type) override {
    bytes += static_cast<QPrintCommand*>(m)->m_b4CommandByteLength;
    return 1;
  }
  unsigned long long bytes = 0;
};

void BM_RasterLetterPage(benchmark::State& state) {
  const auto lines = RandomBytes(static_cast<std::size_t>(kLineBytes) * kDistinctLines,
                                 static_cast<int>(state.range(0)), 2);
  std::vector<std::uint8_t> line(kLineBytes);
  CountingSink sink;
  VCOM::SOURCEPAD pad(nullptr);
  pad.m_pPeer = sink.GetSinkPad(0);
  SendCommand sender;
  sender.Initialize(&pad);
  AmbrillPrinterCommand pcl;
  VCOM::PROPERTIES debug;
  pcl.SetDebugProperties(&debug);
  pcl.StartDocument(&sender);

  PrinterCommand::tagPrinterCmdPageInfo page;
  page.PrintableHeight = kHeight;
  page.PrintableWidth = kWidth;
  page.MediaType = MT_PLAIN;
  page.PrintQuality = PQ_NORMAL;
  page.HorizontalInputResolution = 600;
  page.PrinterFamily = PF_TORVESH;
  page.DuplexType = tagHPEDuplexType(2);  // each page ends at once
  page.DescriptorInfo.FileType = 12;
  page.DescriptorInfo.Slot1NumberOfPlanes = 3;
  page.DescriptorInfo.Slot2NumberOfPlanes = 1;
  page.DescriptorInfo.Slot1HorizontalRes = page.DescriptorInfo.Slot1HorizontalInputRes = 600;
  page.DescriptorInfo.Slot2HorizontalInputRes = page.DescriptorInfo.Slot1VerticalInputRes = 600;

  unsigned long long bytesOut = 0;
  for (auto _ : state) {
    sink.bytes = 0;
    pcl.StartPage(&page);
    for (unsigned y = 0; y < kHeight; ++y) {
      const std::uint8_t* from = lines.data() + static_cast<std::size_t>(y % kDistinctLines) * kLineBytes;
      std::copy(from, from + kLineBytes, line.begin());
      pcl.SendRasterToPrinter(0, y, 0, kWidth, kWidth, kLineBytes, line.data());
    }
    pcl.EndPage(0);
    bytesOut += sink.bytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLineBytes * kHeight);
  state.counters["out_bytes/s"] = benchmark::Counter(static_cast<double>(bytesOut), benchmark::Counter::kIsRate);
  state.counters["bytes/page"] = static_cast<double>(bytesOut) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_DeltaRowBand)->Arg(5)->Arg(30)->Arg(80);
BENCHMARK(BM_DeltaRowStretches)->Arg(4)->Arg(12);
BENCHMARK(BM_RasterLetterPage)->Arg(5)->Arg(30)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
