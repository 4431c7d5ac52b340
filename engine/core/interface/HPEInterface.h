// The engine core's exported plain-function interface: one print engine
// per handle, driven by a print filter outside the package. Every function
// but CreateHostPrintEngine and DestroyHostPrintEngine takes the handle
// first and returns a tagHPEStatus: 43 (HPE_INVALID_HPE_POINTER) for a null
// handle, otherwise the engine operation's own status.
//
// The send-command callback given to HPEStartDoc is called for every printer
// command with the user context, the bytes and their count; the bytes are
// valid only during the call. Calls on one handle must not overlap.
#pragma once

#include <cstdint>

#include "engine/core/status/HPEStatus.h"
#include "engine/core/status/HPETypes.h"

#include "engine/core/exit/DropCounts.h"

extern "C" {

// Opaque to the caller; it stands for one HostPrintEngine, which owns everything a document
// creates and releases it at document end and on destruction.
typedef void* HPEHandle;
typedef void (*HPESendCommandFunction)(void* userContext, const uint8_t* bytes, uint32_t length);

HPEHandle CreateHostPrintEngine(void);
void DestroyHostPrintEngine(HPEHandle engine);
// Fails with HPE_INVALID_STATE unless the engine is newly created, yet the mechanism prefix's
// configuration and key log are read before that check, so a repeated call re-reads them. Each
// prefix must leave room for its longest suffix in a 550-byte name: a 541-character mechanism
// prefix plus "pipe.dbg" makes 549 characters and fits, while 542 are refused.
tagHPEStatus HPEInitialize(HPEHandle engine, const char* pchMechanismPrefix, const char* pchPrintheadPrefix,
                           const char* pchCommonPrefix);
// sendCommand is an HPESendCommandFunction passed as an untyped pointer.
tagHPEStatus HPEStartDoc(HPEHandle engine, void* sendCommand, const char* pchColorDataFileName,
                         const uint8_t* pbDownloadData, uint32_t b4LengthDownloadData, uint32_t b4PrinterID,
                         void* userContext);
// Accepted only after a settings change, which it validates first, or after a page end. At the
// document's first page it builds and wires the pipeline and sends the start-of-document message,
// then makes the page's raster message and a line buffer sized from the printable width.
tagHPEStatus HPEStartPage(HPEHandle engine);
// pbRasterData holds b4NumRasters lines, b4BytesPerRaster apart, and line i is sent with Y =
// b4Ystart + i, unless its computed start offset reaches the pixel count. With format 13 (four
// one-bit planes) and a printable width of 2400 the buffer is 2400 × 4 / 8 + 1 = 1201 bytes, so a
// 2401-pixel band (1201 bytes) passes and a 2403-pixel one (1202) is refused.
tagHPEStatus HPESendBand(HPEHandle engine, uint32_t b4Xstart, uint32_t b4Ystart, uint32_t b4NumRasters,
                         uint32_t b4PixelsPerRaster, uint32_t b4BytesPerRaster, const uint8_t* pbRasterData);
// The raster message and buffer are released and the state becomes page-ended even when the push
// fails, so the next page or the document end can still follow.
tagHPEStatus HPEEndPage(HPEHandle engine, uint32_t fAbortFlag);
// No end-of-document message is sent when aborting outside the page-ended state before the first
// page sent its start of document. Either way every document object is released and the engine is
// ready again, so another HPEStartDoc may follow directly.
tagHPEStatus HPEEndDoc(HPEHandle engine, uint32_t fAbortFlag);
tagHPEStatus ValidateProperties(HPEHandle engine);
// HPE_FAILED for a null counts pointer, and HPE_INVALID_STATE while no document holds an exit
// element, which includes any time after HPEEndDoc.
tagHPEStatus GetDropCounts(HPEHandle engine, tagDropCounts* counts);
// A null directory is ignored with success. HPEInitialize overwrites this name from the mechanism
// prefix, so call this afterwards; the first page reads it when building the pipeline.
tagHPEStatus SetPipefilePath(HPEHandle engine, const char* directory);
tagHPEStatus SetCocoBinPathName(HPEHandle engine, const char* pchCocoBinPathName);
tagHPEStatus GetCocoBinPathName(HPEHandle engine, char** name);
tagHPEStatus SetDuplexType(HPEHandle engine, tagHPEDuplexType value);
tagHPEStatus GetDuplexType(HPEHandle engine, tagHPEDuplexType* value);
tagHPEStatus SetDuplexDryTimeDelay(HPEHandle engine, tagHPEDuplexDryTimeDelayType value);
tagHPEStatus GetDuplexDryTimeDelay(HPEHandle engine, tagHPEDuplexDryTimeDelayType* value);
tagHPEStatus SetPaperSize(HPEHandle engine, uint32_t value);
tagHPEStatus GetPaperSize(HPEHandle engine, uint32_t* value);
tagHPEStatus SetImageSharpeningLevel(HPEHandle engine, tagHPEImageSharpeningLevel value);
tagHPEStatus GetImageSharpeningLevel(HPEHandle engine, tagHPEImageSharpeningLevel* value);
tagHPEStatus SetPageCharacteristics(HPEHandle engine, tagPageCharacteristicsType value);
tagHPEStatus GetPageCharacteristics(HPEHandle engine, tagPageCharacteristicsType* value);
#if !defined(VSD_FAMILY_M)
tagHPEStatus SetSmartCopy(HPEHandle engine, tagSmartCopyType value);
tagHPEStatus GetSmartCopy(HPEHandle engine, tagSmartCopyType* value);
#endif
tagHPEStatus SetGrayscaleOutput(HPEHandle engine, tagGrayScaleType value);
tagHPEStatus GetGrayscaleOutput(HPEHandle engine, tagGrayScaleType* value);
tagHPEStatus SetPaperCharacteristics(HPEHandle engine, tagHPEPaperCharacteristicsType value);
tagHPEStatus GetPaperCharacteristics(HPEHandle engine, tagHPEPaperCharacteristicsType* value);
tagHPEStatus SetPaperTray(HPEHandle engine, tagHPEPaperTrayLocationType value);
tagHPEStatus GetPaperTray(HPEHandle engine, tagHPEPaperTrayLocationType* value);
tagHPEStatus SetMediaType(HPEHandle engine, tagHPEMediaType value);
tagHPEStatus GetMediaType(HPEHandle engine, tagHPEMediaType* value);
tagHPEStatus SetPhysicalWidth(HPEHandle engine, uint32_t value);
tagHPEStatus GetPhysicalWidth(HPEHandle engine, uint32_t* value);
// The page's copy of this width sizes the line buffer at each page start: format 1, at three bytes
// a pixel and 2400 pixels, gives 7200 bytes, the most one band line may carry.
tagHPEStatus SetPrintableWidth(HPEHandle engine, uint32_t value);
tagHPEStatus GetPrintableWidth(HPEHandle engine, uint32_t* value);
tagHPEStatus SetPrintableHeight(HPEHandle engine, uint32_t value);
tagHPEStatus GetPrintableHeight(HPEHandle engine, uint32_t* value);
tagHPEStatus SetTopMargin(HPEHandle engine, int32_t value);
tagHPEStatus GetTopMargin(HPEHandle engine, int32_t* value);
tagHPEStatus SetLeftMargin(HPEHandle engine, int32_t value);
tagHPEStatus GetLeftMargin(HPEHandle engine, int32_t* value);
tagHPEStatus SetPageIntent(HPEHandle engine, tagHPEPageIntentType value);
tagHPEStatus GetPageIntent(HPEHandle engine, tagHPEPageIntentType* value);
tagHPEStatus SetColorContent(HPEHandle engine, tagHPEcolorContentType value);
tagHPEStatus GetColorContent(HPEHandle engine, tagHPEcolorContentType* value);
tagHPEStatus SetHalftoneAlgorithm(HPEHandle engine, tagHPEHalftoneAlgorithmType value);
tagHPEStatus GetHalftoneAlgorithm(HPEHandle engine, tagHPEHalftoneAlgorithmType* value);
tagHPEStatus SetPrintMaximumResolution(HPEHandle engine, uint32_t value);
tagHPEStatus GetPrintMaximumResolution(HPEHandle engine, uint32_t* value);
// Formats 1 to 22 have a raster layout; any other value in the page's settings at page start makes
// HPEStartPage fail with HPE_INVALID_RASTER_FORMAT.
tagHPEStatus SetHPERasterFormat(HPEHandle engine, tagHPERasterFormatType value);
tagHPEStatus GetHPERasterFormat(HPEHandle engine, tagHPERasterFormatType* value);
tagHPEStatus SetColorPreference(HPEHandle engine, tagHPEColorPreferenceType value);
tagHPEStatus GetColorPreference(HPEHandle engine, tagHPEColorPreferenceType* value);
tagHPEStatus SetOutputPrintQuality(HPEHandle engine, tagHPEOutputPrintQualityType value);
tagHPEStatus GetOutputPrintQuality(HPEHandle engine, tagHPEOutputPrintQualityType* value);
tagHPEStatus SetEdgeToEdge(HPEHandle engine, uint32_t value);
tagHPEStatus GetEdgeToEdge(HPEHandle engine, uint32_t* value);
tagHPEStatus SetQuickPick(HPEHandle engine, uint32_t value);
tagHPEStatus GetQuickPick(HPEHandle engine, uint32_t* value);
tagHPEStatus SetEdgeDetection(HPEHandle engine, uint32_t value);
tagHPEStatus GetEdgeDetection(HPEHandle engine, uint32_t* value);
tagHPEStatus SetUseBothTrays(HPEHandle engine, uint32_t value);
tagHPEStatus GetUseBothTrays(HPEHandle engine, uint32_t* value);
tagHPEStatus SetInputResolution(HPEHandle engine, tagHPEInputResolutionType type, uint32_t resolution);
tagHPEStatus GetInputResolution(HPEHandle engine, tagHPEInputResolutionType type, uint32_t* resolution);
tagHPEStatus SetAlignmentInformation(HPEHandle engine, tagHPEAlignmentFieldType id, uint32_t value);
tagHPEStatus GetAlignmentInformation(HPEHandle engine, tagHPEAlignmentFieldType id, uint32_t* value);
tagHPEStatus SetInstalledCartridge(HPEHandle engine, tagHPECartridgeLocationType slot, tagHPECartridgeType type,
                                   uint32_t fUseCartridge);
tagHPEStatus GetInstalledCartridge(HPEHandle engine, tagHPECartridgeLocationType slot, tagHPECartridgeType* type,
                                   uint32_t* fUseCartridge);
// The setter copies the block; the getter hands out the engine's own block.
tagHPEStatus SetPrintheadCoCoData(HPEHandle engine, tagHPECartridgeType type, const uint8_t* data, uint32_t length);
tagHPEStatus GetPrintheadCoCoData(HPEHandle engine, tagHPECartridgeType type, uint8_t** data, uint32_t* length);
// At most 16 characters; the getter hands out the engine's own text.
tagHPEStatus SetPrinterSerialNumber(HPEHandle engine, const char* text);
tagHPEStatus GetPrinterSerialNumber(HPEHandle engine, char** text);

}  // extern "C"
