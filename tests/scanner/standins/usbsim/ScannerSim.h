// A simulated all-in-one scanner behind the stand-in libusb 0.1 library:
// one bus with one device whose descriptors, interfaces and endpoints a test
// sets, and a scanner model that answers the command protocol (feeder
// status, properties with sources and resolutions, lock, start with image
// blocks, unlock, cancel) over the bulk endpoints. It records what it
// receives, so a test can say which transfer went wrong. The device keeps a
// clock of its own that its transfers advance, so bounds of a minute can be
// tested without waiting one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace scansim {

using Bytes = std::vector<std::uint8_t>;

struct Interface {
  int interfaceClass = 0xFF;
  std::vector<int> endpoints = {0x81, 0x02};  // bulk in, bulk out
};

struct Source {
  int type = 1;  // 1 flatbed, 2 edge-aligned feeder, 3 centre-aligned feeder
  int barId = 0;
  std::vector<int> resolutions = {75, 150, 300, 600};
};

struct Model {
  // USB view.
  std::string busName = "003";
  std::string deviceFile = "007";
  int vendor = 0x1A2B;
  int product = 0x003C;
  int deviceClass = 0;
  std::vector<Interface> interfaces = {Interface{}};
  bool hasConfiguration = true;
  int iManufacturer = 1;
  int iProduct = 2;
  std::string manufacturer = "Vostrik";
  std::string productName = "AIO 800 Scanner";
  bool stringsFail = false;
  bool openFails = false;
  int claimBusyTimes = 0;      // claims answered with -16 (EBUSY) first
  int detachResult = 0;
  bool setConfigurationEperm = false;
  int releaseResult = 0;
  int closeResult = 0;

  // Scanner view.
  int commandVersion = 326;  // framing of the image blocks
  int adfStatus = 0;
  int compressionTech = 2;
  std::vector<Source> sources = {Source{}};
  int transferSize = 4096;           // most bytes one bulk read returns
  int payloadPerBlock = 3000;        // image payload bytes per data block
  bool leftOverBlockBeforeProperties = false;
  int jamAfterBlocks = -1;           // a paper-jam record after that many blocks
  bool interleave = false;           // half-lines with an interleave record first
  int interleaveOffset = 0;
  int interleaveTrim = 0;
  int zeroByteReadAt = -1;           // the n-th bulk read returns 0 bytes
  int failReadsFrom = -1;            // every bulk read from the n-th on times out
  int stuffByte = 0x00;
  int extraLines = 0;                // lines sent beyond those asked for
  int lockStatus = 0x80;             // status byte of the lock reply
  int otherRepliesBeforeLock = 0;    // replies of another kind sent first
  int startStatus = 0x80;            // status byte of the start reply
  // A status record of this type, sent as a transfer of its own after that
  // many data blocks; the scan goes on behind it.
  int midScanRecordType = 0;
  int midScanRecordAfterBlocks = -1;
  bool endRecordWithData = false;    // the end record shares the last data transfer
  Bytes streamPrefix;                // bytes sent in front of the image stream (forged chunks)
  // A device that goes on past its image instead of ending the scan: this
  // many more payload bytes (the scan's own stream over again, so chunks
  // and lines stay well framed), then this many status records of the
  // given type, then the end record unless endRecord is false. What comes
  // after the image is made as it is read, so a long trail costs no memory.
  long long trailingBytes = 0;
  long long trailingRecords = 0;
  int trailingRecordType = 7;        // a type the protocol does not know
  bool trailingEmptyBlocks = false;  // the trailing bytes as data blocks without payload
  bool endRecord = true;
  bool ignoreCancel = false;         // the cancel command changes nothing
  int interleaveWidthSent = 0;       // width the interleave record announces, when not 0
  // One band of a compressed scan spoilt on the way: its entropy data
  // replaced by noise, cut to half (with the size field following), or the
  // band coded narrower or wider than the scan.
  enum class Tamper { kNone, kGarbage, kTruncated, kNarrow, kWide };
  Tamper tamper = Tamper::kNone;
  int tamperedBand = 0;
  int msPerTransfer = 1;             // device clock time a transfer takes
  // Sample of the scanned page at (x, y) in channel c.
  std::function<std::uint8_t(int x, int y, int c)> page;
};

// What the device received and did.
struct Record {
  std::vector<Bytes> writes;        // commands as written (NPA-wrapped or not)
  std::vector<Bytes> commands;      // commands with any NPA wrapper removed
  int opens = 0, closes = 0, claims = 0, detaches = 0, releases = 0, reads = 0;
  int claimedInterface = -1;
  int configuration = -1;
  // Per start command: the image exactly as the device sent it (before
  // compression), width x lines x channels bytes, and the chunks it sent.
  std::vector<Bytes> images;
  std::vector<std::vector<Bytes>> chunks;
  long long bytesSent = 0;          // over the bulk-in endpoint, all reads together
};

// Resets the device to a new model (and clears what was recorded).
void Reset(const Model& model);
Model& CurrentModel();
Record& Recorded();
// Bytes the next bulk reads return, each entry one transfer.
void QueueTransfer(const Bytes& bytes);
std::size_t PendingTransfers();
// Whether the device still has something to send (queued or still to come).
bool StillSending();
// The device's clock in milliseconds: every transfer takes the model's time,
// a read that finds nothing waits its whole time-out.
long long ClockMs();

// The default page: smooth gradients with a few sharp edges.
std::uint8_t DefaultPage(int x, int y, int c);

// Hooks of the stand-in library (C++ side).
void HandleWrite(const std::uint8_t* bytes, int size);
int HandleRead(std::uint8_t* bytes, int size, int timeoutMs);

}  // namespace scansim
