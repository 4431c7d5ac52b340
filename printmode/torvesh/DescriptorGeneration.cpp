// The choice of a job's print mode (binary CMYK descriptor) by the Torvesh
// settings object: which cartridges really print, then one decision table
// per cartridge combination over quality and media, then the chosen mode's
// record into the descriptor property set. Families q, u and m share the
// tables; they differ only in which sub-families print with both heads at
// once (PrintModeSettings.h).
#include "PrintModeSettings.h"
#include "printmode/torvesh/DescriptorRecords.h"
#include "printmode/torvesh/PSS.h"

namespace {

using vsd::printmode::DescriptorRecord;

// What a decision table needs of the job.
struct Job {
  std::uint32_t quality;
  std::uint32_t media;
  bool photoIntent;           // page intent photo
  bool photoWithoutSelector;  // page intent photo, input without table selector
  bool r600;                  // both input resolutions 600
  bool r300;                  // both input resolutions 300
};

// A table cell: the descriptor, and which mark (if any) turns dual-head
// printing off for the sub-families it names.
struct Choice {
  std::int32_t descriptor;
  enum Mark { kNone, kAB, kC } mark = kNone;
};

bool Standard(std::uint32_t media) { return media >= 1 && media <= 6; }

std::int32_t BlackOnly(const Job& j) {
  const std::int32_t quick = j.r600 ? 112 : 5;
  switch (j.quality) {
    case 1: return j.media == 3 ? 14 : quick;
    case 2: return j.media == 1 ? (j.photoIntent ? 14 : 8) : (j.media == 3 ? 48 : 14);
    case 3: return j.media == 1 ? 41 : 48;
    case 4: return j.media == 1 ? 41 : (j.media == 3 ? 79 : 48);
    default: return 1;
  }
}

std::int32_t ColourOnly(const Job& j) {
  const std::int32_t quick = j.r600 ? 113 : 6;
  switch (j.quality) {
    case 1: return j.media == 3 ? 33 : quick;
    case 2: return j.media == 1 ? 19 : (j.media == 3 ? 52 : 33);
    case 3: return !Standard(j.media) ? 1 : (j.media == 1 ? 51 : 52);
    case 4: return !Standard(j.media) ? 1 : (j.media == 1 ? 51 : (j.media == 3 ? 83 : 52));
    default: return 1;
  }
}

Choice ColourAndBlack(const Job& j) {
  const std::int32_t x = j.r600 ? 113 : 6;
  const std::int32_t y = j.r600 ? 114 : 7;
  const bool photo = j.photoWithoutSelector;
  switch (j.quality) {
    case 1:
      if (j.media == 3) return {33};
      if (j.media == 4) return {photo ? x : y};
      return {j.media == 5 ? x : y};
    case 2:
      switch (j.media) {
        case 1: return {20};
        case 3: return {52};
        case 4: return {photo ? 33 : 34};
        case 5: return {33};
        case 2: case 6: return {34};
        default: return {1};
      }
    case 3:
    case 4:
      switch (j.media) {
        case 1: return {53, j.quality == 3 ? Choice::kAB : Choice::kC};
        case 3: return {j.quality == 3 ? 52 : 83};
        case 4: return {photo ? 52 : 54, Choice::kAB};
        case 5: return {52, Choice::kAB};
        case 2: case 6: return {54, Choice::kAB};
        default: return {1};
      }
    default:
      return {1};
  }
}

std::int32_t ColourAndPhoto(const Job& j) {
  switch (j.quality) {
    case 1: return j.media == 3 ? 106 : (j.r300 ? 104 : 115);
    case 2: return !Standard(j.media) ? 1 : (j.media == 1 ? 111 : (j.media == 3 ? 108 : 106));
    case 3: return !Standard(j.media) ? 1 : 108;
    case 4: return !Standard(j.media) ? 1 : (j.media == 3 ? 109 : 108);
    default: return 1;
  }
}

template <std::size_t N>
bool Contains(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

// Sub-families that print the cells of marks (a) and (b) one head at a time.
constexpr std::uint32_t kSingleHeadAtBetterSubFamilies[] = {7, 9, 10, 25, 26};

bool MarkApplies(Choice::Mark mark, std::uint32_t subFamily) {
  switch (mark) {
    case Choice::kAB: return Contains(kSingleHeadAtBetterSubFamilies, subFamily);
    case Choice::kC:
      return vsd::printmode::kAllSingleHeadAtBestPlain ||
             Contains(vsd::printmode::kSingleHeadAtBestPlainSubFamilies, subFamily);
    default: return false;
  }
}

}  // namespace

void PSS::GenerateBinaryCMYKDescriptor() {
  const DescriptorRecord& none = vsd::printmode::RecordOf(1);
  WriteRecord(m_DescriptorProperties, none);
  m_DescriptorProperties.SetProperty("Slot1Type", static_cast<unsigned int>(CT_NONE));
  m_DescriptorProperties.SetProperty("Slot2Type", static_cast<unsigned int>(CT_NONE));
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return;
  const PrintJob& job = *m_pPrintJob;
  const Printer& printer = *m_pPrinter;

  tagPrinterSubFamily subFamilyOut = PSF_NOT_SET;
  GetPrinterSubFamily(&subFamilyOut);
  const std::uint32_t subFamily = m_ePrinterSubFamily;

  m_fFadeKEdgeToEdge = 0;
  ChooseDualPrinting(subFamily);
  const std::uint32_t format = job.m_eHPERasterFormat;
  const bool selector = format == RF_RGBCONTONE_RGBMRGBM || format == RF_RGBCONTONE_RRGGBBMM;

  // Which cartridges print.
  NormaliseCartridges();
  const std::uint32_t quality = job.m_ePrintQuality;
  const std::uint32_t media = printer.m_Media.m_eMediaType;

  const bool photoIntent = job.m_ePageIntent == PI_PHOTO;
  const Job j{quality, media, photoIntent, photoIntent && !selector,
              job.m_b4HorizontalInputResolution == 600 && job.m_b4VerticalInputResolution == 600,
              job.m_b4HorizontalInputResolution == 300 && job.m_b4VerticalInputResolution == 300};
  Choice choice{1};
  if (quality >= 1 && quality <= 4) {
    const tagHPECartridgeType c1 = m_eSlot1CartridgeType, c2 = m_eSlot2CartridgeType;
    if (c1 == CT_NONE && c2 == CT_K) {
      choice = {BlackOnly(j)};
    } else if (c1 == CT_CMY && c2 == CT_NONE) {
      choice = {ColourOnly(j)};
    } else if (c1 == CT_CMY && c2 == CT_K) {
      choice = ColourAndBlack(j);
    } else if (c1 == CT_CMY && c2 == CT_Kcm) {
      choice = {ColourAndPhoto(j)};
    }
  }
  if (MarkApplies(choice.mark, subFamily)) m_fDualPrinting = 0;

  const DescriptorRecord& record = vsd::printmode::RecordOf(choice.descriptor);
  WriteRecord(m_DescriptorProperties, record);
  if (record.descriptor != 1) {
    m_DescriptorProperties.SetProperty("Slot1Type", static_cast<unsigned int>(m_eSlot1CartridgeType));
    m_DescriptorProperties.SetProperty("Slot2Type", static_cast<unsigned int>(m_eSlot2CartridgeType));
  }
  if (record.slot2.planes != 0) m_fFadeKEdgeToEdge = 1;
}
