// The simulated scanner (see ScannerSim.h).
#include "tests/scanner/standins/usbsim/ScannerSim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/scanner/support/BandEncoder.h"

namespace scansim {
namespace {
// What the device still sends after the transfers it queued: a trail made
// as it is read (see Model::trailingBytes).
struct Trail {
  Bytes stream;  // the scan's payload stream, sent over again
  // Read position in `stream`. ContinueTrail wraps it back to 0 at the stream's end, so trailing
  // payload repeats the scan from its start.
  std::size_t at = 0;
  // Trailing payload still to send. ContinueTrail sends it first, then the records, then the end
  // record, one transfer per call.
  long long bytesLeft = 0;
  long long recordsLeft = 0;
  // Copied from Model::endRecord. When it is false the trail ends with no end record, and later
  // reads time out.
  bool endPending = false;
  // QueueStream sets 5 when the model jams and 1 otherwise.
  std::uint8_t endType = 1;
};

// All simulator state lives in one function-local static, so every caller in the process shares
// it. Reset replaces each part of it.
struct State {
  Model model;
  Record record;
  // Queued device replies in order. HandleRead serves the front one, and a short read leaves the
  // rest of it at the front.
  std::deque<Bytes> transfers;
  Trail trail;
  // Simulated time. HandleRead adds msPerTransfer for each answered read and the full timeout for
  // a timed-out read; nothing actually sleeps.
  long long clockMs = 0;
};

State& Sim() {
  static State state;
  return state;
}

// Little-endian: 0x1234 appends 0x34, then 0x12.
void Put16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, int v) {
  Put16(b, v & 0xFFFF);
  Put16(b, (v >> 16) & 0xFFFF);
}
// Returns 0 when fewer than four bytes remain at `at`. Start then treats a missing width or line
// count as nonpositive.
int Get32(const Bytes& b, std::size_t at) {
  return at + 4 <= b.size() ? static_cast<int>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                               (static_cast<unsigned>(b[at + 3]) << 24))
                            : 0;
}

// Byte 2 holds the opcode and byte 6 starts as 0x80. Lock and start overwrite byte 6 with the
// model's status; the 0x04 reply carries the feeder status in byte 7.
Bytes Reply(std::uint8_t op, std::uint8_t byte7 = 0) { return {0x1B, 0x53, op, 0x00, 0x00, 0x00, 0x80, byte7}; }

// Gives the header length and the amount added to the payload size in the length field. Any
// version other than 401 or 402 gets 9 and 1.
void StripOf(int version, int* size, int* minimum) {
  if (version == 401) {
    *size = 10;
    *minimum = 2;
  } else if (version == 402) {
    *size = 31;
    *minimum = 23;
  } else {
    *size = 9;
    *minimum = 1;
  }
}

// One data block (record type 0) around a payload.
Bytes DataBlock(const Model& m, const std::uint8_t* payload, int n) {
  int strip = 0, minimum = 0;
  StripOf(m.commandVersion, &strip, &minimum);
  Bytes b = {0x1B, 0x53, 0x02, 0x00};
  // The length field counts payload plus minimum. With the default 9/1, a 200-byte payload writes
  // 201.
  Put16(b, n + minimum);
  b.push_back(0);
  b.push_back(0);
  b.resize(strip, 0);  // block information, record type 0 at byte 8
  b.insert(b.end(), payload, payload + n);
  return b;
}

// Ten bytes, with the type at byte 8 where data blocks hold 0. Here 1 ends a scan, 5 ends a jam, 3
// ends a cancel and 2 follows a refused size.
Bytes StatusRecord(std::uint8_t type) { return {0x1B, 0x53, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, type, 0x00}; }

// Every source reports the same fixed values 0, 8500 and 11700. Each resolution is written twice,
// followed by 24, all little-endian through Put32.
Bytes Properties(const Model& m) {
  Bytes payload = {1, 0, 0, static_cast<std::uint8_t>(m.compressionTech), 0, 0,
                   static_cast<std::uint8_t>(m.sources.size())};
  for (const Source& s : m.sources) {
    payload.push_back(static_cast<std::uint8_t>(s.type));
    payload.push_back(static_cast<std::uint8_t>(s.barId));
    Put32(payload, 0);
    Put32(payload, 8500);
    Put32(payload, 11700);
    payload.push_back(static_cast<std::uint8_t>(s.resolutions.size()));
    for (int r : s.resolutions) {
      Put32(payload, r);
      Put32(payload, r);
      payload.push_back(24);
    }
  }
  // The length field is the payload size, and byte 6 is 0x80 as in the other replies.
  Bytes reply = {0x1B, 0x53, 0x03, 0x00};
  Put16(reply, static_cast<int>(payload.size()));
  reply.push_back(0x80);
  reply.push_back(0x00);
  reply.insert(reply.end(), payload.begin(), payload.end());
  return reply;
}

// Cuts the block bytes into transfers of transferSize, ignoring block boundaries. For example,
// 1000 bytes with transferSize 300 give 300, 300, 300 and 100.
void QueueTransfers(const Model& m, const Bytes& blocks) {
  for (std::size_t at = 0; at < blocks.size(); at += m.transferSize) {
    const std::size_t n = std::min<std::size_t>(m.transferSize, blocks.size() - at);
    Sim().transfers.emplace_back(blocks.begin() + at, blocks.begin() + at + n);
  }
}

// Whether the scan goes on past its image (see Model::trailingBytes).
bool HasTrail(const Model& m) { return m.trailingBytes > 0 || m.trailingRecords > 0 || !m.endRecord; }

// The prefix is placed ahead of the payload before blocking, so it opens the first block.
void QueueStream(const Model& m, const Bytes& image) {
  Bytes stream = m.streamPrefix;
  stream.insert(stream.end(), image.begin(), image.end());
  Bytes blocks;
  int count = 0;
  for (std::size_t at = 0; at < stream.size(); at += m.payloadPerBlock) {
    // With jamAfterBlocks 1 and payloadPerBlock 200, only the first 200 bytes go out, and the
    // closing record then gets type 5.
    if (m.jamAfterBlocks >= 0 && count == m.jamAfterBlocks) break;
    if (m.midScanRecordAfterBlocks >= 0 && count == m.midScanRecordAfterBlocks) {
      // The blocks so far are flushed into transfers first, so the mid-scan record gets a transfer
      // of its own and is never split inside one.
      QueueTransfers(m, blocks);
      blocks.clear();
      Sim().transfers.push_back(StatusRecord(static_cast<std::uint8_t>(m.midScanRecordType)));
    }
    const int n = static_cast<int>(std::min<std::size_t>(m.payloadPerBlock, stream.size() - at));
    const Bytes block = DataBlock(m, stream.data() + at, n);
    blocks.insert(blocks.end(), block.begin(), block.end());
    ++count;
  }
  QueueTransfers(m, blocks);
  const std::uint8_t endType = m.jamAfterBlocks >= 0 ? 5 : 1;
  // With a trail, no end record is queued now. ContinueTrail supplies the trail and then, if
  // endRecord is set, the end record once the queue runs dry.
  if (HasTrail(m)) {
    Trail& t = Sim().trail;
    t = Trail{};
    t.stream = stream;
    t.bytesLeft = m.trailingBytes;
    t.recordsLeft = m.trailingRecords;
    t.endPending = m.endRecord;
    t.endType = endType;
    return;
  }
  const Bytes end = StatusRecord(endType);
  if (m.endRecordWithData && !Sim().transfers.empty()) {
    // The record rides behind the last image bytes in one transfer that a
    // single read takes whole.
    Bytes& last = Sim().transfers.back();
    // Room is what the last transfer may keep so that its image bytes plus the record fit in
    // transferSize. With 512 and a 10-byte record, the last 502 bytes get their own transfer and
    // the record is appended to it. A shorter last transfer simply takes the record.
    const std::size_t room = static_cast<std::size_t>(std::max(1, m.transferSize - static_cast<int>(end.size())));
    Bytes tail = last;
    if (last.size() > room) {
      tail.assign(last.end() - static_cast<std::ptrdiff_t>(room), last.end());
      last.resize(last.size() - room);
      Sim().transfers.push_back(tail);
    }
    Sim().transfers.back().insert(Sim().transfers.back().end(), end.begin(), end.end());
  } else {
    Sim().transfers.push_back(end);
  }
}

Bytes EncodeBand(const std::uint8_t* pixels, int width, int band, int channels, const band_test::EncodeOptions& o) {
  return channels == 3 ? band_test::EncodeColour(pixels, width, band, o).chunk
                       : band_test::EncodeGray(pixels, width, band, o).chunk;
}

// The band at `top` as Model::tamper spoils it.
Bytes TamperedChunk(const Model& m, const std::function<std::uint8_t(int, int, int)>& page, int width, int top,
                    int band, int channels, const band_test::EncodeOptions& o) {
  // Narrow and wide encode the band 8 pixels off the width Start was given. The samples come from
  // `page` directly, because the image buffer holds only `width` columns.
  int coded = width;
  if (m.tamper == Model::Tamper::kNarrow) coded = width - 8;
  if (m.tamper == Model::Tamper::kWide) coded = width + 8;
  Bytes pixels(static_cast<std::size_t>(coded) * band * channels);
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < coded; ++x)
      for (int c = 0; c < channels; ++c)
        pixels[(static_cast<std::size_t>(y) * coded + x) * channels + c] = page(x, top + y, c);
  Bytes chunk = EncodeBand(pixels.data(), coded, band, channels, o);
  if (m.tamper == Model::Tamper::kGarbage) {
    // Overwrites everything after the first 16 bytes from a fixed-seed linear congruential
    // sequence, so every run spoils the band identically.
    std::uint32_t noise = 12345;
    for (std::size_t i = 16; i < chunk.size(); ++i) {
      noise = noise * 1103515245u + 12345u;
      chunk[i] = static_cast<std::uint8_t>(noise >> 16);
    }
  } else if (m.tamper == Model::Tamper::kTruncated) {
    // Keeps half of the bytes after the first 16 and rebuilds a chunk around them with MakeChunk.
    const Bytes half(chunk.begin() + 16, chunk.begin() + 16 + (chunk.size() - 16) / 2);
    chunk = band_test::MakeChunk(band, coded, o.quality, half);
  }
  return chunk;
}

void Start(const Bytes& command) {
  State& s = Sim();
  const Model& m = s.model;
  // The start reply always goes first. Any startStatus other than 0x80 stops here, with no image
  // queued.
  Bytes started = Reply(0x01);
  started[6] = static_cast<std::uint8_t>(m.startStatus);
  s.transfers.push_back(started);
  if (m.startStatus != 0x80) return;
  // Command layout: byte 8 is channels (3 means colour), 9 is compression, 10 is level, and 12 and
  // 16 hold width and lines as 32-bit values. Missing bytes read as defaults.
  const int channels = command.size() > 8 && command[8] == 3 ? 3 : 1;
  const int compression = command.size() > 9 ? command[9] : 0;
  const int level = command.size() > 10 ? command[10] : 0;
  const int width = Get32(command, 12);
  // extraLines makes the device send more lines than were asked for, and the recorded image
  // includes them.
  const int lines = Get32(command, 16) + m.extraLines;
  // A nonpositive size, or more than 64 MiB of samples, queues the type-2 record instead of an
  // image.
  if (width <= 0 || lines <= 0 || static_cast<long long>(width) * lines * channels > (64LL << 20)) {
    s.transfers.push_back(StatusRecord(2));  // out of memory
    return;
  }
  auto page = m.page ? m.page : DefaultPage;
  Bytes image(static_cast<std::size_t>(width) * lines * channels);
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) image[(static_cast<std::size_t>(y) * width + x) * channels + c] = page(x, y, c);
  // The raw image is recorded before any encoding so tests can compare against it. `chunks` gains
  // an entry for each scan, even an uncompressed one.
  s.record.images.push_back(image);
  s.record.chunks.emplace_back();

  if (m.interleave) {
    // Each delivered line: the even pixels of the full line, then the odd.
    const int full = width + m.interleaveOffset;
    // Rounds full up to even so both halves are equal. For example, width 637 with offset 4 gives
    // 641, so 642 delivered, in halves of 321.
    const int delivered = full + (full % 2);
    // A type-9 record ahead of the stream carries the delivered width (or interleaveWidthSent),
    // the lines and the offset.
    Bytes record = {0x1B, 0x53, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 9, 0, 1};
    Put32(record, m.interleaveWidthSent != 0 ? m.interleaveWidthSent : delivered);
    Put32(record, lines);
    Put32(record, m.interleaveOffset);
    Put32(record, 0);
    Put32(record, 0);
    s.transfers.push_back(record);
    Bytes stream;
    for (int y = 0; y < lines; ++y) {
      Bytes halves(static_cast<std::size_t>(delivered) * channels, 0);
      const int half = delivered / 2;
      for (int j = 0; j < delivered; ++j) {
        const int x = j - m.interleaveOffset;
        // Pixel j goes to half j%2 at index j/2. With half 321, j=5 lands at 323.
        const std::size_t at = static_cast<std::size_t>((j % 2) * half + j / 2) * channels;
        // Positions before the offset or past the width get 0xEE.
        for (int c = 0; c < channels; ++c) halves[at + c] = (x >= 0 && x < width) ? page(x, y, c) : 0xEE;
      }
      stream.insert(stream.end(), halves.begin(), halves.end());
    }
    QueueStream(m, stream);
    return;
  }
  // Bands are made only for compression 1 with technique 2. Every other combination blocks the raw
  // image.
  if (compression == 1 && m.compressionTech == 2) {
    Bytes stream;
    band_test::EncodeOptions options;
    options.quality = level;
    options.stuffByte = static_cast<std::uint8_t>(m.stuffByte);
    for (int top = 0; top < lines; top += 32) {
      // The last band takes the remainder: 876 lines give 27 bands of 32 and one of 12.
      const int band = std::min(32, lines - top);
      const bool tampered = m.tamper != Model::Tamper::kNone && top / 32 == m.tamperedBand;
      const Bytes chunk = tampered ? TamperedChunk(m, page, width, top, band, channels, options)
                                   : EncodeBand(image.data() + static_cast<std::size_t>(top) * width * channels,
                                                width, band, channels, options);
      s.record.chunks.back().push_back(chunk);
      stream.insert(stream.end(), chunk.begin(), chunk.end());
    }
    QueueStream(m, stream);
    return;
  }
  QueueStream(m, image);
}

Bytes Unwrap(const std::uint8_t* bytes, int size) {
  // A write of at least 20 bytes starting 0xA5 carries the command after a 12-byte head plus the
  // pad count at byte 11, and before 8 final bytes. Anything else is taken whole, including a wrap
  // whose pad would leave a negative length.
  if (size >= 20 && bytes[0] == 0xA5) {
    const int pad = bytes[11];
    const int n = size - 20 - pad;
    if (n >= 0) return Bytes(bytes + 12 + pad, bytes + 12 + pad + n);
  }
  return Bytes(bytes, bytes + size);
}
}  // namespace

void Reset(const Model& model) {
  State& s = Sim();
  s.model = model;
  s.record = Record{};
  s.transfers.clear();
  s.trail = Trail{};
  s.clockMs = 0;
}

Model& CurrentModel() { return Sim().model; }
Record& Recorded() { return Sim().record; }
void QueueTransfer(const Bytes& bytes) { Sim().transfers.push_back(bytes); }
std::size_t PendingTransfers() { return Sim().transfers.size(); }
long long ClockMs() { return Sim().clockMs; }

// True while any queued transfer or any part of the trail remains. The cancel case uses this to
// decide whether a scan is running.
bool StillSending() {
  const State& s = Sim();
  return !s.transfers.empty() || s.trail.bytesLeft > 0 || s.trail.recordsLeft > 0 || s.trail.endPending;
}

// A deterministic page: a diagonal ramp with a sine pattern that shifts per channel. Squares of 16
// pixels where x/16 + y/16 is a multiple of 5 are set to 230, and every value is clamped to
// 0..255.
std::uint8_t DefaultPage(int x, int y, int c) {
  double v = 40 + (x * 3 + y * 2) % 160 + 20 * std::sin((x + 7 * c) / 9.0) * std::cos(y / 13.0);
  if ((x / 16 + y / 16) % 5 == 0) v = 230;
  return static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, v)));
}

void HandleWrite(const std::uint8_t* bytes, int size) {
  State& s = Sim();
  // Every write is recorded, both raw and unwrapped. Only unwrapped commands of at least 8 bytes
  // starting 0x1B 0x53 get a reply.
  s.record.writes.emplace_back(bytes, bytes + size);
  const Bytes command = Unwrap(bytes, size);
  s.record.commands.push_back(command);
  if (command.size() < 8 || command[0] != 0x1B || command[1] != 0x53) return;
  switch (command[2]) {
    case 0x0F:  // cancel: no reply; a scan in progress ends with a cancel record
      // Drops all queued transfers and the trail, then leaves a single type-3 record. If nothing
      // is being sent, or ignoreCancel is set, the queue stays as it was.
      if (StillSending() && !s.model.ignoreCancel) {
        s.transfers.clear();
        s.trail = Trail{};
        s.transfers.push_back(StatusRecord(3));
      }
      break;
    case 0x04:
      s.transfers.push_back(Reply(0x04, static_cast<std::uint8_t>(s.model.adfStatus)));
      break;
    case 0x03:
      // A data block is queued ahead of the properties, so the reader must skip it to reach them.
      if (s.model.leftOverBlockBeforeProperties) {
        const std::uint8_t left[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        s.transfers.push_back(DataBlock(s.model, left, 10));
      }
      s.transfers.push_back(Properties(s.model));
      break;
    case 0x05: {
      // This many 0x06 replies are queued before the lock's own reply. A test uses 30000 so the
      // reader gives up first.
      for (int i = 0; i < s.model.otherRepliesBeforeLock; ++i) s.transfers.push_back(Reply(0x06));
      Bytes locked = Reply(0x05);
      locked[6] = static_cast<std::uint8_t>(s.model.lockStatus);
      s.transfers.push_back(locked);
      break;
    }
    case 0x01:
      Start(command);
      break;
    case 0x06:
      s.transfers.push_back(Reply(0x06));
      break;
    default:
      break;
  }
}

// Queues the next transfer of the trail; false when the trail has ended.
bool ContinueTrail() {
  State& s = Sim();
  Trail& t = s.trail;
  const Model& m = s.model;
  if (t.bytesLeft > 0) {
    // The payload replays the stream from `at`, wrapping at its end. An empty stream leaves zeros.
    const int n = static_cast<int>(std::min<long long>(m.payloadPerBlock, t.bytesLeft));
    Bytes payload(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n && !t.stream.empty(); ++i) {
      payload[i] = t.stream[t.at];
      t.at = (t.at + 1) % t.stream.size();
    }
    s.transfers.push_back(DataBlock(m, payload.data(), n));
    t.bytesLeft -= n;
    return true;
  }
  if (t.recordsLeft > 0) {
    static const std::uint8_t kNoPayload[1] = {0};
    // trailingEmptyBlocks makes each trailing record a data block with no payload instead of a
    // status record.
    s.transfers.push_back(m.trailingEmptyBlocks ? DataBlock(m, kNoPayload, 0)
                                                : StatusRecord(static_cast<std::uint8_t>(m.trailingRecordType)));
    --t.recordsLeft;
    return true;
  }
  if (t.endPending) {
    s.transfers.push_back(StatusRecord(t.endType));
    t.endPending = false;
    return true;
  }
  return false;
}

int HandleRead(std::uint8_t* bytes, int size, int timeoutMs) {
  State& s = Sim();
  const int n = ++s.record.reads;
  // Read counts start at 1 after Reset. The chosen read returns 0 bytes and leaves the queue
  // untouched.
  if (n == s.model.zeroByteReadAt) {
    s.clockMs += s.model.msPerTransfer;
    return 0;
  }
  // From read number failReadsFrom on, every read times out, even with transfers queued.
  const bool failing = s.model.failReadsFrom >= 0 && n >= s.model.failReadsFrom;
  // With the queue empty, the trail is asked for one more transfer. When it has none, the read
  // times out and the clock advances by the full timeout.
  if (failing || (s.transfers.empty() && !ContinueTrail())) {
    s.clockMs += timeoutMs;
    return -110;  // timed out
  }
  s.clockMs += s.model.msPerTransfer;
  Bytes& front = s.transfers.front();
  // A buffer smaller than the front transfer takes its first `size` bytes, so one transfer can
  // span several reads.
  const int take = static_cast<int>(std::min<std::size_t>(size, front.size()));
  std::memcpy(bytes, front.data(), take);
  s.record.bytesSent += take;
  if (take == static_cast<int>(front.size())) {
    s.transfers.pop_front();
  } else {
    front.erase(front.begin(), front.begin() + take);
  }
  return take;
}

}  // namespace scansim
