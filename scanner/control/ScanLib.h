// The scan controller behind one SANE handle: opens the scanner and builds
// its objects, learns its sources and resolutions, checks the settings
// before each scan, runs the lock and start exchange, hands out image bytes
// and ends, cancels or drains a scan. Results are SANE status values.
#pragma once

#include <sane/sane.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanner/log/CLogger.h"

class ConfigReader;
class DataBuffer;
class DeCompHandler;
class ICommand;
class ICommunication;
class ImageData;
class InterleaveHandler;
class RawDataHandler;
class SaneConfReader;

class ScanLib : public CLogger {
 public:
  static constexpr int kConfigUnreadable = 17;
  static constexpr int kFlushBufferSize = 32768;
  // Bounds on what one scan takes from the device; past them the data
  // cannot be this scan's, and the scan ends with an I/O error.
  // Lines past the scan's last line: a band may reach up to 31 lines past
  // it, and twice a band leaves room for a device that rounds the scan up.
  static constexpr int kSurplusLines = 64;
  // Time spent reading without one new byte of image. A silent device
  // already fails its read after 30 s; one that keeps sending records or
  // empty blocks for a minute is not scanning.
  static constexpr std::int64_t kNoImageDataLimitMs = 60000;
  // How long the drain after a cancel may read: a device that takes the
  // cancel ends the scan at once, one that ignores it is left after this.
  static constexpr std::int64_t kDrainLimitMs = 30000;
  // The widest interleaved line, in widths of the scan bed at the scan's
  // resolution (a sensor may reach a little past the bed).
  static constexpr int kInterleaveBedWidths = 2;

  ScanLib();
  ~ScanLib();
  ScanLib(const ScanLib&) = delete;
  ScanLib& operator=(const ScanLib&) = delete;

  SANE_Status Open(const char* deviceName);
  static int GetScanners(std::vector<std::string>& list, int* count);
  // The SANE configuration file's path by the library's own name.
  static std::string GetBackendName();
  void LoadScanDeviceProperties();
  SANE_Status CheckScanSettings();
  SANE_Status Start();
  SANE_Status AcquireImage(SANE_Byte* buffer, SANE_Int maxLength, SANE_Int* length);
  SANE_Status Cancel();
  SANE_Status CancelAndFlush();
  SANE_Status Unlock();
  static SANE_Status MapToSLSTATUS(int statusByte, int commandId);

  int SetIntValue(const char* key, int value);
  int SetDoubleValue(const char* key, double value);
  int SetStringValue(const char* key, const char* value);
  int GetIntValue(const char* key);
  double GetDoubleValue(const char* key);
  const char* GetStringValue(const char* key);

  void SetIO(std::unique_ptr<ICommunication> transport);
  void SetComm(std::unique_ptr<ICommand> command);

  // Whether the last settings check mirrored the x range for the feeder.
  bool MirroredForFeeder() const { return m_FromFeeder; }
  bool ScanInProgress() const { return m_ScanFlag == 1; }

 private:
  // Decodes the complete chunks waiting in the raw data; false when one
  // cannot belong to this scan or did not decode.
  bool DecodeWaitingChunks();
  // Takes up to maxLength processed image bytes for the front end, never
  // past what the parameters promised; the count taken.
  int HandOut(SANE_Byte* buffer, SANE_Int maxLength);
  // Whether an interleaved line the device announced fits this scan's bed.
  bool InterleaveFits() const;
  // Image bytes the stages made in this scan: handed out, dropped past the
  // promise, waiting in the image, or offered past its budget.
  long long ProducedBytes() const;
  // After a read in the middle of a scan (started at readStartedMs): null
  // while the scan is within its bounds, else why it is not.
  const char* CheckBounds(std::int64_t readStartedMs);

  std::unique_ptr<ConfigReader> m_pConfig;
  std::unique_ptr<DataBuffer> m_pRawData;
  std::unique_ptr<DeCompHandler> m_pDecomp;
  std::unique_ptr<ICommand> m_pCommand;
  std::unique_ptr<ICommunication> m_pTransport;
  std::unique_ptr<ImageData> m_pImage;
  std::unique_ptr<RawDataHandler> m_pRawHandler;
  std::unique_ptr<InterleaveHandler> m_pInterleave;
  std::unique_ptr<SaneConfReader> m_pSaneConf;
  int m_AcquireStatus = 0;
  int m_ScanFlag = 0;
  bool m_FromFeeder = false;
  bool m_Flushing = false;    // inside CancelAndFlush: an end short of the promise is expected
  long long m_Promised = 0;   // bytes per line x lines of the current scan
  long long m_Delivered = 0;  // bytes handed to the front end in this scan
  long long m_Dropped = 0;    // bytes past the promise, dropped in this scan
  long long m_Limit = 0;      // the promise and kSurplusLines lines
  long long m_Produced = 0;   // ProducedBytes() when image data last came
  std::int64_t m_IdleMs = 0;  // time spent reading since then
  std::int64_t m_DrainStartMs = 0;
  long long m_MaxInterleaveWidth = 0;
};
