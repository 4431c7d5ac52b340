// The choice of a job's print mode (binary CMYK descriptor) by the Quessa
// settings object: which cartridges really print, then the decision table
// of that cartridge combination by quality, media type, sub-family group
// and printer id, then the chosen mode's record into the descriptor
// property set.
#include "printmode/quessa/PSS.h"
#include "printmode/quessa/QuessaDescriptors.h"

namespace {

using namespace vsd::quessa;

struct Job {
  std::uint32_t quality;
  std::uint32_t media;
  bool photoWithoutSelector;  // page intent photo, input without table selector
  Group group;
  bool quickAt300;  // the printer whose quick modes print at 300 dpi
};

std::int32_t Choose(const Table& table, const Job& j) {
  if (j.quality < 1 || j.quality > 4 || j.media < 1 || j.media > 6) return 1;
  const int column = j.media == 4 && j.photoWithoutSelector ? kPhotoTransparencyColumn : static_cast<int>(j.media) - 1;
  const Cell& cell = table[j.quality - 1][column];
  if (j.quickAt300 && cell.quickAt300 != 0) return cell.quickAt300;
  return cell.group[j.group];
}

}  // namespace

void PSS::GenerateBinaryCMYKDescriptor() {
  WriteRecord(m_DescriptorProperties, RecordOf(1));
  m_DescriptorProperties.SetProperty("Slot1Type", static_cast<unsigned int>(CT_NONE));
  m_DescriptorProperties.SetProperty("Slot2Type", static_cast<unsigned int>(CT_NONE));
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return;
  const PrintJob& job = *m_pPrintJob;
  const Printer& printer = *m_pPrinter;

  tagPrinterSubFamily subFamilyOut = PSF_NOT_SET;
  GetPrinterSubFamily(&subFamilyOut);
  const std::uint32_t subFamily = m_ePrinterSubFamily;
  const std::uint32_t format = job.m_eHPERasterFormat;
  const bool selector = format == RF_RGBCONTONE_RGBMRGBM || format == RF_RGBCONTONE_RRGGBBMM;

  m_fFadeKEdgeToEdge = 0;
  ChooseDualPrinting(subFamily);
  NormaliseCartridges();

  const Job j{job.m_ePrintQuality, printer.m_Media.m_eMediaType, job.m_ePageIntent == PI_PHOTO && !selector,
              GroupOf(subFamily), printer.m_b4PrinterID == kQuickAt300PrinterId};
  const tagHPECartridgeType c1 = m_eSlot1CartridgeType, c2 = m_eSlot2CartridgeType;
  std::int32_t descriptor = 1;
  if (c1 == CT_NONE && c2 == CT_K) {
    descriptor = Choose(kBlackOnly, j);
  } else if (c1 == CT_CMY && c2 == CT_NONE) {
    descriptor = Choose(kColourOnly, j);
  } else if (c1 == CT_CMY && c2 == CT_K) {
    descriptor = Choose(kColourAndBlack, j);
  } else if (c1 == CT_CMY && c2 == CT_Kcm) {
    descriptor = Choose(kColourAndPhoto, j);
  }

  const vsd::printmode::DescriptorRecord& record = RecordOf(descriptor);
  WriteRecord(m_DescriptorProperties, record);
  if (record.descriptor != 1) {
    m_DescriptorProperties.SetProperty("Slot1Type", static_cast<unsigned int>(m_eSlot1CartridgeType));
    m_DescriptorProperties.SetProperty("Slot2Type", static_cast<unsigned int>(m_eSlot2CartridgeType));
  }
  if (record.slot2.passes != 0) m_fFadeKEdgeToEdge = 1;
}
