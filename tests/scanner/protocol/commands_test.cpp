// Command bytes against golden values written out by hand from the header
// table and the three parameter layouts; NPA wrapping sizes and padding;
// block-header stripping across reads.
#include <gtest/gtest.h>

#include <vector>

#include "scanner/config/FlatFileReader.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/protocol/Commands.h"

using Bytes = std::vector<unsigned char>;

namespace {
// 300 dpi colour, no preview, no compression, flatbed; the area of 216 x 297
// mm at (10, 20) gives 2551 pixels (0x09F7) by 3507 lines (0x0DB3) at
// offsets 118 (0x76) and 236 (0xEC).
void Configure(FlatFileReader& c, int source = 1) {
  // The area runs from (10, 20) to (226, 317) mm, so 216 x 297 mm; the golden values keep the
  // whole part of millimetres / 25.4 x 300, so 297 mm gives 3507.87, kept as 3507, and the 20 mm
  // top gives 236.2, kept as 236.
  c.SetIntOption("CURRENTDPI", 300);
  c.SetIntOption("COLORDEPTH", 3);
  c.SetIntOption("SCAN_SOURCE", source);
  c.SetDoubleOption("CURRENTTLX", 10.0);
  c.SetDoubleOption("CURRENTTLY", 20.0);
  c.SetDoubleOption("CURRENTBRX", 226.0);
  c.SetDoubleOption("CURRENTBRY", 317.0);
}

// A fresh instance per version, the option store only when one is given, then the NPA flag and the
// id before getCommand fills out. EXPECT_EQ is used because gtest's ASSERT macros need a void
// function, so a nonzero result is recorded and the bytes still come back for comparison.
Bytes Build(int version, int id, FlatFileReader* config, int npa = 0) {
  auto cmd = ICommand::createCmdInstance(version);
  if (config) cmd->setConfigReader(config);
  cmd->setNpa(npa);
  cmd->setCommandId(id);
  Bytes out;
  EXPECT_EQ(cmd->getCommand(out), 0);
  return out;
}

// Commands without parameters are the 8-byte header alone in every version; byte 2 is the command
// code and byte 6 is 0x80 for all but cancel. The ids 7 and -1 are outside the known set and come
// out as the cancel bytes.
TEST(Commands, HeaderOnlyCommands) {
  const struct {
    int id;
    Bytes bytes;
  } cases[] = {
      {CMD_CANCEL, {0x1B, 0x53, 0x0F, 0, 0, 0, 0, 0}},     {CMD_ADF_STATUS, {0x1B, 0x53, 0x04, 0, 0, 0, 0x80, 0}},
      {CMD_PROPERTIES, {0x1B, 0x53, 0x03, 0, 0, 0, 0x80, 0}}, {CMD_UNLOCK, {0x1B, 0x53, 0x06, 0, 0, 0, 0x80, 0}},
      {7, {0x1B, 0x53, 0x0F, 0, 0, 0, 0, 0}},              {-1, {0x1B, 0x53, 0x0F, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (int version : {326, 401, 402}) EXPECT_EQ(Build(version, c.id, nullptr), c.bytes) << c.id << " " << version;
  }
}

// In the 326 layout bytes 4-5 hold 0x18 = 24: four single bytes, four 4-byte little-endian fields
// and two 2-byte resolutions, 32 bytes with the header. The level of 80 appears as 0x50 and each
// 300 dpi as 2C 01.
TEST(Commands, LockIn326Layout) {
  FlatFileReader config;
  Configure(config);
  config.SetIntOption("COMPRESSION", 1);
  config.SetIntOption("COMPRESSIONLEVEL", 80);
  config.SetIntOption("PREVIEW", 1);
  const Bytes expected = {0x1B, 0x53, 0x05, 0x00, 0x18, 0x00, 0x80, 0x00,  // header
                          0x03, 0x01, 0x50, 0x04,                          // colour, compression, level, filter
                          0xF7, 0x09, 0x00, 0x00,                          // pixels 2551
                          0xB3, 0x0D, 0x00, 0x00,                          // lines 3507
                          0x76, 0x00, 0x00, 0x00,                          // x offset 118
                          0xEC, 0x00, 0x00, 0x00,                          // y offset 236
                          0x2C, 0x01, 0x2C, 0x01};                         // 300, 300
  EXPECT_EQ(Build(326, CMD_LOCK, &config), expected);
  // Start differs from lock only in the command code at byte 2, so the lock bytes with 0x05
  // changed to 0x01 are its golden value.
  Bytes start = expected;
  start[2] = 0x01;
  EXPECT_EQ(Build(500, CMD_START, &config), start) << "an unknown version takes the 326 layout";
}

TEST(Commands, LockIn402LayoutColourFlatbed) {
  FlatFileReader config;
  Configure(config);
  // The 402 layout is 43 bytes: the 8-byte header plus the 0x23 = 35 announced in bytes 4-5.
  // Without COMPRESSION set, bytes 9 and 10 are 0; bytes 12 to 27 are not compared, and the
  // resolutions sit at 28 to 31 ahead of the source byte and nine trailing bytes.
  const Bytes got = Build(402, CMD_LOCK, &config);
  // ASSERT ends the test before the fixed offsets below could index past a shorter result.
  ASSERT_EQ(got.size(), 43u);
  const Bytes begin = {0x1B, 0x53, 0x05, 0x00, 0x23, 0x00, 0x80, 0x00, 0x03, 0x00, 0x00, 0x03};
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 12), begin);
  EXPECT_EQ(Bytes(got.begin() + 28, got.begin() + 32), (Bytes{0x2C, 0x01, 0x2C, 0x01}));
  EXPECT_EQ(got[32], 0x01);
  EXPECT_EQ(got[33], 0x00);
  EXPECT_EQ(Bytes(got.begin() + 34, got.end()), (Bytes{1, 1, 1, 0x00, 0x80, 0x00, 0x80, 1, 2}));
}

// The 401 layout is 34 bytes, 8 plus the 0x1A = 26 at byte 4. With SCAN_SOURCE 2 the source byte
// at 32 reads 0x04, where the 402 flatbed case read 0x01 for source 1.
TEST(Commands, Feeder401Layout) {
  FlatFileReader config;
  Configure(config, 2);
  config.SetIntOption("COLORDEPTH", 1);
  const Bytes got = Build(401, CMD_START, &config);
  ASSERT_EQ(got.size(), 34u);
  EXPECT_EQ(got[2], 0x01);
  EXPECT_EQ(got[4], 0x1A);
  EXPECT_EQ(got[8], 0x02) << "gray colour code";
  EXPECT_EQ(got[32], 0x04);
  EXPECT_EQ(got[33], 0x00);
}

TEST(Commands, NpaWrapping) {
  // The 8-byte ADF status command: 28 bytes, no pad.
  const Bytes adf = Build(326, CMD_ADF_STATUS, nullptr, 1);
  // The wrapper adds 20 bytes, a 12-byte prefix and 8 at the end. Byte 2 holds the wrapped size
  // less 3 (0x19 = 25 for 28, 53 for 56), and the total is raised to a multiple of four, as 28, 56
  // and 64 show.
  const Bytes expected = {0xA5, 0x00, 0x19, 0x10, 0x01, 0x83, 0xAA, 0xBB, 0xCC, 0xDD, 0x02, 0x00,
                          0x1B, 0x53, 0x04, 0x00, 0x00, 0x00, 0x80, 0x00,
                          0xAA, 0xBB, 0xCC, 0xDD, 0xAA, 0xBB, 0xCC, 0xDD};
  EXPECT_EQ(adf, expected);
  // A 34-byte command: 54 raised to 56, two pad bytes before the command.
  FlatFileReader config;
  Configure(config);
  const Bytes plain = Build(401, CMD_LOCK, &config);
  const Bytes wrapped = Build(401, CMD_LOCK, &config, 1);
  ASSERT_EQ(wrapped.size(), 56u);
  // The pad count sits in byte 11 (0 for the unpadded status command, 2 here) and the pad bytes at
  // 12 and 13 are zero, which moves the command from offset 12 to 14.
  EXPECT_EQ(wrapped[1], 0x00);
  EXPECT_EQ(wrapped[2], 53);
  EXPECT_EQ(wrapped[11], 2);
  EXPECT_EQ(wrapped[12], 0);
  EXPECT_EQ(wrapped[13], 0);
  // The command is carried unchanged, 34 bytes from 14 to 48, followed by the same 8 trailing
  // bytes as the unpadded case.
  EXPECT_EQ(Bytes(wrapped.begin() + 14, wrapped.begin() + 48), plain);
  EXPECT_EQ(Bytes(wrapped.begin() + 48, wrapped.end()), (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xAA, 0xBB, 0xCC, 0xDD}));
  // 43 + 20 = 63 -> 64, pad 1.
  EXPECT_EQ(Build(402, CMD_LOCK, &config, 1).size(), 64u);
}

// Without an option store setConfigReader reports 2 and the getters fall back to fixed values. The
// strip size is the header removeESC drops from each block; the strip minimum is the part of the
// block length that is not payload, so a 402 block of length 27 carries 4 payload bytes.
TEST(Commands, GettersWithoutAStore) {
  auto cmd = ICommand::createCmdInstance(326);
  EXPECT_EQ(cmd->setConfigReader(nullptr), 2);
  EXPECT_EQ(cmd->getPixelPerLine(), 0);
  EXPECT_EQ(cmd->getColorDepth(), 2);
  EXPECT_EQ(cmd->getFilter(), 3);
  EXPECT_EQ(cmd->getSource(), 1);
  EXPECT_EQ(cmd->getVersion(), 326);
  EXPECT_EQ(ICommand::createCmdInstance(401)->getStripSize(), 10);
  EXPECT_EQ(ICommand::createCmdInstance(402)->getStripSize(), 31);
  EXPECT_EQ(ICommand::createCmdInstance(402)->getStripMin(), 23);
  // Only on or off is kept: 5 reads back as 1 and -1 as 0.
  cmd->setNpa(5);
  EXPECT_EQ(cmd->getNpa(), 1);
  cmd->setNpa(-1);
  EXPECT_EQ(cmd->getNpa(), 0);
}

// Runs removeESC as the transport does: append a read, then strip and move
// the payload until nothing more can be done.
Bytes Strip(ICommand& cmd, DataBuffer& transport, const Bytes& read) {
  transport.SetRawData(read.data(), static_cast<int>(read.size()));
  Bytes payload;
  int more = 1;
  // One read may hold several blocks, so removeESC is called until it returns 0 and the processed
  // bytes are collected after every pass, not just the last.
  while (more) {
    more = cmd.removeESC(&transport);
    Bytes moved(transport.GetProcessedDataSize());
    transport.GetProcessedData(moved.data(), static_cast<int>(moved.size()));
    payload.insert(payload.end(), moved.begin(), moved.end());
  }
  return payload;
}

TEST(RemoveEsc, A326BlockYieldsExactlyItsPayload) {
  auto cmd = ICommand::createCmdInstance(326);
  DataBuffer transport;
  // The 326 header is 9 bytes and the length 0x0B = 11 counts one byte beyond the payload, so
  // exactly the 10 bytes C0 to C9 come out.
  Bytes block = {0x1B, 0x53, 0x02, 0x00, 0x0B, 0x00, 0x11, 0x22, 0x00};
  for (int i = 0; i < 10; ++i) block.push_back(static_cast<unsigned char>(0xC0 + i));
  const Bytes payload = Strip(*cmd, transport, block);
  ASSERT_EQ(payload.size(), 10u);
  EXPECT_EQ(payload[0], 0xC0);
  EXPECT_EQ(payload[9], 0xC9);
}

TEST(RemoveEsc, PayloadSpanningTwoReadsAndTwoBlocksInOneRead) {
  for (int version : {326, 401, 402}) {
    auto cmd = ICommand::createCmdInstance(version);
    const int strip = cmd->getStripSize();
    const int minimum = cmd->getStripMin();
    auto block = [&](int payload, unsigned char fill) {
      // Bytes 4-5 carry payload + minimum little-endian, and zeros fill the header up to the
      // layout's strip size.
      const int length = payload + minimum;
      Bytes b = {0x1B, 0x53, 0x02, 0x00, static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8), 0, 0};
      b.resize(strip, 0);  // block information bytes, record type 0
      b.insert(b.end(), payload, fill);
      return b;
    };
    DataBuffer transport;
    Bytes first = block(100, 0x11);
    Bytes tail(first.begin() + 60, first.end());
    // The first read stops 60 bytes in, inside the payload. For 402, with a strip of 31, 29
    // payload bytes come out and 71 stay owed; the tail is then exactly those 71 bytes, all
    // payload.
    first.resize(60);
    EXPECT_EQ(Strip(*cmd, transport, first), Bytes(60 - strip, 0x11)) << version;
    EXPECT_EQ(cmd->getRemainingPayload(), 100 - (60 - strip));
    // The rest of the first block and two whole blocks in one read.
    Bytes second = tail;
    const Bytes b2 = block(7, 0x22), b3 = block(300, 0x33);
    second.insert(second.end(), b2.begin(), b2.end());
    second.insert(second.end(), b3.begin(), b3.end());
    Bytes want(tail.size(), 0x11);
    want.insert(want.end(), 7, 0x22);
    want.insert(want.end(), 300, 0x33);
    // The tail completes the first block, after which both further headers in the same read must
    // be found and stripped, keeping 7 and then 300 payload bytes in order.
    EXPECT_EQ(Strip(*cmd, transport, second), want) << version;
    EXPECT_EQ(transport.GetAllDataSize(), 0);
  }
}

TEST(RemoveEsc, AHeaderSplitAcrossReadsWaitsForItsRest) {
  auto cmd = ICommand::createCmdInstance(402);
  DataBuffer transport;
  // The length 27 is the 402 minimum of 23 plus 4 payload bytes; 5 bytes cannot hold the 31-byte
  // header, so the first read gives nothing.
  Bytes block = {0x1B, 0x53, 0x02, 0x00, 23 + 4, 0x00, 0, 0};
  block.resize(31, 0);
  block.insert(block.end(), {1, 2, 3, 4});
  EXPECT_TRUE(Strip(*cmd, transport, Bytes(block.begin(), block.begin() + 5)).empty());
  EXPECT_EQ(transport.GetAllDataSize(), 5) << "the header's first bytes wait";
  EXPECT_EQ(Strip(*cmd, transport, Bytes(block.begin() + 5, block.end())), (Bytes{1, 2, 3, 4}));
}

TEST(RemoveEsc, DataWithoutAHeaderIsPayloadAndShortLengthsAreNotNegative) {
  auto cmd = ICommand::createCmdInstance(326);
  DataBuffer transport;
  EXPECT_EQ(Strip(*cmd, transport, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), (Bytes{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // A block length below the strip minimum holds no payload.
  Bytes zero = {0x1B, 0x53, 0x02, 0x00, 0x00, 0x00, 0, 0, 0};
  // A length of 0 less the 326 minimum of 1 would be -1; the owed count stays at 0 and the 9
  // header bytes are dropped with nothing out.
  EXPECT_TRUE(Strip(*cmd, transport, zero).empty());
  EXPECT_EQ(cmd->getRemainingPayload(), 0);
}
// The 12 payload bytes repeat 1B 53 02, so matching those bytes anywhere would misread the
// payload; what counts is whether a header is due at that point of the stream.
TEST(RemoveEsc, RecordsStandOnlyWhereAHeaderIsExpected) {
  for (int version : {326, 401, 402}) {
    auto cmd = ICommand::createCmdInstance(version);
    const int strip = cmd->getStripSize();
    const int minimum = cmd->getStripMin();
    // A block of 12 payload bytes that read 1B 53 02 ... with byte 8 = 2,
    // cut after its header and 3 payload bytes.
    Bytes block = {0x1B, 0x53, 0x02, 0x00, static_cast<unsigned char>(12 + minimum), 0x00, 0, 0};
    block.resize(strip, 0);
    for (int i = 0; i < 4; ++i) block.insert(block.end(), {0x1B, 0x53, 0x02});
    DataBuffer transport;
    // Only strip + 3 bytes arrive, and the three payload bytes that look like a header start are
    // passed on as data.
    EXPECT_EQ(Strip(*cmd, transport, Bytes(block.begin(), block.begin() + strip + 3)),
              (Bytes{0x1B, 0x53, 0x02})) << version;
    // The rest starts inside the payload: image data, not a record.
    const Bytes rest(block.begin() + strip + 3, block.end());
    transport.SetRawData(rest.data(), static_cast<int>(rest.size()));
    // With 9 payload bytes still owed, recordAhead reports 0 although the buffer begins 1B 53 02.
    EXPECT_EQ(cmd->recordAhead(&transport), 0) << version;
    // The empty read appends nothing; it only drains the 9 bytes placed by SetRawData above.
    EXPECT_EQ(Strip(*cmd, transport, {}), Bytes(rest)) << version;
    // Where the next header stands, a record (shorter than a 402 header)
    // is left untouched for the transport.
    const Bytes end = {0x1B, 0x53, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00};
    // After the 12 payload bytes a header is due, so this 10-byte record of length 2 is neither
    // stripped nor released: recordAhead reports 1 and all 10 bytes stay in the raw area.
    EXPECT_TRUE(Strip(*cmd, transport, end).empty()) << version;
    EXPECT_EQ(cmd->recordAhead(&transport), 1) << version;
    EXPECT_EQ(transport.GetRawDataSize(), 10) << version;
  }
}

TEST(RemoveEsc, ACancelEndsTheBlockInProgress) {
  auto cmd = ICommand::createCmdInstance(326);
  DataBuffer transport;
  // Length 101 less the 326 minimum of 1 gives 100 payload bytes; the two 7s received leave 98
  // owed.
  Strip(*cmd, transport, {0x1B, 0x53, 0x02, 0x00, 101, 0x00, 0, 0, 0, 7, 7});
  EXPECT_EQ(cmd->getRemainingPayload(), 98);
  cmd->setCommandId(CMD_UNLOCK);
  std::vector<unsigned char> bytes;
  ASSERT_EQ(cmd->getCommand(bytes), 0);
  EXPECT_EQ(cmd->getRemainingPayload(), 98) << "other commands leave the count";
  // Building the cancel command, without sending it, drops the owed count to 0, while unlock above
  // left it at 98.
  cmd->setCommandId(CMD_CANCEL);
  ASSERT_EQ(cmd->getCommand(bytes), 0);
  EXPECT_EQ(cmd->getRemainingPayload(), 0);
  EXPECT_EQ(bytes, (Bytes{0x1B, 0x53, 0x0F, 0, 0, 0, 0, 0}));
}
}  // namespace
