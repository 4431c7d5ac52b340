// Document and page flow of HostPrintEngine: initialisation from the three
// path prefixes, the document start that loads the plug-ins, the page start
// that builds and wires the pipeline at the first page, the bands that
// become raster messages, and the ends of page and document that send their
// messages and release what the document made.
//
// Where a push fails the engine never reports success, and it always ends
// in a state from which no call can reach an object it has released.
#include "engine/core/interface/HostPrintEngine.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/exit/EProcessedData.h"
#include "engine/core/interface/MethodLog.h"
#include "engine/core/interfaces/PSSBase.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "framework/base/FwWrappers.h"
#include "framework/core/EObject.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace {

// prefix + suffix into a name buffer; false (buffer untouched) when the
// whole name does not fit: a cut name would be another file's.
bool FormName(char (&out)[HostPrintEngine::kNameSize], const char* prefix, const char* suffix) {
  const std::size_t p = ::strnlen(prefix, HostPrintEngine::kNameSize);
  const std::size_t s = std::strlen(suffix);
  if (p + s >= HostPrintEngine::kNameSize) return false;
  std::memcpy(out, prefix, p);
  std::memcpy(out + p, suffix, s + 1);
  return true;
}

bool Fits(const char* prefix, const char* suffix) {
  return ::strnlen(prefix, HostPrintEngine::kNameSize) + std::strlen(suffix) < HostPrintEngine::kNameSize;
}

// The longest suffix formed from each prefix.
constexpr const char* kLongestMechanismSuffix = "pipe.dbg";

// Message class and line-buffer size of a raster format; false for a format
// the engine cannot carry. width is a pixel count (the printable width for
// the buffer, a band's pixel count for the check of a band).
bool RasterLayout(std::uint32_t format, std::uint64_t width, const char** className, std::uint64_t* bytes) {
  const char* rgb = "QRGBContoneRaster";
  const char* cmyk = "QCMYKContoneRaster";
  const char* bin = "QCMYKBinaryRaster";
  std::uint64_t planes = 0;
  switch (format) {
    case 1: case 2: *className = rgb; *bytes = 3 * width; return true;
    case 3: case 4: case 5: case 6: case 7: *className = rgb; *bytes = 4 * width; return true;
    case 8: *className = rgb; *bytes = width; return true;
    case 9: case 10: *className = cmyk; *bytes = 4 * width; return true;
    case 11: planes = 1; break;
    case 12: case 14: planes = 3; break;
    case 13: case 15: planes = 4; break;
    case 16: case 17: case 19: case 21: planes = 6; break;
    case 18: case 20: planes = 7; break;
    case 22: planes = 8; break;
    default: return false;
  }
  *className = bin;
  *bytes = (planes * width) / 8 + 1;
  return true;
}

}  // namespace

HostPrintEngine::HostPrintEngine() = default;

HostPrintEngine::~HostPrintEngine() { CleanUp(); }

tagHPEStatus HostPrintEngine::InitializeHPE(const char* pchMechanismPrefix, const char* pchPrintheadPrefix,
                                            const char* pchCommonPrefix) {
  // Configuration first, in any state: calling again re-reads it and
  // restarts a key log that a document end has closed.
  if (pchMechanismPrefix != nullptr && Fits(pchMechanismPrefix, kLongestMechanismSuffix)) {
    FormName(m_achCoCoDataFileName, pchMechanismPrefix, "coco.lut");
    FormName(m_achConfigFileName, pchMechanismPrefix, "cfg.ini");
    m_Configuration.ReadConfig(m_achConfigFileName, "Configuration");
    m_Configuration.GetProperty("UseDebugSettings", &m_b2UseDebugSettings, static_cast<VCOM::Byte2Type>(0),
                                "Configuration");
    m_Configuration.GetProperty("LogTimeStamp", &m_b2LogTimeStamp, static_cast<VCOM::Byte2Type>(0),
                                "Configuration");
    VCOM::Byte2Type logData = 0;
    m_Configuration.GetProperty("LogData", &logData, static_cast<VCOM::Byte2Type>(0), "Configuration");
    if (logData != 0) {
      // A log file name longer than the log's own limit is not cut into
      // another name: the log then stays off.
      char logFile[256];
      VCOM::Byte2Type length = 0;
      const bool present = m_Configuration.GetPropertyLength("LogFile", &length, "Configuration") != 0;
      if (!present || length <= 254) {
        m_Configuration.GetProperty("LogFile", logFile, sizeof logFile, "C:\\test.klg", "Configuration");
        m_KeyLog.InitInstance(logFile, 1);
      }
      if (m_KeyLog.IsInitialized()) {
        VCOM::Byte2Type binary = 0;
        m_Configuration.GetProperty("LogBinaryData", &binary, static_cast<VCOM::Byte2Type>(0), "Configuration");
        if (binary == 0) m_KeyLog.SetLogBuffers(0);
      }
    }
  }
  MethodLog log(*this, "InitializeHPE");
  if (KeyLog* k = log.Log()) {
    if (pchMechanismPrefix != nullptr) k->LogKeyValueCharTypeBuffer("pchMechanismPrefix", pchMechanismPrefix);
    if (pchPrintheadPrefix != nullptr) k->LogKeyValueCharTypeBuffer("pchPrintheadPrefix", pchPrintheadPrefix);
    if (pchCommonPrefix != nullptr) k->LogKeyValueCharTypeBuffer("pchCommonPrefix", pchCommonPrefix);
  }
  log.Entered();
  if (m_b4State != kCreated) return HPE_INVALID_STATE;
  if (pchMechanismPrefix == nullptr || !Fits(pchMechanismPrefix, kLongestMechanismSuffix)) {
    return HPE_INVALID_MECHANISM_PREFIX;
  }
  if (pchPrintheadPrefix == nullptr || !Fits(pchPrintheadPrefix, "hpeh")) return HPE_INVALID_PRINTHEAD_PREFIX;
  if (pchCommonPrefix == nullptr || !Fits(pchCommonPrefix, "hpec")) return HPE_INVALID_COMMON_PREFIX;
  FormName(m_achPrintModePluginName, pchMechanismPrefix, "hpep");
  FormName(m_achFrameworkPluginName, pchMechanismPrefix, "flib");
  FormName(m_achPrintheadPluginName, pchPrintheadPrefix, "hpeh");
  FormName(m_achEngineCorePluginName, pchCommonPrefix, "hpec");
  FormName(m_achPipeFileName, pchMechanismPrefix, "pipe.dbg");
  m_b4State = kReady;
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::StartDoc(void* sendCommand, const char* pchColorDataFileName,
                                       const std::uint8_t* pbDownloadData, std::uint32_t b4LengthDownloadData,
                                       std::uint32_t b4PrinterID, void* userContext) {
  MethodLog log(*this, "StartDoc");
  if (KeyLog* k = log.Log()) {
    if (pchColorDataFileName != nullptr) k->LogKeyValueCharTypeBuffer("pchColorDataFileName", pchColorDataFileName);
    k->LogKeyValue("b4LengthDownloadData", static_cast<unsigned int>(b4LengthDownloadData));
    if (b4LengthDownloadData != 0 && pbDownloadData != nullptr) {
      k->LogKeyValueByteBuffer("pbDownloadData", pbDownloadData, b4LengthDownloadData);
    }
    k->LogKeyValue("b4PrinterID", static_cast<unsigned int>(b4PrinterID));
  }
  log.Entered();
  if (m_b4State != kReady) return HPE_INVALID_STATE;
  // What an earlier document start left behind when it failed is released
  // before this one makes its own.
  ReleaseDocument();
  tagHPEStatus status = CreateAll();
  if (status != HPE_SUCCESS) return status;
  if (sendCommand == nullptr) return HPE_INVALID_SENDCOMMAND_POINTER;
  m_pExit->SetSendCommandDetails(sendCommand, userContext);
  if (pchColorDataFileName == nullptr || ::strnlen(pchColorDataFileName, kNameSize) >= kNameSize) {
    return HPE_INVALID_COLOR_TABLE;
  }
  if (b4LengthDownloadData != 0 && pbDownloadData == nullptr) return HPE_FAILED;
  std::memset(m_achColorTableFileName, 0, sizeof m_achColorTableFileName);
  std::strcpy(m_achColorTableFileName, pchColorDataFileName);

  // The engine keeps its own copy of the download data: a start of the
  // document that has to be sent again at the next page carries it too.
  if (b4LengthDownloadData != 0) {
    m_pbDownloadData = static_cast<VCOM::ByteType*>(VCOM::fwmalloc(b4LengthDownloadData));
    if (m_pbDownloadData == nullptr) return HPE_INSUFFICIENT_MEMORY;
    std::memcpy(m_pbDownloadData, pbDownloadData, b4LengthDownloadData);
    m_b4DownloadBytes = b4LengthDownloadData;
  }
  status = MakeStartDoc();
  if (status != HPE_SUCCESS) return status;
  status = m_pPSS->ValidatePrinterID(b4PrinterID);
  if (status != HPE_SUCCESS) return status;
  m_b4State = kDocStarted;
  m_Printer.m_b4PrinterID = b4PrinterID;
  m_PagePrinter.m_b4PrinterID = b4PrinterID;
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::MakeStartDoc() {
  m_pStartDoc = static_cast<QStartDoc*>(m_pFramework->CreateQObject("QStartDoc"));
  if (m_pStartDoc == nullptr) return HPE_INSUFFICIENT_MEMORY;
  m_pStartDoc->m_Properties.SetProperty("ColorTableFilename", m_achColorTableFileName);
  if (m_b4DownloadBytes != 0) {
    m_pStartDoc->m_pbDownloadData = static_cast<VCOM::ByteType*>(VCOM::fwmalloc(m_b4DownloadBytes));
    if (m_pStartDoc->m_pbDownloadData == nullptr) return HPE_INSUFFICIENT_MEMORY;
    std::memcpy(m_pStartDoc->m_pbDownloadData, m_pbDownloadData, m_b4DownloadBytes);
    m_pStartDoc->m_b4LengthDownloadData = m_b4DownloadBytes;
  }
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::CreateAll() {
  m_fFirstPage = 1;
  m_pFramework = new (std::nothrow) VCOM::FRAMEWORK();
  if (m_pFramework == nullptr) return HPE_INSUFFICIENT_MEMORY;
  const char* plugins[] = {m_achFrameworkPluginName, m_achEngineCorePluginName, m_achPrintheadPluginName,
                           m_achPrintModePluginName};
  for (const char* p : plugins) {
    if (!m_pFramework->AddPlugin(p)) return HPE_FAILED_TO_LOAD_PLUGINS;
  }
  m_pExit = static_cast<EProcessedData*>(m_pFramework->CreateElement("EProcessedData"));
  if (m_pExit == nullptr) return HPE_INSUFFICIENT_MEMORY;
  m_pExit->m_Properties.SetProperty("Name", "EProcessedData");
  m_pExit->Initialize();
  m_pEntry = m_pFramework->CreateElement("EDS");
  if (m_pEntry == nullptr) return HPE_INSUFFICIENT_MEMORY;
  m_pEntry->m_Properties.SetProperty("Name", "EDS");
  if (m_pEntry->Initialize() == 0) return kHPEStatusEntryElementInit;
  m_pPipeline = new (std::nothrow) VCOM::EPipeline();
  if (m_pPipeline == nullptr) return HPE_INSUFFICIENT_MEMORY;
  m_pPipeline->m_pFramework = m_pFramework;
  return CreatePSS();
}

tagHPEStatus HostPrintEngine::CreatePSS() {
  if (m_pPSS != nullptr) return HPE_SUCCESS;
  m_pPSS = static_cast<PSSBase*>(m_pFramework->CreateObject("PSS"));
  if (m_pPSS == nullptr) return HPE_INSUFFICIENT_MEMORY;
  m_pPSS->SetPrinter(&m_PagePrinter);
  m_pPSS->SetPrintJob(&m_PagePrintJob);
  m_pPSS->SetFramework(m_pFramework);
  m_pPSS->SetPluginPaths(m_achPrintModePluginName, m_achPrintheadPluginName, m_achEngineCorePluginName);
  m_pPSS->Initialize();
  return m_pPSS->SetConfigFile(m_achConfigFileName);
}

tagHPEStatus HostPrintEngine::StartPage() {
  MethodLog log(*this, "StartPage");
  log.Entered();
  if (m_b4State == kSettingsChanged) {
    const tagHPEStatus s = ValidateProperties();
    if (s != HPE_SUCCESS) return s;
  } else if (m_b4State != kPageEnded) {
    return HPE_INVALID_STATE;
  }
  // The edge-to-edge overspray zeroes the page's margins; the next page
  // starts from the caller's again.
  m_PagePrinter.m_Media.m_sb4LeftMargin = m_Printer.m_Media.m_sb4LeftMargin;
  m_PagePrinter.m_Media.m_sb4TopMargin = m_Printer.m_Media.m_sb4TopMargin;
  if (m_fFirstPage) {
    m_pFramework->m_Properties.SetProperty("ColorTableFilename", m_achColorTableFileName);
    m_pFramework->m_Properties.SetProperty("CoCoDataFilename", m_achCoCoDataFileName);
    if (!m_fPipelineConnected) {
      if (m_pPipeline == nullptr) return HPE_INSUFFICIENT_MEMORY;
      // Only once per document: after a failed start-of-document push the
      // built pipeline is kept and wired again, not built a second time.
      if (m_pPSS->GetPipeline(m_achPipeFileName, m_pPipeline) == 0) {
        // What a failed build left in the pipeline goes, so that the next
        // page start builds into an empty one rather than adding twice.
        delete m_pPipeline;
        m_pPipeline = new (std::nothrow) VCOM::EPipeline();
        if (m_pPipeline != nullptr) m_pPipeline->m_pFramework = m_pFramework;
        return HPE_FAILED;
      }
    }
    m_fPipelineConnected = 1;
    if (VCOM::SOURCEPAD* out = m_pPipeline->GetSourcePad(0)) out->m_pPeer = m_pExit->GetSinkPad(0);
    VCOM::SOURCEPAD* in = m_pEntry->GetSourcePad(0);
    if (in != nullptr) in->m_pPeer = m_pPipeline->GetSinkPad(0);
    m_pEntrySinkPad = m_pEntry->GetSinkPad(0);
    const tagHPEStatus s = SendStartDoc();
    if (s != HPE_SUCCESS) return s;
    m_fFirstPage = 0;
  }
  tagHPEStatus s = AllocateRasters();
  if (s != HPE_SUCCESS) return s;
  s = SendStartPage();
  if (s != HPE_SUCCESS) {
    // The page did not start: its raster message and buffer go with it.
    delete m_pRaster;
    m_pRaster = nullptr;
    VCOM::fwfree(m_pbLineBuffer);
    m_pbLineBuffer = nullptr;
    m_b4LineBufferSize = 0;
    return s;
  }
  m_b4State = kPageStarted;
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::Push(VCOM::QObject* message) {
  if (!m_fPipelineConnected) return HPE_SUCCESS;
  VCOM::EObject* owner = m_pEntrySinkPad != nullptr ? m_pEntrySinkPad->m_pOwner : nullptr;
  if (owner != nullptr && owner->DataArrived(message, m_pEntrySinkPad->m_b2Index) != 0) return HPE_SUCCESS;
  // A failed push is never success: without a kept error it is HPE_FAILED.
  tagHPEStatus id = HPE_FAILED;
  char name[kNameSize];
  char text[kNameSize];
  m_pExit->GetErrorDetails(&id, name, sizeof name, text, sizeof text);
  return id == HPE_SUCCESS ? HPE_FAILED : id;
}

tagHPEStatus HostPrintEngine::SendStartDoc() {
  if (m_pStartDoc == nullptr) {
    // The message of this document was deleted by an earlier failed push;
    // the elements still learn the document's settings from a new one.
    const tagHPEStatus made = MakeStartDoc();
    if (made != HPE_SUCCESS) return made;
  }
  char names[5][kNameSize] = {};
  m_pPSS->GetCoCoClassName(names[0], kNameSize);
  m_pPSS->GetMovementManagerClassName(names[1], kNameSize);
  m_pPSS->GetPrintModeInfoClassName(names[2], kNameSize);
  m_pPSS->GetPrinterCommandClassName(names[3], kNameSize);
  m_pPSS->GetDotManagementClassName(names[4], kNameSize);
  VCOM::PROPERTIES& p = m_pStartDoc->m_Properties;
  p.SetProperty("CoCoClassName", names[0]);
  p.SetProperty("MovementManagerClassName", names[1]);
  p.SetProperty("PrintModeInfoClassName", names[2]);
  p.SetProperty("PrinterCommandClassName", names[3]);
  p.SetProperty("DotManagementClassName", names[4]);
  p.SetProperty("CommonFileName", m_achEngineCorePluginName);
  const tagHPEStatus s = Push(m_pStartDoc);
  delete m_pStartDoc;
  m_pStartDoc = nullptr;
  return s;
}

tagHPEStatus HostPrintEngine::AllocateRasters() {
  const char* className = nullptr;
  std::uint64_t bytes = 0;
  if (!RasterLayout(m_PagePrintJob.m_eHPERasterFormat, m_PagePrinter.m_Media.m_b4PrintableWidth, &className, &bytes)) {
    return HPE_INVALID_RASTER_FORMAT;
  }
  // Each page gets its own; a page that failed to start left none behind.
  delete m_pRaster;
  VCOM::fwfree(m_pbLineBuffer);
  m_pbLineBuffer = nullptr;
  m_b4LineBufferSize = static_cast<std::uint32_t>(bytes);
  m_pRaster = static_cast<QRaster*>(m_pFramework->CreateQObject(className));
  if (bytes > 0xFFFFFFFFu) {
    m_b4LineBufferSize = 0;
  } else {
    m_pbLineBuffer = static_cast<std::uint8_t*>(VCOM::fwmalloc(m_b4LineBufferSize));
    if (m_pbLineBuffer == nullptr) m_b4LineBufferSize = 0;
  }
  if (m_pRaster == nullptr || m_pbLineBuffer == nullptr) return HPE_INSUFFICIENT_MEMORY;
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::SendBand(std::uint32_t b4Xstart, std::uint32_t b4Ystart, std::uint32_t b4NumRasters,
                                       std::uint32_t b4PixelsPerRaster, std::uint32_t b4BytesPerRaster,
                                       const std::uint8_t* pbRasterData) {
  MethodLog log(*this, "SendBand");
  if (KeyLog* k = log.Log()) {
    k->LogKeyValue("b4Xstart", static_cast<unsigned int>(b4Xstart));
    k->LogKeyValue("b4Ystart", static_cast<unsigned int>(b4Ystart));
    k->LogKeyValue("b4NumRasters", static_cast<unsigned int>(b4NumRasters));
    k->LogKeyValue("b4PixelsPerRaster", static_cast<unsigned int>(b4PixelsPerRaster));
    k->LogKeyValue("b4BytesPerRaster", static_cast<unsigned int>(b4BytesPerRaster));
    // A line longer than the page's buffer is refused below; it is not read
    // for the log either, since the caller's size cannot be trusted.
    if (pbRasterData != nullptr && b4NumRasters != 0 && b4BytesPerRaster <= m_b4LineBufferSize) {
      k->LogKeyValueByteBuffer("pbRasterData", pbRasterData, b4BytesPerRaster);
    }
  }
  log.Entered();
  if (b4BytesPerRaster > m_b4LineBufferSize) return HPE_INVALID_VALUE;
  if (m_b4State != kPageStarted && m_b4State != kBandsReceived) return HPE_INVALID_STATE;
  // The blank-line scan reads pixel count times bytes per pixel from the
  // line buffer, so a pixel count the buffer cannot hold is refused too.
  const char* className = nullptr;
  std::uint64_t needed = 0;
  if (b4PixelsPerRaster != 0 &&
      (!RasterLayout(m_PagePrintJob.m_eHPERasterFormat, b4PixelsPerRaster, &className, &needed) ||
       needed > m_b4LineBufferSize)) {
    return HPE_INVALID_VALUE;
  }
  if (b4NumRasters != 0 && b4BytesPerRaster != 0 && pbRasterData == nullptr) return HPE_INVALID_VALUE;
  m_pRaster->m_b4PixelsPerRaster = b4PixelsPerRaster;
  m_pRaster->m_b4BytesPerRaster = b4BytesPerRaster;
  m_pRaster->m_eHPERasterFormatType = m_PagePrintJob.m_eHPERasterFormat;
  m_pRaster->m_b4XStart = b4Xstart;
  tagHPEStatus status = HPE_SUCCESS;
  for (std::uint32_t i = 0; i < b4NumRasters && status == HPE_SUCCESS; ++i) {
    if (b4BytesPerRaster != 0) {
      std::memcpy(m_pbLineBuffer, pbRasterData + static_cast<std::size_t>(i) * b4BytesPerRaster, b4BytesPerRaster);
    }
    m_pRaster->m_b4YStart = b4Ystart + i;
    m_pRaster->m_pbRasterData = m_pbLineBuffer;
    m_pRaster->CalculateRasterOffsets();
    if (m_pRaster->m_b4XStartOffsetPixel < m_pRaster->m_b4PixelsPerRaster) status = Push(m_pRaster);
  }
  if (status == HPE_SUCCESS) m_b4State = kBandsReceived;
  return status;
}

tagHPEStatus HostPrintEngine::PushEndMessage(const char* className, std::uint32_t abortFlag) {
  VCOM::QObject* message = m_pFramework->CreateQObject(className);
  if (message == nullptr) return HPE_INSUFFICIENT_MEMORY;
  message->m_Properties.SetProperty("AbortFlag", static_cast<unsigned int>(abortFlag));
  const tagHPEStatus s = Push(message);
  delete message;
  return s;
}

tagHPEStatus HostPrintEngine::EndPage(std::uint32_t fAbortFlag) {
  MethodLog log(*this, "EndPage");
  if (KeyLog* k = log.Log()) k->LogKeyValueBoolType("fAbortFlag", fAbortFlag);
  log.Entered();
  if (m_b4State != kPageStarted && m_b4State != kBandsReceived) return HPE_INVALID_STATE;
  const tagHPEStatus status = PushEndMessage("QEndPage", fAbortFlag);
  delete m_pRaster;
  m_pRaster = nullptr;
  VCOM::fwfree(m_pbLineBuffer);
  m_pbLineBuffer = nullptr;
  m_b4LineBufferSize = 0;
  // Whatever the push gave, the page's objects are gone: the page is over,
  // and band and page-end calls are refused from here on.
  m_b4State = kPageEnded;
  return status;
}

tagHPEStatus HostPrintEngine::EndDoc(std::uint32_t fAbortFlag) {
  MethodLog log(*this, "EndDoc");
  if (KeyLog* k = log.Log()) k->LogKeyValueBoolType("fAbortFlag", fAbortFlag);
  log.Entered();
  if (m_b4State != kDocStarted && m_b4State != kPageEnded && m_b4State != kSettingsChanged) {
    return HPE_INVALID_STATE;
  }
  tagHPEStatus status = HPE_SUCCESS;
  if (!(m_b4State != kPageEnded && m_fFirstPage && fAbortFlag != 0)) {
    status = PushEndMessage("QEndDoc", fAbortFlag);
  }
  m_fFirstPage = 1;
  m_fPipelineConnected = 0;
  CleanUp();
  // Everything of the document is released: whatever the push gave, no
  // document is open any more.
  m_b4State = kReady;
  return status;
}

tagHPEStatus HostPrintEngine::SetPipefilePath(const char* directory) {
  if (directory == nullptr) return HPE_SUCCESS;
  // A directory too long for the name is refused, not cut into another path.
  if (!Fits(directory, "pipe.dbg")) return HPE_FAILED;
  FormName(m_achPipeFileName, directory, "pipe.dbg");
  return HPE_SUCCESS;
}

tagHPEStatus HostPrintEngine::GetDropCounts(tagDropCounts* out) {
  if (out == nullptr) return HPE_FAILED;
  if (m_pExit == nullptr) return HPE_INVALID_STATE;
  m_pExit->GetDropCounts(out);
  return HPE_SUCCESS;
}

void HostPrintEngine::ReleaseDocument() {
  // Objects from the plug-ins go before the framework that unloads them.
  delete m_pStartDoc;
  m_pStartDoc = nullptr;
  VCOM::fwfree(m_pbDownloadData);
  m_pbDownloadData = nullptr;
  m_b4DownloadBytes = 0;
  delete m_pRaster;
  m_pRaster = nullptr;
  VCOM::fwfree(m_pbLineBuffer);
  m_pbLineBuffer = nullptr;
  m_b4LineBufferSize = 0;
  delete m_pPipeline;
  m_pPipeline = nullptr;
  m_fPipelineConnected = 0;
  delete m_pExit;
  m_pExit = nullptr;
  delete m_pEntry;
  m_pEntry = nullptr;
  delete m_pPSS;
  m_pPSS = nullptr;
  delete m_pFramework;
  m_pFramework = nullptr;
  m_pEntrySinkPad = nullptr;
}

void HostPrintEngine::CleanUp() {
  ReleaseDocument();
  m_KeyLog.ExitInstance();
}
