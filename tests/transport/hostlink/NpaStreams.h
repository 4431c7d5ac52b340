// Random streams of whole NPA packets, cut into reads as the adapters cut
// them, and what each must come up as by the joining rules: the reference
// that the stream cutter's random checks compare it with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "tests/transport/hostlink/NpaLine.h"
#include "transport/hostlink/NpaProtocol.h"

namespace npaline {

// What a stream of whole packets must come up as, by the joining rules: an
// acknowledgement of a wrapped packet (9 bytes, length 6, id byte 01) on its
// own; every other packet joined into the reply or the alert record by the
// byte at its offset 4 (F0, FD, FF: an alert) until a packet without the
// more-fragments bit ends it, each continuation giving up its first 5
// bytes; a chain that would grow past the longest packet is dropped up to
// the fragment that ends it.
class Joiner {
 public:
  void add(const Bytes& packet, std::vector<Record>& out) {
    if (packet.size() == 9 && packet[1] == 0x00 && packet[2] == 0x06 && packet[4] == 0x01) {
      out.push_back({4, packet});
      return;
    }
    const bool alert = packet[4] == 0xF0 || packet[4] == 0xFD || packet[4] == 0xFF;
    Chain& chain = alert ? alert_ : reply_;
    const bool more = (packet[3] & 0x20) != 0;
    if (chain.dropping) {
      chain.dropping = more;
      return;
    }
    if (chain.bytes.empty()) {
      chain.bytes = packet;
    } else if (chain.bytes.size() + packet.size() - 5 > kLongestPacket) {
      chain.bytes.clear();
      chain.dropping = more;
      return;
    } else {
      chain.bytes.insert(chain.bytes.end(), packet.begin() + 5, packet.end());
      chain.bytes[1] = static_cast<unsigned char>((chain.bytes.size() - 3) >> 8);
      chain.bytes[2] = static_cast<unsigned char>(chain.bytes.size() - 3);
    }
    if (more) return;
    chain.bytes[3] = static_cast<unsigned char>(chain.bytes[3] & ~0x20);
    out.push_back({alert ? 5u : 4u, chain.bytes});
    chain.bytes.clear();
  }
  // Fragments are waiting for the rest of their chain.
  bool open() const { return !reply_.bytes.empty() || reply_.dropping || !alert_.bytes.empty() || alert_.dropping; }

 private:
  struct Chain {
    Bytes bytes;
    bool dropping = false;
  };
  Chain reply_, alert_;
};

// How a stream's bytes are cut into reads.
enum class Cuts { kAnySize, kMultiplesOf64, kMultiplesOf512, kUpTo700, kTiny, kCount };

inline const char* CutsName(Cuts cuts) {
  switch (cuts) {
    case Cuts::kAnySize: return "1-8192";
    case Cuts::kMultiplesOf64: return "x64";
    case Cuts::kMultiplesOf512: return "x512";
    case Cuts::kUpTo700: return "1-700";
    case Cuts::kTiny: return "1-8";
    default: return "?";
  }
}

struct Stream {
  Cuts cuts;
  Bytes all;
  std::vector<std::size_t> ends;  // where each read ends
  std::vector<unsigned> atMs;     // when it arrives
  std::vector<Record> delivered;
  std::size_t packets = 0;
  std::size_t bytes = 0;
  std::size_t longest = 0;  // the longest packet
};

// Random streams of packets that a printer may send: every length the field
// can hold (lengths whose bytes are start bytes often), both values of the
// more-fragments bit, payloads full of start bytes and of headers and
// packets that look real; cut into reads of the adapter's sizes at random
// places, with empty reads between them; no packet, and no chain of
// fragments, taking as long as the bound to arrive (the clock only jumps
// where nothing is incomplete).
class StreamMaker {
 public:
  // What the packets' payloads hold: all of the kinds below, and look-alike
  // headers and packets besides (the default); random bytes only; start
  // bytes only. The last two keep packets to at most 700 bytes.
  enum class Payloads { kMixed, kRandom, kStartBytes };

  explicit StreamMaker(std::uint64_t seed, Payloads payloads = Payloads::kMixed) : rng_(seed), payloads_(payloads) {}

  Stream make() {
    Stream s;
    s.cuts = static_cast<Cuts>(below(static_cast<unsigned>(Cuts::kCount)));
    // Only a few streams carry packets longer than the adapter's reads,
    // and none that is read a few bytes at a time.
    const std::size_t cap = s.cuts == Cuts::kTiny ? 700 : below(32) == 0 ? kLongestPacket - 3 : 8192;
    Bytes& all = s.all;
    std::vector<std::size_t> quiet = {0};  // offsets after which nothing is incomplete
    Joiner joiner;
    const unsigned count = 1 + below(6);
    for (unsigned i = 0; i < count; ++i) {
      const Bytes packet = makePacket(cap);
      all.insert(all.end(), packet.begin(), packet.end());
      joiner.add(packet, s.delivered);
      s.longest = std::max(s.longest, packet.size());
      if (!joiner.open()) quiet.push_back(all.size());
    }
    s.packets = count;
    s.bytes = all.size();
    cut(quiet, s);
    return s;
  }

 private:
  unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  unsigned char byte() {
    if (left_ == 0) {
      bits_ = rng_();
      left_ = 8;
    }
    --left_;
    const unsigned char b = static_cast<unsigned char>(bits_);
    bits_ >>= 8;
    return b;
  }

  std::size_t length(std::size_t cap) {
    std::size_t l;
    const unsigned r = below(100);
    if (r < 40) {
      l = 2 + below(23);
    } else if (r < 62) {
      l = 25 + below(600);
    } else if (r < 80) {
      l = (static_cast<std::size_t>(below(4) == 0 ? below(9) : below(3)) << 8) | 0xA5;  // 00A5, 01A5, 02A5 ...
    } else if (r < 91) {
      l = 600 + below(1400);
    } else if (r < 94) {
      l = 2000 + below(6200);
    } else if (r < 96) {
      l = 0xA500 | byte();
    } else if (r < 98) {
      const std::size_t special[] = {0xFFFF, 0xA5A5, 0x8000, 0x7FFF, 0x9C40, 0x80A5};
      l = special[below(6)];
    } else {
      l = 8192 + below(0xFFFF - 8192 + 1);
    }
    // Past the cap: a short one in its place.
    return l <= cap ? l : 2 + below(300);
  }

  unsigned char flags() {
    const unsigned char more = below(3) == 0 ? 0x20 : 0x00;
    const unsigned char others[] = {0x00, 0x00, 0x00, 0x40, 0x50, 0x10, 0x80, 0xA5};
    return static_cast<unsigned char>((others[below(8)] & ~0x20) | more);
  }

  unsigned char id() {
    const unsigned char ids[] = {0xC1, 0xE0, 0xF0, 0xFD, 0xFF, 0x01, 0xA5, 0xD4};
    return below(4) == 0 ? byte() : ids[below(8)];
  }

  // Appends bytes that look like the start of a packet, or are one, as far
  // as the packet has room.
  void lookalike(Bytes& p, std::size_t size) {
    static const unsigned char kLookalikes[][9] = {
        {6, 0xA5, 0x00, 0x03, 0x00, 0xC1, 0x07},
        {6, 0xA5, 0x00, 0xE0, 0x81, 0x00, 0xFF},
        {4, 0xA5, 0x01, 0xA5, 0x00},
        {3, 0xA5, 0xA5, 0xA5},
        {8, 0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00},
        {8, 0xA5, 0x00, 0x05, 0x40, 0xFF, 0x80, 0x00, 0x00},
    };
    unsigned char l[9];
    const unsigned which = below(8);
    if (which < 6) {
      std::memcpy(l, kLookalikes[which], sizeof l);
    } else if (which == 6) {
      const unsigned char header[] = {5, 0xA5, 0x00, static_cast<unsigned char>(2 + below(40)), 0x00, 0xC1};
      std::memcpy(l, header, sizeof header);
    } else {
      const unsigned char header[] = {3, 0xA5, byte(), byte()};
      std::memcpy(l, header, sizeof header);
    }
    p.insert(p.end(), l + 1, l + 1 + std::min<std::size_t>(l[0], size - p.size()));
  }

  Bytes makePacket(std::size_t cap) {
    if (below(20) == 0) {
      // An acknowledgement of a wrapped packet.
      return {0xA5, 0x00, 0x06, static_cast<unsigned char>(below(2) == 0 ? 0x00 : 0x80), 0x01, byte(), byte(), byte(),
              byte()};
    }
    const std::size_t len = payloads_ == Payloads::kMixed ? length(cap) : 2 + below(700 - 3 - 1);
    Bytes p = {0xA5, static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len), flags(), id()};
    const std::size_t size = len + 3;
    p.reserve(size);
    const unsigned fill = payloads_ == Payloads::kRandom ? 0 : payloads_ == Payloads::kStartBytes ? 1 : below(4);
    while (p.size() < size) {
      if (fill == 0) {
        p.push_back(byte());
      } else if (fill == 1) {
        p.resize(size, 0xA5);
      } else if (fill == 2 || below(3) == 0) {
        lookalike(p, size);
      } else {
        p.push_back(below(4) == 0 ? 0xA5 : byte());
      }
    }
    return p;
  }

  std::size_t readSize(Cuts cuts) {
    switch (cuts) {
      case Cuts::kAnySize: return below(2) == 0 ? 1 + below(8192) : 1 + below(1u << (1 + below(13)));
      case Cuts::kMultiplesOf64: return 64 * (1 + below(128));
      case Cuts::kMultiplesOf512: return 512 * (1 + below(16));
      case Cuts::kUpTo700: return 1 + below(700);
      default: return 1 + below(8);
    }
  }

  void cut(const std::vector<std::size_t>& quiet, Stream& s) {
    unsigned now = 0, openSince = 0;
    std::size_t nextQuiet = 0;
    const auto read = [&s](std::size_t end, unsigned at) {
      s.ends.push_back(end);
      s.atMs.push_back(at);
    };
    for (std::size_t at = 0; at < s.all.size();) {
      at += std::min(readSize(s.cuts), s.all.size() - at);
      read(at, now);
      while (nextQuiet < quiet.size() && quiet[nextQuiet] < at) ++nextQuiet;
      if (nextQuiet < quiet.size() && quiet[nextQuiet] == at && below(4) == 0) {
        // Nothing is incomplete: the line may fall silent for a while, the
        // adapter reading nothing.
        const unsigned ticks = below(3);
        for (unsigned t = 0; t < ticks; ++t) {
          now += below(3000);
          read(at, now);
        }
        now += below(5000);
        openSince = now;
      } else {
        // Within the bound from the last moment nothing was incomplete.
        const unsigned room = kLimitMs - 1 - (now - openSince);
        now += std::min(below(40), room);
        if (below(8) == 0) read(at, now);
      }
    }
  }

  static constexpr unsigned kLimitMs = hostlink::NpaProtocol::kPendingLimitMs;
  std::mt19937_64 rng_;
  Payloads payloads_;
  std::uint64_t bits_ = 0;
  unsigned left_ = 0;
};

inline std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : fallback;
}


}  // namespace npaline
