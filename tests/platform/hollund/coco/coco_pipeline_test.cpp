// The first stages of the colour correction run together on cartridges of
// the test printer: the calibration block a cartridge would report is
// decoded, checked and repaired against the test calibration file, and the
// three sets are expanded and estimated.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/hollund/coco/CoCoDC.h"
#include "platform/hollund/coco/CoCoFileLayout.h"
#include "platform/hollund/coco/CoCoUncompress.h"
#include "platform/hollund/coco/ColorEstimator.h"
#include "tests/platform/hollund/support/BlockDamage.h"
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;
using namespace coco_damage;
using Set57 = std::array<tagLAB, 57>;

float DeltaE(const tagLAB& p, const tagLAB& q) {
  return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

class PipelineTest : public ::testing::Test {
 protected:
  PipelineTest() : file_(WriteCoCoLut(DefaultCoCoLutContents())) {}

  // Decodes the block of a cartridge that prints `patches` and checks it;
  // the measured set (149 records, as the entry allocates it) is left in
  // measured_.
  int DecodeAndCheck(const Set57& patches) {
    std::vector<std::uint8_t> block = EncodeCalibrationBlock(BlockForPatches(patches.data()));
    measured_.assign(149, tagLAB{0, 0, 0});
    CoCoUncompress decoder;
    short status = 0;
    if (!decoder.Uncompress(block.data() + 1, &measured_[0].L, 0, &status, PSF_ORRINDEL)) {
      return -1;
    }
    CoCoDC check;
    return check.CMY_CoCoDC(&measured_[0].L, file_.data() + coco_file::kFirstReference,
                            file_.data() + coco_file::kThresholdBlock);
  }

  // Expands the measured and the two reference sets and estimates.
  std::vector<tagLAB> Estimate() {
    std::vector<tagLAB> measured(149), first(149), second(149), estimate(149);
    CoCo coco;
    EXPECT_EQ(coco.GetCmy149From57Data(57, measured_.data(), measured.data()), 1);
    EXPECT_EQ(coco.GetCmy149From57Data(57, file_.data() + coco_file::kFirstReference, first.data()), 1);
    EXPECT_EQ(coco.GetCmy149From57Data(57, file_.data() + coco_file::kSecondReference, second.data()), 1);
    ColorEstimator estimator;
    EXPECT_EQ(estimator.EstimateColors(149, 24, first.data(), measured.data(), second.data(), estimate.data()), 1);
    return estimate;
  }

  std::vector<tagLAB> Expanded(const InkPrinter& printer) {
    Set57 set = PatchSet57(printer);
    std::vector<tagLAB> out(149);
    CoCo coco;
    EXPECT_EQ(coco.GetCmy149From57Data(57, set.data(), out.data()), 1);
    return out;
  }

  std::vector<std::uint8_t> file_;
  std::vector<tagLAB> measured_;
};

// A cartridge that prints like the first reference: accepted unchanged
// (up to the block's code steps), and the estimate is the second reference
// within 1 (the code steps, carried through the model fit).
TEST_F(PipelineTest, FaithfulCartridgeEstimatesTheSecondReference) {
  Set57 printed = PatchSet57(NominalPrinter());
  ASSERT_EQ(DecodeAndCheck(printed), 1);
  for (int p = 0; p < 57; ++p) EXPECT_LT(DeltaE(measured_[p], printed[p]), 0.6f) << p;
  std::vector<tagLAB> estimate = Estimate();
  std::vector<tagLAB> second = Expanded(TargetPrinter());
  for (int i = 0; i < 149; ++i) EXPECT_LT(DeltaE(estimate[i], second[i]), 1.0f) << i;
}

// A cartridge with stronger cyan and weaker magenta: accepted, and the
// estimate is close to what such a cartridge's inks would give on the
// target printer.
TEST_F(PipelineTest, VariedCartridgeIsAcceptedAndEstimated) {
  ASSERT_EQ(DecodeAndCheck(PatchSet57(Varied(NominalPrinter(), 1.06f, 0.95f, 1.0f))), 1);
  std::vector<tagLAB> estimate = Estimate();
  std::vector<tagLAB> aim = Expanded(Varied(TargetPrinter(), 1.06f, 0.95f, 1.0f));
  std::vector<tagLAB> second = Expanded(TargetPrinter());
  float worst = 0;
  float sum = 0;
  float moved = 0;
  for (int i = 0; i < 149; ++i) {
    worst = std::max(worst, DeltaE(estimate[i], aim[i]));
    sum += DeltaE(estimate[i], aim[i]);
    moved = std::max(moved, DeltaE(estimate[i], second[i]));
  }
  EXPECT_LT(worst, 4.0f);
  EXPECT_LT(sum / 149, 1.5f);
  EXPECT_GT(moved, 2.0f) << "the estimate follows the cartridge, not just the reference";
}

// One yellow ramp patch measured wrong (lighter than the patch before it)
// is repaired from its neighbours in the ramp.
TEST_F(PipelineTest, DamagedRampPatchIsRepaired) {
  Set57 printed = PatchSet57(NominalPrinter());
  printed[36].L = printed[35].L + 3.0f;
  printed[36].b = printed[35].b - 4.0f;
  ASSERT_EQ(DecodeAndCheck(printed), 1);
  Set57 clean = PatchSet57(NominalPrinter());
  EXPECT_LT(DeltaE(measured_[36], clean[36]), 0.6f);
}

TEST_F(PipelineTest, ShiftedPaperIsRejected) {
  Set57 printed = PatchSet57(NominalPrinter());
  printed[0].L -= 4.0f;
  EXPECT_EQ(DecodeAndCheck(printed), 0);
}

TEST_F(PipelineTest, TooManyColouredNeutralsAreRejected) {
  Set57 printed = PatchSet57(NominalPrinter());
  for (int p : {39, 41, 43, 48, 52}) printed[p].a += 12.0f;
  EXPECT_EQ(DecodeAndCheck(printed), 0);
}

TEST_F(PipelineTest, DamagedBlockIsNotDecoded) {
  Set57 printed = PatchSet57(NominalPrinter());
  std::vector<std::uint8_t> block = EncodeCalibrationBlock(BlockForPatches(printed.data()));
  FlipBit(block, DataBit(PatchTable(7), 1, 1));
  FlipBit(block, DataBit(PatchTable(7), 1, 2));
  std::vector<tagLAB> measured(149, tagLAB{1, 1, 1});
  CoCoUncompress decoder;
  short status = 0;
  EXPECT_EQ(decoder.Uncompress(block.data() + 1, &measured[0].L, 0, &status, PSF_ORRINDEL), 0);
  EXPECT_EQ(status, 3);
}

}  // namespace
