// The start-of-page message: built once per page from the job, media,
// cartridge and alignment settings, what the settings object derives from
// them, tuning switches of the configuration file and, with debug settings,
// alignment overrides from its section "Alignment". Properties the message's
// constructor does not create are added in the order set here, which is the
// order the elements (and the message's text form) see them in.
#include <cstring>
#include <memory>

#include "engine/core/interface/HostPrintEngine.h"
#include "engine/core/interfaces/PSSBase.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/base/Properties.h"
#include "framework/core/Framework.h"

namespace {

// Describes one key read from the configuration's section "Configuration". kind selects both the
// type read and the type set on the message, and defaultValue is passed as the default to
// GetProperty.
struct ConfigKey {
  const char* key;
  enum Kind { kUnsigned16, kUnsigned32, kSigned32 } kind;
  unsigned int defaultValue;
};

// Tuning keys sent before the settings object's DovoVovo answer...
constexpr ConfigKey kTuningKeys[] = {
    {"UseAlternateModes", ConfigKey::kUnsigned16, 0}, {"E2EStartPosOffsetAdjust", ConfigKey::kUnsigned16, 0},
    {"LeftMarginAdjust", ConfigKey::kSigned32, 0},     {"TopMarginAdjust", ConfigKey::kSigned32, 0},
    {"TopFormAdjust", ConfigKey::kSigned32, 0},        {"FrontDistAfterInd", ConfigKey::kUnsigned16, 0},
    {"FrontDistRev", ConfigKey::kUnsigned16, 0},       {"RearDistAfterInd", ConfigKey::kUnsigned16, 0},
    {"RearDistRev", ConfigKey::kUnsigned16, 0},        {"TopForm", ConfigKey::kUnsigned16, 0},
    {"PrintHeadSet", ConfigKey::kUnsigned32, 0},       {"Points", ConfigKey::kUnsigned16, 0},
};
// ...and the test switches after it.
constexpr ConfigKey kTestKeys[] = {
    {"CoCoOnOff", ConfigKey::kUnsigned16, 1}, {"CoCoTest", ConfigKey::kUnsigned16, 0},
    {"DotCounts", ConfigKey::kUnsigned16, 0}, {"DiluteTest", ConfigKey::kUnsigned16, 0},
    {"SaveRgb", ConfigKey::kUnsigned16, 0},   {"KillPlanes", ConfigKey::kUnsigned32, 0},
    {"KillC", ConfigKey::kUnsigned32, 0},     {"Killc", ConfigKey::kUnsigned32, 0},
    {"KillM", ConfigKey::kUnsigned32, 0},     {"Killm", ConfigKey::kUnsigned32, 0},
    {"KillY", ConfigKey::kUnsigned32, 0},     {"Killy", ConfigKey::kUnsigned32, 0},
    {"Killdc", ConfigKey::kUnsigned32, 0},    {"Killdm", ConfigKey::kUnsigned32, 0},
    {"KillK", ConfigKey::kUnsigned32, 0},
};

// Each key is forwarded under the same name it has in the configuration. A 16-bit value is read as
// Byte2Type and sent widened to unsigned int. Signed keys keep their sign, so a negative margin
// adjustment reaches the message as a negative int.
void SendConfigKey(const VCOM::PROPERTIES& config, VCOM::PROPERTIES& out, const ConfigKey& k) {
  switch (k.kind) {
    case ConfigKey::kUnsigned16: {
      VCOM::Byte2Type v = 0;
      config.GetProperty(k.key, &v, static_cast<VCOM::Byte2Type>(k.defaultValue), "Configuration");
      out.SetProperty(k.key, static_cast<unsigned int>(v));
      break;
    }
    case ConfigKey::kUnsigned32: {
      unsigned int v = 0;
      config.GetProperty(k.key, &v, k.defaultValue, "Configuration");
      out.SetProperty(k.key, v);
      break;
    }
    case ConfigKey::kSigned32: {
      int v = 0;
      config.GetProperty(k.key, &v, static_cast<int>(k.defaultValue), "Configuration");
      out.SetProperty(k.key, v);
      break;
    }
  }
}

// id indexes the cartridge's m_ab4AlignmentValue array, property names the message property, and
// the override key is read only in debug mode.
struct Alignment {
  int id;
  const char* property;
  const char* overrideKey;  // section "Alignment" with debug settings; null: none
};

// In the order the message receives them.
constexpr Alignment kAlignments[] = {
    {0, "DraftHorizontalAlignment", nullptr},
    {1, "NonDraftHorizontalAlignment", "HorizontalAlignmentValue"},
    {2, "DraftVerticalAlignment", nullptr},
    {3, "NonDraftVerticalAlignment", "VerticalAlignmentValue"},
    {4, "Slot1DraftBidiAlignment", nullptr},
    {5, "Slot2DraftBidiAlignment", nullptr},
    {6, "Slot1NonDraftBidiAlignment", "Slot1_Cyan_NonDraft_Bidi"},
    {7, "Slot2NonDraftBidiAlignment", "Slot2_Cyan_NonDraft_Bidi"},
    {8, "Slot1SkewValue", nullptr},
    {9, "Slot2SkewValue", nullptr},
    {10, "Slot1SkewPattern", nullptr},
    {11, "Slot2SkewPattern", nullptr},
    {12, "Slot2_NonDraft_Bidi_Near", nullptr},
    {13, "Slot1_Vertical_Bidi", nullptr},
    {14, "Slot1_NonDraft_Bidi_Far", nullptr},
    {15, "Slot2_NonDraft_Bidi_Far", nullptr},
    {16, "Slot2_Vertical_Bidi", nullptr},
    {17, "Slot1_Cyan_Skew", "Slot1_Cyan_Skew"},
    {18, "Slot2_Cyan_Skew", "Slot2_Cyan_Skew"},
    {25, "Slot1_PhotoK_Skew", "Slot1_PhotoK_Skew"},
    {26, "Slot2_PhotoK_Skew", "Slot2_PhotoK_Skew"},
    {33, "Slot1_PhotoK_Best_Bidi", "Slot1_PhotoK_Best_Bidi"},
    {34, "Slot2_PhotoK_Best_Bidi", "Slot2_PhotoK_Best_Bidi"},
    {35, "Slot1_Photo_Cyan_Best_Bidi", "Slot1_Photo_Cyan_Best_Bidi"},
    {36, "Slot2_Photo_Cyan_Best_Bidi", "Slot2_Photo_Cyan_Best_Bidi"},
    {19, "Slot1_Magenta_NonDraft_Bidi", "Slot1_Magenta_NonDraft_Bidi"},
    {20, "Slot2_Magenta_NonDraft_Bidi", "Slot2_Magenta_NonDraft_Bidi"},
    {21, "Slot1_Yellow_NonDraft_Bidi", "Slot1_Yellow_NonDraft_Bidi"},
    {22, "Slot2_Yellow_NonDraft_Bidi", "Slot2_Yellow_NonDraft_Bidi"},
    {27, "Slot1_Cyan_Best_Bidi", "Slot1_Cyan_Best_Bidi"},
    {28, "Slot2_Cyan_Best_Bidi", "Slot2_Cyan_Best_Bidi"},
    {29, "Slot1_Magenta_Best_Bidi", "Slot1_Magenta_Best_Bidi"},
    {30, "Slot2_Magenta_Best_Bidi", "Slot2_Magenta_Best_Bidi"},
    {31, "Slot1_Yellow_Best_Bidi", "Slot1_Yellow_Best_Bidi"},
    {32, "Slot2_Yellow_Best_Bidi", "Slot2_Yellow_Best_Bidi"},
    {23, "Slot1_Color_Printhead_Height", "Slot1_Color_Printhead_Height"},
    {24, "Slot2_Color_Printhead_Height", "Slot2_Color_Printhead_Height"},
};

}  // namespace

// Built from the page records that CopyCallerSettings fills, not from the caller's records, so
// settings changed after ValidateProperties do not reach the message. The message comes from the
// framework by name. If it cannot be created, the result is HPE_INSUFFICIENT_MEMORY and nothing is
// pushed.
tagHPEStatus HostPrintEngine::SendStartPage() {
  std::unique_ptr<QStartPage> message(static_cast<QStartPage*>(m_pFramework->CreateQObject("QStartPage")));
  if (!message) return HPE_INSUFFICIENT_MEMORY;
  VCOM::PROPERTIES& p = message->m_Properties;
  const PrintJob& job = m_PagePrintJob;
  // Debug settings are on only when m_b2UseDebugSettings is exactly 1. This flag enables the
  // alignment overrides and the head-to-head offsets below.
  const bool debug = m_b2UseDebugSettings == 1;

  VCOM::PROPERTIES descriptor;
  // The settings object fills a local descriptor, which is then copied into the message's own
  // descriptor block.
  m_pPSS->GetBinaryCMYKDescriptor(&descriptor);
  message->m_DescriptorBlock.Copy(&descriptor);

  // Each output starts at zero or PD_DEFAULT, so that is the value sent if a settings-object
  // getter does not write it.
  tagPrinterFamily family = tagPrinterFamily(0);
  tagPrinterSubFamily subFamily = tagPrinterSubFamily(0);
  tagHPECompressionType compression = tagHPECompressionType(0);
  tagPrintDirection direction1 = PD_DEFAULT, direction2 = PD_DEFAULT;
  tagCartridgeFamily cartridge1 = tagCartridgeFamily(0), cartridge2 = tagCartridgeFamily(0);
  unsigned int dual = 0, fadeK = 0, buildSwaths = 0, dovoVovo = 0;
  m_pPSS->GetPrinterFamily(&family);
  p.SetProperty("PrinterFamily", static_cast<int>(family));
  m_pPSS->GetPrinterSubFamily(&subFamily);
  p.SetProperty("PrinterSubFamily", static_cast<int>(subFamily));
  m_pPSS->GetCompressionType(&compression);
  p.SetProperty("Compression", static_cast<int>(compression));
  m_pPSS->GetPrintDirection(CL_SLOT1, &direction1);
  p.SetProperty("Slot1PrintDirection", static_cast<int>(direction1));
  m_pPSS->GetPrintDirection(CL_SLOT2, &direction2);
  p.SetProperty("Slot2PrintDirection", static_cast<int>(direction2));
  m_pPSS->GetCartridgeFamily(CL_SLOT1, &cartridge1);
  p.SetProperty("Slot1CartridgeFamily", static_cast<int>(cartridge1));
  m_pPSS->GetCartridgeFamily(CL_SLOT2, &cartridge2);
  p.SetProperty("Slot2CartridgeFamily", static_cast<int>(cartridge2));
  m_pPSS->GetDualPrintingOption(&dual);
  p.SetProperty("DualHeadPrinting", dual);
  // Taken from the job record, unlike the surrounding values, which come from the settings object.
  p.SetProperty("PrintMaximumResolution", static_cast<unsigned int>(job.m_fPrintMaximumResolution));
  m_pPSS->GetFadeKEdgeToEdgeOption(&fadeK);
  p.SetProperty("FadeKEdgeToEdge", fadeK);
  m_pPSS->GetBuildSwaths(&buildSwaths);
  p.SetProperty("BuildSwaths", buildSwaths);
#if !defined(VSD_FAMILY_M)
  unsigned int sendRGB = 0;
  m_pPSS->GetSendRGB(&sendRGB);
  p.SetProperty("SendRGB", sendRGB);
#endif

  // The order matters for the message's property order: the tuning keys come first, then DovoVovo,
  // then the test switches.
  for (const ConfigKey& k : kTuningKeys) SendConfigKey(m_Configuration, p, k);
  m_pPSS->GetDovoVovo(&dovoVovo);
  p.SetProperty("DovoVovo", dovoVovo);
  for (const ConfigKey& k : kTestKeys) SendConfigKey(m_Configuration, p, k);

  p.SetProperty("HorizontalInputResolution", static_cast<unsigned int>(job.m_b4HorizontalInputResolution));
  p.SetProperty("VerticalInputResolution", static_cast<unsigned int>(job.m_b4VerticalInputResolution));
  p.SetProperty("PrintQuality", static_cast<int>(job.m_ePrintQuality));
  p.SetProperty("ColorPreference", static_cast<int>(job.m_eColorPreference));
  p.SetProperty("HPERasterFormat", static_cast<int>(job.m_eHPERasterFormat));
  p.SetProperty("HalftoneAlgorithm", static_cast<int>(job.m_eHalftoneAlgorithm));
  p.SetProperty("PageIntent", static_cast<int>(job.m_ePageIntent));
  p.SetProperty("ImageSharpeningLevel", static_cast<int>(job.m_eImageSharpeningLevel));
  p.SetProperty("DuplexType", static_cast<int>(job.m_eDuplexType));
  p.SetProperty("DuplexDryTimeDelay", static_cast<int>(job.m_eDuplexDryTimeDelay));

  unsigned int expand = 0;
  unsigned int overSpray[4] = {0, 0, 0, 0};
  // Rasters are expanded only for edge-to-edge jobs, and oversprays are asked for only when the
  // settings object answers 1. In every other case, ExpandRasters and all four overspray values
  // are sent as 0.
  if (job.m_fEdgeToEdge) {
    m_pPSS->GetExpandEdgeToEdgeRasters(&expand);
    if (expand == 1) m_pPSS->GetOverSprays(&overSpray[0], &overSpray[1], &overSpray[2], &overSpray[3]);
  }
  p.SetProperty("ExpandRasters", expand);
  p.SetProperty("TopOverSprayPixels", overSpray[0]);
  p.SetProperty("LeftOverSprayPixels", overSpray[1]);
  p.SetProperty("BottomOverSprayPixels", overSpray[2]);
  p.SetProperty("RightOverSprayPixels", overSpray[3]);

  const Media& media = m_PagePrinter.m_Media;
  // Margins go into message fields rather than properties, keeping their sign.
  message->m_sb4LeftMargin = media.m_sb4LeftMargin;
  message->m_sb4TopMargin = media.m_sb4TopMargin;
  p.SetProperty("PrintableWidth", static_cast<unsigned int>(media.m_b4PrintableWidth));
  p.SetProperty("PrintableHeight", static_cast<unsigned int>(media.m_b4PrintableHeight));
  p.SetProperty("PhysicalWidth", static_cast<unsigned int>(media.m_b4PhysicalWidth));
  p.SetProperty("MediaType", static_cast<int>(media.m_eMediaType));
  p.SetProperty("RawMediaType", static_cast<int>(media.m_eRawMediaType));
  p.SetProperty("PaperTrayLocation", static_cast<int>(media.m_ePaperTray));
  p.SetProperty("PaperCharacteristics", static_cast<int>(media.m_ePaperCharacteristics));

  // In debug mode the section "Alignment" is reloaded for each page, so edits to it take effect on
  // the next page.
  if (debug) m_Configuration.ReadConfig(m_achConfigFileName, "Alignment");
  const Cartridge& c = m_PagePrinter.m_Cartridge;
  for (const Alignment& a : kAlignments) {
    int id = a.id;
    // Slot 2's non-draft bidi property takes its value from index 12 instead of 7 when slot 2
    // holds CT_Kcm. The exception is raw media type 1 combined with print quality 1 or 2. For
    // example, with slot 2 CT_Kcm, raw media 3 and quality 1, the value at index 12 is sent under
    // Slot2NonDraftBidiAlignment.
    if (id == 7 && c.m_eSlot2CartridgeType == CT_Kcm &&
        !(media.m_eRawMediaType == 1 && (job.m_ePrintQuality == 1 || job.m_ePrintQuality == 2))) {
      id = 12;
    }
    unsigned int value = c.m_ab4AlignmentValue[id];
    // The stored value is passed as the default, so a key missing from "Alignment" leaves it
    // unchanged. The override key follows the table entry even when the index was switched to 12.
    if (debug && a.overrideKey != nullptr) m_Configuration.GetProperty(a.overrideKey, &value, value, "Alignment");
    p.SetProperty(a.property, value);
  }

  // This matches GetInstalledCartridge: black cartridges are reported unused while the mapped
  // media type is 10, and other types send their stored flag.
  const bool noBlackOnTransfer = media.m_eMediaType == 10;
  auto useFlag = [&](tagHPECartridgeType type, std::uint32_t use) -> unsigned int {
    return (type == CT_Kcm || type == CT_K) && noBlackOnTransfer ? 0u : static_cast<unsigned int>(use);
  };
  p.SetProperty("Slot1CartridgeType", static_cast<int>(c.m_eSlot1CartridgeType));
  p.SetProperty("Slot1UseCartridge", useFlag(c.m_eSlot1CartridgeType, c.m_fSlot1UseCartridge));
  p.SetProperty("Slot2CartridgeType", static_cast<int>(c.m_eSlot2CartridgeType));
  p.SetProperty("Slot2UseCartridge", useFlag(c.m_eSlot2CartridgeType, c.m_fSlot2UseCartridge));
  p.SetProperty("UseBothTrays", static_cast<unsigned int>(media.m_fUseBothTrays));
  p.SetProperty("GrayscaleOutput", static_cast<unsigned int>(job.m_eGrayscaleOutput));
  p.SetProperty("EdgeDetection", static_cast<unsigned int>(job.m_fEdgeDetection));
  p.SetProperty("QuickPick", static_cast<unsigned int>(job.m_fQuickPick));
  p.SetProperty("EdgeToEdge", static_cast<unsigned int>(job.m_fEdgeToEdge));
#if !defined(VSD_FAMILY_M)
  p.SetProperty("SmartCopy", static_cast<unsigned int>(job.m_eSmartCopy));
#endif
  // Taken from the page record's copy. Paper size is sent only if SetPaperSize succeeded at some
  // point, otherwise the property is absent.
  p.SetProperty("PrinterSerialNumber", m_PagePrinter.m_acSerialNumber);
  if (job.m_fPaperSizeSet) p.SetProperty("PaperSize", static_cast<unsigned int>(job.m_b4PaperSize));

  // The CoCo blocks come from the caller's record, which owns them. The message receives the same
  // pointers, not copies.
  const Cartridge& owner = m_Printer.m_Cartridge;
  message->m_pbColorCoCoData = owner.m_pbColorCoCoData;
  message->m_b4ColorCoCoDataLength = owner.m_b4ColorCoCoDataLength;
  message->m_pbPhotoCoCoData = owner.m_pbPhotoCoCoData;
  message->m_b4PhotoCoCoDataLength = owner.m_b4PhotoCoCoDataLength;

  if (debug) {
    unsigned int k = 0, kcm = 0;
    // These are read only in debug mode, with 0 when missing, and are added after every other
    // property.
    m_Configuration.GetProperty("HeadToHeadOffsetK", &k, 0u, "Alignment");
    m_Configuration.GetProperty("HeadToHeadOffsetKcm", &kcm, 0u, "Alignment");
    p.SetProperty("HeadToHeadOffsetK", k);
    p.SetProperty("HeadToHeadOffsetKcm", kcm);
  }
  return Push(message.get());
}
