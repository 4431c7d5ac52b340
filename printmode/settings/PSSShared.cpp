// The answers both settings objects share: their common limits and lists,
// the build's printer ids, the printer check, the start of every descriptor
// choice and the built-in element chain.
#include "printmode/settings/PSSShared.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "PrintModeSettings.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Framework.h"

namespace {

// Scans every one of the N entries in order; ChooseDualPrinting uses it on the build's list of
// dual-head sub-families.
template <std::size_t N>
bool Contains(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace

// Sets the shared limits and accepted-value lists, which a family's constructor may then change.
// Margins and sizes are in 300-dpi pixels and are scaled by the job's resolution factor in
// VerifyPrinterSettings.
PSSShared::PSSShared(std::uint32_t lastMediaType) {
  m_sb4MinLeftMargin = -30;
  m_sb4MaxLeftMargin = 2580;
  m_sb4MinTopMargin = -30;
  m_b4MinPrintableWidth = 0;
  m_b4MaxPrintableWidth = 2610;
  m_b4MinPrintableHeight = 0;
  m_b4MaxPrintableHeight = 5100;
  m_b4MinPhysicalWidth = 0;
  m_b4MaxPhysicalWidth = 2610;
  // Like both cartridge lists, the tray list ends with its ENDOF marker.
  const std::uint32_t trays[] = {PT_TRAY1, PT_TRAY2, PT_ENDOF};
  std::copy(std::begin(trays), std::end(trays), m_aePaperTrayList);
  // The media list runs from 1 up to and including the end marker. For lastMediaType 10 the end is
  // 11, and entries 0..10 hold 1..11.
  m_eMediaTypeListEnd = lastMediaType + 1;
  for (std::uint32_t m = 1; m <= m_eMediaTypeListEnd; ++m) m_aeMediaTypeList[m - 1] = m;
  // Entries 0..PC_ENDOF-1 hold 1..PC_ENDOF, so the last entry is the marker itself.
  for (std::uint32_t p = 1; p <= PC_ENDOF; ++p) m_aePaperCharacteristicsList[p - 1] = p;
  const std::uint32_t slot1[] = {CT_NONE, CT_CMY, CT_ENDOF};
  std::copy(std::begin(slot1), std::end(slot1), m_aeSlot1CartridgeList);
  // Slot 1 accepts only none or CT_CMY, and slot 2 accepts none, CT_K or CT_Kcm.
  // VerifyPrinterSettings refuses any other type with HPE_INVALID_CARTRIDGE.
  const std::uint32_t slot2[] = {CT_NONE, CT_K, CT_Kcm, CT_ENDOF};
  std::copy(std::begin(slot2), std::end(slot2), m_aeSlot2CartridgeList);
  m_b4VerticalOverSpray = 20;
  m_b4BottomOverSprayExtra = 24;
  m_b4HorizontalOverSpray = 32;
  m_b4RightOverSprayExtra = 16;
  m_b4OverSprayGate = 3300;
  m_fDualPrinting = 0;
  // Entries 0..PQ_ENDOF hold 1..PQ_ENDOF+1.
  for (std::uint32_t q = 1; q <= PQ_ENDOF + 1; ++q) m_aePrintQualityList[q - 1] = q;
#if !defined(VSD_FAMILY_M)
  m_fSendRGB = 0;
#endif
  m_fDovoVovo = 0;

  // The descriptor keys in the order every start-of-page message carries them.
  const struct {
    const char* key;
    unsigned int value;
  } initial[] = {{"FileType", 10},
                 {"CMYKBinaryDescriptor", 1},
                 {"NumberOfPlanes", 0},
                 {"Slot1Type", 1},
                 {"Slot1VerticalRes", 0},
                 {"Slot1HorizontalRes", 0},
                 {"Slot1VerticalInputRes", 0},
                 {"Slot1HorizontalInputRes", 0},
                 {"Slot1NumPasses", 0},
                 {"Slot1NumberOfPlanes", 0},
                 {"Slot2Type", 1},
                 {"Slot2VerticalRes", 0},
                 {"Slot2HorizontalRes", 0},
                 {"Slot2VerticalInputRes", 0},
                 {"Slot2HorizontalInputRes", 0},
                 {"Slot2NumPasses", 0},
                 {"Slot2NumberOfPlanes", 0}};
  // Keys are set in array order. WriteRecord later overwrites these same keys with a chosen mode's
  // values.
  for (const auto& k : initial) m_DescriptorProperties.SetProperty(k.key, k.value);
}

// Linear search of the build's printer-id table; an id not present gives
// kHPEStatusUnknownPrinterId.
tagHPEStatus PSSShared::ValidatePrinterID(unsigned int printerId) {
  for (const auto& entry : vsd::printmode::kPrinterIds) {
    if (entry.id == printerId) return HPE_SUCCESS;
  }
  return kHPEStatusUnknownPrinterId;
}

// Fails on a null out or a missing printer. An unknown id returns before out or
// m_ePrinterSubFamily is written.
tagHPEStatus PSSShared::GetPrinterSubFamily(tagPrinterSubFamily* out) {
  if (out == nullptr || m_pPrinter == nullptr) return HPE_FAILED;
  const std::uint32_t id = m_pPrinter->m_b4PrinterID;
  if (ValidatePrinterID(id) != HPE_SUCCESS) return kHPEStatusUnknownPrinterId;
  // The loop does not stop at a match, so if an id appeared twice the last entry would win. The
  // answer is also kept in m_ePrinterSubFamily.
  for (const auto& entry : vsd::printmode::kPrinterIds) {
    if (entry.id == id) m_ePrinterSubFamily = static_cast<tagPrinterSubFamily>(entry.subFamily);
  }
  *out = m_ePrinterSubFamily;
  return HPE_SUCCESS;
}

tagHPEStatus PSSShared::GetCompressionType(tagHPECompressionType* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = static_cast<tagHPECompressionType>(3);
  return HPE_SUCCESS;
}

tagHPEStatus PSSShared::GetExpandEdgeToEdgeRasters(unsigned int* out) {
  if (out == nullptr || m_pPrinter == nullptr || m_pPrintJob == nullptr) return HPE_FAILED;
  const std::uint32_t media = m_pPrinter->m_Media.m_eMediaType;
  // The answer is 1 only when slot 1's cartridge is in use and the media is MT_GLOSSY or type 7, 8
  // or 9. Slot 2 is not consulted.
  const bool photoMedia = media == MT_GLOSSY || media == 7 || media == 8 || media == 9;
  *out = m_pPrinter->m_Cartridge.m_fSlot1UseCartridge != 0 && photoMedia ? 1u : 0u;
  return HPE_SUCCESS;
}

tagHPEStatus PSSShared::VerifyPrinterSettings() {
  // PSSCommon's checks run first, and any failure from them is returned unchanged.
  tagHPEStatus s = PSSCommon::VerifyPrinterSettings();
  if (s != HPE_SUCCESS) return s;
  const PrintJob& job = *m_pPrintJob;
  const Media& media = m_pPrinter->m_Media;
  const std::uint32_t h = job.m_b4HorizontalInputResolution;
  const std::uint32_t v = job.m_b4VerticalInputResolution;
  // All-ones resolutions are refused before they are divided.
  if (h == 0xFFFFFFFFu) return HPE_INVALID_HORIZONTAL_RESOLUTION;
  if (v == 0xFFFFFFFFu) return HPE_INVALID_VERTICAL_RESOLUTION;
  // Limits are in 300-dpi pixels; the factor is kept in 8 bits.
  const std::int32_t kH = static_cast<std::uint8_t>(h / 300);
  // For example, 600 dpi gives factor 2, so a left margin must lie in -60..5160. A resolution
  // under 300 gives factor 0, leaving only 0 in range. The 8-bit cast keeps the low byte, so
  // factors of 256 or more wrap.
  const std::int32_t kV = static_cast<std::uint8_t>(v / 300);
  std::int32_t top = media.m_sb4TopMargin;
  std::int32_t left = media.m_sb4LeftMargin;
  // Margins are halved, truncating toward zero, before the check; a top margin of 61 is checked as
  // 30.
  if (media.m_eMediaType == MT_GLOSSY && job.m_ePrintQuality == PQ_NORMAL) {
    top /= 2;
    left /= 2;
  }
  if (top < kV * m_sb4MinTopMargin || top > kV * m_sb4MaxTopMargin) return HPE_INVALID_TOP_MARGIN;
  if (left < kH * m_sb4MinLeftMargin || left > kH * m_sb4MaxLeftMargin) return HPE_INVALID_LEFT_MARGIN;
  // The size checks are unsigned, and the shared minimums are 0, so only the upper bound k*max can
  // refuse a value.
  const std::uint32_t uH = static_cast<std::uint32_t>(kH), uV = static_cast<std::uint32_t>(kV);
  auto outside = [](std::uint32_t value, std::uint32_t k, std::uint32_t min, std::uint32_t max) {
    return value < k * min || value > k * max;
  };
  if (outside(media.m_b4PrintableWidth, uH, m_b4MinPrintableWidth, m_b4MaxPrintableWidth)) {
    return HPE_INVALID_PRINTABLE_WIDTH;
  }
  if (outside(media.m_b4PrintableHeight, uV, m_b4MinPrintableHeight, m_b4MaxPrintableHeight)) {
    return HPE_INVALID_PRINTABLE_HEIGHT;
  }
  if (outside(media.m_b4PhysicalWidth, uH, m_b4MinPhysicalWidth, m_b4MaxPhysicalWidth)) {
    return HPE_INVALID_PHYSICAL_WIDTH;
  }

  // Black inks are never used on iron-on film.
  const Cartridge& c = m_pPrinter->m_Cartridge;
  // With a K or Kcm cartridge on media type 10, that slot's stored use flag is 0, whatever the
  // printer reports.
  const bool film = media.m_eMediaType == 10;
  auto blackInk = [](tagHPECartridgeType t) { return t == CT_Kcm || t == CT_K; };
  // The stored use flag is written before the slot's type is checked against its list.
  m_fSlot1UseCartridge = blackInk(c.m_eSlot1CartridgeType) && film ? 0u : c.m_fSlot1UseCartridge;
  if (!InList(m_aeSlot1CartridgeList, c.m_eSlot1CartridgeType, CT_ENDOF)) return HPE_INVALID_CARTRIDGE;
  m_eSlot1CartridgeType = c.m_eSlot1CartridgeType;
  m_fSlot2UseCartridge = blackInk(c.m_eSlot2CartridgeType) && film ? 0u : c.m_fSlot2UseCartridge;
  if (!InList(m_aeSlot2CartridgeList, c.m_eSlot2CartridgeType, CT_ENDOF)) return HPE_INVALID_CARTRIDGE;
  m_eSlot2CartridgeType = c.m_eSlot2CartridgeType;
  // The check passes only if at least one slot holds a cartridge and is still in use after the
  // film rule.
  const bool slot1Prints = m_eSlot1CartridgeType > CT_NONE && m_fSlot1UseCartridge != 0;
  const bool slot2Prints = m_eSlot2CartridgeType > CT_NONE && m_fSlot2UseCartridge != 0;
  return slot1Prints || slot2Prints ? HPE_SUCCESS : HPE_INVALID_CARTRIDGE;
}

std::uint32_t PSSShared::BuildPipeline(VCOM::EPipeline* pipeline) {
  // Elements are created, named and added in kChain order. A failure at any step returns 0 and
  // leaves the elements already added in the pipeline.
  if (pipeline == nullptr || m_pFramework == nullptr) return 0;
  for (const char* name : kChain) {
    VCOM::EObject* element = m_pFramework->CreateElement(name);
    if (element == nullptr) return 0;
    element->m_Properties.SetProperty("Name", name);
    // With debug settings on, each element reads the configuration section named after it.
    if (m_b2UseDebugSettings != 0) element->m_Properties.ReadConfig(m_achConfigFile, name);
    if (pipeline->AddElement(element) == 0) {
      delete element;  // not taken by the pipeline
      return 0;
    }
  }
  // Port 0 of each element is connected to port 0 of the next: six connections for the seven
  // names.
  for (std::size_t i = 0; i + 1 < std::size(kChain); ++i) {
    if (pipeline->Connect(kChain[i], 0, kChain[i + 1], 0) == 0) return 0;
  }
  // The sink is kChain's first name, EImageSharpen, and the source its last,
  // EPrintCommandGenerator.
  pipeline->m_Properties.SetProperty("SinkElement", kChain[0]);
  pipeline->m_Properties.SetProperty("SourceElement", kChain[std::size(kChain) - 1]);
  return 1;
}

void PSSShared::ChooseDualPrinting(std::uint32_t subFamily) {
  // The default is on only for sub-families in the dual-head list.
  m_fDualPrinting = Contains(vsd::printmode::kDualHeadSubFamilies, subFamily) ? 1u : 0u;
  if (m_b2UseDebugSettings != 0) {
    m_ConfigProperties.ReadConfig(m_achConfigFile, "Configuration");
    unsigned int dual = m_fDualPrinting;
    // The computed default is the fallback, so a missing key keeps it.
    m_ConfigProperties.GetProperty("DualHeadPrinting", &dual, dual, "Configuration");
    // The option is a switch: any value but 0 turns dual-head printing on.
    m_fDualPrinting = dual != 0 ? 1u : 0u;
  }
}

void PSSShared::NormaliseCartridges() {
  const PrintJob& job = *m_pPrintJob;
  const Printer& printer = *m_pPrinter;
  // An empty slot in use stands for its usual cartridge, a slot not in use
  // prints nothing whatever it holds.
  const std::uint32_t quality = job.m_ePrintQuality;
  const std::uint32_t media = printer.m_Media.m_eMediaType;
  const std::uint32_t pageChar = job.m_ePageCharacteristics;
  const std::uint32_t gray = job.m_eGrayscaleOutput;
  // Order matters here. An empty slot in use first gets its usual cartridge (CMY in slot 1, K in
  // slot 2). Only then is a slot not in use cleared, so a use flag of 0 always ends as CT_NONE.
  if (m_eSlot1CartridgeType == CT_NONE && m_fSlot1UseCartridge == 1) m_eSlot1CartridgeType = CT_CMY;
  if (m_eSlot2CartridgeType == CT_NONE && m_fSlot2UseCartridge == 1) m_eSlot2CartridgeType = CT_K;
  if (m_fSlot1UseCartridge == 0) m_eSlot1CartridgeType = CT_NONE;
  if (m_fSlot2UseCartridge == 0) m_eSlot2CartridgeType = CT_NONE;
  auto colourAndBlack = [this] { return m_eSlot1CartridgeType == CT_CMY && m_eSlot2CartridgeType == CT_K; };
  // colourAndBlack is re-evaluated before each rule. Once one rule clears a slot, the later rules
  // no longer apply, so at most one slot is cleared.
  if (colourAndBlack()) {
    // These page-characteristics and grayscale values drop the colour cartridge and leave black
    // alone. The first two cases apply only off glossy media.
    const bool blackAlone = (pageChar == 2 && media != MT_GLOSSY) ||
                            (pageChar == 3 && media != MT_GLOSSY && (quality == 1 || gray == 2)) ||
                            (pageChar == 1 && (gray == 2 || gray == 3));
    if (blackAlone) m_eSlot1CartridgeType = CT_NONE;
  }
  // On envelope paper the black cartridge is dropped and colour prints alone.
  if (colourAndBlack() && printer.m_Media.m_ePaperCharacteristics == PC_ENVELOPE) m_eSlot2CartridgeType = CT_NONE;
  // Plain media with colour-content value 1 also leaves black alone.
  if (colourAndBlack() && media == MT_PLAIN && job.m_eColorContent == 1) m_eSlot1CartridgeType = CT_NONE;
}

unsigned int PSSShared::ChosenDescriptor() {
  unsigned int descriptor = 1;
  // A missing key leaves the default of 1.
  m_DescriptorProperties.GetProperty("CMYKBinaryDescriptor", &descriptor, 1u);
  return descriptor;
}

tagHPEStatus PSSShared::CheckBinaryInputGrid() {
  // Binary lines reach the mode as they come, one line a row and one dot a
  // column of its input grid: a mode made for another number of lines per
  // inch than the job sends would print the page stretched or squeezed, or
  // not at all; one made for another number of dots across would print it
  // twice or half as wide. Lines are checked first, so a job refused for
  // them before is refused as it was.
  const PrintJob& job = *m_pPrintJob;
  const std::uint32_t format = job.m_eHPERasterFormat;
  // Contone formats in this range pass without any grid check.
  if (format >= RF_RGBCONTONE_RGBRGB && format <= RF_CMYKCONTONE_CMYKCMYKCMYK) return HPE_SUCCESS;
  const struct {
    const char* key;
    std::uint32_t sent;
    tagHPEStatus refused;
  } axes[] = {{"VerticalInputRes", job.m_b4VerticalInputResolution, HPE_INVALID_VERTICAL_RESOLUTION},
              {"HorizontalInputRes", job.m_b4HorizontalInputResolution, HPE_INVALID_HORIZONTAL_RESOLUTION}};
  for (const auto& axis : axes) {
    for (const char* slot : {"Slot1", "Slot2"}) {
      char key[32];
      unsigned int planes = 0, read = 0;
      // The longest key built, "Slot2HorizontalInputRes", has 23 characters, within the 32-byte
      // buffer.
      std::snprintf(key, sizeof key, "%sNumberOfPlanes", slot);
      m_DescriptorProperties.GetProperty(key, &planes, 0u);
      std::snprintf(key, sizeof key, "%s%s", slot, axis.key);
      m_DescriptorProperties.GetProperty(key, &read, 0u);
      // A slot with zero planes is skipped. For example, a job at 600 vertical dpi against
      // Slot1NumberOfPlanes 4 and Slot1VerticalInputRes 300 returns
      // HPE_INVALID_VERTICAL_RESOLUTION before any horizontal value is read.
      if (planes != 0 && read != axis.sent) return axis.refused;
    }
  }
  return HPE_SUCCESS;
}

void PSSShared::WriteRecord(VCOM::PROPERTIES& p, const vsd::printmode::DescriptorRecord& r) {
  // Writes the same keys the constructor seeds, so a record replaces every seeded value. File type
  // and descriptor are written as int, the rest as unsigned.
  p.SetProperty("FileType", static_cast<int>(r.fileType));
  p.SetProperty("CMYKBinaryDescriptor", static_cast<int>(r.descriptor));
  p.SetProperty("NumberOfPlanes", r.planes);
  const struct {
    const char* prefix;
    const vsd::printmode::SlotRecord& slot;
  } slots[] = {{"Slot1", r.slot1}, {"Slot2", r.slot2}};
  for (const auto& s : slots) {
    char key[64];
    const struct {
      const char* name;
      std::uint32_t value;
    } fields[] = {{"VerticalRes", s.slot.verticalRes},           {"HorizontalRes", s.slot.horizontalRes},
                  {"VerticalInputRes", s.slot.verticalInputRes}, {"HorizontalInputRes", s.slot.horizontalInputRes},
                  {"NumPasses", s.slot.passes},                  {"NumberOfPlanes", s.slot.planes}};
    for (const auto& f : fields) {
      // Each key is the prefix plus the field name, for example "Slot2NumPasses".
      std::snprintf(key, sizeof key, "%s%s", s.prefix, f.name);
      p.SetProperty(key, f.value);
    }
  }
}
