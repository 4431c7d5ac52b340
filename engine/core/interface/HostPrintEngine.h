// HostPrintEngine: the object behind one engine handle of the exported
// interface (HPEInterface.h). It turns the print filter's calls into the
// life of one print pipeline per document: at document start it makes a
// framework, loads the four plug-ins, creates its entry and exit elements
// and the printer-specific settings object; at the first page it has the
// settings object build the pipeline between them; then it pushes one
// message after another into the entry element (start of document and page,
// one raster message per non-blank line, end of page and document). Printer
// bytes leave through the exit element and the caller's callback.
//
// The engine owns everything it creates for a document and releases it at
// document end, after a failed document start (at the next start) and on
// destruction. Settings live in the two records for the engine's whole life;
// each page is validated and described from a copy of them.
#pragma once

#include <cstdint>

#include "engine/core/keylog/KeyLog.h"
#include "engine/core/records/PrintJob.h"
#include "engine/core/records/Printer.h"
#include "engine/core/status/HPEStatus.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Properties.h"

namespace VCOM {
class FRAMEWORK;
class EObject;
class EPipeline;
class QObject;
class SINKPAD;
}  // namespace VCOM

class PSSBase;
class EProcessedData;
class QStartDoc;
class QRaster;
struct tagDropCounts;

class HostPrintEngine {
 public:
  // File-name buffers hold at most kNameSize - 1 characters and the NUL.
  static constexpr unsigned kNameSize = 550;

  // Engine states (no state 6).
  enum State : std::uint32_t {
    kCreated = 0,
    kReady = 1,
    kDocStarted = 2,
    kPageStarted = 3,
    kBandsReceived = 4,
    kPageEnded = 5,
    kSettingsChanged = 7,
  };

  HostPrintEngine();
  ~HostPrintEngine();
  HostPrintEngine(const HostPrintEngine&) = delete;
  HostPrintEngine& operator=(const HostPrintEngine&) = delete;

  // Document and page flow.
  tagHPEStatus InitializeHPE(const char* pchMechanismPrefix, const char* pchPrintheadPrefix,
                             const char* pchCommonPrefix);
  tagHPEStatus StartDoc(void* sendCommand, const char* pchColorDataFileName, const std::uint8_t* pbDownloadData,
                        std::uint32_t b4LengthDownloadData, std::uint32_t b4PrinterID, void* userContext);
  tagHPEStatus StartPage();
  tagHPEStatus SendBand(std::uint32_t b4Xstart, std::uint32_t b4Ystart, std::uint32_t b4NumRasters,
                        std::uint32_t b4PixelsPerRaster, std::uint32_t b4BytesPerRaster,
                        const std::uint8_t* pbRasterData);
  tagHPEStatus EndPage(std::uint32_t fAbortFlag);
  tagHPEStatus EndDoc(std::uint32_t fAbortFlag);
  tagHPEStatus SetPipefilePath(const char* directory);
  tagHPEStatus ValidateProperties();
  tagHPEStatus GetDropCounts(tagDropCounts* out);

  // Job and page settings: setters check the state (2, 5, 7) and the value.
  tagHPEStatus SetDuplexType(tagHPEDuplexType v);
  tagHPEStatus GetDuplexType(tagHPEDuplexType* v);
  tagHPEStatus SetDuplexDryTimeDelay(tagHPEDuplexDryTimeDelayType v);
  tagHPEStatus GetDuplexDryTimeDelay(tagHPEDuplexDryTimeDelayType* v);
  tagHPEStatus SetPaperSize(std::uint32_t v);
  tagHPEStatus GetPaperSize(std::uint32_t* v);
  tagHPEStatus SetImageSharpeningLevel(tagHPEImageSharpeningLevel v);
  tagHPEStatus GetImageSharpeningLevel(tagHPEImageSharpeningLevel* v);
  tagHPEStatus SetPageCharacteristics(tagPageCharacteristicsType v);
  tagHPEStatus GetPageCharacteristics(tagPageCharacteristicsType* v);
#if !defined(VSD_FAMILY_M)
  tagHPEStatus SetSmartCopy(tagSmartCopyType v);
  tagHPEStatus GetSmartCopy(tagSmartCopyType* v);
#endif
  tagHPEStatus SetGrayscaleOutput(tagGrayScaleType v);
  tagHPEStatus GetGrayscaleOutput(tagGrayScaleType* v);
  tagHPEStatus SetPaperCharacteristics(tagHPEPaperCharacteristicsType v);
  tagHPEStatus GetPaperCharacteristics(tagHPEPaperCharacteristicsType* v);
  tagHPEStatus SetPaperTray(tagHPEPaperTrayLocationType v);
  tagHPEStatus GetPaperTray(tagHPEPaperTrayLocationType* v);
  tagHPEStatus SetMediaType(tagHPEMediaType v);
  tagHPEStatus GetMediaType(tagHPEMediaType* v);
  tagHPEStatus SetPhysicalWidth(std::uint32_t v);
  tagHPEStatus GetPhysicalWidth(std::uint32_t* v);
  tagHPEStatus SetPrintableWidth(std::uint32_t v);
  tagHPEStatus GetPrintableWidth(std::uint32_t* v);
  tagHPEStatus SetPrintableHeight(std::uint32_t v);
  tagHPEStatus GetPrintableHeight(std::uint32_t* v);
  tagHPEStatus SetTopMargin(std::int32_t v);
  tagHPEStatus GetTopMargin(std::int32_t* v);
  tagHPEStatus SetLeftMargin(std::int32_t v);
  tagHPEStatus GetLeftMargin(std::int32_t* v);
  tagHPEStatus SetPageIntent(tagHPEPageIntentType v);
  tagHPEStatus GetPageIntent(tagHPEPageIntentType* v);
  tagHPEStatus SetColorContent(tagHPEcolorContentType v);
  tagHPEStatus GetColorContent(tagHPEcolorContentType* v);
  tagHPEStatus SetHalftoneAlgorithm(tagHPEHalftoneAlgorithmType v);
  tagHPEStatus GetHalftoneAlgorithm(tagHPEHalftoneAlgorithmType* v);
  tagHPEStatus SetPrintMaximumResolution(std::uint32_t v);
  tagHPEStatus GetPrintMaximumResolution(std::uint32_t* v);
  tagHPEStatus SetHPERasterFormat(tagHPERasterFormatType v);
  tagHPEStatus GetHPERasterFormat(tagHPERasterFormatType* v);
  tagHPEStatus SetColorPreference(tagHPEColorPreferenceType v);
  tagHPEStatus GetColorPreference(tagHPEColorPreferenceType* v);
  tagHPEStatus SetOutputPrintQuality(tagHPEOutputPrintQualityType v);
  tagHPEStatus GetOutputPrintQuality(tagHPEOutputPrintQualityType* v);
  tagHPEStatus SetEdgeToEdge(std::uint32_t v);
  tagHPEStatus GetEdgeToEdge(std::uint32_t* v);
  tagHPEStatus SetQuickPick(std::uint32_t v);
  tagHPEStatus GetQuickPick(std::uint32_t* v);
  tagHPEStatus SetEdgeDetection(std::uint32_t v);
  tagHPEStatus GetEdgeDetection(std::uint32_t* v);
  tagHPEStatus SetUseBothTrays(std::uint32_t v);
  tagHPEStatus GetUseBothTrays(std::uint32_t* v);
  tagHPEStatus SetInputResolution(tagHPEInputResolutionType type, std::uint32_t v);
  tagHPEStatus GetInputResolution(tagHPEInputResolutionType type, std::uint32_t* v);
  tagHPEStatus SetAlignmentInformation(tagHPEAlignmentFieldType id, std::uint32_t v);
  tagHPEStatus GetAlignmentInformation(tagHPEAlignmentFieldType id, std::uint32_t* v);
  tagHPEStatus SetInstalledCartridge(tagHPECartridgeLocationType slot, tagHPECartridgeType type,
                                     std::uint32_t use);
  tagHPEStatus GetInstalledCartridge(tagHPECartridgeLocationType slot, tagHPECartridgeType* type,
                                     std::uint32_t* use);
  tagHPEStatus SetPrintheadCoCoData(tagHPECartridgeType type, const std::uint8_t* data, std::uint32_t length);
  tagHPEStatus GetPrintheadCoCoData(tagHPECartridgeType type, std::uint8_t** data, std::uint32_t* length);
  tagHPEStatus SetPrinterSerialNumber(const char* text);
  tagHPEStatus GetPrinterSerialNumber(char** text);
  tagHPEStatus SetCocoBinPathName(const char* pchCocoBinPathName);
  tagHPEStatus GetCocoBinPathName(char** text);

  // For tests and diagnostics.
  std::uint32_t GetState() const { return m_b4State; }

 private:
  class MethodLog;

  tagHPEStatus CreateAll();
  // A new start-of-document message with the colour table name and a copy
  // of the download data, as m_pStartDoc.
  tagHPEStatus MakeStartDoc();
  tagHPEStatus CreatePSS();
  tagHPEStatus SendStartDoc();
  tagHPEStatus AllocateRasters();
  tagHPEStatus SendStartPage();
  tagHPEStatus Push(VCOM::QObject* message);
  // Releases every object of the document (not the key log).
  void ReleaseDocument();
  // ReleaseDocument, then ends the key log.
  void CleanUp();
  bool SetterState() const;
  tagHPEStatus Accept();
  tagHPEStatus PushEndMessage(const char* className, std::uint32_t abortFlag);
  // The page records start from the caller's settings (the quality in use,
  // which the settings object derives and keeps, excepted).
  void CopyCallerSettings();

  KeyLog m_KeyLog;
  VCOM::PROPERTIES m_Configuration;
  // The caller's settings, as the setters left them.
  PrintJob m_PrintJob;
  Printer m_Printer;
  // The settings of the current page: a copy of the caller's that the
  // settings object checks and normalises (media, cartridges, margins) for
  // the page. The caller's records never see those changes, so a later page
  // starts again from what the caller set.
  PrintJob m_PagePrintJob;
  Printer m_PagePrinter;
  char m_achColorTableFileName[kNameSize] = {};
  char m_achCoCoDataFileName[kNameSize] = {};
  char m_achPipeFileName[kNameSize] = {};
  char m_achFrameworkPluginName[kNameSize] = {};
  char m_achPrintModePluginName[kNameSize] = {};
  char m_achPrintheadPluginName[kNameSize] = {};
  char m_achEngineCorePluginName[kNameSize] = {};
  char m_achConfigFileName[kNameSize] = {};
  EProcessedData* m_pExit = nullptr;
  VCOM::FRAMEWORK* m_pFramework = nullptr;
  PSSBase* m_pPSS = nullptr;
  VCOM::EPipeline* m_pPipeline = nullptr;
  QStartDoc* m_pStartDoc = nullptr;
  // The document's download data as the caller gave it (owned, fwmalloc);
  // every start-of-document message carries a copy of its own.
  std::uint8_t* m_pbDownloadData = nullptr;
  std::uint32_t m_b4DownloadBytes = 0;
  QRaster* m_pRaster = nullptr;
  std::uint8_t* m_pbLineBuffer = nullptr;
  VCOM::EObject* m_pEntry = nullptr;
  VCOM::SINKPAD* m_pEntrySinkPad = nullptr;
  std::uint32_t m_fFirstPage = 1;
  std::uint32_t m_fPipelineConnected = 0;
  std::uint32_t m_b4LineBufferSize = 0;
  std::uint32_t m_b4State = kCreated;
  std::uint16_t m_b2UseDebugSettings = 0;
  std::uint16_t m_b2LogTimeStamp = 0;
};
