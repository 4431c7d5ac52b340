// The exported functions: each checks the handle and calls the engine
// operation of the same meaning, whose status it returns unchanged.
#include "engine/core/interface/HPEInterface.h"

#include <new>

#include "engine/core/interface/HostPrintEngine.h"

namespace {
// The handle is cast back with no type check. It must come from CreateHostPrintEngine and not have
// been destroyed yet; the wrappers below can reject only null.
HostPrintEngine* Engine(HPEHandle handle) { return static_cast<HostPrintEngine*>(handle); }
}  // namespace

extern "C" {

// nothrow new yields null instead of throwing when allocation fails, so no bad_alloc crosses the C
// boundary. A null handle then makes every entry point below return HPE_INVALID_HPE_POINTER.
HPEHandle CreateHostPrintEngine(void) { return new (std::nothrow) HostPrintEngine(); }

// Deleting null does nothing, so a handle from a failed creation may be passed here. After this
// call the handle dangles, and any later use of it, including a second destroy, is undefined
// behaviour.
void DestroyHostPrintEngine(HPEHandle engine) { delete Engine(engine); }

// The three prefix strings go to InitializeHPE exactly as given; null is not checked here. No
// wrapper tracks call order, so any required sequence of initialize, document, page and band calls
// is left to HostPrintEngine.
tagHPEStatus HPEInitialize(HPEHandle engine, const char* pchMechanismPrefix, const char* pchPrintheadPrefix,
                           const char* pchCommonPrefix) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->InitializeHPE(pchMechanismPrefix, pchPrintheadPrefix, pchCommonPrefix);
}

// sendCommand and userContext are opaque pointers forwarded untouched. The download buffer travels
// with b4LengthDownloadData, and this layer does not check the two against each other.
tagHPEStatus HPEStartDoc(HPEHandle engine, void* sendCommand, const char* pchColorDataFileName,
                         const uint8_t* pbDownloadData, uint32_t b4LengthDownloadData, uint32_t b4PrinterID,
                         void* userContext) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->StartDoc(sendCommand, pchColorDataFileName, pbDownloadData, b4LengthDownloadData,
                                  b4PrinterID, userContext);
}

// Takes only the handle; whether a document must already be started is left to the engine.
tagHPEStatus HPEStartPage(HPEHandle engine) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->StartPage();
}

// The band's origin, raster count, per-raster pixel and byte sizes and pbRasterData are forwarded
// together. Nothing here checks that b4BytesPerRaster suits b4PixelsPerRaster or that the data
// pointer is non-null.
tagHPEStatus HPESendBand(HPEHandle engine, uint32_t b4Xstart, uint32_t b4Ystart, uint32_t b4NumRasters,
                         uint32_t b4PixelsPerRaster, uint32_t b4BytesPerRaster, const uint8_t* pbRasterData) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SendBand(b4Xstart, b4Ystart, b4NumRasters, b4PixelsPerRaster, b4BytesPerRaster,
                                  pbRasterData);
}

// fAbortFlag is a full 32-bit value passed as is; it is not reduced to 0 or 1 here.
tagHPEStatus HPEEndPage(HPEHandle engine, uint32_t fAbortFlag) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->EndPage(fAbortFlag);
}

// Handles the abort flag the same way as HPEEndPage, at document level.
tagHPEStatus HPEEndDoc(HPEHandle engine, uint32_t fAbortFlag) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->EndDoc(fAbortFlag);
}

// Unlike most exports it carries no HPE prefix and forwards nothing but the handle.
tagHPEStatus ValidateProperties(HPEHandle engine) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->ValidateProperties();
}

// counts is the caller's buffer for the engine to fill; a null counts is forwarded, not rejected.
tagHPEStatus GetDropCounts(HPEHandle engine, tagDropCounts* counts) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetDropCounts(counts);
}

// directory is forwarded as given, with no null or length check.
tagHPEStatus SetPipefilePath(HPEHandle engine, const char* directory) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPipefilePath(directory);
}

// The path string is forwarded without a null check.
tagHPEStatus SetCocoBinPathName(HPEHandle engine, const char* pchCocoBinPathName) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetCocoBinPathName(pchCocoBinPathName);
}

// The engine fills name through this char**; any rule on who owns the returned string lives there,
// not here.
tagHPEStatus GetCocoBinPathName(HPEHandle engine, char** name) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetCocoBinPathName(name);
}

// From here most exports come in Set/Get pairs. Each setter passes its value by copy, and each
// getter passes the caller's out-pointer, which this layer never tests for null.
tagHPEStatus SetDuplexType(HPEHandle engine, tagHPEDuplexType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetDuplexType(value);
}

// Duplex type comes back through value in the same enum type the setter takes.
tagHPEStatus GetDuplexType(HPEHandle engine, tagHPEDuplexType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetDuplexType(value);
}

// The dry-time delay has its own enum type; values outside its named constants are not screened
// here.
tagHPEStatus SetDuplexDryTimeDelay(HPEHandle engine, tagHPEDuplexDryTimeDelayType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetDuplexDryTimeDelay(value);
}

// The getter mirrors the setter, writing through value.
tagHPEStatus GetDuplexDryTimeDelay(HPEHandle engine, tagHPEDuplexDryTimeDelayType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetDuplexDryTimeDelay(value);
}

// Paper size is a plain uint32_t, not an enum, so any 32-bit value reaches the engine.
tagHPEStatus SetPaperSize(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPaperSize(value);
}

tagHPEStatus GetPaperSize(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPaperSize(value);
}

// The sharpening level is forwarded by value with no range check here.
tagHPEStatus SetImageSharpeningLevel(HPEHandle engine, tagHPEImageSharpeningLevel value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetImageSharpeningLevel(value);
}

tagHPEStatus GetImageSharpeningLevel(HPEHandle engine, tagHPEImageSharpeningLevel* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetImageSharpeningLevel(value);
}

// Page characteristics travel as one tagPageCharacteristicsType value in each direction.
tagHPEStatus SetPageCharacteristics(HPEHandle engine, tagPageCharacteristicsType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPageCharacteristics(value);
}

tagHPEStatus GetPageCharacteristics(HPEHandle engine, tagPageCharacteristicsType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPageCharacteristics(value);
}
#if !defined(VSD_FAMILY_M)

// SetSmartCopy and GetSmartCopy exist only when VSD_FAMILY_M is undefined. In that family's build
// neither symbol is defined, so clients importing them cannot resolve them.
tagHPEStatus SetSmartCopy(HPEHandle engine, tagSmartCopyType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetSmartCopy(value);
}

tagHPEStatus GetSmartCopy(HPEHandle engine, tagSmartCopyType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetSmartCopy(value);
}
#endif

// The grayscale choice is forwarded as its enum value.
tagHPEStatus SetGrayscaleOutput(HPEHandle engine, tagGrayScaleType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetGrayscaleOutput(value);
}

tagHPEStatus GetGrayscaleOutput(HPEHandle engine, tagGrayScaleType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetGrayscaleOutput(value);
}

// Paper characteristics, tray and media type below each use their own enum type, forwarded by
// value.
tagHPEStatus SetPaperCharacteristics(HPEHandle engine, tagHPEPaperCharacteristicsType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPaperCharacteristics(value);
}

tagHPEStatus GetPaperCharacteristics(HPEHandle engine, tagHPEPaperCharacteristicsType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPaperCharacteristics(value);
}

tagHPEStatus SetPaperTray(HPEHandle engine, tagHPEPaperTrayLocationType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPaperTray(value);
}

tagHPEStatus GetPaperTray(HPEHandle engine, tagHPEPaperTrayLocationType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPaperTray(value);
}

tagHPEStatus SetMediaType(HPEHandle engine, tagHPEMediaType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetMediaType(value);
}

tagHPEStatus GetMediaType(HPEHandle engine, tagHPEMediaType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetMediaType(value);
}

// Physical width, printable width and printable height are unsigned 32-bit values passed without
// range checks.
tagHPEStatus SetPhysicalWidth(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPhysicalWidth(value);
}

tagHPEStatus GetPhysicalWidth(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPhysicalWidth(value);
}

tagHPEStatus SetPrintableWidth(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPrintableWidth(value);
}

tagHPEStatus GetPrintableWidth(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPrintableWidth(value);
}

tagHPEStatus SetPrintableHeight(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPrintableHeight(value);
}

tagHPEStatus GetPrintableHeight(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPrintableHeight(value);
}

// Margins are signed int32_t, so negative offsets reach the engine unchanged; the getters return
// them through int32_t pointers.
tagHPEStatus SetTopMargin(HPEHandle engine, int32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetTopMargin(value);
}

tagHPEStatus GetTopMargin(HPEHandle engine, int32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetTopMargin(value);
}

tagHPEStatus SetLeftMargin(HPEHandle engine, int32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetLeftMargin(value);
}

tagHPEStatus GetLeftMargin(HPEHandle engine, int32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetLeftMargin(value);
}

// Page intent, colour content and halftone algorithm each use a distinct enum type.
tagHPEStatus SetPageIntent(HPEHandle engine, tagHPEPageIntentType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPageIntent(value);
}

tagHPEStatus GetPageIntent(HPEHandle engine, tagHPEPageIntentType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPageIntent(value);
}

tagHPEStatus SetColorContent(HPEHandle engine, tagHPEcolorContentType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetColorContent(value);
}

tagHPEStatus GetColorContent(HPEHandle engine, tagHPEcolorContentType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetColorContent(value);
}

tagHPEStatus SetHalftoneAlgorithm(HPEHandle engine, tagHPEHalftoneAlgorithmType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetHalftoneAlgorithm(value);
}

tagHPEStatus GetHalftoneAlgorithm(HPEHandle engine, tagHPEHalftoneAlgorithmType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetHalftoneAlgorithm(value);
}

// The maximum resolution is a raw uint32_t.
tagHPEStatus SetPrintMaximumResolution(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPrintMaximumResolution(value);
}

tagHPEStatus GetPrintMaximumResolution(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPrintMaximumResolution(value);
}

// The raster format is forwarded with no check here on its effect for later HPESendBand calls.
tagHPEStatus SetHPERasterFormat(HPEHandle engine, tagHPERasterFormatType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetHPERasterFormat(value);
}

tagHPEStatus GetHPERasterFormat(HPEHandle engine, tagHPERasterFormatType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetHPERasterFormat(value);
}

// Colour preference and output quality, like the other enums, are not validated in this layer.
tagHPEStatus SetColorPreference(HPEHandle engine, tagHPEColorPreferenceType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetColorPreference(value);
}

tagHPEStatus GetColorPreference(HPEHandle engine, tagHPEColorPreferenceType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetColorPreference(value);
}

tagHPEStatus SetOutputPrintQuality(HPEHandle engine, tagHPEOutputPrintQualityType value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetOutputPrintQuality(value);
}

tagHPEStatus GetOutputPrintQuality(HPEHandle engine, tagHPEOutputPrintQualityType* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetOutputPrintQuality(value);
}

// Edge-to-edge, quick pick, edge detection and both-trays settings are uint32_t, not bool, so any
// non-zero or larger value is forwarded as is.
tagHPEStatus SetEdgeToEdge(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetEdgeToEdge(value);
}

tagHPEStatus GetEdgeToEdge(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetEdgeToEdge(value);
}

tagHPEStatus SetQuickPick(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetQuickPick(value);
}

tagHPEStatus GetQuickPick(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetQuickPick(value);
}

tagHPEStatus SetEdgeDetection(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetEdgeDetection(value);
}

tagHPEStatus GetEdgeDetection(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetEdgeDetection(value);
}

tagHPEStatus SetUseBothTrays(HPEHandle engine, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetUseBothTrays(value);
}

tagHPEStatus GetUseBothTrays(HPEHandle engine, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetUseBothTrays(value);
}

// type selects which input resolution the call addresses, and both arguments are forwarded.
tagHPEStatus SetInputResolution(HPEHandle engine, tagHPEInputResolutionType type, uint32_t resolution) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetInputResolution(type, resolution);
}

// The same type key is needed to read back; the result is written through resolution.
tagHPEStatus GetInputResolution(HPEHandle engine, tagHPEInputResolutionType type, uint32_t* resolution) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetInputResolution(type, resolution);
}

// Alignment values are addressed by field id, which is forwarded alongside the value.
tagHPEStatus SetAlignmentInformation(HPEHandle engine, tagHPEAlignmentFieldType id, uint32_t value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetAlignmentInformation(id, value);
}

tagHPEStatus GetAlignmentInformation(HPEHandle engine, tagHPEAlignmentFieldType id, uint32_t* value) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetAlignmentInformation(id, value);
}

// A cartridge is described per slot: slot, type and the fUseCartridge flag are forwarded together.
tagHPEStatus SetInstalledCartridge(HPEHandle engine, tagHPECartridgeLocationType slot, tagHPECartridgeType type, uint32_t fUseCartridge) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetInstalledCartridge(slot, type, fUseCartridge);
}

// The getter fills both type and fUseCartridge through two out-pointers for the given slot.
tagHPEStatus GetInstalledCartridge(HPEHandle engine, tagHPECartridgeLocationType slot, tagHPECartridgeType* type, uint32_t* fUseCartridge) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetInstalledCartridge(slot, type, fUseCartridge);
}

// CoCo data is a buffer plus length; a null data with a non-zero length is not rejected here.
tagHPEStatus SetPrintheadCoCoData(HPEHandle engine, tagHPECartridgeType type, const uint8_t* data, uint32_t length) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPrintheadCoCoData(type, data, length);
}

// The getter returns a buffer pointer and its length through data and length.
tagHPEStatus GetPrintheadCoCoData(HPEHandle engine, tagHPECartridgeType type, uint8_t** data, uint32_t* length) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPrintheadCoCoData(type, data, length);
}

// The serial number string is forwarded without a null check.
tagHPEStatus SetPrinterSerialNumber(HPEHandle engine, const char* text) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->SetPrinterSerialNumber(text);
}

// text receives a char pointer set by the engine; ownership of that string is decided there.
tagHPEStatus GetPrinterSerialNumber(HPEHandle engine, char** text) {
  if (engine == nullptr) return HPE_INVALID_HPE_POINTER;
  return Engine(engine)->GetPrinterSerialNumber(text);
}

}  // extern "C"
