// Colour conversion speed: megapixels per second of every converter kind on
// a photo-like image, on flat business graphics and on noise (with the cache hit rate of the 3D
// converters' direct-mapped cache on that image), and the time to open a
// colour table and expand the bins of one page. The seven- and four-plane
// grids also convert the package's sample photo page, a whole 600-dpi
// Letter page (made once before timing), as the page benchmark's colour
// stage does: milliseconds per page.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/image/colortable/ColorConvert.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/ReadLUT.h"
#include "SamplePage.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr unsigned kWidth = 2400;  // 8 inches at 300 dpi
constexpr unsigned kLines = 64;

// Smooth colour fields with mild grain, the kind of content photos have.
Bytes PhotoImage() {
    Bytes img(kWidth * kLines * 3);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grain(-2, 2);
    for (unsigned y = 0; y < kLines; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            const double u = x / double(kWidth), v = y / double(kLines);
            const double r = 128 + 100 * std::sin(6.0 * u + 1.0 * v);
            const double g = 128 + 90 * std::sin(4.0 * u + 2.5 * v + 1.0);
            const double b = 128 + 110 * std::cos(3.0 * u - 1.5 * v);
            std::uint8_t* p = &img[(y * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::lround(r) + grain(rng));
            p[1] = static_cast<std::uint8_t>(std::lround(g) + grain(rng));
            p[2] = static_cast<std::uint8_t>(std::lround(b) + grain(rng));
        }
    return img;
}

// Business graphics: flat fills of a few colours.
Bytes FlatImage() {
    Bytes img(kWidth * kLines * 3);
    std::mt19937 rng(5);
    std::vector<std::uint8_t> palette(16 * 3);
    for (auto& v : palette) v = static_cast<std::uint8_t>(rng());
    for (unsigned y = 0; y < kLines; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            const unsigned c = ((x / 150) * 7 + (y / 16) * 3) % 16;
            for (unsigned k = 0; k < 3; ++k) img[(y * kWidth + x) * 3 + k] = palette[c * 3 + k];
        }
    return img;
}

Bytes NoiseImage() {
    Bytes img(kWidth * kLines * 3);
    std::mt19937 rng(11);
    for (auto& v : img) v = static_cast<std::uint8_t>(rng());
    return img;
}

enum Kind { kPhoto, kFlat, kNoise, kLetterPage };
const char* const kKindNames[] = {"photo", "flat", "noise", "letterpage"};

// The sample photo page at 600 dpi: 5100 x 6600 pixels, about 100 MB.
constexpr unsigned kPageWidth = 5100, kPageLines = 6600;
Bytes LetterPage() {
    Bytes img(std::size_t(kPageWidth) * kPageLines * 3);
    for (unsigned y = 0; y < kPageLines; ++y)
        samplepage::PhotoLine(kPageWidth, kPageLines, y, &img[std::size_t(y) * kPageWidth * 3]);
    return img;
}

const Bytes& Image(Kind kind) {
    if (kind == kLetterPage) {
        static const Bytes page = LetterPage();
        return page;
    }
    static const Bytes images[] = {PhotoImage(), FlatImage(), NoiseImage()};
    return images[kind];
}

// The share of pixels that the 4096-slot cache serves, replayed with the
// converters' slot and key rule.
double HitRate(const Bytes& img) {
    std::vector<std::uint32_t> keys(4096, 0xFF000000u);
    keys[0] = 0xFF000001u;
    std::size_t hits = 0;
    for (std::size_t i = 0; i < img.size(); i += 3) {
        const unsigned slot = (img[i] & 15u) << 8 | (img[i + 1] & 15u) << 4 | (img[i + 2] & 15u);
        const std::uint32_t key = img[i] << 16 | img[i + 1] << 8 | img[i + 2];
        if (keys[slot] == key) ++hits;
        keys[slot] = key;
    }
    return double(hits) / double(img.size() / 3);
}

void Convert(benchmark::State& state, char letter, Kind kind) {
    const Bytes bin = vsd::colortable::MakeBin(letter, [](int r, int g, int b, unsigned planes, std::uint8_t* out) {
        vsd::colortable::DefaultSeparation(r, g, b, planes == 1 ? 1 : planes, false, false, out);
    });
    const Bytes& img = Image(kind);
    const unsigned width = kind == kLetterPage ? kPageWidth : kWidth;
    const unsigned lines = kind == kLetterPage ? kPageLines : kLines;
    const unsigned planes = vsd::colortable::PlanesOfLetter(letter);
    Bytes out(planes * width);
    for (auto _ : state) {
        // A page's input raster: a fresh converter and cache per page.
        RGBInputRaster raster;
        raster.SetupColorConvert(static_cast<tagColorAlgorithmType>(letter));
        for (auto& e : raster.m_pColorConvert->m_pbBinList) e = const_cast<std::uint8_t*>(bin.data());
        for (unsigned y = 0; y < lines; ++y) {
            raster.Convert(const_cast<std::uint8_t*>(&img[std::size_t(y) * width * 3]), out.data(), 0, width, width);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double pixels = double(width) * lines * static_cast<double>(state.iterations());
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    if (vsd::colortable::IsGridLetter(letter)) state.counters["cache_hit_rate"] = HitRate(img);
}

std::string g_tables[2];

void RemoveTables() {
    for (const auto& p : g_tables)
        if (!p.empty()) std::remove((p + ".lut").c_str());
}

const std::string& TableFile(vsd::colortable::TableFormat format) {
    std::string* paths = g_tables;
    std::string& path = paths[format == vsd::colortable::TableFormat::Lut3];
    if (path.empty()) {
        path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/colortable-bench-" +
               std::to_string(getpid()) + (format == vsd::colortable::TableFormat::Lut3 ? "-3" : "-2");
        vsd::colortable::WriteDefaultColorTable(path + ".lut", format);
        static const int registered = std::atexit(RemoveTables);
        (void)registered;
    }
    return path;
}

// Open, header, selection, bins of one RGB page (ink set "B": a 7-plane
// grid, or descriptor 6 in format 2), give back, close.
void OpenAndExpand(benchmark::State& state, vsd::colortable::TableFormat format) {
    const std::string& path = TableFile(format);
    for (auto _ : state) {
        ReadLUT reader;
        reader.OpenLUT(path.c_str());
        reader.ReadLUTHeader();
        reader.SetReadLUTProperties(6, static_cast<tagColorCartridgeSetType>('B'), MT_PLAIN, CP_NATURAL, PI_PHOTO,
                                    PQ_NORMAL, PC_NORMAL);
        RGBInputRaster raster;
        if (raster.GetBinList(&reader) != 1) state.SkipWithError("no bins");
        reader.DeleteLUTHeader();
        raster.DeleteBinList(&reader);
    }
}

void Register() {
    for (char letter : std::string("ACDEFGTUVWXY")) {
        for (Kind kind : {kPhoto, kFlat, kNoise}) {
            const std::string name = std::string("Convert/") + letter + "/" + kKindNames[kind];
            benchmark::RegisterBenchmark(name.c_str(), [letter, kind](benchmark::State& s) { Convert(s, letter, kind); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (char letter : {'X', 'V'}) {
        const std::string name = std::string("Convert/") + letter + "/" + kKindNames[kLetterPage];
        benchmark::RegisterBenchmark(name.c_str(),
                                     [letter](benchmark::State& s) { Convert(s, letter, kLetterPage); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("OpenAndExpandPage/LUT3",
                                 [](benchmark::State& s) { OpenAndExpand(s, vsd::colortable::TableFormat::Lut3); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("OpenAndExpandPage/format2",
                                 [](benchmark::State& s) { OpenAndExpand(s, vsd::colortable::TableFormat::Format2); })
        ->Unit(benchmark::kMicrosecond);
}

const int kRegistered = (Register(), 0);

}  // namespace
