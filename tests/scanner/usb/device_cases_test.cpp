// Whole scans through the SANE entry points against a simulated scanner that
// misbehaves on purpose: image bytes that look like status records, forged
// chunk headers, records sharing a read with image data, device records the
// controller does not know, and scans that end short. Each case checks the
// status the front end sees, the bytes it was given and the largest single
// allocation the backend made while reading.
#include <sane/sane.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "scanner/sane/SaneScanLib.h"
#include "tests/scanner/sane/SaneFixture.h"

namespace {
// Set while the front end is inside a read: only the backend allocates then
// (the simulator builds its transfers when the start command arrives).
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void* Allocate(std::size_t size) {
  if (g_watching.load(std::memory_order_relaxed)) {
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
  }
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
      g_largest = 0;
      g_watching = true;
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
