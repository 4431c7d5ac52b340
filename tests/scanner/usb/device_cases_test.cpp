// Whole scans through the SANE entry points against a simulated scanner that
// misbehaves on purpose: image bytes that look like status records, forged
// chunk headers, records sharing a read with image data, device records the
// controller does not know, scans that end short, spoilt bands, and devices
// that go on sending past what the scan can hold. Each case checks the
// status the front end sees, the bytes it was given and the memory the
// backend took while reading: its largest single allocation and its peak of
// live heap bytes.
#include <malloc.h>
#include <sane/sane.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "scanner/sane/SaneScanLib.h"
#include "tests/scanner/sane/SaneFixture.h"

namespace {
// Set while the front end is inside a read: only the backend allocates then
// (the simulator builds its transfers when the start command arrives, and
// a trail it makes as it is read is freed transfer by transfer).
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
// Live heap bytes of the process and their peak since the watch began.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void* Allocate(std::size_t size) {
  if (g_watching.load(std::memory_order_relaxed)) {
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
  }
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  const long long live = g_live += static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load(std::memory_order_relaxed);
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  g_live -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

// Starts watching; the live bytes at that moment.
long long Watch() {
  g_largest = 0;
  g_peak = g_live.load();
  g_watching = true;
  return g_live.load();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {
using scansim::Bytes;
using sane_test::kDevice;

constexpr std::size_t kMemoryBound = 1u << 20;  // a 30 x 30 mm colour scan is 376 KB

Bytes ChunkHeader(std::uint32_t size, int height, int width, int quality) {
  Bytes h;
  for (std::uint32_t v : {size, static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width),
                          static_cast<std::uint32_t>(quality)}) {
    for (int shift = 24; shift >= 0; shift -= 8) h.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  return h;
}

// A forged chunk whose header claims `size` bytes, followed by as many bytes
// as it claims (up to `sent`).
Bytes ForgedChunk(std::uint32_t size, std::size_t sent) {
  Bytes chunk = ChunkHeader(size, 32, 354, 80);
  chunk.resize(std::max<std::size_t>(chunk.size(), sent), 0x5A);
  return chunk;
}

enum class Delivered { kAll, kNone, kShortPrefix };

class DeviceCases : public sane_test::SaneFixture {};

TEST_F(DeviceCases, StatusBytesAndMemoryPerDeviceBehaviour) {
  const std::string uncompressed = std::string(sane_test::kDefaultFeatures) + "[INTEGERS]\nCOMPRESSION=0\n";
  const std::string compressed = sane_test::kDefaultFeatures;
  const struct {
    const char* name;
    const std::string& features;
    void (*change)(scansim::Model&);
    SANE_Status last;
    Delivered delivered;
  } cases[] = {
      {"solid 27,83,2 page, compression off", uncompressed,
       [](scansim::Model& m) {
         m.page = [](int, int, int c) { return static_cast<std::uint8_t>(c == 0 ? 27 : c == 1 ? 83 : 2); };
       },
       SANE_STATUS_EOF, Delivered::kAll},
      {"solid 27,83,2 page in the 402 layout", uncompressed + "COMMANDVERSION=402\n",
       [](scansim::Model& m) {
         m.commandVersion = 402;
         m.transferSize = 1000;
         m.page = [](int, int, int c) { return static_cast<std::uint8_t>(c == 0 ? 27 : c == 1 ? 83 : 2); };
       },
       SANE_STATUS_EOF, Delivered::kAll},
      {"end record in the same read as image data", uncompressed,
       [](scansim::Model& m) { m.endRecordWithData = true; }, SANE_STATUS_EOF, Delivered::kAll},
      {"end record in the same read as the last chunk", compressed,
       [](scansim::Model& m) { m.endRecordWithData = true; }, SANE_STATUS_EOF, Delivered::kAll},
      {"end record behind data in the 402 layout", uncompressed + "COMMANDVERSION=402\n",
       [](scansim::Model& m) {
         m.commandVersion = 402;
         m.endRecordWithData = true;
       },
       SANE_STATUS_EOF, Delivered::kAll},
      {"size-0 chunk in front of the valid ones", compressed,
       [](scansim::Model& m) { m.streamPrefix = ChunkHeader(0, 32, 354, 80); }, SANE_STATUS_EOF, Delivered::kAll},
      {"14 MB chunk", compressed, [](scansim::Model& m) { m.streamPrefix = ForgedChunk(14u << 20, 14u << 20); },
       SANE_STATUS_IO_ERROR, Delivered::kNone},
      {"0x7FFFFFFF chunk header", compressed,
       [](scansim::Model& m) { m.streamPrefix = ForgedChunk(0x7FFFFFFF, 16); }, SANE_STATUS_IO_ERROR,
       Delivered::kNone},
      {"0xFFFFFFFF chunk header", compressed,
       [](scansim::Model& m) { m.streamPrefix = ForgedChunk(0xFFFFFFFF, 16); }, SANE_STATUS_IO_ERROR,
       Delivered::kNone},
      {"device record of type 6 mid-scan", compressed,
       [](scansim::Model& m) {
         m.payloadPerBlock = 1000;
         m.midScanRecordType = 6;
         m.midScanRecordAfterBlocks = 2;
       },
       SANE_STATUS_EOF, Delivered::kAll},
      {"device record of type 15 mid-scan", uncompressed,
       [](scansim::Model& m) {
         m.midScanRecordType = 15;
         m.midScanRecordAfterBlocks = 3;
       },
       SANE_STATUS_EOF, Delivered::kAll},
      // Two minutes of the device's clock in all, yet never a minute
      // without image data: the scan is not cut short.
      {"a slow device, a second a transfer", uncompressed, [](scansim::Model& m) { m.msPerTransfer = 1000; },
       SANE_STATUS_EOF, Delivered::kAll},
      // Sensor lines as wide as the bed, the scan cut from their right end:
      // the widest interleaved lines a real device sends.
      {"interleaved lines spanning the bed", uncompressed,
       [](scansim::Model& m) { m.interleave = true, m.interleaveOffset = 2190; }, SANE_STATUS_EOF, Delivered::kAll},
      {"five lines fewer than promised, uncompressed", uncompressed,
       [](scansim::Model& m) { m.extraLines = -5; }, SANE_STATUS_IO_ERROR, Delivered::kShortPrefix},
      {"five lines fewer than promised, compressed", compressed, [](scansim::Model& m) { m.extraLines = -5; },
       SANE_STATUS_IO_ERROR, Delivered::kShortPrefix},
  };
  // Eight lines a read, as a front end that asks for whole lines, and a
  // size that cuts lines, so that lines that come with the end record wait
  // for the next read.
  for (const int linesPerRead : {8, 0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (linesPerRead != 0 ? ", whole lines" : ", 777 bytes a read"));
      Configure(c.features);
      scansim::Model model;
      c.change(model);
      scansim::Reset(model);
      SANE_Handle h = nullptr;
      ASSERT_EQ(sane_ScanLib_open(kDevice, &h), SANE_STATUS_GOOD);
      SANE_Parameters p{};
      ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
      ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);

      const int readSize = linesPerRead != 0 ? p.bytes_per_line * linesPerRead : 777;
      std::vector<SANE_Byte> buffer(static_cast<std::size_t>(readSize));
      std::vector<std::uint8_t> got;
      SANE_Int length = 0;
      SANE_Status status = SANE_STATUS_GOOD;
      Watch();
      for (int i = 0; i < 100000 && status == SANE_STATUS_GOOD; ++i) {
        status = sane_ScanLib_read(h, buffer.data(), readSize, &length);
        if (status == SANE_STATUS_GOOD) got.insert(got.end(), buffer.begin(), buffer.begin() + length);
      }
      g_watching = false;
      EXPECT_EQ(status, c.last);
      EXPECT_LE(g_largest.load(), kMemoryBound);

      const std::vector<std::uint8_t> expected =
          sane_test::ExpectedScan(p.pixels_per_line, p.lines, p.format == SANE_FRAME_RGB ? 3 : 1);
      const std::size_t promised = static_cast<std::size_t>(p.bytes_per_line) * p.lines;
      switch (c.delivered) {
        case Delivered::kAll:
          EXPECT_EQ(got.size(), promised);
          EXPECT_TRUE(got == expected);
          break;
        case Delivered::kNone:
          EXPECT_EQ(got.size(), 0u);
          // Ended at the forged header, not after buffering the whole scan
          // behind it until the device's end.
          EXPECT_GT(scansim::PendingTransfers(), 0u);
          break;
        case Delivered::kShortPrefix:
          EXPECT_LT(got.size(), promised);
          EXPECT_GT(got.size(), 0u);
          EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
          break;
      }

      // A failed scan stays failed: a further read reports the error again,
      // delivers nothing and does not go to the device.
      if (c.last == SANE_STATUS_IO_ERROR) {
        const int reads = scansim::Recorded().reads;
        length = 7;
        EXPECT_EQ(sane_ScanLib_read(h, buffer.data(), readSize, &length), c.last);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(scansim::Recorded().reads, reads);
      }
      // However the scan ended, the front end's cancel leaves the device
      // unlocked: a scan cut off on the backend's side is cancelled on the
      // device and drained to its end first.
      sane_ScanLib_cancel(h);
      EXPECT_EQ(scansim::Recorded().commands.back()[2], 0x06);
      sane_ScanLib_close(h);
    }
  }
}
}  // namespace

namespace {
constexpr long long k64MB = 64LL << 20;
constexpr long long kPeakBound = 1LL << 20;  // live heap bytes the backend may add while reading
constexpr int kReadSize = 32768;             // what scanimage asks for at a time

const char* StatusName(SANE_Status s) {
  switch (s) {
    case SANE_STATUS_GOOD: return "GOOD";
    case SANE_STATUS_EOF: return "EOF";
    case SANE_STATUS_IO_ERROR: return "IO_ERROR";
    case SANE_STATUS_CANCELLED: return "CANCELLED";
    default: return "other";
  }
}

// The bytes a case expects the front end to keep (those that came with GOOD):
// the whole image; the whole image but for the read that waited out the
// time bound (its bytes come with the error); nothing; the lines of the
// bands before the spoilt one; the reads before the cancel.
enum class Kept { kAll, kAllButTheLastRead, kNone, kBandsBeforeTheSpoiltOne, kTwoReads };

// A device that spoils a band or goes on sending past what the scan can
// hold: the scan ends with an I/O error once the data cannot be this scan's,
// the backend stops reading before the device stops sending, keeps its
// memory to about a band, and gives up on a device that sends no image data
// (or ignores a cancel) after a bounded time of the device's clock.
TEST_F(DeviceCases, WhatTheDeviceSendsIsBoundedByTheScan) {
  using Tamper = scansim::Model::Tamper;
  const std::string compressed = sane_test::kDefaultFeatures;
  const std::string uncompressed = compressed + "[INTEGERS]\nCOMPRESSION=0\n";
  const std::string interleavedGray = uncompressed + "COLORDEPTH=1\n";
  const struct {
    const char* name;
    const std::string& features;
    void (*change)(scansim::Model&);
    int readsBeforeCancel;  // -1: no cancel while reading
    SANE_Status last;
    Kept kept;
    long long deviceMsBound;  // device time the case may take; 0: not checked
    bool deviceDone = false;  // the device had sent all it would when the scan ended
  } cases[] = {
      {"garbage entropy data in band 3", compressed,
       [](scansim::Model& m) { m.tamper = Tamper::kGarbage, m.tamperedBand = 3; }, -1, SANE_STATUS_IO_ERROR,
       Kept::kBandsBeforeTheSpoiltOne, 0},
      {"entropy data of band 3 cut to half", compressed,
       [](scansim::Model& m) { m.tamper = Tamper::kTruncated, m.tamperedBand = 3; }, -1, SANE_STATUS_IO_ERROR,
       Kept::kBandsBeforeTheSpoiltOne, 0},
      {"band 3 eight pixels narrower than the scan", compressed,
       [](scansim::Model& m) { m.tamper = Tamper::kNarrow, m.tamperedBand = 3; }, -1, SANE_STATUS_IO_ERROR,
       Kept::kBandsBeforeTheSpoiltOne, 0},
      {"band 3 eight pixels wider than the scan", compressed,
       [](scansim::Model& m) { m.tamper = Tamper::kWide, m.tamperedBand = 3; }, -1, SANE_STATUS_IO_ERROR,
       Kept::kBandsBeforeTheSpoiltOne, 0},
      // The end record waits behind the spoilt band: the cancel's drain
      // finds it and unlocks the device.
      {"garbage in the last band, read with the end record", compressed,
       [](scansim::Model& m) { m.tamper = Tamper::kGarbage, m.tamperedBand = 11, m.endRecordWithData = true; }, -1,
       SANE_STATUS_IO_ERROR, Kept::kBandsBeforeTheSpoiltOne, 0, true},
      {"interleave width 100,000,000, then 64 MB", interleavedGray,
       [](scansim::Model& m) {
         m.interleave = true, m.interleaveOffset = 4, m.interleaveWidthSent = 100000000;
         m.trailingBytes = k64MB;
       },
       -1, SANE_STATUS_IO_ERROR, Kept::kNone, 0},
      {"interleave width -2, then 64 MB", interleavedGray,
       [](scansim::Model& m) {
         m.interleave = true, m.interleaveOffset = 4, m.interleaveWidthSent = -2;
         m.trailingBytes = k64MB;
       },
       -1, SANE_STATUS_IO_ERROR, Kept::kNone, 0},
      {"no end record, 64 MB more of a compressed scan", compressed,
       [](scansim::Model& m) { m.trailingBytes = k64MB, m.endRecord = false; }, -1, SANE_STATUS_IO_ERROR,
       Kept::kAll, 0},
      {"no end record, 64 MB more of an uncompressed scan", uncompressed,
       [](scansim::Model& m) { m.trailingBytes = k64MB, m.endRecord = false; }, -1, SANE_STATUS_IO_ERROR,
       Kept::kAll, 0},
      {"no end record, 64 MB more of an interleaved scan", interleavedGray,
       [](scansim::Model& m) {
         m.interleave = true, m.interleaveOffset = 4;
         m.trailingBytes = k64MB, m.endRecord = false;
       },
       -1, SANE_STATUS_IO_ERROR, Kept::kAll, 0},
      {"no end record, unknown records for 200 s", compressed,
       [](scansim::Model& m) { m.msPerTransfer = 10, m.trailingRecords = 20000, m.endRecord = false; }, -1,
       SANE_STATUS_IO_ERROR, Kept::kAllButTheLastRead, 61000},
      {"no end record, empty data blocks for 200 s", compressed,
       [](scansim::Model& m) {
         m.msPerTransfer = 10, m.trailingRecords = 20000, m.trailingEmptyBlocks = true, m.endRecord = false;
       },
       -1, SANE_STATUS_IO_ERROR, Kept::kAllButTheLastRead, 61000},
      {"cancel ignored, 64 MB more at 10 ms a transfer", compressed,
       [](scansim::Model& m) { m.msPerTransfer = 10, m.ignoreCancel = true, m.trailingBytes = k64MB; }, 2,
       SANE_STATUS_IO_ERROR, Kept::kTwoReads, 31000},
  };
  std::printf("%-50s %-8s %9s %7s %10s %9s %9s\n", "case", "status", "bytes", "empty", "peak KB", "device s",
              "sent MB");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(c.features);
    scansim::Model model;
    c.change(model);
    scansim::Reset(model);
    SANE_Handle h = nullptr;
    ASSERT_EQ(sane_ScanLib_open(kDevice, &h), SANE_STATUS_GOOD);
    SANE_Parameters p{};
    ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);

    std::vector<SANE_Byte> buffer(kReadSize);
    std::vector<std::uint8_t> got;
    got.reserve(static_cast<std::size_t>(p.bytes_per_line) * p.lines);  // not the backend's memory
    SANE_Int length = 0;
    SANE_Status status = SANE_STATUS_GOOD;
    int empty = 0;  // reads that came back GOOD without a byte
    const long long baseline = Watch();
    for (int i = 0; i < 100000 && status == SANE_STATUS_GOOD; ++i) {
      if (i == c.readsBeforeCancel) {
        sane_ScanLib_cancel(h);
        const int reads = scansim::Recorded().reads;
        status = sane_ScanLib_read(h, buffer.data(), kReadSize, &length);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(scansim::Recorded().reads, reads) << "a read after the cancel went to the device";
        break;
      }
      status = sane_ScanLib_read(h, buffer.data(), kReadSize, &length);
      if (status == SANE_STATUS_GOOD) got.insert(got.end(), buffer.begin(), buffer.begin() + length);
      if (status == SANE_STATUS_GOOD && length == 0) ++empty;
    }
    g_watching = false;
    const long long peak = g_peak.load() - baseline;
    std::printf("%-50s %-8s %9zu %7d %10lld %9.1f %9.2f\n", c.name, StatusName(status), got.size(), empty,
                peak / 1024, scansim::ClockMs() / 1000.0, scansim::Recorded().bytesSent / 1048576.0);

    EXPECT_EQ(status, c.last);
    // A front end that is handed nothing, again and again, spins for as
    // long as the device sends: the data past the scan ends it first.
    EXPECT_LE(empty, 4);
    EXPECT_LE(peak, kPeakBound);
    EXPECT_LE(g_largest.load(), kMemoryBound);
    EXPECT_EQ(scansim::StillSending(), !c.deviceDone) << "the backend read on to the device's own end";
    if (c.deviceMsBound != 0) {
      EXPECT_LE(scansim::ClockMs(), c.deviceMsBound);
    }
    const std::size_t stride = static_cast<std::size_t>(p.bytes_per_line);
    const std::vector<std::uint8_t> expected =
        sane_test::ExpectedScan(p.pixels_per_line, p.lines, p.format == SANE_FRAME_RGB ? 3 : 1);
    const bool prefix = got.size() <= expected.size() && std::equal(got.begin(), got.end(), expected.begin());
    switch (c.kept) {
      case Kept::kAll:
        EXPECT_EQ(got.size(), stride * p.lines);
        EXPECT_TRUE(prefix);
        break;
      case Kept::kAllButTheLastRead:
        EXPECT_GT(got.size() + kReadSize, stride * p.lines);
        EXPECT_TRUE(prefix);
        break;
      case Kept::kNone:
        EXPECT_EQ(got.size(), 0u);
        break;
      case Kept::kBandsBeforeTheSpoiltOne:
        // Lines of the good bands only, in their places.
        EXPECT_GT(got.size(), 0u);
        EXPECT_LE(got.size(), stride * 32 * model.tamperedBand);
        EXPECT_TRUE(prefix);
        break;
      case Kept::kTwoReads:
        EXPECT_EQ(got.size(), 2u * kReadSize);
        EXPECT_TRUE(prefix);
        break;
    }

    // The failed scan stays failed without going to the device again.
    const int reads = scansim::Recorded().reads;
    length = 7;
    EXPECT_EQ(sane_ScanLib_read(h, buffer.data(), kReadSize, &length), c.last);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(scansim::Recorded().reads, reads);
    // The front end's cancel: a device that takes it ends the scan and is
    // unlocked; one that ignored it is left after the bounded drain.
    sane_ScanLib_cancel(h);
    EXPECT_EQ(scansim::Recorded().commands.back()[2], c.readsBeforeCancel < 0 ? 0x06 : 0x0F);
    sane_ScanLib_close(h);
  }
}
}  // namespace
