// Fuzz target over everything that reads bytes from the printer: the NPA
// stream cutter and fragment joiner (fed in reads whose sizes, and the time
// between them, come from the input), the wrapping layer's acknowledgement
// and busy filter above it, the packet parser in both modes with
// continuation joining, and the triplet-list parser. Whole packets must come
// up by the joining rules, also after noise older than the bound on held
// bytes.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "transport/hostlink/NpaProtocol.h"
#include "transport/hostlink/NpaWrapV3Protocol.h"
#include "transport/npa/CacheObject.h"
#include "transport/npa/NPAObject.h"

namespace {

using Record = std::pair<unsigned, std::vector<unsigned char>>;

// Takes what reaches the top, checks that every packet is whole and keeps
// it.
class Top : public hostlink::Connectable {
 public:
  std::vector<Record> records;

 protected:
  void doAccept(hostlink::Data& data) override {
    const std::size_t size = data.getSize();
    const unsigned char* p = data.get();
    if ((data.getType() == 4 || data.getType() == 5) && size >= 3) {
      if (p[0] == 0xA5 && static_cast<std::size_t>((p[1] << 8) | p[2]) + 3 != size && size <= 0xFFFF + 3) __builtin_trap();
    }
    records.emplace_back(data.getType(), std::vector<unsigned char>(p, p + size));
    data.clear();
  }
};

// What the printer's stream must come up as when it is nothing but whole
// packets: an acknowledgement (9 bytes, length 6, id byte 01) on its own,
// every other packet joined by the byte at its offset 4 (F0, FD, FF: an
// alert) until one without the more-fragments bit ends the chain, each
// continuation giving up its first 5 bytes, a chain that would outgrow the
// length field dropped up to the fragment that ends it; the wrapping layer
// then takes the busy alert and acknowledgements out. Empty when the
// stream holds anything but whole packets.
bool Expected(const std::uint8_t* bytes, std::size_t size, std::vector<Record>& out) {
  static const unsigned char kBusy[] = {0xA5, 0x00, 0x05, 0x40, 0xFF, 0x80, 0x00, 0x00};
  const auto isAck = [](const std::vector<unsigned char>& p) {
    return p.size() == 9 && p[0] == 0xA5 && p[1] == 0x00 && p[2] == 0x06 && p[4] == 0x01;
  };
  const auto emit = [&](unsigned type, const std::vector<unsigned char>& p) {
    const bool busy = p.size() == sizeof kBusy && std::equal(p.begin(), p.end(), kBusy);
    if (!busy && !isAck(p)) out.emplace_back(type, p);
  };
  std::vector<unsigned char> chains[2];
  bool dropping[2] = {false, false};
  for (std::size_t at = 0; at < size;) {
    if (size - at < 3 || bytes[at] != 0xA5) return false;
    const std::size_t length = static_cast<std::size_t>((bytes[at + 1] << 8) | bytes[at + 2]);
    if (length < 2 || length + 3 > size - at) return false;
    const std::vector<unsigned char> p(bytes + at, bytes + at + length + 3);
    at += p.size();
    if (isAck(p)) continue;
    const bool alert = p[4] == 0xF0 || p[4] == 0xFD || p[4] == 0xFF;
    std::vector<unsigned char>& chain = chains[alert ? 1 : 0];
    bool& drop = dropping[alert ? 1 : 0];
    const bool more = (p[3] & 0x20) != 0;
    if (drop) {
      drop = more;
      continue;
    }
    if (chain.empty()) {
      chain = p;
    } else if (chain.size() + p.size() - 5 > 0xFFFF + 3) {
      chain.clear();
      drop = more;
      continue;
    } else {
      chain.insert(chain.end(), p.begin() + 5, p.end());
      chain[1] = static_cast<unsigned char>((chain.size() - 3) >> 8);
      chain[2] = static_cast<unsigned char>(chain.size() - 3);
    }
    if (more) continue;
    chain[3] = static_cast<unsigned char>(chain[3] & ~0x20);
    emit(alert ? 5u : 4u, chain);
    chain.clear();
  }
  return true;
}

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
  const std::uint8_t* stream = data + 1 + steering;
  const std::size_t streamSize = size - 1 - steering;
  std::size_t turn = 0;
  // Where the stream is taken up after the last silence as long as the
  // bound on held bytes, and how long the line waited from there on.
  std::size_t fresh = 0, records = 0;
  unsigned waitedMs = 0;
  for (std::size_t at = 0; at < streamSize;) {
    const std::uint8_t c = steering != 0 ? steer[turn++ % steering] : 0x0E;
    const unsigned wait = kWaitsMs[(c >> 4) & 3];
    now += std::chrono::milliseconds(wait);
    if (wait >= hostlink::NpaProtocol::kPendingLimitMs) {
      fresh = at;
      records = top.records.size();
      waitedMs = 0;
    } else if (at != fresh) {
      waitedMs += wait;
    }
    if ((c & 0x40) != 0) {
      hostlink::Data idle;
      npa.accept(idle);
    }
    const std::size_t n = std::min(kSizes[c & 0x0F], streamSize - at);
    hostlink::Data read(stream + at, n);
    npa.accept(read);
    at += n;
  }
  // Whole packets that the line delivered within the bound on held bytes
  // come up by the joining rules, however they were cut; and after a
  // silence as long as the bound, all that came before it is old and costs
  // them nothing, whatever it held: they come up last, and exactly so.
  std::vector<Record> expected;
  if (waitedMs < hostlink::NpaProtocol::kPendingLimitMs && Expected(stream + fresh, streamSize - fresh, expected)) {
    const std::vector<Record>& got = top.records;
    const auto tail = got.end() - static_cast<std::ptrdiff_t>(std::min(expected.size(), got.size()));
    const bool last =
        got.size() >= records + expected.size() && std::equal(expected.begin(), expected.end(), tail, got.end());
    if (!last || (fresh == 0 && got.size() != expected.size())) __builtin_trap();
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
