// The scan controller (see ScanLib.h).
#include "scanner/control/ScanLib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scanner/config/FlatFileReader.h"
#include "scanner/config/SaneConfLocation.h"
#include "scanner/config/SaneConfReader.h"
#include "scanner/control/ScanClock.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/DeCompHandler.h"
#include "scanner/pipeline/ImageData.h"
#include "scanner/pipeline/InterleaveHandler.h"
#include "scanner/pipeline/RawDataHandler.h"
#include "scanner/protocol/Commands.h"
#include "scanner/protocol/Replies.h"
#include "scanner/usb/IOComm.h"

namespace {
constexpr double kMinimumSide = 25.4;
constexpr double kTolerance = 0.005;
}  // namespace

ScanLib::ScanLib() = default;

ScanLib::~ScanLib() {
  m_pConfig.reset();
  m_pRawData.reset();
  m_pDecomp.reset();
  m_pTransport.reset();  // closes an open device; before the command it points to
  m_pCommand.reset();
  m_pImage.reset();
  m_pRawHandler.reset();
  m_pInterleave.reset();
  m_pSaneConf.reset();
}

std::string ScanLib::GetBackendName() { return scanconf::SaneConfPath(); }

int ScanLib::SetIntValue(const char* key, int value) { return m_pConfig && m_pConfig->SetIntOption(key, value) ? 1 : 0; }
int ScanLib::SetDoubleValue(const char* key, double value) {
  return m_pConfig && m_pConfig->SetDoubleOption(key, value) ? 1 : 0;
}
int ScanLib::SetStringValue(const char* key, const char* value) {
  return m_pConfig && m_pConfig->SetStringOption(key, value) ? 1 : 0;
}
int ScanLib::GetIntValue(const char* key) { return m_pConfig ? m_pConfig->GetIntOption(key) : 0; }
double ScanLib::GetDoubleValue(const char* key) { return m_pConfig ? m_pConfig->GetDoubleOption(key) : 0.0; }
const char* ScanLib::GetStringValue(const char* key) { return m_pConfig ? m_pConfig->GetStringOption(key) : nullptr; }

void ScanLib::SetIO(std::unique_ptr<ICommunication> transport) { m_pTransport = std::move(transport); }
void ScanLib::SetComm(std::unique_ptr<ICommand> command) { m_pCommand = std::move(command); }

SANE_Status ScanLib::Open(const char* deviceName) {
  const std::string backend = GetBackendName();
  log_debug("Backend filename = %s", backend.c_str());
  m_AcquireStatus = 0;
  m_ScanFlag = 0;
  m_pTransport = std::make_unique<IOComm>();
  if (deviceName != nullptr) {
    m_pTransport->setDevice(deviceName);
    if (m_pTransport->openDevice() == IOComm::kOpenFailed) {
      log_debug("SL_STATUS_DEVICE BUSY now");
      return SANE_STATUS_DEVICE_BUSY;
    }
  }
  const int vendor = m_pTransport->getVid();
  const int product = m_pTransport->getPid();
  m_pSaneConf = std::make_unique<SaneConfReader>();
  if (!m_pSaneConf->LoadConf(backend.c_str())) return SANE_STATUS_UNSUPPORTED;
  m_pConfig = std::make_unique<FlatFileReader>();
  if (m_pConfig->LoadConfig(m_pSaneConf->GetFeatureFile(vendor, product)) != 1) return SANE_STATUS_UNSUPPORTED;
  m_pImage = std::make_unique<ImageData>();
  m_pRawData = std::make_unique<DataBuffer>();
  m_pCommand = ICommand::createCmdInstance(m_pConfig->GetIntOption("COMMANDVERSION"));
  m_pCommand->setConfigReader(m_pConfig.get());
  m_pCommand->setNpa(m_pConfig->GetIntOption("ENABLE_NPA"));
  m_pTransport->setCommand(m_pCommand.get());
  LoadScanDeviceProperties();
  m_pDecomp = std::make_unique<DeCompHandler>();
  m_pInterleave = std::make_unique<InterleaveHandler>();
  m_pRawHandler = std::make_unique<RawDataHandler>();
  m_pRawHandler->SetUp(m_pConfig.get());
  return m_pConfig->GetIntOption("RESOLUTIONS") < 2 ? SANE_STATUS_DEVICE_BUSY : SANE_STATUS_GOOD;
}

void ScanLib::LoadScanDeviceProperties() {
  CResponse response;
  if (m_pTransport->writeCommand(CMD_PROPERTIES, &response) != CMD_PROPERTIES) return;
  const CProps* props = response.getProperties();
  if (props == nullptr) return;
  m_pConfig->SetIntOption("COMPRESSIONTECH", props->getCompression());
  for (int i = 0; i < props->getParsedSources(); ++i) {
    const CSources* source = props->getSource(i);
    m_pConfig->SetIntOption("SCANBARID", source->getBarId());
    const int type = source->getType();
    int stored = 0;
    int highest = 0;
    for (int k = 0; source->getScanRes(k) != nullptr; ++k) {
      const CScanRes* res = source->getScanRes(k);
      int h = 0;
      if (!res->isEqual() || res->getHorRes(&h) != 0) continue;
      highest = std::max(highest, h);
      if (type == 1 || i == 0) {
        char key[32];
        std::snprintf(key, sizeof key, "%s%d", "RESOLUTIONS_", ++stored);
        m_pConfig->SetIntOption(key, h);
      }
    }
    if (type == 1 || i == 0) m_pConfig->SetIntOption("RESOLUTIONS", stored);
    if (type == 1) {
      m_pConfig->SetIntOption("SCANNERTYPE", 1);
    } else {
      m_pConfig->SetIntOption("ADFDPILIMIT", highest);
      if (type == 2 || type == 3) m_pConfig->SetIntOption("SCANNERTYPE", type);
    }
  }
}

SANE_Status ScanLib::CheckScanSettings() {
  m_FromFeeder = false;
  const double width = GetDoubleValue("CURRENTBRX") - GetDoubleValue("CURRENTTLX") + kTolerance;
  const double height = GetDoubleValue("CURRENTBRY") - GetDoubleValue("CURRENTTLY") + kTolerance;
  if (width <= 0 || height <= 0) {
    log_debug("Negative width or height");
    return SANE_STATUS_UNSUPPORTED;
  }
  if (width < kMinimumSide || height < kMinimumSide) {
    log_debug("Scan size is below the minimum");
    return SANE_STATUS_UNSUPPORTED;
  }
  CResponse response;
  m_pTransport->writeCommand(CMD_ADF_STATUS, &response);
  const int adf = response.getADFStatus();
  const bool feeder = GetIntValue("SCAN_SOURCE") == 2;
  const bool previewRefused = GetIntValue("PREVIEW") != 0 && GetIntValue("ADFPREVIEW") == 0;
  SANE_Status result = SANE_STATUS_GOOD;
  if (adf == 2 && feeder) {
    log_debug("There is paper on the ADF");
    if (GetIntValue("CURRENTDPI") > GetIntValue("ADFDPILIMIT")) {
      log_debug("Cannot scan using the ADF with the current resolution.");
      return SANE_STATUS_UNSUPPORTED;
    }
    if (previewRefused) {
      log_debug("Cannot preview using the ADF.");
      return SANE_STATUS_UNSUPPORTED;
    }
    const double right = GetDoubleValue("BOTTOMRIGHTX");
    const double left = GetDoubleValue("CURRENTTLX");
    SetDoubleValue("CURRENTBRX", right - left);
    SetDoubleValue("CURRENTTLX", right - left - (width - kTolerance));
    m_FromFeeder = true;
  } else if (adf == 1 && feeder) {
    log_debug("no paper found in the ADF");
    result = previewRefused ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_NO_DOCS;
  } else if (adf == 0 && feeder) {
    log_debug("no adf found");
    result = SANE_STATUS_UNSUPPORTED;
  }
  if (GetIntValue("CURRENTDPI") > 299 && GetDoubleValue("CURRENTBRX") == 216.0) {
    log_debug("Setting Brx to 215.");
    SetDoubleValue("CURRENTBRX", 215.0);
  }
  m_pImage->SetAttributes(m_pConfig.get(), m_FromFeeder ? 1 : 0);
  return result;
}

SANE_Status ScanLib::MapToSLSTATUS(int statusByte, int commandId) {
  switch (statusByte) {
    case 129:
      return SANE_STATUS_INVAL;
    case 130:
    case 131:
      return SANE_STATUS_DEVICE_BUSY;
    case 132:
    case 133:
    case 134:
      return SANE_STATUS_IO_ERROR;
    case 136:
      if (commandId == CMD_LOCK) return SANE_STATUS_DEVICE_BUSY;
      if (commandId == CMD_START) return SANE_STATUS_INVAL;
      return SANE_STATUS_GOOD;
    case 137:
      return SANE_STATUS_NO_MEM;
    default:
      return SANE_STATUS_GOOD;
  }
}

SANE_Status ScanLib::Start() {
  if (!m_pConfig || !m_pTransport || !m_pImage) return SANE_STATUS_INVAL;
  SANE_Status status = CheckScanSettings();
  if (status != SANE_STATUS_GOOD) {
    log_debug("Exiting ScanLib::Start. CheckScanSettings ret = %d", status);
    return status;
  }
  CResponse response;
  int rc = m_pTransport->writeCommand(CMD_LOCK, &response);
  if (rc != CMD_LOCK) {
    log_debug("Exiting ScanLib::Start. WriteCmd Lock failed ret = %d", rc);
    return SANE_STATUS_IO_ERROR;
  }
  status = MapToSLSTATUS(response.getStatus(), CMD_LOCK);
  if (status != SANE_STATUS_GOOD) {
    log_debug("Exiting ScanLib::Start. Lock failed ret = %d", status);
    return status;
  }
  rc = m_pTransport->writeCommand(CMD_START, &response);
  if (rc != CMD_START) {
    log_debug("Exiting ScanLib::Start. WriteCmd Start failed ret = %d", rc);
    return SANE_STATUS_IO_ERROR;
  }
  status = MapToSLSTATUS(response.getStatus(), CMD_START);
  if (status != SANE_STATUS_GOOD) {
    log_debug("Exiting ScanLib::Start. Start failed ret = %d", status);
    return status;
  }
  m_AcquireStatus = 0;
  m_ScanFlag = 1;
  m_pRawData->Reset();
  m_pDecomp->Initialize(m_pConfig.get());
  // What the parameters promised the front end for this scan.
  const long long promised =
      static_cast<long long>(GetIntValue("BYTES_PER_LINE")) * GetIntValue("LINES");
  m_Promised = promised > 0 ? promised : 0;
  m_Delivered = 0;
  m_Dropped = 0;
  m_Limit = m_Promised + static_cast<long long>(kSurplusLines) * std::max(0, GetIntValue("BYTES_PER_LINE"));
  m_Produced = 0;
  m_IdleMs = 0;
  // An interleaving device sends whole sensor lines, the scan's own cut out
  // of them at its offset: no wider than the bed at this resolution.
  const double bed = std::ceil(GetDoubleValue("BOTTOMRIGHTX") / 25.4 * GetIntValue("CURRENTDPI"));
  const long long bedPixels = bed > 0 ? static_cast<long long>(std::min(bed, static_cast<double>(INT_MAX))) : 0;
  const long long scanRight = static_cast<long long>(GetIntValue("SCANOFFSETX")) + GetIntValue("PIXELS_PER_LINE");
  m_MaxInterleaveWidth = kInterleaveBedWidths * std::max(bedPixels, scanRight);
  return SANE_STATUS_GOOD;
}

SANE_Status ScanLib::AcquireImage(SANE_Byte* buffer, SANE_Int maxLength, SANE_Int* length) {
  if (length != nullptr) *length = 0;
  if (m_AcquireStatus != 0) {
    // Lines that came with the end record but did not fit the front end's
    // buffer are still handed out; the device is not read again.
    if (m_AcquireStatus == SANE_STATUS_EOF && buffer != nullptr && length != nullptr && m_pImage &&
        (*length = HandOut(buffer, maxLength)) > 0) {
      return SANE_STATUS_GOOD;
    }
    log_debug("Exiting ScanLib::AcquireImage. AcquireImageStatus = %d", m_AcquireStatus);
    return static_cast<SANE_Status>(m_AcquireStatus);
  }
  if (buffer == nullptr || length == nullptr || !m_pImage || !m_pTransport) return SANE_STATUS_INVAL;
  SANE_Status status = SANE_STATUS_GOOD;
  long long need = static_cast<long long>(maxLength) - m_pImage->GetProcessedDataSize();
  const int stride = m_pImage->GetStride();
  if (need > 0) {
    if (stride > need) {
      need = stride - m_pImage->GetRawDataSize();
    } else if (stride > 0) {
      need = (need + stride - 1) / stride * stride - m_pImage->GetRawDataSize();
    } else {
      need -= m_pImage->GetRawDataSize();
    }
  }
  const char* fault = nullptr;  // why the data cannot be this scan's
  while (need > 0) {
    int n = 0;
    const std::int64_t readStartedMs = scanclock::NowMs();
    const int rc = m_pTransport->ReadImage(&n, m_pRawData.get(), m_pImage.get());
    const int failure = m_pTransport->LastImageReadFailure();
    if (failure != 0) {
      // The transport's own failure, whatever record type shares its number.
      // The device gone (not open) ends the scan as cancelled; a read that
      // failed, and a transport without a read endpoint (which would answer
      // the same way for ever), with an I/O error.
      if (failure == IOComm::kNotOpen) {
        status = SANE_STATUS_CANCELLED;
      } else {
        m_ScanFlag = 0;
        status = SANE_STATUS_IO_ERROR;
      }
      break;
    }
    if (rc == 1) {
      status = SANE_STATUS_EOF;
      break;
    }
    if (rc == 2) {
      status = SANE_STATUS_NO_MEM;
      break;
    }
    if (rc == 3 || rc == 4) {
      status = SANE_STATUS_CANCELLED;
      break;
    }
    if (rc == 5) {
      status = SANE_STATUS_JAMMED;
      break;
    }
    if (m_Flushing) {
      // The drain drops what comes; nothing of it needs decoding. A device
      // that goes on sending after the cancel is given up on: no longer
      // talked to as scanning, and not unlocked.
      m_pRawData->Reset();
      if (scanclock::NowMs() - m_DrainStartMs > kDrainLimitMs) {
        log_debug("The device did not end the scan within %lld ms of the cancel.",
                  static_cast<long long>(kDrainLimitMs));
        m_ScanFlag = 0;
        status = SANE_STATUS_IO_ERROR;
        break;
      }
      continue;
    }
    // Any other record type, like image bytes, goes on to the stages.
    if (!InterleaveFits()) {
      fault = "interleaved lines wider than the scan bed (or without pixels)";
      break;
    }
    if (!DecodeWaitingChunks()) {
      fault = "a chunk that does not decode into this scan's lines";
      break;
    }
    if ((fault = CheckBounds(readStartedMs)) != nullptr) break;
    need -= m_pImage->GetRawDataSize();
  }
  // The end record can follow several chunks in one read: decode what came
  // with it, or the scan's last bands would be lost.
  if (status == SANE_STATUS_EOF && !m_Flushing && !DecodeWaitingChunks()) {
    fault = "a chunk that does not decode into this scan's lines";
  }
  if (fault != nullptr) {
    // Nothing after such data can be framed or trusted. The data is dropped
    // and the error stays until the next start; a scan still running on
    // the device keeps its scan flag, so that a cancel still reaches it.
    log_debug("Ending the scan: %s.", fault);
    m_pRawData->Reset();
    status = SANE_STATUS_IO_ERROR;
  }
  m_pRawHandler->Perform(m_pImage.get());
  *length = HandOut(buffer, maxLength);
  if (status != SANE_STATUS_GOOD && status != SANE_STATUS_IO_ERROR) Unlock();
  if (status == SANE_STATUS_EOF && m_Delivered + m_pImage->GetProcessedDataSize() < m_Promised && !m_Flushing) {
    // The device ended the scan short of what the parameters promised: the
    // front end must not take the image for complete. The length stays
    // reported, as on every failing read.
    log_debug("Scan ended after %lld of %lld bytes.", m_Delivered, m_Promised);
    status = SANE_STATUS_IO_ERROR;
    m_AcquireStatus = SANE_STATUS_IO_ERROR;
  }
  if (fault != nullptr) m_AcquireStatus = SANE_STATUS_IO_ERROR;
  if (status == SANE_STATUS_EOF && *length > 0) {
    m_AcquireStatus = SANE_STATUS_EOF;
    status = SANE_STATUS_GOOD;
  }
  log_debug("max_length = %d", maxLength);
  log_debug("length = %d", *length);
  log_debug("Exiting ScanLib::AcquireImage. retstatus = %d", status);
  return status;
}

int ScanLib::HandOut(SANE_Byte* buffer, SANE_Int maxLength) {
  // Never more bytes than the parameters promised: a device band may reach
  // past the scan's last line.
  const long long left = m_Promised - m_Delivered;
  const int allowed = static_cast<int>(std::max(0LL, std::min<long long>(maxLength, left)));
  const int taken = m_pImage->GetProcessedData(buffer, allowed);
  m_Delivered += taken;
  if (m_Delivered >= m_Promised) {
    std::vector<SANE_Byte> surplus(static_cast<std::size_t>(std::max(0, m_pImage->GetProcessedDataSize())));
    if (!surplus.empty()) m_Dropped += m_pImage->GetProcessedData(surplus.data(), static_cast<int>(surplus.size()));
  }
  return taken;
}

bool ScanLib::InterleaveFits() const {
  if (!m_pImage->GetInterleave()) return true;
  const long long width = m_pImage->GetInterleaveWidth();
  return width >= 1 && width <= m_MaxInterleaveWidth;
}

long long ScanLib::ProducedBytes() const {
  return m_Delivered + m_Dropped + m_pImage->GetAllDataSize() + m_pImage->GetOverBudget();
}

const char* ScanLib::CheckBounds(std::int64_t readStartedMs) {
  const long long produced = ProducedBytes();
  if (produced > m_Limit) return "more image than the scan holds";
  if (produced > m_Produced) {
    m_Produced = produced;
    m_IdleMs = 0;
    return nullptr;
  }
  m_IdleMs += scanclock::NowMs() - readStartedMs;
  if (m_IdleMs > kNoImageDataLimitMs) return "no image data for longer than a scan may go without";
  return nullptr;
}

bool ScanLib::DecodeWaitingChunks() {
  // Every complete chunk, not only the first: when several arrive in one
  // read, decoding one per read lets them pile up behind the end record.
  int before = m_pRawData->GetRawDataSize();
  int result = 0;
  while ((result = m_pDecomp->Decompress(m_pRawData.get(), m_pImage.get())) == 1) {
    const int after = m_pRawData->GetRawDataSize();
    if (after == 0 || after >= before) break;
    before = after;
  }
  m_pInterleave->DoInterleave(m_pRawData.get(), m_pImage.get());
  return result != DeCompHandler::kChunkTooLarge && result != DeCompHandler::kBandFailed;
}

SANE_Status ScanLib::Unlock() {
  if (m_pTransport && m_pTransport->writeCommand(CMD_UNLOCK, nullptr) == CMD_UNLOCK) log_debug("Unlock Successful");
  m_ScanFlag = 0;
  return SANE_STATUS_GOOD;
}

SANE_Status ScanLib::Cancel() {
  SANE_Status result = SANE_STATUS_UNSUPPORTED;
  if (m_ScanFlag == 1 && m_pTransport) {
    log_debug("Scan in Progress");
    if (m_pTransport->writeCommand(CMD_CANCEL, nullptr) == 0) {
      log_debug("Cancel successful");
      result = SANE_STATUS_GOOD;
    }
  }
  return result;
}

SANE_Status ScanLib::CancelAndFlush() {
  const SANE_Status rc = Cancel();
  if (rc != SANE_STATUS_GOOD) return rc;
  log_debug("Flushing data from the scanner.");
  std::vector<SANE_Byte> scratch(kFlushBufferSize);
  SANE_Status status = SANE_STATUS_GOOD;
  SANE_Int length = 0;
  // A scan that ended on a chunk it could not take is still running on the
  // device: the drain goes on to the device's own end (and its unlock).
  m_AcquireStatus = 0;
  m_Flushing = true;
  m_DrainStartMs = scanclock::NowMs();
  do {
    status = AcquireImage(scratch.data(), kFlushBufferSize, &length);
  } while (status == SANE_STATUS_GOOD);
  m_Flushing = false;
  m_AcquireStatus = status;
  return status;
}

int ScanLib::GetScanners(std::vector<std::string>& list, int* count) {
  IOComm transport;
  SaneConfReader reader;
  std::string path = GetBackendName();
  reader.log_debug("backend name is %s", path.c_str());
  if (path.empty()) path = scanconf::kFallbackSaneConfPath;
  if (!reader.LoadConf(path.c_str())) return kConfigUnreadable;
  return transport.getScanners(list, count, &reader);
}
