// Colour correction of one colour-table bin for a test cartridge: the whole
// ModifyBin, and its two halves (the delta table from the block, then the
// table edit of the 3 x 4913 entries).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hollund/coco/CoCoWrapper.h"
#include "platform/hollund/coco/ColorCorrector.h"
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;

// Bytes of one bin: three tables of 17 x 17 x 17 = 4913 entries, 14739 bytes in all.
constexpr int kBinBytes = 3 * 17 * 17 * 17;

// Built once per benchmark, before its timed loop: a colour-table file from the default contents,
// a calibration block from the 57 patches of a varied nominal printer, and a filled bin.
struct Inputs {
  std::vector<std::uint8_t> file = WriteCoCoLut(DefaultCoCoLutContents());
  std::vector<std::uint8_t> block;
  std::vector<std::uint8_t> bin = std::vector<std::uint8_t>(kBinBytes);
  Inputs() {
    std::array<tagLAB, 57> set = PatchSet57(Varied(NominalPrinter(), 1.08f, 0.95f, 1.03f));
    block = EncodeCalibrationBlock(BlockForPatches(set.data()));
    // i / 4913 is the table index 0, 1 or 2, so each table's pattern is shifted by 11; for
    // example, i = 4913 gives (181781 + 11) % 256 = 32.
    for (int i = 0; i < kBinBytes; ++i) bin[i] = static_cast<std::uint8_t>((i * 37 + i / 4913 * 11) % 256);
  }
};

void ModifyBin(benchmark::State& state) {
  Inputs in;
  hollund::CoCoWrapper wrapper;
  std::vector<std::uint8_t> bin;
  for (auto _ : state) {
    // Each iteration starts from the same unedited bin; the copy falls inside the timed region.
    bin = in.bin;
    int edited = wrapper.ModifyBin(in.block.data(), unsigned(in.block.size()), nullptr, 0, in.file.data(),
                                   tagHPEMediaType(2), tagColorCartridgeSetType('b'), PQ_BETTER, bin.data(), 0, 'U',
                                   PSF_ORRINDEL);
    benchmark::DoNotOptimize(edited);
    benchmark::DoNotOptimize(bin.data());
  }
}
BENCHMARK(ModifyBin)->Unit(benchmark::kMillisecond);

void DeltaTable(benchmark::State& state) {
  Inputs in;
  signed char table[375];
  for (auto _ : state) {
    // Constructed inside the loop, so each timing includes building a fresh OneHeadCoCo.
    OneHeadCoCo coco;
    benchmark::DoNotOptimize(coco.CreateDefaultDeltaTable(in.file.data(), in.block.data() + 1, table, PSF_ORRINDEL));
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(DeltaTable)->Unit(benchmark::kMillisecond);

void TableEdit(benchmark::State& state) {
  Inputs in;
  signed char table[375];
  OneHeadCoCo coco;
  // The delta table is built once outside the loop, so only MakeCoCoTable is timed.
  coco.CreateDefaultDeltaTable(in.file.data(), in.block.data() + 1, table, PSF_ORRINDEL);
  std::vector<std::uint8_t> bin;
  for (auto _ : state) {
    bin = in.bin;
    benchmark::DoNotOptimize(coco.MakeCoCoTable(2, 3, in.file.data(), table, bin.data()));
    benchmark::DoNotOptimize(bin.data());
  }
}
BENCHMARK(TableEdit)->Unit(benchmark::kMillisecond);

}  // namespace
