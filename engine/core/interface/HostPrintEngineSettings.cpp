// Job and page settings of HostPrintEngine: every setter checks the engine
// state and its value, stores it in the job or printer record and marks the
// settings as changed; the getters read the records back. The accepted
// ranges that differ between families come from FamilySettings.h.
#include <cstdlib>
#include <cstring>

#include "FamilySettings.h"
#include "engine/core/interface/HostPrintEngine.h"
#include "engine/core/interface/MethodLog.h"
#include "engine/core/interfaces/PSSBase.h"
#include "framework/base/FwWrappers.h"

namespace {

// Accepts 1 through max inclusive and rejects 0. For example, with max 3 the values 1, 2 and 3
// pass, while 0 and 4 fail.
bool InRange(std::uint32_t v, std::uint32_t max) { return v >= 1 && v <= max; }

// Shared by most getters. A null out pointer gives HPE_FAILED and writes nothing. Otherwise the
// value is copied into *out. When T is a pointer type and value is an array member, the caller
// receives a pointer into the engine's own storage, not a copy of the text.
template <typename T>
tagHPEStatus Read(T* out, T value) {
  if (out == nullptr) return HPE_FAILED;
  *out = value;
  return HPE_SUCCESS;
}

}  // namespace

// Setters are accepted in only three states: document started, page ended, or settings already
// changed. Getters never consult this, so they work in any state.
bool HostPrintEngine::SetterState() const {
  return m_b4State == kDocStarted || m_b4State == kPageEnded || m_b4State == kSettingsChanged;
}

// Every setter that succeeds ends here. It moves the state to kSettingsChanged, which SetterState
// also accepts, so any number of setters can follow one another before the settings are used.
tagHPEStatus HostPrintEngine::Accept() {
  m_b4State = kSettingsChanged;
  return HPE_SUCCESS;
}

// One setter over an enumeration or number with a 1..max range check (max 0:
// any value), logged as an unsigned argument.
#define VSD_RANGE_SETTER(Name, Type, key, max, field)                        \
  tagHPEStatus HostPrintEngine::Set##Name(Type v) {                          \
    MethodLog log(*this, "Set" #Name);                                       \
    if (KeyLog* k = log.Log()) k->LogKeyValue(key, static_cast<unsigned int>(v)); \
    log.Entered();                                                           \
    if (!SetterState()) return HPE_INVALID_STATE;                            \
    if ((max) != 0 && !InRange(static_cast<std::uint32_t>(v), (max))) return HPE_INVALID_VALUE; \
    field = v;                                                               \
    return Accept();                                                         \
  }                                                                          \
  tagHPEStatus HostPrintEngine::Get##Name(Type* v) { return Read(v, field); }

// The same for flags, logged as booleans.
#define VSD_FLAG_SETTER(Name, key, field)                              \
  tagHPEStatus HostPrintEngine::Set##Name(std::uint32_t v) {           \
    MethodLog log(*this, "Set" #Name);                                 \
    if (KeyLog* k = log.Log()) k->LogKeyValueBoolType(key, v);         \
    log.Entered();                                                     \
    if (!SetterState()) return HPE_INVALID_STATE;                      \
    field = v;                                                         \
    return Accept();                                                   \
  }                                                                    \
  tagHPEStatus HostPrintEngine::Get##Name(std::uint32_t* v) { return Read(v, field); }

// A max of 0 turns the range check off. PageCharacteristics, GrayscaleOutput, PrintableHeight and
// PrintMaximumResolution therefore accept any value, including 0, while DuplexType with max 3
// accepts only 1 to 3. The matching getters return the stored field without checking it.
VSD_RANGE_SETTER(DuplexType, tagHPEDuplexType, "eDuplexType", 3u, m_PrintJob.m_eDuplexType)
VSD_RANGE_SETTER(DuplexDryTimeDelay, tagHPEDuplexDryTimeDelayType, "eDuplexDryTimeDelay",
                 vsd::family::kDuplexDryTimeDelayMax, m_PrintJob.m_eDuplexDryTimeDelay)
VSD_RANGE_SETTER(ImageSharpeningLevel, tagHPEImageSharpeningLevel, "eImageSharpeningLevel", 12u,
                 m_PrintJob.m_eImageSharpeningLevel)
VSD_RANGE_SETTER(PageCharacteristics, tagPageCharacteristicsType, "ePageCharacteristics", 0u,
                 m_PrintJob.m_ePageCharacteristics)
#if !defined(VSD_FAMILY_M)
VSD_RANGE_SETTER(SmartCopy, tagSmartCopyType, "eSmartCopy", 0u, m_PrintJob.m_eSmartCopy)
#endif
VSD_RANGE_SETTER(GrayscaleOutput, tagGrayScaleType, "eGrayscaleOutput", 0u, m_PrintJob.m_eGrayscaleOutput)
VSD_RANGE_SETTER(PaperCharacteristics, tagHPEPaperCharacteristicsType, "ePaperCharacteristics", 20u,
                 m_Printer.m_Media.m_ePaperCharacteristics)
VSD_RANGE_SETTER(PaperTray, tagHPEPaperTrayLocationType, "ePaperTrayLocation", 4u, m_Printer.m_Media.m_ePaperTray)
VSD_RANGE_SETTER(PrintableHeight, std::uint32_t, "b4PrintableHeight", 0u, m_Printer.m_Media.m_b4PrintableHeight)
VSD_RANGE_SETTER(PageIntent, tagHPEPageIntentType, "ePageIntent", vsd::family::kPageIntentMax,
                 m_PrintJob.m_ePageIntent)
VSD_RANGE_SETTER(ColorContent, tagHPEcolorContentType, "eColorContent", 3u, m_PrintJob.m_eColorContent)
VSD_RANGE_SETTER(HalftoneAlgorithm, tagHPEHalftoneAlgorithmType, "eHalftoneAlgorithm", 4u,
                 m_PrintJob.m_eHalftoneAlgorithm)
VSD_RANGE_SETTER(HPERasterFormat, tagHPERasterFormatType, "eHPERasterFormat", 27u, m_PrintJob.m_eHPERasterFormat)
VSD_RANGE_SETTER(ColorPreference, tagHPEColorPreferenceType, "eColorPreference", 3u, m_PrintJob.m_eColorPreference)
// Logged as a plain unsigned argument, not as a switch like those below.
VSD_RANGE_SETTER(PrintMaximumResolution, std::uint32_t, "fPrintMaximumResolution", 0u,
                 m_PrintJob.m_fPrintMaximumResolution)
VSD_FLAG_SETTER(QuickPick, "fQuickPick", m_PrintJob.m_fQuickPick)
VSD_FLAG_SETTER(EdgeDetection, "fEdgeDetection", m_PrintJob.m_fEdgeDetection)
VSD_FLAG_SETTER(UseBothTrays, "fUseBothTrays", m_Printer.m_Media.m_fUseBothTrays)

#undef VSD_RANGE_SETTER
#undef VSD_FLAG_SETTER

tagHPEStatus HostPrintEngine::SetPaperSize(std::uint32_t v) {
  // Paper size has no range check. Setting it also sets m_fPaperSizeSet, which is what lets
  // GetPaperSize and SendStartPage tell a size that was set apart from one that never was.
  MethodLog log(*this, "SetPaperSize");
  if (KeyLog* k = log.Log()) k->LogKeyValue("b4PaperSize", static_cast<unsigned int>(v));
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  m_PrintJob.m_b4PaperSize = v;
  m_PrintJob.m_fPaperSizeSet = 1;
  return Accept();
}

tagHPEStatus HostPrintEngine::GetPaperSize(std::uint32_t* v) {
  if (v == nullptr) return HPE_FAILED;
  // Until SetPaperSize has succeeded at least once, the getter returns kHPEStatusPaperSizeNotSet
  // and leaves *v untouched.
  if (!m_PrintJob.m_fPaperSizeSet) return kHPEStatusPaperSizeNotSet;
  *v = m_PrintJob.m_b4PaperSize;
  return HPE_SUCCESS;
}

// Both the caller's value and its translation through the family's kMediaTypeMap are kept. The
// start-page message sends both, as RawMediaType and MediaType.
tagHPEStatus HostPrintEngine::SetMediaType(tagHPEMediaType v) {
  MethodLog log(*this, "SetMediaType");
  if (KeyLog* k = log.Log()) k->LogKeyValue("eMediaType", static_cast<unsigned int>(v));
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // The range check runs before the table lookup, so only values from 1 to kMediaTypeMax are ever
  // used as an index into kMediaTypeMap.
  if (!InRange(v, vsd::family::kMediaTypeMax)) return HPE_INVALID_VALUE;
  m_Printer.m_Media.m_eRawMediaType = v;
  m_Printer.m_Media.m_eMediaType = static_cast<tagHPEMediaType>(vsd::family::kMediaTypeMap[v]);
  return Accept();
}

// Returns the mapped media type, not the raw value the caller passed to SetMediaType.
tagHPEStatus HostPrintEngine::GetMediaType(tagHPEMediaType* v) { return Read(v, m_Printer.m_Media.m_eMediaType); }

tagHPEStatus HostPrintEngine::SetPhysicalWidth(std::uint32_t v) {
  MethodLog log(*this, "SetPhysicalWidth");
  if (KeyLog* k = log.Log()) k->LogKeyValue("b4PhysicalWidth", static_cast<unsigned int>(v));
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // A width of 0 is refused here and in SetPrintableWidth. SetPrintableHeight, by contrast,
  // accepts 0.
  if (v == 0) return HPE_INVALID_VALUE;
  m_Printer.m_Media.m_b4PhysicalWidth = v;
  return Accept();
}

tagHPEStatus HostPrintEngine::GetPhysicalWidth(std::uint32_t* v) {
  return Read(v, m_Printer.m_Media.m_b4PhysicalWidth);
}

tagHPEStatus HostPrintEngine::SetPrintableWidth(std::uint32_t v) {
  MethodLog log(*this, "SetPrintableWidth");
  if (KeyLog* k = log.Log()) k->LogKeyValue("b4PrintableWidth", static_cast<unsigned int>(v));
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  if (v == 0) return HPE_INVALID_VALUE;
  m_Printer.m_Media.m_b4PrintableWidth = v;
  return Accept();
}

tagHPEStatus HostPrintEngine::GetPrintableWidth(std::uint32_t* v) {
  return Read(v, m_Printer.m_Media.m_b4PrintableWidth);
}

// Margins are signed and not range checked, so negative values are stored as given.
tagHPEStatus HostPrintEngine::SetTopMargin(std::int32_t v) {
  MethodLog log(*this, "SetTopMargin");
  if (KeyLog* k = log.Log()) k->LogKeyValue("sb4TopMargin", static_cast<int>(v));
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  m_Printer.m_Media.m_sb4TopMargin = v;
  return Accept();
}

tagHPEStatus HostPrintEngine::GetTopMargin(std::int32_t* v) { return Read(v, m_Printer.m_Media.m_sb4TopMargin); }

tagHPEStatus HostPrintEngine::SetLeftMargin(std::int32_t v) {
  MethodLog log(*this, "SetLeftMargin");
  if (KeyLog* k = log.Log()) k->LogKeyValue("sb4LeftMargin", static_cast<int>(v));
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  m_Printer.m_Media.m_sb4LeftMargin = v;
  return Accept();
}

tagHPEStatus HostPrintEngine::GetLeftMargin(std::int32_t* v) { return Read(v, m_Printer.m_Media.m_sb4LeftMargin); }

tagHPEStatus HostPrintEngine::SetOutputPrintQuality(tagHPEOutputPrintQualityType v) {
  MethodLog log(*this, "SetOutputPrintQuality");
  if (KeyLog* k = log.Log()) k->LogKeyValue("eOutputPrintQuality", static_cast<unsigned int>(v));
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // Accepts 1 to 5. The value is stored as the requested quality and is distinct from the page
  // record's m_ePrintQuality, which CopyCallerSettings leaves untouched.
  if (!InRange(v, 5)) return HPE_INVALID_VALUE;
  m_PrintJob.m_eRequestedPrintQuality = v;
  return Accept();
}

// Reads back the requested quality, not the quality the page is printed in.
tagHPEStatus HostPrintEngine::GetOutputPrintQuality(tagHPEOutputPrintQualityType* v) {
  return Read(v, m_PrintJob.m_eRequestedPrintQuality);
}

tagHPEStatus HostPrintEngine::SetEdgeToEdge(std::uint32_t v) {
  MethodLog log(*this, "SetEdgeToEdge");
  if (KeyLog* k = log.Log()) k->LogKeyValueBoolType("fEdgeToEdge", v);
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // The configuration file is read again so an edit between calls counts.
  m_Configuration.ReadConfig(m_achConfigFileName, "Configuration");
  VCOM::Byte2Type forced = 0;
  m_Configuration.GetProperty("EdgeToEdge", &forced, static_cast<VCOM::Byte2Type>(0), "Configuration");
  // The configuration can override the caller. EdgeToEdge = 1 forces the flag to 1, EdgeToEdge = 2
  // forces it to 0, and any other value, including the default 0, stores the caller's v.
  m_PrintJob.m_fEdgeToEdge = forced == 1 ? 1 : forced == 2 ? 0 : v;
  return Accept();
}

tagHPEStatus HostPrintEngine::GetEdgeToEdge(std::uint32_t* v) { return Read(v, m_PrintJob.m_fEdgeToEdge); }

tagHPEStatus HostPrintEngine::SetInputResolution(tagHPEInputResolutionType type, std::uint32_t v) {
  MethodLog log(*this, "SetInputResolution");
  if (KeyLog* k = log.Log()) {
    k->LogKeyValue("eInputResolutionType", static_cast<unsigned int>(type));
    k->LogKeyValue("b4InputResolution", static_cast<unsigned int>(v));
  }
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // Only the two known axes are stored. Any other type returns HPE_INVALID_INDEX after being
  // logged, and neither resolution changes.
  if (type == IR_HORIZONTAL) {
    m_PrintJob.m_b4HorizontalInputResolution = v;
  } else if (type == IR_VERTICAL) {
    m_PrintJob.m_b4VerticalInputResolution = v;
  } else {
    return HPE_INVALID_INDEX;
  }
  return Accept();
}

tagHPEStatus HostPrintEngine::GetInputResolution(tagHPEInputResolutionType type, std::uint32_t* v) {
  // The null check comes before the type check, so a null pointer with an unknown type reports
  // HPE_FAILED rather than HPE_INVALID_INDEX.
  if (v == nullptr) return HPE_FAILED;
  if (type == IR_HORIZONTAL) return Read(v, m_PrintJob.m_b4HorizontalInputResolution);
  if (type == IR_VERTICAL) return Read(v, m_PrintJob.m_b4VerticalInputResolution);
  return HPE_INVALID_INDEX;
}

tagHPEStatus HostPrintEngine::SetAlignmentInformation(tagHPEAlignmentFieldType id, std::uint32_t v) {
  MethodLog log(*this, "SetAlignmentInformation");
  if (KeyLog* k = log.Log()) {
    k->LogKeyValue("eAlignmentFieldIndex", static_cast<unsigned int>(id));
    k->LogKeyValue("b4AlignmentValue", static_cast<unsigned int>(v));
  }
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // The index must be below kAlignmentValueCount, so it stays inside m_ab4AlignmentValue. An id
  // equal to the count is already refused.
  if (id >= static_cast<std::uint32_t>(kAlignmentValueCount)) return HPE_INVALID_INDEX;
  m_Printer.m_Cartridge.m_ab4AlignmentValue[id] = v;
  return Accept();
}

tagHPEStatus HostPrintEngine::GetAlignmentInformation(tagHPEAlignmentFieldType id, std::uint32_t* v) {
  if (v == nullptr) return HPE_FAILED;
  // Uses the same bound as the setter. A refused index leaves *v unchanged.
  if (id >= static_cast<std::uint32_t>(kAlignmentValueCount)) return HPE_INVALID_INDEX;
  *v = m_Printer.m_Cartridge.m_ab4AlignmentValue[id];
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::SetInstalledCartridge(tagHPECartridgeLocationType slot, tagHPECartridgeType type,
                                                    std::uint32_t use) {
  // The configuration can force the kind of black cartridge installed.
  VCOM::Byte2Type heads = 0;
  // This reads the configuration as it was last loaded; unlike SetEdgeToEdge, no ReadConfig is
  // done here. The replacement happens before logging and before the state check, so the log shows
  // the replaced type.
  m_Configuration.GetProperty("Heads", &heads, static_cast<VCOM::Byte2Type>(0), "Configuration");
  // Only black cartridge types are replaced. Heads 1 or 49 turns CT_Kcm into CT_K, and Heads 3 or
  // 51 turns CT_K into CT_Kcm. Any other nonzero value leaves the type unchanged.
  if (heads != 0 && (type == CT_Kcm || type == CT_K)) {
    if (heads == 1 || heads == 49) type = CT_K;
    if (heads == 3 || heads == 51) type = CT_Kcm;
  }
  MethodLog log(*this, "SetInstalledCartridge");
  if (KeyLog* k = log.Log()) {
    k->LogKeyValue("eLocation", static_cast<unsigned int>(slot));
    k->LogKeyValue("eCartridge", static_cast<unsigned int>(type));
    k->LogKeyValueBoolType("fUseCartridge", use);
  }
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // Only the two slots are accepted, and the slot is checked before the type. An unknown slot with
  // a bad type therefore reports HPE_INVALID_INDEX.
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return HPE_INVALID_INDEX;
  // Cartridge types must be 1 to 5.
  if (!InRange(type, 5)) return HPE_INVALID_VALUE;
  Cartridge& c = m_Printer.m_Cartridge;
  if (slot == CL_SLOT1) {
    c.m_eSlot1CartridgeType = type;
    c.m_fSlot1UseCartridge = use;
  } else {
    c.m_eSlot2CartridgeType = type;
    c.m_fSlot2UseCartridge = use;
  }
  return Accept();
}

tagHPEStatus HostPrintEngine::GetInstalledCartridge(tagHPECartridgeLocationType slot, tagHPECartridgeType* type,
                                                    std::uint32_t* use) {
  if (type == nullptr || use == nullptr) return HPE_FAILED;
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return HPE_INVALID_INDEX;
  const Cartridge& c = m_Printer.m_Cartridge;
  *type = slot == CL_SLOT1 ? c.m_eSlot1CartridgeType : c.m_eSlot2CartridgeType;
  *use = slot == CL_SLOT1 ? c.m_fSlot1UseCartridge : c.m_fSlot2UseCartridge;
  // The stored use flag is not changed. The reported one is forced to 0 for black cartridges while
  // the mapped media type is 10, which is the same rule SendStartPage applies through useFlag.
  if ((*type == CT_Kcm || *type == CT_K) && m_Printer.m_Media.m_eMediaType == 10) *use = 0;
  return HPE_SUCCESS;
}

// Stores a private copy of the caller's block. The caller keeps ownership of data, and the engine
// owns the copy until it is replaced.
tagHPEStatus HostPrintEngine::SetPrintheadCoCoData(tagHPECartridgeType type, const std::uint8_t* data,
                                                   std::uint32_t length) {
  MethodLog log(*this, "SetPrintheadCoCoData");
  if (KeyLog* k = log.Log()) {
    k->LogKeyValue("eCartridge", static_cast<unsigned int>(type));
    k->LogKeyValue("b4DataLength", static_cast<unsigned int>(length));
    if (length != 0 && data != nullptr) k->LogKeyValueByteBuffer("pbPrintheadCoCoData", data, length);
  }
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  // Logging accepts an empty or null buffer, but storing one is refused with HPE_FAILED.
  if (data == nullptr || length == 0) return HPE_FAILED;
  auto* copy = static_cast<std::uint8_t*>(VCOM::fwmalloc(length));
  // If allocation fails, the function returns before any free, so the previously stored block for
  // that type survives.
  if (copy == nullptr) return HPE_INSUFFICIENT_MEMORY;
  std::memcpy(copy, data, length);
  Cartridge& c = m_Printer.m_Cartridge;
  // Both colour types share one slot, so setting CT_CMY_PIGMENTED replaces a block set for CT_CMY.
  // The old block is freed only after the new copy exists.
  if (type == CT_CMY || type == CT_CMY_PIGMENTED) {
    VCOM::fwfree(c.m_pbColorCoCoData);
    c.m_pbColorCoCoData = copy;
    c.m_b4ColorCoCoDataLength = length;
  } else if (type == CT_Kcm) {
    VCOM::fwfree(c.m_pbPhotoCoCoData);
    c.m_pbPhotoCoCoData = copy;
    c.m_b4PhotoCoCoDataLength = length;
  } else {
    // For any other type the fresh copy is released and nothing stored changes.
    VCOM::fwfree(copy);
    return HPE_INVALID_INDEX;
  }
  return Accept();
}

tagHPEStatus HostPrintEngine::GetPrintheadCoCoData(tagHPECartridgeType type, std::uint8_t** data,
                                                   std::uint32_t* length) {
  // Returns the engine's own pointer and length, not a copy. A later SetPrintheadCoCoData for the
  // same type frees that block. The pointer and length are null and zero only as long as nothing
  // has been stored.
  if (data == nullptr || length == nullptr) return HPE_FAILED;
  const Cartridge& c = m_Printer.m_Cartridge;
  if (type == CT_CMY || type == CT_CMY_PIGMENTED) {
    *data = c.m_pbColorCoCoData;
    *length = c.m_b4ColorCoCoDataLength;
  } else if (type == CT_Kcm) {
    *data = c.m_pbPhotoCoCoData;
    *length = c.m_b4PhotoCoCoDataLength;
  } else {
    return HPE_INVALID_INDEX;
  }
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::SetPrinterSerialNumber(const char* text) {
  MethodLog log(*this, "SetPrinterSerialNumber");
  if (KeyLog* k = log.Log(); k != nullptr && text != nullptr) k->LogKeyValueCharTypeBuffer("acPrinterSerialNumber", text);
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  if (text == nullptr) return HPE_FAILED;
  // Counting stops at one past the limit, so an overlong string is detected without scanning all
  // of it. For example, with a limit of 16, a 17-character text gives n = 17 and is refused, while
  // a 16-character text copies 17 bytes including its terminator.
  const std::size_t n = ::strnlen(text, kSerialNumberMaxLength + 1);
  if (n > static_cast<std::size_t>(kSerialNumberMaxLength)) return HPE_FAILED;
  std::memcpy(m_Printer.m_acSerialNumber, text, n + 1);
  return Accept();
}

// The caller gets a pointer into the printer record's serial-number array, which changes with the
// next successful SetPrinterSerialNumber.
tagHPEStatus HostPrintEngine::GetPrinterSerialNumber(char** text) { return Read(text, m_Printer.m_acSerialNumber); }

tagHPEStatus HostPrintEngine::SetCocoBinPathName(const char* pchCocoBinPathName) {
  MethodLog log(*this, "SetCoCoBinPathName");
  if (KeyLog* k = log.Log(); k != nullptr && pchCocoBinPathName != nullptr) {
    k->LogKeyValueCharTypeBuffer("pchCocoBinPathName", pchCocoBinPathName);
  }
  log.Entered();
  if (!SetterState()) return HPE_INVALID_STATE;
  if (pchCocoBinPathName == nullptr) return HPE_FAILED;
  // A name that does not fit is refused whole: cut, it would name another file.
  const std::size_t n = ::strnlen(pchCocoBinPathName, kNameSize);
  // Since n is at most kNameSize - 1, the zero fill before each copy supplies the terminating
  // zero.
  if (n >= kNameSize) return HPE_FAILED;
  // The same name goes into both the caller's printer record and the engine's data file name,
  // replacing whatever each held.
  std::memset(m_Printer.m_acCoCoFileName, 0, sizeof m_Printer.m_acCoCoFileName);
  std::memcpy(m_Printer.m_acCoCoFileName, pchCocoBinPathName, n);
  std::memset(m_achCoCoDataFileName, 0, sizeof m_achCoCoDataFileName);
  std::memcpy(m_achCoCoDataFileName, pchCocoBinPathName, n);
  return Accept();
}

// The name the caller set, kept in the printer record; the engine's own
// data file name (from the mechanism prefix until a name is set) is another.
tagHPEStatus HostPrintEngine::GetCocoBinPathName(char** text) { return Read(text, m_Printer.m_acCoCoFileName); }

// Checking works on the page records. It first copies the caller's settings into them, then maps
// the requested quality, verifies the printer settings and verifies the job settings in that
// order. It returns the first status that is not HPE_SUCCESS, and later steps are skipped.
tagHPEStatus HostPrintEngine::ValidateProperties() {
  MethodLog log(*this, "ValidateProperties");
  log.Entered();
  // Without an open document there is no settings object to ask.
  if (m_pPSS == nullptr) return HPE_INVALID_STATE;
  CopyCallerSettings();
  tagHPEStatus s = m_pPSS->MapRequestedPrintQuality();
  if (s == HPE_SUCCESS) s = m_pPSS->VerifyPrinterSettings();
  if (s == HPE_SUCCESS) s = m_pPSS->VerifyJobSettings();
  return s;
}

void HostPrintEngine::CopyCallerSettings() {
  // The page record's print quality is saved because the whole-record copy below would overwrite
  // it with the caller record's value.
  const tagHPEOutputPrintQualityType inUse = m_PagePrintJob.m_ePrintQuality;
  m_PagePrintJob = m_PrintJob;
  m_PagePrintJob.m_ePrintQuality = inUse;
  // Media is copied whole. The cartridge is copied field by field, so the page record's
  // colour-correction pointers are never overwritten.
  m_PagePrinter.m_Media = m_Printer.m_Media;
  const Cartridge& from = m_Printer.m_Cartridge;
  Cartridge& to = m_PagePrinter.m_Cartridge;
  std::memcpy(to.m_ab4AlignmentValue, from.m_ab4AlignmentValue, sizeof to.m_ab4AlignmentValue);
  to.m_eSlot1CartridgeType = from.m_eSlot1CartridgeType;
  to.m_eSlot2CartridgeType = from.m_eSlot2CartridgeType;
  to.m_fSlot1UseCartridge = from.m_fSlot1UseCartridge;
  to.m_fSlot2UseCartridge = from.m_fSlot2UseCartridge;
  // The colour-correction blocks stay with the caller's record, which owns them.
  m_PagePrinter.m_b4PrinterID = m_Printer.m_b4PrinterID;
  // The serial number and CoCo file name arrays are copied at full size, terminators included.
  std::memcpy(m_PagePrinter.m_acSerialNumber, m_Printer.m_acSerialNumber, sizeof m_PagePrinter.m_acSerialNumber);
  std::memcpy(m_PagePrinter.m_acCoCoFileName, m_Printer.m_acCoCoFileName, sizeof m_PagePrinter.m_acCoCoFileName);
}
