// The USB transport against the simulated scanner behind the stand-in
// libusb: device names, interface choice, claiming, reads and writes, the
// command exchange and the image read.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "scanner/config/FlatFileReader.h"
#include "scanner/config/SaneConfReader.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/ImageData.h"
#include "scanner/protocol/Commands.h"
#include "scanner/protocol/Replies.h"
#include "scanner/usb/IOComm.h"
#include "tests/scanner/standins/usbsim/ScannerSim.h"

using scansim::Bytes;

namespace {
// The name the simulated device answers to: in DeviceNames, another bus or address number gives
// kNoSuchDevice and a prefix other than libusb: gives kNotUsbName.
const char kName[] = "libusb:003:007";

// Resets the simulator to the given model before building the transport, so each fixture starts
// with fresh recordings; version picks the command layout through createCmdInstance, 326 unless a
// test asks otherwise. The device is only named here: each test calls openDevice itself, and can
// first change the name or leave the device closed.
struct Opened {
  explicit Opened(const scansim::Model& model, int version = 326) {
    scansim::Reset(model);
    io = std::make_unique<IOComm>();
    command = ICommand::createCmdInstance(version);
    io->setCommand(command.get());
    io->setDevice(kName);
  }
  // The transport is handed a raw pointer to command, so both live exactly as long as this struct.
  std::unique_ptr<IOComm> io;
  std::unique_ptr<ICommand> command;
};

// A second openDevice on an open transport returns 0 without another open, and closeDevice both
// releases the interface and closes the handle.
TEST(Transport, RunsAgainstTheStandInLibrary) {
  Opened o{scansim::Model{}};
  ASSERT_EQ(o.io->openDevice(), 0);
  EXPECT_EQ(scansim::Recorded().opens, 1) << "the system libusb was loaded instead of the stand-in";
  EXPECT_EQ(o.io->getVid(), 0x1A2B);
  EXPECT_EQ(o.io->getPid(), 0x3C);
  EXPECT_EQ(scansim::Recorded().configuration, 1);
  EXPECT_EQ(o.io->openDevice(), 0);
  EXPECT_EQ(scansim::Recorded().opens, 1) << "a second open touches nothing";
  EXPECT_EQ(o.io->closeDevice(), 0);
  EXPECT_EQ(scansim::Recorded().releases, 1);
  EXPECT_EQ(scansim::Recorded().closes, 1);
  EXPECT_FALSE(o.io->IsOpen());
}

// Each entry is a name and what openDevice must return for it; a bus or address that merely starts
// with the right digits, as in the long zero-padded case, must not match.
TEST(Transport, DeviceNames) {
  const struct {
    const char* name;
    int result;
  } cases[] = {{"usb:003:007", IOComm::kNotUsbName},
               {"libusb:003:008", IOComm::kNoSuchDevice},
               {"libusb:004:007", IOComm::kNoSuchDevice},
               {"libusb:003", IOComm::kNoSuchDevice},
               {"libusb:003:0070000000000000000000000", IOComm::kNoSuchDevice},
               {kName, 0}};
  // A fresh simulator and transport for each name, so one case's open cannot satisfy the next.
  for (const auto& c : cases) {
    Opened o{scansim::Model{}};
    o.io->setDevice(c.name);
    EXPECT_EQ(o.io->openDevice(), c.result) << c.name;
  }
  // A transport that never took a name: setDevice(nullptr) is refused and leaves it without one,
  // so openDevice then reports kNotUsbName.
  IOComm io;
  EXPECT_EQ(io.setDevice(nullptr), IOComm::kNullArgument);
  EXPECT_EQ(io.openDevice(), IOComm::kNotUsbName);
}

// Each interface is a class byte with its endpoint addresses; addresses with bit 7 set are IN
// endpoints. The last case shows the rule for several per direction: 0x81 and then 0x83 are IN, so
// 0x83 is taken and 0x02 is the OUT endpoint.
TEST(Transport, InterfaceChoice) {
  const struct {
    int deviceClass;
    std::vector<scansim::Interface> interfaces;
    int chosen, in, out;
  } cases[] = {
      // Class 0: printer interface 0 is passed over for the vendor one.
      {0, {{0x07, {0x83, 0x04}}, {0xFF, {0x81, 0x02}}}, 1, 0x81, 0x02},
      {0, {{0x10, {0x85, 0x06}}, {0xFF, {0x81, 0x02}}}, 0, 0x85, 0x06},
      // Vendor-specific device: the first interface.
      {0xFF, {{0x07, {0x83, 0x04}}, {0xFF, {0x81, 0x02}}}, 0, 0x83, 0x04},
      // Nothing qualifies: the last interface tested.
      {0, {{0x07, {0x83, 0x04}}, {0x08, {0x87, 0x08}}}, 1, 0x87, 0x08},
      // The last endpoint of each direction wins.
      {0, {{0xFF, {0x81, 0x02, 0x83}}}, 0, 0x83, 0x02},
  };
  for (const auto& c : cases) {
    scansim::Model model;
    model.deviceClass = c.deviceClass;
    model.interfaces = c.interfaces;
    Opened o{model};
    ASSERT_EQ(o.io->openDevice(), 0);
    // The transport's own record of the claim must agree with the interface the simulator saw
    // claimed.
    EXPECT_EQ(o.io->ClaimedInterface(), c.chosen);
    EXPECT_EQ(scansim::Recorded().claimedInterface, c.chosen);
    EXPECT_EQ(o.io->BulkIn(), c.in);
    EXPECT_EQ(o.io->BulkOut(), c.out);
  }
}

// One busy claim costs one detach and one retry, so claims is 2. With two busy answers the retry
// fails as well: openDevice gives up with kClaimFailed instead of detaching again, and the device
// is not left open.
TEST(Transport, ClaimingABusyInterfaceDetachesTheKernelDriver) {
  scansim::Model model;
  model.claimBusyTimes = 1;
  Opened o{model};
  EXPECT_EQ(o.io->openDevice(), 0);
  EXPECT_EQ(scansim::Recorded().detaches, 1);
  EXPECT_EQ(scansim::Recorded().claims, 2);

  // model is changed and passed again; each Opened resets the simulator to the model as it stands
  // at that point.
  model.claimBusyTimes = 2;
  Opened busy{model};
  EXPECT_EQ(busy.io->openDevice(), IOComm::kClaimFailed);
  EXPECT_FALSE(busy.io->IsOpen());

  model.claimBusyTimes = 1;
  // A failed detach is returned to the caller as the library's own code, not folded into
  // kClaimFailed.
  model.detachResult = -61;
  Opened noDetach{model};
  EXPECT_EQ(noDetach.io->openDevice(), -61);

  scansim::Model eperm;
  eperm.setConfigurationEperm = true;
  Opened denied{eperm};
  EXPECT_EQ(denied.io->openDevice(), IOComm::kConfigurationNotPermitted);
  EXPECT_FALSE(denied.io->IsOpen());

  scansim::Model openFails;
  openFails.openFails = true;
  Opened cannot{openFails};
  EXPECT_EQ(cannot.io->openDevice(), IOComm::kOpenFailed);
}

// CurrentModel changes the running simulator without a reset, so the same open transport sees each
// new result. A failed release keeps the device open, a later close can still fail on the close
// itself, and once both succeed close returns 0.
TEST(Transport, ReleaseFailureKeepsTheDeviceOpen) {
  scansim::Model model;
  model.releaseResult = -5;
  Opened o{model};
  ASSERT_EQ(o.io->openDevice(), 0);
  EXPECT_EQ(o.io->closeDevice(), IOComm::kReleaseFailed);
  EXPECT_TRUE(o.io->IsOpen());
  scansim::CurrentModel().releaseResult = 0;
  scansim::CurrentModel().closeResult = -5;
  EXPECT_EQ(o.io->closeDevice(), IOComm::kCloseFailed);
  scansim::CurrentModel().closeResult = 0;
  EXPECT_EQ(o.io->closeDevice(), 0);
}

// zeroByteReadAt = 1 makes the first read come back empty. Before openDevice both directions
// report kNotOpen without touching the simulator.
TEST(Transport, ReadsAndWrites) {
  scansim::Model model;
  model.zeroByteReadAt = 1;
  Opened o{model};
  unsigned char buffer[16];
  int length = 16;
  EXPECT_EQ(o.io->Read(buffer, &length), IOComm::kNotOpen);
  EXPECT_EQ(o.io->Write(buffer, 4), IOComm::kNotOpen);
  ASSERT_EQ(o.io->openDevice(), 0);
  scansim::QueueTransfer({1, 2, 3});
  length = 16;
  // A read of zero bytes counts as a failure and sets length to 0; the queued transfer is left for
  // the next read, which returns its 3 bytes.
  EXPECT_EQ(o.io->Read(buffer, &length), IOComm::kReadFailed) << "zero bytes is a failure";
  EXPECT_EQ(length, 0);
  length = 16;
  ASSERT_EQ(o.io->Read(buffer, &length), 0);
  EXPECT_EQ(length, 3);
  length = 16;
  // Nothing is queued now, so the read waits out its time-out.
  EXPECT_EQ(o.io->Read(buffer, &length), IOComm::kReadFailed) << "time-out";

  // An interface with only an IN endpoint can be read but not written, and one with only an OUT
  // endpoint the reverse; each reports kNoEndpoint.
  scansim::Model noOut;
  noOut.interfaces = {{0xFF, {0x81}}};
  Opened o2{noOut};
  ASSERT_EQ(o2.io->openDevice(), 0);
  EXPECT_EQ(o2.io->Write(buffer, 4), IOComm::kNoEndpoint);
  scansim::Model noIn;
  noIn.interfaces = {{0xFF, {0x02}}};
  Opened o3{noIn};
  ASSERT_EQ(o3.io->openDevice(), 0);
  length = 16;
  EXPECT_EQ(o3.io->Read(buffer, &length), IOComm::kNoEndpoint);
}

// The same exchange with npa off and on. writeCommand returns the command code when a reply was
// read and parsed, and 0 for cancel, which reads no reply. The recorded commands do not depend on
// npa, while the first raw write is 8 bytes without it and 28 with it, starting with a different
// byte.
TEST(CommandExchange, RepliesAndWhatIsWritten) {
  for (bool npa : {false, true}) {
    scansim::Model model;
    model.adfStatus = 2;
    Opened o{model};
    o.command->setNpa(npa ? 1 : 0);
    ASSERT_EQ(o.io->openDevice(), 0);
    CResponse reply;
    EXPECT_EQ(o.io->writeCommand(CMD_ADF_STATUS, &reply), CMD_ADF_STATUS);
    EXPECT_EQ(reply.getADFStatus(), 2);
    EXPECT_EQ(reply.getStatus(), 128);
    EXPECT_EQ(o.io->writeCommand(CMD_UNLOCK, &reply), CMD_UNLOCK);
    EXPECT_EQ(o.io->writeCommand(CMD_CANCEL, &reply), 0);
    const auto& rec = scansim::Recorded();
    ASSERT_EQ(rec.commands.size(), 3u);
    EXPECT_EQ(rec.commands[1], (Bytes{0x1B, 0x53, 0x06, 0, 0, 0, 0x80, 0}));
    EXPECT_EQ(rec.writes[0].size(), npa ? 28u : 8u);
    EXPECT_EQ(rec.writes[0][0], npa ? 0xA5 : 0x1B);
  }
}

// With a null reply pointer a cancel is only written: the simulator records no read at all.
TEST(CommandExchange, CancelWaitsForNoReply) {
  Opened o{scansim::Model{}};
  ASSERT_EQ(o.io->openDevice(), 0);
  EXPECT_EQ(o.io->writeCommand(CMD_CANCEL, nullptr), 0);
  EXPECT_EQ(scansim::Recorded().reads, 0);
}

// The device sends a stray image block ahead of the properties reply. It takes exactly two reads:
// the stray block is dropped, the next read is parsed, and the source values checked come from the
// model's sources.
TEST(CommandExchange, ALeftOverImageBlockBeforeThePropertiesIsSkipped) {
  scansim::Model model;
  model.leftOverBlockBeforeProperties = true;
  model.sources = {{1, 0, {75, 150, 300}}, {2, 3, {150, 300}}};
  Opened o{model};
  ASSERT_EQ(o.io->openDevice(), 0);
  CResponse reply;
  EXPECT_EQ(o.io->writeCommand(CMD_PROPERTIES, &reply), CMD_PROPERTIES);
  ASSERT_NE(reply.getProperties(), nullptr);
  EXPECT_EQ(reply.getProperties()->getCompression(), 2);
  ASSERT_NE(reply.getProperties()->getSource(1), nullptr);
  EXPECT_EQ(reply.getProperties()->getSource(1)->getBarId(), 3);
  EXPECT_EQ(scansim::Recorded().reads, 2);
}

// Every read fails, so writeCommand retries until kMaxConsecutiveReadFailures reads have failed in
// a row, then returns kReadFailed. A transport given no command object refuses with kNullArgument
// before any I/O.
TEST(CommandExchange, APersistentReadErrorEndsTheExchange) {
  scansim::Model model;
  model.failReadsFrom = 1;
  Opened o{model};
  ASSERT_EQ(o.io->openDevice(), 0);
  EXPECT_EQ(o.io->writeCommand(CMD_LOCK, nullptr), IOComm::kReadFailed);
  EXPECT_EQ(scansim::Recorded().reads, IOComm::kMaxConsecutiveReadFailures);

  IOComm noCommand;
  EXPECT_EQ(noCommand.writeCommand(CMD_LOCK, nullptr), IOComm::kNullArgument);
}

// The device was never opened, so the write fails and no reply is waited for.
TEST(CommandExchange, AWriteFailureReadsNoReply) {
  Opened o{scansim::Model{}};
  EXPECT_EQ(o.io->writeCommand(CMD_LOCK, nullptr), IOComm::kWriteFailed) << "not open";
}

// Runs a whole scan's image reads into a data buffer.
Bytes ReadAll(IOComm& io, ImageData* image, int* lastResult, int maxReads = 100000) {
  DataBuffer data;
  int count = 0;
  int result = 0;
  // ReadImage returns 0 while it is moving image data and anything else (a record type or a
  // transport failure) to stop; maxReads bounds a device that never ends.
  for (int i = 0; i < maxReads; ++i) {
    result = io.ReadImage(&count, &data, image);
    if (result != 0) break;
  }
  *lastResult = result;
  // No decoding here: the processed size is set to the raw size, so the bytes come out exactly as
  // ReadImage stored them.
  data.SetProcessedDataSize(data.GetRawDataSize());
  Bytes out(data.GetProcessedDataSize());
  data.GetProcessedData(out.data(), static_cast<int>(out.size()));
  // count accumulates over all calls, so it must equal the total taken out of the buffer.
  EXPECT_EQ(count, static_cast<int>(out.size()));
  return out;
}

// The bottom-right corner is given in millimetres, half a dot past the wanted size at 300 dpi: 101
// dots gives 101.5 × 25.4 / 300 ≈ 8.594 mm, which keeps the value off an exact dot boundary.
void ConfigureScan(FlatFileReader& config, int depth, int widthDots, int lines, int compression = 0) {
  config.SetIntOption("CURRENTDPI", 300);
  config.SetIntOption("COLORDEPTH", depth);
  config.SetDoubleOption("CURRENTBRX", (widthDots + 0.5) * 25.4 / 300);
  config.SetDoubleOption("CURRENTBRY", (lines + 0.5) * 25.4 / 300);
  config.SetIntOption("COMPRESSION", compression);
  config.SetIntOption("COMPRESSIONLEVEL", 85);
}

// Every command layout with transfers larger than a block, close to a block, and small enough (37)
// that block headers are split across reads. Whatever the split, the stripped result must equal
// the image the simulator recorded, and the last call returns 1.
TEST(ImageRead, UncompressedScanInEveryLayout) {
  for (int version : {326, 401, 402}) {
    for (int transfer : {4096, 1000, 37}) {
      scansim::Model model;
      model.commandVersion = version;
      model.transferSize = transfer;
      model.payloadPerBlock = 777;
      Opened o{model, version};
      FlatFileReader config;
      ConfigureScan(config, 3, 101, 20);
      o.command->setConfigReader(&config);
      ASSERT_EQ(o.io->openDevice(), 0);
      ASSERT_EQ(o.io->writeCommand(CMD_LOCK, nullptr), CMD_LOCK);
      ASSERT_EQ(o.io->writeCommand(CMD_START, nullptr), CMD_START);
      int last = 0;
      const Bytes got = ReadAll(*o.io, nullptr, &last);
      EXPECT_EQ(last, 1) << "end of image record";
      ASSERT_EQ(scansim::Recorded().images.size(), 1u);
      EXPECT_EQ(got, scansim::Recorded().images[0]) << version << " / " << transfer;
    }
  }
}

TEST(ImageRead, StatusRecordsLeaveTheBuffersAlone) {
  scansim::Model model;
  // Two blocks of 100 payload bytes arrive before the jam record, so exactly 200 bytes reach the
  // buffer and ReadImage then returns 5.
  model.jamAfterBlocks = 2;
  model.payloadPerBlock = 100;
  Opened o{model};
  FlatFileReader config;
  ConfigureScan(config, 1, 100, 10);
  o.command->setConfigReader(&config);
  ASSERT_EQ(o.io->openDevice(), 0);
  ASSERT_EQ(o.io->writeCommand(CMD_START, nullptr), CMD_START);
  int last = 0;
  const Bytes got = ReadAll(*o.io, nullptr, &last);
  EXPECT_EQ(last, 5) << "paper jam";
  EXPECT_EQ(got.size(), 200u);

  // A record read on its own: returns its type, moves nothing.
  scansim::QueueTransfer({0x1B, 0x53, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00});
  DataBuffer data;
  int count = 0;
  EXPECT_EQ(o.io->ReadImage(&count, &data, nullptr), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(data.GetAllDataSize(), 0);
}

TEST(ImageRead, InterleaveRecordSetsTheImageGeometry) {
  scansim::Model model;
  model.interleave = true;
  model.interleaveOffset = 2;
  Opened o{model};
  FlatFileReader config;
  ConfigureScan(config, 1, 20, 4);
  o.command->setConfigReader(&config);
  ASSERT_EQ(o.io->openDevice(), 0);
  ASSERT_EQ(o.io->writeCommand(CMD_START, nullptr), CMD_START);
  ImageData image;
  image.SetAttributes(&config, 0);
  DataBuffer data;
  int count = 0;
  // The interleave record's own result is 9, and it sets the image's geometry: width 22 is the
  // 20-dot scan plus offset 2, and height is the 4 scan lines.
  EXPECT_EQ(o.io->ReadImage(&count, &data, &image), 9);
  EXPECT_EQ(image.GetInterleave(), 1);
  EXPECT_EQ(image.GetInterleaveWidth(), 22);
  EXPECT_EQ(image.GetInterleaveHeight(), 4);
  EXPECT_EQ(image.GetInterleaveOffsetX(), 2);

  // A cut-short interleave record is not taken.
  ImageData other;
  other.SetAttributes(&config, 0);
  scansim::QueueTransfer({0x1B, 0x53, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 9, 0, 1, 22, 0, 0});
  // Changed on the running simulator; only the transfers built after this point use the new size.
  scansim::CurrentModel().transferSize = 4096;
  o.io->ReadImage(&count, &data, nullptr);  // drain the first data transfer of the scan
  // (the queued short record comes after the scan's transfers)
  int result = 0;
  // Read through to the scan's end record (1); the short record queued earlier comes after it.
  while ((result = o.io->ReadImage(&count, &data, &other)) == 0) {
  }
  EXPECT_EQ(result, 1);
  // The short record is still reported as type 9, but other keeps no interleave, so its geometry
  // was not taken from the cut record.
  EXPECT_EQ(o.io->ReadImage(&count, &data, &other), 9);
  EXPECT_EQ(other.GetInterleave(), 0);
}

// Both blocks use the 326 layout, 9 header bytes each: the first has length 4 for 3 payload bytes,
// the second length 3 for 2, so one read must yield 1 to 5 and count 5.
TEST(ImageRead, TwoBlocksInOneReadAreBothStripped) {
  Opened o{scansim::Model{}};
  ASSERT_EQ(o.io->openDevice(), 0);
  Bytes transfer = {0x1B, 0x53, 0x02, 0x00, 4, 0x00, 0, 0, 0, 1, 2, 3};
  const Bytes second = {0x1B, 0x53, 0x02, 0x00, 3, 0x00, 0, 0, 0, 4, 5};
  transfer.insert(transfer.end(), second.begin(), second.end());
  scansim::QueueTransfer(transfer);
  DataBuffer data;
  int count = 0;
  ASSERT_EQ(o.io->ReadImage(&count, &data, nullptr), 0);
  EXPECT_EQ(count, 5);
  Bytes got(5);
  data.SetProcessedDataSize(5);
  data.GetProcessedData(got.data(), 5);
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4, 5}));
}

// With payloadPerBlock 500 and transfers of 1500, chunks straddle blocks and transfers. The two
// chunks the simulator recorded, laid end to end, must come out byte for byte, so ReadImage only
// strips block headers from compressed data.
TEST(ImageRead, CompressedChunksArriveWhole) {
  scansim::Model model;
  model.payloadPerBlock = 500;
  model.transferSize = 1500;
  model.stuffByte = 0xA7;
  Opened o{model};
  FlatFileReader config;
  ConfigureScan(config, 3, 60, 40, 1);
  o.command->setConfigReader(&config);
  ASSERT_EQ(o.io->openDevice(), 0);
  ASSERT_EQ(o.io->writeCommand(CMD_START, nullptr), CMD_START);
  int last = 0;
  const Bytes got = ReadAll(*o.io, nullptr, &last);
  Bytes sent;
  for (const Bytes& chunk : scansim::Recorded().chunks[0]) sent.insert(sent.end(), chunk.begin(), chunk.end());
  EXPECT_EQ(scansim::Recorded().chunks[0].size(), 2u);
  EXPECT_EQ(got, sent);
}

TEST(ImageRead, PayloadBytesThatLookLikeARecordAreImageData) {
  // A solid (27, 83, 2) page repeats 1B 53 02: reads that begin inside a
  // block's payload start with what looks like a record of type 2.
  for (int version : {326, 401, 402}) {
    for (int transfer : {4096, 1000, 37}) {
      scansim::Model model;
      model.commandVersion = version;
      model.transferSize = transfer;
      model.payloadPerBlock = 777;
      model.page = [](int, int, int c) { return static_cast<std::uint8_t>(c == 0 ? 27 : c == 1 ? 83 : 2); };
      Opened o{model, version};
      FlatFileReader config;
      ConfigureScan(config, 3, 101, 20);
      o.command->setConfigReader(&config);
      ASSERT_EQ(o.io->openDevice(), 0);
      ASSERT_EQ(o.io->writeCommand(CMD_START, nullptr), CMD_START);
      int last = 0;
      const Bytes got = ReadAll(*o.io, nullptr, &last);
      // The scan must end on the real end record, not on payload bytes mistaken for one.
      EXPECT_EQ(last, 1) << version << " / " << transfer;
      EXPECT_EQ(got, scansim::Recorded().images[0]) << version << " / " << transfer;
    }
  }
}

TEST(ImageRead, ARecordBehindImageDataInOneReadIsRecognised) {
  const Bytes end = {0x1B, 0x53, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
  const struct {
    int version;
    Bytes transfer;
    Bytes payload;
  } cases[] = {
      // 326: L = 4 (3 payload bytes + 1), 9 header bytes stripped.
      {326, {0x1B, 0x53, 0x02, 0x00, 4, 0x00, 0, 0, 0, 1, 2, 3}, {1, 2, 3}},
      // 401: L = 5 (3 payload bytes + 2), 10 header bytes stripped.
      {401, {0x1B, 0x53, 0x02, 0x00, 5, 0x00, 0, 0, 0, 0, 7, 8, 9}, {7, 8, 9}},
      // 402: the end record is shorter than the strip size of 31.
      {402, [] {
         // 402 case: the length 25 counts the 2 payload bytes plus 23, the strip of 31 is 8 + 23
         // header bytes, and the 10-byte end record that follows is shorter than one strip.
         Bytes b = {0x1B, 0x53, 0x02, 0x00, 25, 0x00, 0, 0};
         b.resize(31, 0);
         b.push_back(4);
         b.push_back(5);
         return b;
       }(),
       {4, 5}},
  };
  for (const auto& c : cases) {
    Opened o{scansim::Model{}, c.version};
    ASSERT_EQ(o.io->openDevice(), 0);
    ASSERT_EQ(o.io->writeCommand(CMD_START, nullptr), CMD_START);
    // Drains the transfers the simulator queued for the start command, so that only the hand-made
    // transfer below is read.
    while (scansim::PendingTransfers() > 0) {  // the simulator's own scan is not wanted here
      unsigned char drop[4096];
      int n = sizeof drop;
      o.io->Read(drop, &n);
    }
    Bytes transfer = c.transfer;
    transfer.insert(transfer.end(), end.begin(), end.end());
    scansim::QueueTransfer(transfer);
    DataBuffer data;
    int count = 0;
    // The first call returns only the payload of the block; the record in the same transfer is
    // held back.
    ASSERT_EQ(o.io->ReadImage(&count, &data, nullptr), 0) << c.version << ": the data first";
    EXPECT_EQ(count, static_cast<int>(c.payload.size()));
    const int reads = scansim::Recorded().reads;
    // The held record is returned on the next call with no new read from the device.
    EXPECT_EQ(o.io->ReadImage(&count, &data, nullptr), 1) << c.version << ": then the record, without a read";
    EXPECT_EQ(scansim::Recorded().reads, reads);
    Bytes got(data.GetRawDataSize());
    data.SetProcessedDataSize(data.GetRawDataSize());
    data.GetProcessedData(got.data(), static_cast<int>(got.size()));
    EXPECT_EQ(got, c.payload) << c.version;
  }
}

// Device record types are returned as they are, so a type can equal a transport failure code.
// LastImageReadFailure tells the two apart: 0 after a record from the device, the failure code
// after a transport error.
TEST(ImageRead, RecordTypesAndTransportFailuresAreToldApart) {
  // A device record whose type equals a transport failure code.
  for (int type : {IOComm::kNoEndpoint, IOComm::kReadFailed, IOComm::kNotOpen}) {
    Opened o{scansim::Model{}};
    ASSERT_EQ(o.io->openDevice(), 0);
    scansim::QueueTransfer({0x1B, 0x53, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(type), 0x00});
    DataBuffer data;
    int count = 0;
    EXPECT_EQ(o.io->ReadImage(&count, &data, nullptr), type);
    EXPECT_EQ(o.io->LastImageReadFailure(), 0) << type << " came from the device";
  }
  // The transport's own failures.
  scansim::Model noIn;
  noIn.interfaces = {{0xFF, {0x02}}};
  Opened o{noIn};
  ASSERT_EQ(o.io->openDevice(), 0);
  DataBuffer data;
  int count = 0;
  EXPECT_EQ(o.io->ReadImage(&count, &data, nullptr), IOComm::kNoEndpoint);
  EXPECT_EQ(o.io->LastImageReadFailure(), IOComm::kNoEndpoint);
  // Nothing is queued, so the read times out and both results report kReadFailed.
  Opened timedOut{scansim::Model{}};
  ASSERT_EQ(timedOut.io->openDevice(), 0);
  EXPECT_EQ(timedOut.io->ReadImage(&count, &data, nullptr), IOComm::kReadFailed);
  EXPECT_EQ(timedOut.io->LastImageReadFailure(), IOComm::kReadFailed);
}

// Only devices whose vendor and product ids the reader holds are listed, each as
// vendor/product/device name.
TEST(Listing, ConfiguredScannersWithTheirNames) {
  SaneConfReader reader;
  reader.Add(0x1A2B, 0x3C, "/etc/x.conf");
  scansim::Model model;
  scansim::Reset(model);
  IOComm io;
  std::vector<std::string> list;
  int count = -1;
  ASSERT_EQ(io.getScanners(list, &count, &reader), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], "Vostrik/AIO 800 Scanner/libusb:003:007");

  // When names cannot be read the entry falls back to Unknown Vendor and Unknown Scanner, even if
  // the device cannot be opened; a device with two interfaces is listed twice; an unconfigured
  // product is not listed; and a 300-byte product name still gives one entry.
  const struct {
    void (*change)(scansim::Model&);
    const char* expected;
    int count;
  } cases[] = {
      {[](scansim::Model& m) { m.stringsFail = true; }, "Unknown Vendor/Unknown Scanner/libusb:003:007", 1},
      {[](scansim::Model& m) { m.iManufacturer = 0; }, "Unknown Vendor/AIO 800 Scanner/libusb:003:007", 1},
      {[](scansim::Model& m) { m.openFails = true; }, "Unknown Vendor/Unknown Scanner/libusb:003:007", 1},
      {[](scansim::Model& m) { m.interfaces = {scansim::Interface{}, scansim::Interface{}}; },
       "Vostrik/AIO 800 Scanner/libusb:003:007", 2},
      {[](scansim::Model& m) { m.product = 0x3D; }, nullptr, 0},
      {[](scansim::Model& m) { m.productName = std::string(300, 'p'); }, nullptr, 1},
  };
  for (const auto& c : cases) {
    scansim::Model changed;
    c.change(changed);
    scansim::Reset(changed);
    // A fresh transport for each case while list is reused, so the size check also requires
    // getScanners to replace what list held.
    IOComm fresh;
    ASSERT_EQ(fresh.getScanners(list, &count, &reader), 0);
    EXPECT_EQ(count, c.count);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(c.count));
    if (c.expected) {
      EXPECT_EQ(list[0], c.expected);
    }
    // Every entry must be at most 254 characters, which the 300-byte product name case tests.
    for (const auto& entry : list) EXPECT_LE(entry.size(), 254u);
  }
}

TEST(Names, VendorAndProductOfTheOpenedDevice) {
  Opened o{scansim::Model{}};
  ASSERT_EQ(o.io->openDevice(), 0);
  char buffer[100];
  ASSERT_EQ(o.io->getVendorName(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "Vostrik");
  ASSERT_EQ(o.io->getProductName(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "AIO 800 Scanner");
  // With no product string index, getProductName fails with kNoProductString and leaves the
  // caller's buffer untouched.
  scansim::Model noProduct;
  noProduct.iProduct = 0;
  Opened p{noProduct};
  ASSERT_EQ(p.io->openDevice(), 0);
  std::strcpy(buffer, "kept");
  EXPECT_EQ(p.io->getProductName(buffer, sizeof buffer), IOComm::kNoProductString);
  EXPECT_STREQ(buffer, "kept");
}
}  // namespace
