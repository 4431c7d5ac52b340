// The common answers of the settings objects: class names, the descriptor
// copy, the pipeline from a pipe file or the family's chain, the list and
// record checks that every family makes before its own, and the resolution
// rules of the input by raster class and quality.
#include "printmode/settings/PSSCommon.h"

#include <cstring>

#include "framework/base/FwWrappers.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Pads.h"

namespace {

// True for any raster format whose value lies between the two contone bounds, so it relies on the
// contone formats being numbered contiguously; every other format is checked by the binary rules
// below.
bool IsContone(std::uint32_t format) { return format >= RF_RGBCONTONE_RGBRGB && format <= RF_CMYKCONTONE_CMYKCMYKCMYK; }

// Input resolutions a job may use at its quality: a refused resolution
// gives its status; contone input names the vertical refusal first, binary
// input the horizontal one.
tagHPEStatus CheckInputResolution(const PrintJob& job, const Media& media) {
  const std::uint32_t h = job.m_b4HorizontalInputResolution;
  const std::uint32_t v = job.m_b4VerticalInputResolution;
  const std::uint32_t quality = job.m_ePrintQuality;
  // Both axes start accepted, so a quality that no case names passes on any resolution.
  bool hOk = true, vOk = true;
  if (IsContone(job.m_eHPERasterFormat)) {
    const std::uint32_t pch = job.m_ePageCharacteristics;
    switch (quality) {
      case PQ_QUICK_PRINT: {
        // Page characteristics 2 through 4 also allow 600 dpi at quick print, per axis: page
        // characteristics 3 with 600 by 300 passes, while page characteristics 5 with horizontal
        // 600 gives the horizontal refusal.
        const bool small = pch >= 2 && pch <= 4;
        hOk = h == 300 || (small && h == 600);
        vOk = v == 300 || (small && v == 600);
        break;
      }
      case PQ_NORMAL: {
        // Glossy media at normal quality also takes 300 dpi on either axis; other media need
        // exactly 600 on both.
        const bool glossy = media.m_eMediaType == MT_GLOSSY;
        hOk = h == 600 || (glossy && h == 300);
        vOk = v == 600 || (glossy && v == 300);
        break;
      }
      case PQ_BETTER:
      case PQ_BEST:
        hOk = h == 600;
        vOk = v == 600;
        break;
      default:
        break;
    }
    // With both axes refused, e.g. 150 by 150 at best quality, only the vertical status is
    // returned.
    if (!vOk) return HPE_INVALID_VERTICAL_RESOLUTION;
    if (!hOk) return HPE_INVALID_HORIZONTAL_RESOLUTION;
    return HPE_SUCCESS;
  }
  // Binary input at quick print accepts 300 or 600 on each axis independently, so 300 by 600
  // passes.
  switch (quality) {
    case PQ_QUICK_PRINT:
      hOk = h == 300 || h == 600;
      vOk = v == 300 || v == 600;
      break;
    case PQ_NORMAL:
      hOk = h == 600;
      vOk = v == 600;
      break;
    case PQ_BETTER:
    case PQ_BEST:
      // Better needs 1200 and best 2400 horizontally; best with horizontal 1200 is refused
      // horizontally even when the vertical value is valid.
      hOk = h == (quality == PQ_BETTER ? 1200u : 2400u);
      // Plain paper at these qualities prints modes of both 600 and 1200
      // rows per inch, so it takes either; other media take 1200.
      vOk = v == 1200 || (media.m_eMediaType == MT_PLAIN && v == 600);
      break;
    default:
      break;
  }
  // The order here is horizontal before vertical, so binary input wrong on both axes reports the
  // horizontal status.
  if (!hOk) return HPE_INVALID_HORIZONTAL_RESOLUTION;
  if (!vOk) return HPE_INVALID_VERTICAL_RESOLUTION;
  return HPE_SUCCESS;
}

}  // namespace

PSSCommon::PSSCommon() = default;
PSSCommon::~PSSCommon() = default;

tagHPEStatus PSSCommon::CopyName(const char (&name)[kNameSize], char* buffer, unsigned short size) {
  if (buffer == nullptr || size == 0) return HPE_FAILED;
  // room counts the characters copied before the NUL: a size of 10 gives 9, any size above
  // kNameSize gives 549; the buffer must really hold size bytes.
  const std::size_t room = (size < kNameSize ? size : kNameSize) - 1;
  // strnlen stops at room, so a longer name is cut rather than copied past the buffer, and length
  // plus the NUL always fits.
  const std::size_t length = ::strnlen(name, room);
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
  return HPE_SUCCESS;
}

void PSSCommon::SetName(char (&name)[kNameSize], const char* value) {
  // A value longer than kNameSize - 1 characters is cut silently; the value must be readable up to
  // that length or its NUL.
  const std::size_t length = ::strnlen(value, kNameSize - 1);
  std::memcpy(name, value, length);
  name[length] = '\0';
}

// The common object has nothing to set up and always reports success.
tagHPEStatus PSSCommon::Initialize() { return HPE_SUCCESS; }

tagHPEStatus PSSCommon::GetMovementManagerClassName(char* buffer, unsigned short size) {
  return CopyName(m_achMovementManagerClassName, buffer, size);
}
tagHPEStatus PSSCommon::GetPrintModeInfoClassName(char* buffer, unsigned short size) {
  return CopyName(m_achPrintModeInfoClassName, buffer, size);
}
tagHPEStatus PSSCommon::GetPrinterCommandClassName(char* buffer, unsigned short size) {
  return CopyName(m_achPrinterCommandClassName, buffer, size);
}
tagHPEStatus PSSCommon::GetDotManagementClassName(char* buffer, unsigned short size) {
  return CopyName(m_achDotManagementClassName, buffer, size);
}
tagHPEStatus PSSCommon::GetCoCoClassName(char* buffer, unsigned short size) {
  return CopyName(m_achCoCoClassName, buffer, size);
}

tagHPEStatus PSSCommon::GetBinaryCMYKDescriptor(VCOM::PROPERTIES* out) {
  if (out == nullptr) return HPE_FAILED;
  out->Copy(&m_DescriptorProperties);
  return HPE_SUCCESS;
}

std::uint32_t PSSCommon::GetPipeline(char* pipeFileName, VCOM::EPipeline* pipeline) {
  if (pipeline == nullptr) return 0;
  std::uint32_t built = 0;
  // The pipe file is opened only to test that it can be read, and closed before BuildPipe reads it
  // by name; no name or an unopenable file falls back to BuildPipeline.
  void* file = pipeFileName != nullptr ? VCOM::fwfopen(pipeFileName, "r") : nullptr;
  if (file != nullptr) {
    VCOM::fwfclose(file);
    // BuildPipe receives the debug flag and configuration file name, so SetConfigFile must run
    // first for them to take effect.
    built = static_cast<std::uint32_t>(pipeline->BuildPipe(pipeFileName, m_b2UseDebugSettings, m_achConfigFile));
  } else {
    built = BuildPipeline(pipeline);
  }
  // Success needs all three: a non-zero build, a non-zero Initialize and a sink pad at index 0;
  // any failure returns 0.
  if (built == 0) return 0;
  if (pipeline->Initialize() == 0 || pipeline->GetSinkPad(0) == nullptr) return 0;
  return 1;
}

tagHPEStatus PSSCommon::GetPrinterFamily(tagPrinterFamily* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = m_ePrinterFamily;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::GetPrinterSubFamily(tagPrinterSubFamily* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = m_ePrinterSubFamily;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::GetCompressionType(tagHPECompressionType* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = static_cast<tagHPECompressionType>(1);
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::GetFadeKEdgeToEdgeOption(unsigned int* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = m_fFadeKEdgeToEdge;
  return HPE_SUCCESS;
}

// Edge-to-edge raster expansion is reported as on unconditionally.
tagHPEStatus PSSCommon::GetExpandEdgeToEdgeRasters(unsigned int* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = 1;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::GetCartridgeFamily(tagHPECartridgeLocationType slot, tagCartridgeFamily* out) {
  // The slot is checked before the pointer, so a bad slot with a null out gives the index status;
  // the check also keeps the index inside the CL_ENDOF-sized array.
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return HPE_INVALID_INDEX;
  if (out == nullptr) return HPE_FAILED;
  *out = m_aeCartridgeFamily[slot];
  return HPE_SUCCESS;
}

// Only the default direction is ever reported; the slot is checked only for its range.
tagHPEStatus PSSCommon::GetPrintDirection(tagHPECartridgeLocationType slot, tagPrintDirection* out) {
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return HPE_INVALID_INDEX;
  if (out == nullptr) return HPE_FAILED;
  *out = PD_DEFAULT;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::GetDualPrintingOption(unsigned int* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = m_fDualPrinting;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::GetOverSprays(unsigned int* top, unsigned int* left, unsigned int* bottom,
                                      unsigned int* right) {
  if (top == nullptr || left == nullptr || bottom == nullptr || right == nullptr) return HPE_FAILED;
  // The margins are zeroed after both pointers check out but before the gate test, so a gate of 0
  // returns failure with the margins already at 0.
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return HPE_FAILED;
  // The overspray replaces the margins: the page is printed from its edge.
  m_pPrinter->m_Media.m_sb4LeftMargin = 0;
  m_pPrinter->m_Media.m_sb4TopMargin = 0;
  if (m_b4OverSprayGate == 0) return HPE_FAILED;
  // k scales the per-300-dpi factors by integer division: at 600 dpi k is 2, so a vertical factor
  // of 5 gives top (2*5)/2 = 5 and, with a bottom extra of 3, bottom 5 + 6 = 11; below 300 dpi
  // every overspray is 0.
  const std::uint32_t k = m_pPrintJob->m_b4HorizontalInputResolution / 300;
  *top = (k * m_b4VerticalOverSpray) / 2;
  *bottom = *top + k * m_b4BottomOverSprayExtra;
  *left = (k * m_b4HorizontalOverSpray) / 2;
  *right = *left + k * m_b4RightOverSprayExtra;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::GetBuildSwaths(unsigned int* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = m_fBuildSwaths;
  return HPE_SUCCESS;
}

#if !defined(VSD_FAMILY_M)
tagHPEStatus PSSCommon::GetSendRGB(unsigned int* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = m_fSendRGB;
  return HPE_SUCCESS;
}
#endif

tagHPEStatus PSSCommon::GetDovoVovo(unsigned int* out) {
  if (out == nullptr) return HPE_FAILED;
  *out = m_fDovoVovo;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::VerifyPrinterSettings() {
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return HPE_FAILED;
  const Media& media = m_pPrinter->m_Media;
  // Each list is searched only up to its own end marker, and the first failing check decides the
  // status; the media list's marker is held in a member rather than fixed.
  if (!InList(m_aeMediaTypeList, media.m_eMediaType, m_eMediaTypeListEnd)) return HPE_INVALID_MEDIA_TYPE;
  if (!InList(m_aePaperTrayList, media.m_ePaperTray, PT_ENDOF)) return HPE_INVALID_PAPER_TRAY;
  // The quality list ends at PQ_ENDOF + 1, so PQ_ENDOF itself can be a listed, accepted value.
  if (!InList(m_aePrintQualityList, m_pPrintJob->m_ePrintQuality, PQ_ENDOF + 1)) return HPE_FAILED;
  // Unknown paper characteristics are reported as an unknown media type.
  if (!InList(m_aePaperCharacteristicsList, media.m_ePaperCharacteristics, PC_ENDOF)) return HPE_INVALID_MEDIA_TYPE;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::VerifyJobSettings() {
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return HPE_FAILED;
  Media& media = m_pPrinter->m_Media;
  PrintJob& job = *m_pPrintJob;
  // The printable height is cleared before the edge-to-edge refusal, so it stays 0 even when the
  // banner job is refused.
  if (media.m_ePaperCharacteristics == PC_BANNER) {
    media.m_b4PrintableHeight = 0;  // a banner has no page length
    if (job.m_fEdgeToEdge) return kHPEStatusBannerEdgeToEdge;
  }
  if (media.m_ePaperCharacteristics == PC_ENVELOPE) {
    media.m_eRawMediaType = MT_PLAIN;
    media.m_eMediaType = MT_PLAIN;
  }
  const std::uint32_t pch = job.m_ePageCharacteristics;
  // Same page-characteristics range as the quick-print contone rule: iron-on transfer on these
  // pages is printed as plain.
  if (media.m_eMediaType == MT_IRON_ON_TRANSFER && pch >= 2 && pch <= 4) {
    media.m_eRawMediaType = MT_PLAIN;
    media.m_eMediaType = MT_PLAIN;
  }
  // Level 11 survives only for photo intent outside draft printing: photo at normal quality on
  // plain paper becomes 12, while photo at best on glossy stays 11.
  if (job.m_eImageSharpeningLevel == 11) {
    const bool photo = job.m_ePageIntent == PI_PHOTO;
    const bool draft = job.m_ePrintQuality == PQ_QUICK_PRINT ||
                       (job.m_ePrintQuality == PQ_NORMAL && media.m_eMediaType == MT_PLAIN);
    if (!photo || draft) job.m_eImageSharpeningLevel = static_cast<tagHPEImageSharpeningLevel>(12);
  }
  if (media.m_eMediaType == 10) {
    // Iron-on film: printed as glossy with the colour cartridge only.
    media.m_eRawMediaType = MT_GLOSSY;
    media.m_eMediaType = MT_GLOSSY;
    // The cartridge choice is overwritten to slot 1 alone and edge-to-edge is turned off, whatever
    // the printer record and job held.
    Cartridge& c = m_pPrinter->m_Cartridge;
    c.m_eSlot1CartridgeType = CT_CMY;
    c.m_fSlot1UseCartridge = 1;
    c.m_eSlot2CartridgeType = CT_NONE;
    c.m_fSlot2UseCartridge = 0;
    job.m_fEdgeToEdge = 0;
  }
  // The resolution check runs last, on the media type as remapped above, so envelopes are judged
  // by plain rules and media type 10 by glossy rules.
  return CheckInputResolution(job, media);
}

tagHPEStatus PSSCommon::SetPrinter(Printer* printer) {
  // A null argument is refused and the previously held pointer stays in place.
  if (printer == nullptr) return HPE_FAILED;
  m_pPrinter = printer;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::SetPrintJob(PrintJob* job) {
  if (job == nullptr) return HPE_FAILED;
  m_pPrintJob = job;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::SetFramework(VCOM::FRAMEWORK* framework) {
  if (framework == nullptr) return HPE_FAILED;
  m_pFramework = framework;
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::SetPluginPaths(char* printMode, char* printHead, char* engineCore) {
  if (printMode == nullptr || printHead == nullptr || engineCore == nullptr) return HPE_FAILED;
  SetName(m_achHpepPath, printMode);
  SetName(m_achHpehPath, printHead);
  SetName(m_achHpecPath, engineCore);
  return HPE_SUCCESS;
}

tagHPEStatus PSSCommon::SetConfigFile(char* fileName) {
  // A name too long to keep is refused rather than cut: the cut name would
  // be another file, read again later for debug settings.
  if (fileName == nullptr || ::strnlen(fileName, kNameSize) >= kNameSize) return HPE_FAILED_TO_READ_INI_FILE;
  // The configuration is read before the name is stored; the debug flag is read from the same
  // section with 0 as its fallback value.
  m_ConfigProperties.ReadConfig(fileName, "Configuration");
  SetName(m_achConfigFile, fileName);
  m_ConfigProperties.GetProperty("UseDebugSettings", &m_b2UseDebugSettings, static_cast<std::uint16_t>(0),
                                 "Configuration");
  // The result comes from the virtual ReadConfigFile, and any non-zero value counts as success.
  return ReadConfigFile() != 0 ? HPE_SUCCESS : HPE_FAILED_TO_READ_INI_FILE;
}

tagHPEStatus PSSCommon::MapRequestedPrintQuality() {
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return HPE_FAILED;
  const std::uint32_t q = m_pPrintJob->m_eRequestedPrintQuality;
  // A requested quality is copied only when it lies from quick print to best; anything else leaves
  // the current quality untouched and still succeeds.
  if (q >= PQ_QUICK_PRINT && q <= PQ_BEST) m_pPrintJob->m_ePrintQuality = static_cast<tagHPEOutputPrintQualityType>(q);
  return HPE_SUCCESS;
}

// Every printer id is accepted.
tagHPEStatus PSSCommon::ValidatePrinterID(unsigned int) { return HPE_SUCCESS; }

// The common answer is 1, which SetConfigFile treats as success.
tagHPEStatus PSSCommon::ReadConfigFile() { return static_cast<tagHPEStatus>(1); }
