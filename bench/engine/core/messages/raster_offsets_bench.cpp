// Blank-margin scan of one raster line, run by the engine for every input
// line: an all-white line (the worst case, every pixel looked at) and a line
// with ink in the middle, for the interleaved, planar and gray layouts.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/messages/QRaster.h"

namespace {

void Scan(benchmark::State& state, tagHPERasterFormatType format, int bytesPerPixel, bool ink) {
  const VCOM::Byte4Type pixels = static_cast<VCOM::Byte4Type>(state.range(0));
  std::vector<VCOM::ByteType> line(static_cast<std::size_t>(pixels) * bytesPerPixel, 255);
  if (ink) line[line.size() / 2] = 0;
  QRGBContoneRaster raster;
  raster.m_eHPERasterFormatType = format;
  raster.m_b4PixelsPerRaster = pixels;
  raster.m_b4BytesPerRaster = static_cast<VCOM::Byte4Type>(line.size());
  raster.m_pbRasterData = line.data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(raster.CalculateRasterOffsets());
    benchmark::DoNotOptimize(raster.m_b4XStartOffsetPixel);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void RgbWhite(benchmark::State& s) { Scan(s, RF_RGBCONTONE_RGBRGB, 3, false); }
void RgbInk(benchmark::State& s) { Scan(s, RF_RGBCONTONE_RGBRGB, 3, true); }
void XrgbWhite(benchmark::State& s) { Scan(s, RF_RGBCONTONE_XRGBXRGB, 4, false); }
void PlanarWhite(benchmark::State& s) { Scan(s, RF_RGBCONTONE_RRGGBBMM, 4, false); }
void GrayWhite(benchmark::State& s) { Scan(s, RF_RGBCONTONE_GRAY, 1, false); }

// A letter page line at 600 dpi is about 5100 pixels.
BENCHMARK(RgbWhite)->Arg(5100);
BENCHMARK(RgbInk)->Arg(5100);
BENCHMARK(XrgbWhite)->Arg(5100);
BENCHMARK(PlanarWhite)->Arg(5100);
BENCHMARK(GrayWhite)->Arg(5100);

}  // namespace
