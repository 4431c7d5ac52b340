// Fuzz target over everything that reads bytes from the printer: the NPA
// stream cutter and fragment joiner (fed in reads whose sizes, and the time
// between them, come from the input), the wrapping layer's acknowledgement and busy filter above it,
// the packet parser in both modes with continuation joining, and the
// triplet-list parser.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "transport/hostlink/NpaProtocol.h"
#include "transport/hostlink/NpaWrapV3Protocol.h"
#include "transport/npa/CacheObject.h"
#include "transport/npa/NPAObject.h"

namespace {

// Takes what reaches the top and checks that every packet is whole.
class Top : public hostlink::Connectable {
 protected:
  void doAccept(hostlink::Data& data) override {
    const std::size_t size = data.getSize();
    if ((data.getType() == 4 || data.getType() == 5) && size >= 3) {
      const unsigned char* p = data.get();
      if (p[0] == 0xA5 && static_cast<std::size_t>((p[1] << 8) | p[2]) + 3 != size && size <= 0xFFFF + 3) __builtin_trap();
    }
    data.clear();
  }
};

std::map<int, int>& IdList() {
  static std::map<int, int> ids = [] {
    const unsigned list[] = {0x304,      0xE0820203, 0xFF0100,   0xF07301,   0xFF800000, 0x01,       0x500,
                             0x501,      0x502,      0xE07301,   0xE07302,   0xE0810001, 0xE0810002, 0xE0810003,
                             0xE0810004, 0xE0810011, 0xE0810020, 0xE0810021, 0xE0810022, 0xE08100F0, 0xE08100FF,
                             0xE0820201, 0xE0820202, 0xE0820301, 0xE0830001, 0xE0810023, 0xE0810005};
    std::map<int, int> m;
    int i = 1;
    for (unsigned id : list) m[i++] = static_cast<int>(id);
    return m;
  }();
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Top top;
  hostlink::NpaWrapV3Protocol wrap;
  hostlink::NpaProtocol npa;
  top.setSide(1, wrap);
  wrap.setSide(0, top);
  wrap.setSide(1, npa);
  npa.setSide(0, wrap);
  // The layer's clock is the input's: held bytes and chains of fragments
  // age as it says.
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  npa.setTimeSource([&now] { return now; });
  // The first byte says how many of the next bytes steer the reads; the
  // bytes after those are the printer's stream. Each steering byte, taken
  // in turn, gives the size of one read (low 4 bits), how long the line
  // waited before it (bits 4-5) and whether an empty read, the adapter's
  // sign of an idle line, came first (bit 6).
  static const std::size_t kSizes[] = {1, 2, 3, 4, 5, 6, 7, 9, 64, 229, 512, 700, 1024, 4096, 8192, 8192};
  static const unsigned kWaitsMs[] = {0, 1, 700, 2000};
  const std::size_t steering = std::min<std::size_t>(1 + data[0] % 32, size - 1);
  const std::uint8_t* steer = data + 1;
  std::size_t turn = 0;
  for (std::size_t at = 1 + steering; at < size;) {
    const std::uint8_t c = steering != 0 ? steer[turn++ % steering] : 0x0E;
    now += std::chrono::milliseconds(kWaitsMs[(c >> 4) & 3]);
    if ((c & 0x40) != 0) {
      hostlink::Data idle;
      npa.accept(idle);
    }
    const std::size_t n = std::min(kSizes[c & 0x0F], size - at);
    hostlink::Data read(data + at, n);
    npa.accept(read);
    at += n;
  }
  now += std::chrono::milliseconds(hostlink::NpaProtocol::kPendingLimitMs);
  hostlink::Data idle;
  npa.accept(idle);

  std::vector<unsigned char> bytes(data, data + size);
  NPAObject first;
  NPAObject next;
  first.SetNPAIDList(&IdList());
  next.SetNPAIDList(&IdList());
  const unsigned half = static_cast<unsigned>(size / 2);
  first.SetNPARawData(bytes.data(), half);
  if (first.ParseNPARawData(0) != 0) first.ParseNPARawData(1);
  next.SetNPARawData(bytes.data() + half, static_cast<unsigned>(size - half));
  first.AppendContinuationNPA(&next);
  std::vector<unsigned char> payload(first.GetNPADataSize() + 1);
  first.GetNPAData(payload.data());
  first.SetNPALength();
  first.UpdateNPARawData();

  CacheObject cache(bytes.data(), static_cast<unsigned>(size));
  unsigned value = 0;
  for (int id = 0; id < 64; ++id) cache.GetData(id * 37, &value, 0);
  // Ids the block itself names, so lookups also hit triplets that exist
  // (of every length, including those longer than a value holds).
  for (std::size_t at = 2; at + 1 < size && at < 2 + 3 * 64; at += 3) {
    cache.GetData((data[at] << 8) | data[at + 1], &value, 0);
  }
  // A second parse of the same block replaces every triplet it holds.
  cache.ParseCache();
  return 0;
}
