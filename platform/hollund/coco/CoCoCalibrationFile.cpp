// CoCo's access to the calibration file "coco.lut": the byte-order
// conversion of the whole buffer and the choice of a coefficient table by
// paper and print quality.
#include <algorithm>
#include <iterator>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoByteOrder.h"
#include "platform/hollund/coco/CoCoFileLayout.h"

void CoCo::MakeCoCoBinEndianIndependant(std::uint8_t* cocoBin) {
  coco_file::ConvertToHostOrder(cocoBin, coco_file::kHostBigEndian);
}

void CoCo::GetHostCocoPaerQuality(std::uint8_t media, std::uint8_t quality, std::uint8_t* paperIndex,
                                  std::uint8_t* highQuality) {
  std::uint8_t index = 0;
  // The first row whose media list holds media wins. A row with mediaCount 0 matches any media.
  // With no match the index stays 0.
  for (const coco_file::PaperIndexRow& row : coco_file::kPaperIndex) {
    if (row.mediaCount == 0 || std::find(row.media, row.media + row.mediaCount, media) != row.media + row.mediaCount) {
      index = row.paperIndex;
      break;
    }
  }
  *paperIndex = index;

  const std::uint8_t* stayNormal = std::end(coco_file::kBetterStaysNormal);
  // Quality 4 is always high. Quality 3 is high unless the media is listed in kBetterStaysNormal.
  // Every other quality is normal.
  bool better = quality == 3 &&
                std::find(std::begin(coco_file::kBetterStaysNormal), stayNormal, media) == stayNormal;
  *highQuality = quality == 4 || better ? 1 : 0;
}

std::uint8_t* CoCo::GetCoefficientTable(bool twoHeads, std::uint8_t media, std::uint8_t quality,
                                        std::uint8_t* cocoBin) {
  std::uint8_t paperIndex = 0;
  std::uint8_t highQuality = 0;
  GetHostCocoPaerQuality(media, quality, &paperIndex, &highQuality);
  const coco_file::CoefficientPlacement& place =
      twoHeads ? coco_file::kTwoHeadCoefficients : coco_file::kOneHeadCoefficients;
  // Each paper takes stride bytes from base, with the high-quality table size bytes after the
  // normal one. Paper 2, high quality, lies at base + 2 * stride + size.
  return cocoBin + place.base + paperIndex * place.stride + (highQuality ? place.size : 0);
}
