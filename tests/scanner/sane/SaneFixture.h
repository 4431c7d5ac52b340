// A scanner set up for the SANE layer tests: a configuration folder (found
// through VSD_TEST_SANE_CONF_DIR, which the test build's folder reads) with the scrambled SANE configuration and feature
// file, and the simulated device behind the stand-in libusb.
#pragma once

#include <gtest/gtest.h>
#include <sane/sane.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scanner/codec/CDecompWicket.h"
#include "scanner/config/Scrambling.h"
#include "tests/scanner/standins/usbsim/ScannerSim.h"

namespace sane_test {

inline void WriteScrambled(const std::string& path, const std::string& plain) {
  std::string stored;
  ASSERT_TRUE(scanconf::Scramble(plain, stored));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(stored.data(), 1, stored.size(), f);
  std::fclose(f);
}

constexpr char kDevice[] = "libusb/003/007";

const char kDefaultFeatures[] =
    "[INTEGERS]\nCOMMANDVERSION=326\nENABLE_NPA=0\nCOMPRESSION=1\nCOMPRESSIONLEVEL=80\n"
    "CURRENTDPI=300\nCOLORDEPTH=3\nADFPREVIEW=0\n"
    "[DOUBLES]\nTOPLEFTX=0\nTOPLEFTY=0\nBOTTOMRIGHTX=216\nBOTTOMRIGHTY=297\n"
    "CURRENTTLX=0\nCURRENTTLY=0\nCURRENTBRX=30\nCURRENTBRY=30\n";

class SaneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/sane-backend-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    m_dir = dir;
    ::setenv("VSD_TEST_SANE_CONF_DIR", m_dir.c_str(), 1);
    Configure(kDefaultFeatures);
    scansim::Reset(scansim::Model{});
  }
  void TearDown() override {
    for (const char* f : {"/Vostrik08_1_0_0.conf", "/model.ftr"}) ::unlink((m_dir + f).c_str());
    ::rmdir(m_dir.c_str());
    ::unsetenv("VSD_TEST_SANE_CONF_DIR");
  }
  void Configure(const std::string& features) {
    WriteScrambled(m_dir + "/model.ftr", features);
    WriteScrambled(m_dir + "/Vostrik08_1_0_0.conf", "# test scanner\nusb 0x1a2b 0x3c " + m_dir + "/model.ftr\n");
  }

  std::string m_dir;
};

// What the front end must receive for the scan the simulator just sent: its
// chunks decoded by the band codec itself, padding cut, at most `lines`
// lines; or the raw image when it was sent uncompressed.
inline std::vector<std::uint8_t> ExpectedScan(int width, int lines, int channels) {
  const auto& rec = scansim::Recorded();
  std::vector<std::uint8_t> out;
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  if (rec.chunks.empty() || rec.chunks.back().empty()) {
    const auto& image = rec.images.back();
    out.assign(image.begin(), image.begin() + std::min(image.size(), stride * lines));
    return out;
  }
  CDecompWicket codec(1);
  codec.StartDecomp(width, lines, channels, 8 * channels);
  const int pad = codec.GetNumPadBytesPerLine();
  for (auto chunk : rec.chunks.back()) {
    std::vector<std::uint8_t> band((stride + pad) * 32 + 64);
    int consumed = 0, produced = 0;
    codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, band.data(), static_cast<int>(band.size()),
                 &produced);
    for (int y = 0; y < produced / static_cast<int>(stride); ++y) {
      const auto* line = band.data() + y * (stride + pad);
      out.insert(out.end(), line, line + stride);
    }
  }
  if (out.size() > stride * lines) out.resize(stride * lines);
  return out;
}

}  // namespace sane_test
