// ColorCorrector and OneHeadCoCo: from the colours a cartridge is estimated
// to print (ColorEstimator) and the colours the correction aims at (the
// calibration file's second reference set), both as 149-patch sets, the
// delta table of a colour head: for each node of the 5 x 5 x 5 cube how far
// each ink's curve value must move. The calibration file's local
// colour-to-ink model gives the deltas; the grey axis is refined from the
// neutral ramps and the inks' sensitivities; CoCo's safeguards bound the
// result and round it into 375 signed bytes (planes cyan, magenta, yellow).
//
// OneHeadCoCo is what the colour-correction entry makes for one colour-table
// bin: CreateDefaultDeltaTable runs every stage from the calibration block
// to the delta table, MakeCoCoTable writes the table into the bin.
#pragma once

#include <cstdint>

#include "engine/core/status/HPETypes.h"
#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoTypes.h"

class ColorCorrector : public CoCo {
 public:
  ColorCorrector() = default;
  ~ColorCorrector() override = default;
  ColorCorrector(const ColorCorrector&) = delete;
  ColorCorrector& operator=(const ColorCorrector&) = delete;

  // Model deltas of the edge^3 nodes into the three planes (floats, 125
  // each). 1; 0 when out of memory.
  int ComputeDeltaValuesByModel(int edge, const std::uint8_t* cocoBin, const tagLAB* target,
                                const tagLAB* estimated, float* cyan, float* magenta, float* yellow);
  // The set's neutral ramp (neutralGrid points over 0..255: diagonal nodes
  // and the greys between) followed by its neutral-sensitivity patches,
  // edge + extra records. 1; 0 when out of memory.
  int MoveNeutralDataToNeutralBuf(int edge, int extra, int neutralGrid, const tagLAB* set, tagLAB* out);
  // Ink corrections of the diagonal nodes 0..edge-1 from the two neutral
  // ramps (mNeutralTarget, mNeutralEstimated); entry 0 is 0. 1; 0 when
  // out of memory.
  int CorrectNeutralColors(int count, int edge, tagLAB* out);
  // Lab change per level of each single ink, at the neutralGrid levels
  // 0, 16, ..., 255: three arrays of neutralGrid records (cyan, magenta,
  // yellow) in out. 1; 0 when out of memory.
  int ComputePrimSensitivity(int neutralGrid, int edge, const tagLAB* set, tagLAB* out);
  // The same on the grey axis: between the monitor levels the change seen in
  // the neutral-sensitivity patches, towards the ends the primaries'.
  void ComputeNeutralSensitivity(int neutralGrid, const tagLAB* ramp, int monitorCount, const tagLAB* patches,
                                 const tagLAB* primaries, tagLAB* out);
  // out = w a + (1 - w) b, per channel, count records.
  void GetWeightedSens(int count, float w, const tagLAB* a, const tagLAB* b, tagLAB* out);

  const tagLAB* mTargetColors = nullptr;     // not owned
  const tagLAB* mEstimatedColors = nullptr;  // not owned
  float* mDeltaData = nullptr;               // owned by the derived class (GetMemory)
  tagLAB mNeutralTarget[29] = {};
  tagLAB mNeutralEstimated[29] = {};
  int mPatchCount = 0;
  int mTableEntries = 0;
  int mCubeEdge = 0;
  int mNeutralGrid = 17;
  int mExtraCount = 0;
};

class OneHeadCoCo : public ColorCorrector {
 public:
  OneHeadCoCo() = default;
  ~OneHeadCoCo() override { ReleaseMemory(); }

  // Fills the 375-byte table from the target (second reference expanded)
  // and estimated sets. 1; 0 when out of memory.
  int CorrectColors(const std::uint8_t* cocoBin, const tagLAB* target, const tagLAB* estimated,
                    signed char* deltaTable);
  int GetMemory();
  void ReleaseMemory();

  // Every stage from the calibration block (from its byte 1, at least
  // calibration_block::kBytes bytes) to the delta table; cocoBin is the
  // calibration file in host byte order. 1 with the table filled; 0 when
  // the block is refused, the measurement rejected or memory runs out.
  int CreateDefaultDeltaTable(std::uint8_t* cocoBin, const std::uint8_t* block, signed char* deltaTable,
                              tagPrinterSubFamily subFamily);
  // Adds the table, scaled by the paper's coefficients and interpolated,
  // to the first 4912 entries of each plane of the 3 x 4913-byte bin.
  // 1; 0 when out of memory (the bin untouched).
  int MakeCoCoTable(std::uint8_t media, std::uint8_t quality, std::uint8_t* cocoBin, const signed char* deltaTable,
                    std::uint8_t* tableBin);
};
