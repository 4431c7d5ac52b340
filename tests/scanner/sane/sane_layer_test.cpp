// The SANE layer and the scan controller against the simulated scanner:
// options and their checks, parameters, scans compared with the band codec's
// own decoding of what the device sent, the end-of-file latch, settings
// checks, device status mapping, cancel and flush.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scanner/control/ScanLib.h"
#include "scanner/sane/SaneScanLib.h"
#include "tests/scanner/sane/SaneFixture.h"

using sane_test::ExpectedScan;
using sane_test::kDevice;
using sane_test::SaneFixture;

namespace {
class SaneLayer : public SaneFixture {
 protected:
  SANE_Handle Open() {
    SANE_Handle h = nullptr;
    EXPECT_EQ(sane_ScanLib_open(kDevice, &h), SANE_STATUS_GOOD);
    return h;
  }
  SANE_Status SetWord(SANE_Handle h, int option, SANE_Word value, SANE_Int* info = nullptr) {
    return sane_ScanLib_control_option(h, option, SANE_ACTION_SET_VALUE, &value, info);
  }
  SANE_Status SetText(SANE_Handle h, int option, const char* text, SANE_Int* info = nullptr) {
    std::vector<char> buffer(4096, 0);
    std::strncpy(buffer.data(), text, buffer.size() - 1);
    return sane_ScanLib_control_option(h, option, SANE_ACTION_SET_VALUE, buffer.data(), info);
  }
  SANE_Word GetWord(SANE_Handle h, int option) {
    SANE_Word value = -12345;
    EXPECT_EQ(sane_ScanLib_control_option(h, option, SANE_ACTION_GET_VALUE, &value, nullptr), SANE_STATUS_GOOD);
    return value;
  }
  std::string GetText(SANE_Handle h, int option) {
    std::vector<char> buffer(4096, 0);
    EXPECT_EQ(sane_ScanLib_control_option(h, option, SANE_ACTION_GET_VALUE, buffer.data(), nullptr),
              SANE_STATUS_GOOD);
    return buffer.data();
  }
  // Reads a whole scan in pieces of `chunk` bytes.
  std::vector<std::uint8_t> Scan(SANE_Handle h, SANE_Status* last, int chunk = 5000) {
    std::vector<std::uint8_t> all;
    std::vector<SANE_Byte> buffer(chunk);
    SANE_Int length = 0;
    SANE_Status status;
    while ((status = sane_ScanLib_read(h, buffer.data(), chunk, &length)) == SANE_STATUS_GOOD) {
      all.insert(all.end(), buffer.begin(), buffer.begin() + length);
    }
    // Only the end of the image is latched so that the last bytes come with
    // GOOD; a jam or an error comes with whatever was read before it.
    if (status == SANE_STATUS_EOF) {
      EXPECT_EQ(length, 0);
    }
    *last = status;
    return all;
  }
};

TEST_F(SaneLayer, InitAndListing) {
  EXPECT_EQ(sane_ScanLib_init(nullptr, nullptr), SANE_STATUS_GOOD);
  SANE_Int version = 0;
  EXPECT_EQ(sane_ScanLib_init(&version, nullptr), SANE_STATUS_GOOD);
  EXPECT_EQ(version, 0x1000001);
  const SANE_Device** list = nullptr;
  ASSERT_EQ(sane_ScanLib_get_devices(&list, SANE_FALSE), SANE_STATUS_GOOD);
  ASSERT_NE(list[0], nullptr);
  EXPECT_STREQ(list[0]->name, "libusb/003/007");
  EXPECT_STREQ(list[0]->vendor, "Vostrik");
  EXPECT_STREQ(list[0]->model, "AIO 800 Scanner");
  EXPECT_STREQ(list[0]->type, "Scanner");
  EXPECT_EQ(list[1], nullptr);
  sane_ScanLib_exit();
}

TEST_F(SaneLayer, OptionsAndTheirChecks) {
  SANE_Handle h = Open();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetWord(h, 0), 11);
  SANE_Word dummy = 0;
  EXPECT_EQ(sane_ScanLib_control_option(h, 1, SANE_ACTION_GET_VALUE, &dummy, nullptr), SANE_STATUS_INVAL);
  EXPECT_EQ(sane_ScanLib_control_option(h, 6, SANE_ACTION_GET_VALUE, &dummy, nullptr), SANE_STATUS_INVAL);
  EXPECT_EQ(sane_ScanLib_control_option(h, 2, SANE_ACTION_GET_VALUE, nullptr, nullptr), SANE_STATUS_INVAL);
  EXPECT_EQ(sane_ScanLib_control_option(h, 11, SANE_ACTION_GET_VALUE, &dummy, nullptr), SANE_STATUS_INVAL);
  EXPECT_EQ(sane_ScanLib_get_option_descriptor(h, 11), nullptr);
  EXPECT_EQ(sane_ScanLib_get_option_descriptor(h, -1), nullptr);

  const SANE_Option_Descriptor* resolution = sane_ScanLib_get_option_descriptor(h, 2);
  ASSERT_EQ(resolution->constraint_type, SANE_CONSTRAINT_WORD_LIST);
  const SANE_Word* words = resolution->constraint.word_list;
  EXPECT_EQ(std::vector<SANE_Word>(words, words + 5), (std::vector<SANE_Word>{4, 600, 300, 150, 75}));
  SANE_Int info = -1;
  EXPECT_EQ(SetWord(h, 2, 200, &info), SANE_STATUS_INVAL);
  EXPECT_EQ(SetWord(h, 2, 150, &info), SANE_STATUS_GOOD);
  EXPECT_EQ(info, SANE_INFO_RELOAD_PARAMS);
  EXPECT_EQ(GetWord(h, 2), 150);

  // tl-x below the range: the minimum, with the inexact flag.
  EXPECT_EQ(SetWord(h, 7, -10 * 65536, &info), SANE_STATUS_GOOD);
  EXPECT_EQ(info, SANE_INFO_INEXACT | SANE_INFO_RELOAD_PARAMS);
  EXPECT_EQ(GetWord(h, 7), 0);
  EXPECT_EQ(SetWord(h, 9, 300 * 65536, &info), SANE_STATUS_GOOD);
  EXPECT_EQ(GetWord(h, 9), 216 * 65536);
  EXPECT_EQ(SetWord(h, 9, 30 * 65536 + 32768, &info), SANE_STATUS_GOOD);
  EXPECT_EQ(info, SANE_INFO_RELOAD_PARAMS);
  EXPECT_EQ(GetWord(h, 9), 30 * 65536 + 32768);

  EXPECT_EQ(GetText(h, 3), "24-bit Color");
  EXPECT_EQ(SetText(h, 3, "8-bit grayscale"), SANE_STATUS_INVAL);
  EXPECT_EQ(SetText(h, 3, "8-bit Grayscale"), SANE_STATUS_GOOD);
  EXPECT_EQ(GetText(h, 3), "8-bit Grayscale");
  SANE_Parameters p{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
  EXPECT_EQ(p.format, SANE_FRAME_GRAY);
  EXPECT_EQ(p.bytes_per_line, p.pixels_per_line);
  EXPECT_EQ(p.pixels_per_line, 180);  // 30.5 mm at 150 dpi
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(p.last_frame, SANE_TRUE);

  EXPECT_EQ(sane_ScanLib_control_option(h, 2, SANE_ACTION_SET_AUTO, &dummy, nullptr), SANE_STATUS_INVAL);
  EXPECT_EQ(sane_ScanLib_set_io_mode(h, SANE_TRUE), SANE_STATUS_UNSUPPORTED);
  SANE_Int fd = 0;
  EXPECT_EQ(sane_ScanLib_get_select_fd(h, &fd), SANE_STATUS_UNSUPPORTED);
  sane_ScanLib_close(h);
}

TEST_F(SaneLayer, PreviewReportsTheWholeBedAt75ThenTheResolutionReturns) {
  SANE_Handle h = Open();
  ASSERT_EQ(SetWord(h, 2, 300), SANE_STATUS_GOOD);
  ASSERT_EQ(SetWord(h, 5, SANE_TRUE), SANE_STATUS_GOOD);
  EXPECT_EQ(GetWord(h, 2), 75);
  SANE_Parameters p{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
  EXPECT_EQ(p.pixels_per_line, 637);  // 216 mm at 75 dpi
  EXPECT_EQ(p.lines, 876);            // 297 mm at 75 dpi
  EXPECT_EQ(GetWord(h, 2), 300);
  sane_ScanLib_close(h);
}

// Front ends ask for the parameters before they start; that puts the
// remembered resolution back in the store, yet the preview must still be
// scanned at the 75 dpi its parameters promised, or its lines would not be
// the lines the front end was told of.
TEST_F(SaneLayer, APreviewScansAtTheResolutionItsParametersReport) {
  SANE_Handle h = Open();
  ASSERT_EQ(SetWord(h, 2, 150), SANE_STATUS_GOOD);
  ASSERT_EQ(SetWord(h, 5, SANE_TRUE), SANE_STATUS_GOOD);
  SANE_Parameters p{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
  ASSERT_EQ(p.pixels_per_line, 637);  // 216 mm at 75 dpi
  ASSERT_EQ(p.lines, 876);            // 297 mm at 75 dpi
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  const auto& commands = scansim::Recorded().commands;
  int locks = 0;
  for (const auto& command : commands) {
    if (command.size() < 32 || (command[2] != 0x05 && command[2] != 0x01)) continue;
    ++locks;
    EXPECT_EQ(command[28] | (command[29] << 8), 75) << "resolution of the lock and start commands";
    EXPECT_EQ(command[12] | (command[13] << 8), 637) << "pixels per line";
    EXPECT_EQ(command[11], 4) << "preview filter";
  }
  EXPECT_EQ(locks, 2);
  SANE_Parameters after{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &after), SANE_STATUS_GOOD);
  EXPECT_EQ(after.bytes_per_line, p.bytes_per_line);
  EXPECT_EQ(after.lines, p.lines);
  SANE_Status last;
  const auto got = Scan(h, &last, 65536);
  EXPECT_EQ(last, SANE_STATUS_EOF);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(p.bytes_per_line) * p.lines);
  EXPECT_EQ(got, ExpectedScan(p.pixels_per_line, p.lines, 3));
  EXPECT_EQ(GetWord(h, 2), 150) << "the remembered resolution stays for the next scan";
  sane_ScanLib_close(h);
}

TEST_F(SaneLayer, SourceOptionOnAScannerWithAnEdgeFeeder) {
  scansim::Model model;
  model.sources = {{1, 0, {75, 150, 300, 600}}, {2, 5, {150, 300}}};
  scansim::Reset(model);
  SANE_Handle h = Open();
  EXPECT_EQ(GetText(h, 4), "Edge Automatic Document Feeder");
  EXPECT_EQ(SetText(h, 4, "Flatbed"), SANE_STATUS_GOOD);
  EXPECT_EQ(GetText(h, 4), "Flatbed");
  EXPECT_EQ(SetText(h, 4, "Center Automatic Document Feeder"), SANE_STATUS_INVAL);
  sane_ScanLib_close(h);
}

TEST_F(SaneLayer, OpenFailures) {
  SANE_Handle h = nullptr;
  EXPECT_EQ(sane_ScanLib_open("", &h), SANE_STATUS_UNSUPPORTED);
  EXPECT_EQ(sane_ScanLib_open("libusb/009/001", &h), SANE_STATUS_UNSUPPORTED);
  EXPECT_EQ(h, nullptr);
  scansim::Model busy;
  busy.openFails = true;
  scansim::Reset(busy);
  EXPECT_EQ(sane_ScanLib_open(kDevice, &h), SANE_STATUS_DEVICE_BUSY);
  scansim::Model nonSquare;
  nonSquare.sources = {{1, 0, {}}};
  scansim::Reset(nonSquare);
  EXPECT_EQ(sane_ScanLib_open(kDevice, &h), SANE_STATUS_DEVICE_BUSY);
}

TEST_F(SaneLayer, AFeatureFileThatIsNotARegularFileFailsTheOpen) {
  // The FIFO streams a whole feature file and keeps a writer, so a reader
  // that opened it would load it; /dev/zero never ends.
  const std::string fifo = m_dir + "/fifo.ftr";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  std::string stored;
  ASSERT_TRUE(scanconf::Scramble(sane_test::kDefaultFeatures, stored));
  stored.push_back('\xFF');
  ASSERT_EQ(::write(writer, stored.data(), stored.size()), static_cast<ssize_t>(stored.size()));
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    sane_test::WriteScrambled(m_dir + "/Vostrik08_1_0_0.conf", "usb 0x1a2b 0x3c " + path + "\n");
    SANE_Handle h = nullptr;
    EXPECT_EQ(sane_ScanLib_open(kDevice, &h), SANE_STATUS_UNSUPPORTED) << path;
    EXPECT_EQ(h, nullptr) << path;
  }
  ::close(writer);
  ::unlink(fifo.c_str());
}

// SANE_CONFIG_DIR tells the dll meta-backend where dll.conf is; the
// backend's own configuration stays in /etc/sane.d/ whatever it says.
TEST_F(SaneLayer, SaneConfigDirDoesNotMoveTheBackendsConfiguration) {
  ::unsetenv("VSD_TEST_SANE_CONF_DIR");
  ::setenv("SANE_CONFIG_DIR", m_dir.c_str(), 1);
  EXPECT_EQ(ScanLib::GetBackendName().rfind("/etc/sane.d/", 0), 0u) << ScanLib::GetBackendName();
  SANE_Handle h = nullptr;
  if (::access("/etc/sane.d/Vostrik08_1_0_0.conf", F_OK) != 0) {
    EXPECT_EQ(sane_ScanLib_open(kDevice, &h), SANE_STATUS_UNSUPPORTED);
    EXPECT_EQ(h, nullptr);
  }
  ::unsetenv("SANE_CONFIG_DIR");
  ::setenv("VSD_TEST_SANE_CONF_DIR", m_dir.c_str(), 1);
  EXPECT_EQ(ScanLib::GetBackendName(), m_dir + "/Vostrik08_1_0_0.conf");
}

TEST_F(SaneLayer, ColourAndGrayScansDeliverTheDecodedImage) {
  const struct {
    const char* mode;
    int channels;
    int dpi;
    int readSize;
  } cases[] = {{"24-bit Color", 3, 150, 5000}, {"8-bit Grayscale", 1, 300, 777}, {"24-bit Color", 3, 75, 100000}};
  for (const auto& c : cases) {
    scansim::Reset(scansim::Model{});
    SANE_Handle h = Open();
    ASSERT_EQ(SetText(h, 3, c.mode), SANE_STATUS_GOOD);
    ASSERT_EQ(SetWord(h, 2, c.dpi), SANE_STATUS_GOOD);
    SANE_Parameters p{};
    ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
    SANE_Status last;
    const auto got = Scan(h, &last, c.readSize);
    EXPECT_EQ(last, SANE_STATUS_EOF);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(p.bytes_per_line) * p.lines) << c.mode << " " << c.dpi;
    EXPECT_EQ(got, ExpectedScan(p.pixels_per_line, p.lines, c.channels)) << c.mode << " " << c.dpi;
    // The latched end: no transfer, EOF again.
    const int reads = scansim::Recorded().reads;
    SANE_Byte b[16];
    SANE_Int length = 5;
    EXPECT_EQ(sane_ScanLib_read(h, b, 16, &length), SANE_STATUS_EOF);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(scansim::Recorded().reads, reads);
    // An unlock went out at the end of the scan.
    EXPECT_EQ(scansim::Recorded().commands.back()[2], 0x06);
    sane_ScanLib_close(h);
  }
}

TEST_F(SaneLayer, BandsPastThePromisedLinesAreNotDelivered) {
  scansim::Model model;
  model.extraLines = 20;
  scansim::Reset(model);
  SANE_Handle h = Open();
  SANE_Parameters p{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  SANE_Status last;
  const auto got = Scan(h, &last, 4000);
  EXPECT_EQ(last, SANE_STATUS_EOF);
  EXPECT_EQ(got.size(), static_cast<std::size_t>(p.bytes_per_line) * p.lines);
  EXPECT_EQ(got, ExpectedScan(p.pixels_per_line, p.lines, 3));
  sane_ScanLib_close(h);
}

TEST_F(SaneLayer, UncompressedScanWithMirrorAndBgr) {
  Configure(std::string(sane_test::kDefaultFeatures) + "[INTEGERS]\nCOMPRESSION=0\nFLATBEDSIDEFLIP=1\n");
  SANE_Handle h = Open();
  SANE_Parameters p{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  SANE_Status last;
  const auto got = Scan(h, &last);
  EXPECT_EQ(last, SANE_STATUS_EOF);
  const auto& sent = scansim::Recorded().images.back();
  ASSERT_EQ(got.size(), sent.size());
  // Each line mirrored pixel by pixel.
  const int w = p.pixels_per_line;
  for (int y = 0; y < p.lines; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(got[(y * w + x) * 3 + c], sent[(y * w + (w - 1 - x)) * 3 + c]) << y << "," << x;
  sane_ScanLib_close(h);
}

TEST_F(SaneLayer, InterleavedScan) {
  Configure(std::string(sane_test::kDefaultFeatures) + "[INTEGERS]\nCOMPRESSION=0\n");
  scansim::Model model;
  model.interleave = true;
  model.interleaveOffset = 4;
  scansim::Reset(model);
  SANE_Handle h = Open();
  ASSERT_EQ(SetText(h, 3, "8-bit Grayscale"), SANE_STATUS_GOOD);
  SANE_Parameters p{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  SANE_Status last;
  const auto got = Scan(h, &last);
  EXPECT_EQ(last, SANE_STATUS_EOF);
  EXPECT_EQ(got, scansim::Recorded().images.back());
  sane_ScanLib_close(h);
}

TEST_F(SaneLayer, DeviceRecordsEndTheScan) {
  const struct {
    void (*change)(scansim::Model&);
    SANE_Status status;
  } cases[] = {
      {[](scansim::Model& m) { m.jamAfterBlocks = 1; m.payloadPerBlock = 200; }, SANE_STATUS_JAMMED},
      {[](scansim::Model& m) { m.failReadsFrom = 6; }, SANE_STATUS_IO_ERROR},
  };
  for (const auto& c : cases) {
    scansim::Model model;
    c.change(model);
    scansim::Reset(model);
    SANE_Handle h = Open();
    ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
    SANE_Status last;
    Scan(h, &last);
    EXPECT_EQ(last, c.status);
    sane_ScanLib_close(h);
  }
}

TEST_F(SaneLayer, LockAndStartStatusBytes) {
  const struct {
    int lock, start;
    SANE_Status status;
  } cases[] = {{136, 128, SANE_STATUS_DEVICE_BUSY}, {128, 136, SANE_STATUS_INVAL}, {135, 135, SANE_STATUS_GOOD},
               {137, 128, SANE_STATUS_NO_MEM},       {128, 130, SANE_STATUS_DEVICE_BUSY}};
  for (const auto& c : cases) {
    scansim::Model model;
    model.lockStatus = c.lock;
    model.startStatus = c.start;
    scansim::Reset(model);
    SANE_Handle h = Open();
    EXPECT_EQ(sane_ScanLib_start(h), c.status) << c.lock << "/" << c.start;
    sane_ScanLib_close(h);
  }
  // The mapping table for every byte and command.
  const struct {
    int byte, command;
    SANE_Status status;
  } table[] = {{128, 3, SANE_STATUS_GOOD},        {129, 4, SANE_STATUS_INVAL},       {131, 2, SANE_STATUS_DEVICE_BUSY},
               {134, 3, SANE_STATUS_IO_ERROR},    {136, 5, SANE_STATUS_GOOD},        {137, 1, SANE_STATUS_NO_MEM},
               {-1, 3, SANE_STATUS_GOOD},         {200, 4, SANE_STATUS_GOOD}};
  for (const auto& t : table) EXPECT_EQ(ScanLib::MapToSLSTATUS(t.byte, t.command), t.status);
}

TEST_F(SaneLayer, ALockAnsweredOnlyByOtherRepliesFailsWithoutAStart) {
  SANE_Handle h = Open();
  // 30000 replies of another kind before the lock's own: the exchange gives
  // up after 30000 reads.
  scansim::CurrentModel().otherRepliesBeforeLock = 30000;
  EXPECT_EQ(sane_ScanLib_start(h), SANE_STATUS_IO_ERROR);
  for (const auto& cmd : scansim::Recorded().commands) EXPECT_NE(cmd[2], 0x01) << "a start command was sent";
  EXPECT_EQ(scansim::PendingTransfers(), 1u) << "the lock's own reply was never read";
  sane_ScanLib_close(h);
}

TEST_F(SaneLayer, SettingsChecks) {
  const struct {
    const char* what;
    double tlx, brx;
    int dpi;
    SANE_Status status;
  } cases[] = {
      {"25.0 mm wide", 0, 25.0, 300, SANE_STATUS_UNSUPPORTED},
      {"25.4 mm wide", 0, 25.4, 300, SANE_STATUS_GOOD},
      {"right edge left of the left", 50, 20, 300, SANE_STATUS_UNSUPPORTED},
  };
  for (const auto& c : cases) {
    scansim::Reset(scansim::Model{});
    SANE_Handle h = Open();
    SetWord(h, 7, static_cast<SANE_Word>(c.tlx * 65536));
    SetWord(h, 9, static_cast<SANE_Word>(c.brx * 65536));
    EXPECT_EQ(sane_ScanLib_start(h), c.status) << c.what;
    sane_ScanLib_cancel(h);
    sane_ScanLib_close(h);
  }
}

TEST_F(SaneLayer, RightEdgeOf216At300DpiIsSentAs215) {
  for (int dpi : {300, 150}) {
    scansim::Reset(scansim::Model{});
    SANE_Handle h = Open();
    SetWord(h, 2, dpi);
    SetWord(h, 9, 216 * 65536);
    ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
    const auto& lock = scansim::Recorded().commands[scansim::Recorded().commands.size() - 2];
    ASSERT_EQ(lock[2], 0x05);
    const int pixels = lock[12] | (lock[13] << 8);
    EXPECT_EQ(pixels, dpi == 300 ? 2539 : 1275) << dpi;  // 215 or 216 mm
    sane_ScanLib_cancel(h);
    sane_ScanLib_close(h);
  }
}

TEST_F(SaneLayer, FeederChecksAndTheMirroredRange) {
  Configure(std::string(sane_test::kDefaultFeatures) + "[INTEGERS]\nCOMPRESSION=0\n");
  scansim::Model model;
  model.sources = {{1, 0, {75, 150, 300, 600}}, {2, 5, {150, 300}}};
  const struct {
    int adf, dpi, preview;
    SANE_Status status;
    bool lockSent;
  } cases[] = {
      {2, 600, 0, SANE_STATUS_UNSUPPORTED, false}, {1, 300, 0, SANE_STATUS_NO_DOCS, false},
      {1, 75, 1, SANE_STATUS_UNSUPPORTED, false},  {0, 300, 0, SANE_STATUS_UNSUPPORTED, false},
      {2, 150, 0, SANE_STATUS_GOOD, true},
  };
  for (const auto& c : cases) {
    model.adfStatus = c.adf;
    scansim::Reset(model);
    SANE_Handle h = Open();
    ASSERT_EQ(SetText(h, 4, "Edge Automatic Document Feeder"), SANE_STATUS_GOOD);
    SetWord(h, 2, c.dpi);
    if (c.preview) SetWord(h, 5, SANE_TRUE);
    SetWord(h, 7, 10 * 65536);
    SetWord(h, 9, 110 * 65536);
    EXPECT_EQ(sane_ScanLib_start(h), c.status) << c.adf << " " << c.dpi;
    bool lock = false;
    for (const auto& cmd : scansim::Recorded().commands) lock = lock || cmd[2] == 0x05;
    EXPECT_EQ(lock, c.lockSent);
    if (c.lockSent) {
      const auto& sent = scansim::Recorded().commands.back();
      const int offset = sent[20] | (sent[21] << 8);
      const int pixels = sent[12] | (sent[13] << 8);
      EXPECT_EQ(offset, 625);  // 106 mm at 150 dpi
      EXPECT_EQ(pixels, 590);  // 100 mm
    }
    // The user's corners are as they were set.
    EXPECT_EQ(GetWord(h, 7), 10 * 65536);
    EXPECT_EQ(GetWord(h, 9), 110 * 65536);
    sane_ScanLib_cancel(h);
    sane_ScanLib_close(h);
  }
}

TEST_F(SaneLayer, CancelAndFlush) {
  SANE_Handle h = Open();
  // No scan in progress: nothing is sent.
  const std::size_t before = scansim::Recorded().commands.size();
  sane_ScanLib_cancel(h);
  EXPECT_EQ(scansim::Recorded().commands.size(), before);
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  SANE_Byte b[100];
  SANE_Int length = 0;
  ASSERT_EQ(sane_ScanLib_read(h, b, 100, &length), SANE_STATUS_GOOD);
  sane_ScanLib_cancel(h);
  // The cancel command, then (the device's cancel record ending the drain)
  // the unlock.
  const auto& commands = scansim::Recorded().commands;
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[commands.size() - 2][2], 0x0F);
  EXPECT_EQ(commands.back()[2], 0x06);
  // Reads now return the latched end without touching the device.
  const int reads = scansim::Recorded().reads;
  EXPECT_EQ(sane_ScanLib_read(h, b, 100, &length), SANE_STATUS_CANCELLED);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(scansim::Recorded().reads, reads);
  // A new start lets reads flow again.
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  EXPECT_EQ(sane_ScanLib_read(h, b, 100, &length), SANE_STATUS_GOOD);
  EXPECT_GT(length, 0);
  sane_ScanLib_close(h);
}
}  // namespace

namespace {
TEST_F(SaneLayer, FrontEndReadLoopsOfAnySizeCancelMidScanAndScanAgain) {
  // What a front end such as scanimage does: read loops with its own buffer
  // size, a cancel at any point of a scan, and a further scan on the same
  // handle, which must arrive whole.
  const std::string uncompressed = std::string(sane_test::kDefaultFeatures) + "[INTEGERS]\nCOMPRESSION=0\n";
  const struct {
    const char* mode;
    int channels;
    int dpi;
    bool compressed;
  } scans[] = {{"24-bit Color", 3, 75, true}, {"8-bit Grayscale", 1, 150, false}, {"24-bit Color", 3, 75, false}};
  for (const auto& s : scans) {
    Configure(s.compressed ? std::string(sane_test::kDefaultFeatures) : uncompressed);
    scansim::Reset(scansim::Model{});
    SANE_Handle h = Open();
    SANE_Parameters p{};
    ASSERT_TRUE(SetText(h, 3, s.mode) == SANE_STATUS_GOOD && SetWord(h, 2, s.dpi) == SANE_STATUS_GOOD &&
                sane_ScanLib_get_parameters(h, &p) == SANE_STATUS_GOOD);
    const std::size_t total = static_cast<std::size_t>(p.bytes_per_line) * p.lines;
    for (const int readSize : {1, 100, p.bytes_per_line - 1, p.bytes_per_line + 1, 4096, 32768}) {
      for (const int readsBeforeCancel : {1, 2}) {
        // The cancel must come while the scan still runs.
        if (static_cast<std::size_t>(readSize) * readsBeforeCancel >= total) continue;
        SCOPED_TRACE(std::string(s.mode) + " " + std::to_string(s.dpi) + " dpi, reads of " +
                     std::to_string(readSize) + ", cancel after " + std::to_string(readsBeforeCancel));
        // A scan cut off by the front end.
        ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
        std::vector<SANE_Byte> buffer(static_cast<std::size_t>(readSize));
        SANE_Int length = 0;
        for (int i = 0; i < readsBeforeCancel; ++i) {
          ASSERT_EQ(sane_ScanLib_read(h, buffer.data(), readSize, &length), SANE_STATUS_GOOD);
          ASSERT_GT(length, 0);
        }
        sane_ScanLib_cancel(h);
        EXPECT_EQ(sane_ScanLib_read(h, buffer.data(), readSize, &length), SANE_STATUS_CANCELLED);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(scansim::Recorded().commands.back()[2], 0x06) << "unlocked after the cancel";

        // The next scan on the same handle arrives whole.
        ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
        SANE_Status last;
        const auto got = Scan(h, &last, readSize);
        EXPECT_EQ(last, SANE_STATUS_EOF);
        ASSERT_EQ(got.size(), total);
        EXPECT_TRUE(got == ExpectedScan(p.pixels_per_line, p.lines, s.channels));
        sane_ScanLib_cancel(h);  // after the end: nothing to cancel
        EXPECT_EQ(scansim::Recorded().commands.back()[2], 0x06);
      }
    }
    sane_ScanLib_close(h);
  }
}
}  // namespace

namespace {
TEST_F(SaneLayer, ACancelAfterTheLastBytesKeepsTheEndRecordThatCameWithThem) {
  // The end record shares the device's last transfer with the last image
  // bytes. A front end that stops reading once it holds every promised byte
  // and cancels must not lose that record: the drain ends on it at once and
  // the device is unlocked, without waiting for a record that never comes.
  Configure(std::string(sane_test::kDefaultFeatures) + "[INTEGERS]\nCOMPRESSION=0\n");
  scansim::Model model;
  model.endRecordWithData = true;
  scansim::Reset(model);
  SANE_Handle h = Open();
  ASSERT_EQ(SetText(h, 3, "8-bit Grayscale"), SANE_STATUS_GOOD);
  SANE_Parameters p{};
  ASSERT_EQ(sane_ScanLib_get_parameters(h, &p), SANE_STATUS_GOOD);
  const std::size_t total = static_cast<std::size_t>(p.bytes_per_line) * p.lines;
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  // Whole lines a read: the read that brings the last transfer (some
  // thousand bytes, many gray lines) ends as soon as its line is in, before
  // the record behind the bytes is looked at; the other lines are handed out
  // without going to the device.
  std::vector<SANE_Byte> buffer(static_cast<std::size_t>(p.bytes_per_line));
  std::vector<std::uint8_t> got;
  SANE_Int length = 0;
  while (got.size() < total &&
         sane_ScanLib_read(h, buffer.data(), p.bytes_per_line, &length) == SANE_STATUS_GOOD) {
    got.insert(got.end(), buffer.begin(), buffer.begin() + length);
  }
  ASSERT_EQ(got.size(), total);
  EXPECT_EQ(scansim::PendingTransfers(), 0u) << "the end record has left the device";
  sane_ScanLib_cancel(h);
  EXPECT_EQ(scansim::Recorded().commands.back()[2], 0x06) << "unlocked";
  EXPECT_EQ(sane_ScanLib_read(h, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length), SANE_STATUS_EOF);
  EXPECT_EQ(length, 0);
  // The next scan runs normally.
  ASSERT_EQ(sane_ScanLib_start(h), SANE_STATUS_GOOD);
  SANE_Status last;
  EXPECT_EQ(Scan(h, &last).size(), total);
  EXPECT_EQ(last, SANE_STATUS_EOF);
  sane_ScanLib_close(h);
}
}  // namespace
