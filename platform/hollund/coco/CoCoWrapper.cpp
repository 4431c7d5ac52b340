// CoCoWrapper::ModifyBin: the gates of the colour correction, its test
// dumps and the one-head and two-head roads; and the factory that makes it.
#include "platform/hollund/coco/CoCoWrapper.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/hollund/coco/CalibrationBlockKeys.h"
#include "platform/hollund/coco/CoCoTestDumps.h"
#include "platform/hollund/coco/ColorCorrector.h"

namespace {

// Three planes of 17 x 17 x 17 one-byte entries: the size of tableBin, and what both table dumps
// write.
constexpr std::size_t kBinBytes = 3 * 17 * 17 * 17;
// 375 = 3 x 125: one signed byte per ink for each node of the 5 x 5 x 5 cube.
constexpr int kDeltaBytes = 375;

// kNone still passes through the gates and the dumps, but no road is taken and 0 is returned.
enum class Road { kOneHead, kTwoHead, kNone };

// The ink-set code is compared as a character; any code not listed falls to kNone.
Road RoadOf(tagColorCartridgeSetType inkSet) {
  switch (static_cast<int>(inkSet)) {
    case 'G':
    case 'H':
    case 'b':
    case 'c': return Road::kOneHead;
    case 'I':
    case 'd': return Road::kTwoHead;
    default: return Road::kNone;
  }
}

// The block as handed over holds a leading byte the decoder skips, then
// the bytes the decoder reads.
constexpr unsigned int kUsableBlock = calibration_block::kReportedBytes;

// A dump holds at most kBlockDumpBytes and never more than is available. For example, 100
// available bytes give a 100-byte dump. A null block writes nothing.
void DumpBlock(const char* name, const std::uint8_t* start, std::size_t available) {
  if (start == nullptr) return;
  coco_dumps::WriteDump(name, start, std::min(coco_dumps::kBlockDumpBytes, available));
}

}  // namespace

namespace hollund {

int CoCoWrapper::ModifyBin(unsigned char* colourData, unsigned int colourLen, unsigned char* photoData,
                           unsigned int photoLen, unsigned char* cocoBin, tagHPEMediaType media,
                           tagColorCartridgeSetType inkSet, tagHPEOutputPrintQualityType quality,
                           unsigned char* tableBin, unsigned short CoCoTest, unsigned char algorithmLetter,
                           tagPrinterSubFamily subFamily) {
  // Quick print, an algorithm letter other than U, V or W, or a missing file or bin returns 0
  // before any dump, with the bin untouched.
  if (quality == PQ_QUICK_PRINT) return 0;
  if (algorithmLetter != 'U' && algorithmLetter != 'V' && algorithmLetter != 'W') return 0;
  if (cocoBin == nullptr || tableBin == nullptr) return 0;

  const Road road = RoadOf(inkSet);
  const std::uint8_t* colourBlock = colourData;
  std::size_t colourAvailable = colourData != nullptr ? colourLen : 0;
  const std::uint8_t* photoBlock = photoData;
  std::size_t photoAvailable = photoData != nullptr ? photoLen : 0;
  // On kNone the blocks are neither length-checked nor advanced; they are only dumped as handed
  // over, possibly null.
  if (road != Road::kNone) {
    // The decoder reads a whole block: a shorter one would be read past.
    if (colourData == nullptr || colourLen < kUsableBlock) return 0;
    if (road == Road::kTwoHead && (photoData == nullptr || photoLen < kUsableBlock)) return 0;
    // Skips the leading byte, and the available count shrinks with it, so a dump never reads past
    // the length given.
    ++colourBlock;
    --colourAvailable;
    if (road == Road::kTwoHead) {
      ++photoBlock;
      --photoAvailable;
    }
  }

  // Only the value 1 turns dumps on. The original table and blocks are written before the edit,
  // and the modified table after it, whether or not the edit succeeded.
  const bool dumps = CoCoTest == 1;
  if (dumps) {
    coco_dumps::WriteDump(coco_dumps::kTableOriginal, tableBin, kBinBytes);
    DumpBlock(coco_dumps::kColourBlock, colourBlock, colourAvailable);
    if (road == Road::kTwoHead) DumpBlock(coco_dumps::kPhotoBlock, photoBlock, photoAvailable);
  }

  int edited = 0;
  if (road == Road::kOneHead) {
    edited = DoOneHeadCoCo(cocoBin, colourBlock, media, quality, tableBin, subFamily);
  } else if (road == Road::kTwoHead) {
    edited = DoTwoHeadCoCo(cocoBin, colourBlock, photoBlock, media, quality, tableBin, subFamily);
  }

  if (dumps) coco_dumps::WriteDump(coco_dumps::kTableModified, tableBin, kBinBytes);
  return edited;
}

int CoCoWrapper::DoOneHeadCoCo(std::uint8_t* cocoBin, const std::uint8_t* colourBlock, tagHPEMediaType media,
                               tagHPEOutputPrintQualityType quality, std::uint8_t* tableBin,
                               tagPrinterSubFamily subFamily) {
  // Out of memory returns 0 with cocoBin unconverted and the bin untouched.
  std::unique_ptr<OneHeadCoCo> coco(new (std::nothrow) OneHeadCoCo);
  if (!coco) return 0;
  // The same buffer comes with every bin: converted only while it is still
  // in the file's byte order.
  coco->MakeCoCoBinEndianIndependant(cocoBin);
  // Filled by CreateDefaultDeltaTable; when that fails, MakeCoCoTable is never called, so the bin
  // keeps its values.
  signed char deltaTable[kDeltaBytes];
  if (!coco->CreateDefaultDeltaTable(cocoBin, colourBlock, deltaTable, subFamily)) return 0;
  return coco->MakeCoCoTable(static_cast<std::uint8_t>(media), static_cast<std::uint8_t>(quality), cocoBin,
                             deltaTable, tableBin);
}

// Only cocoBin is used: its byte-order conversion runs as on the one-head road, and every other
// argument is ignored.
int CoCoWrapper::DoTwoHeadCoCo(std::uint8_t* cocoBin, const std::uint8_t*, const std::uint8_t*, tagHPEMediaType,
                               tagHPEOutputPrintQualityType, std::uint8_t*, tagPrinterSubFamily) {
  OneHeadCoCo converter;
  converter.MakeCoCoBinEndianIndependant(cocoBin);
  return 0;
}

}  // namespace hollund

namespace FACTORY {

// Null-terminated list of names; CreateObject's case 0 makes the object for the entry at index 0.
const char* const CoCoHollundFactory::kClassNames[] = {"HollundCoCo", nullptr};

void* CoCoHollundFactory::CreateObject(const char* className) {
  switch (FindClass(kClassNames, className)) {
    // Cast to the engine's base type, so the caller can turn the void* back into ::CoCoWrapper*;
    // nullptr when out of memory.
    case 0: return static_cast<::CoCoWrapper*>(new (std::nothrow) hollund::CoCoWrapper);
    default: return nullptr;
  }
}

}  // namespace FACTORY
