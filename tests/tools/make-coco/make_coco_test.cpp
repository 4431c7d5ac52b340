// make-coco run as the main job runs it: the calibration file it writes is
// the writer's default file, its blocks decode back to the patches the
// described cartridge prints, and bad arguments are refused with a message,
// leaving what stood at the output path untouched.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hollund/coco/CoCoUncompress.h"
#include "platform/hollund/coco/CoCoWrapper.h"
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;
using Bytes = std::vector<std::uint8_t>;

class MakeCoco : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/makecocoXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

  // The program with these arguments, its messages in "<dir>/log"; its exit
  // status.
  int Run(const std::string& args) const {
    const char* program = std::getenv("MAKE_COCO");
    if (program == nullptr) return -1;
    const int status = std::system(("'" + std::string(program) + "' " + args + " > '" + dir_ + "/log' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Log() const {
    const Bytes b = Read("log");
    return std::string(b.begin(), b.end());
  }
  std::string Path(const std::string& name) const { return "'" + dir_ + "/" + name + "'"; }

  std::string dir_;
};

TEST_F(MakeCoco, WritesTheDefaultCalibrationFile) {
  ASSERT_EQ(Run("lut " + Path("coco.lut")), 0) << Log();
  const Bytes file = Read("coco.lut");
  EXPECT_EQ(file.size(), kCoCoLutSize);
  EXPECT_EQ(file, WriteCoCoLut(DefaultCoCoLutContents()));
}

// The block of a cartridge with weaker cyan and stronger yellow decodes to
// the patches that cartridge prints, within half a code step per channel.
TEST_F(MakeCoco, BlockDecodesToTheDescribedCartridgesPatches) {
  ASSERT_EQ(Run("block --cyan 0.9 --yellow 1.1 " + Path("block.bin")), 0) << Log();
  const Bytes block = Read("block.bin");
  ASSERT_EQ(block.size(), std::size_t(kReportedBlockBytes));
  const std::array<tagLAB, 57> printed = PatchSet57(Varied(NominalPrinter(), 0.9f, 1.0f, 1.1f));
  std::vector<tagLAB> decoded(149);
  CoCoUncompress decoder;
  short status = 0;
  Bytes copy = block;
  ASSERT_EQ(decoder.Uncompress(copy.data() + 1, &decoded[0].L, 0, &status, PSF_ORRINDEL), 1);
  for (int p = 0; p < 57; ++p) {
    if (printed[p].L < 0 || printed[p].L > 100) continue;
    EXPECT_NEAR(decoded[p].L, printed[p].L, 100.0 / 255 / 2 + 1e-3) << p;
    EXPECT_NEAR(decoded[p].a, printed[p].a, 170.0 / 255 / 2 + 1e-3) << p;
    EXPECT_NEAR(decoded[p].b, printed[p].b, 200.0 / 255 / 2 + 1e-3) << p;
  }
  // Without factors: the nominal cartridge.
  ASSERT_EQ(Run("block " + Path("nominal.bin")), 0) << Log();
  const std::array<tagLAB, 57> nominal = PatchSet57(NominalPrinter());
  EXPECT_EQ(Read("nominal.bin"), EncodeCalibrationBlock(BlockForPatches(nominal.data())));
  EXPECT_NE(Read("nominal.bin"), block);
}

TEST_F(MakeCoco, BadArgumentsAreRefusedAndLeaveTheOutput) {
  std::ofstream(dir_ + "/kept.bin") << "kept";
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"", "usage: make-coco"},
      {"table OUT", "unknown kind table"},
      {"block --cyan 0 OUT", "bad value for --cyan: 0"},
      {"block --magenta 5 OUT", "bad value for --magenta: 5"},
      {"block --yellow x OUT", "bad value for --yellow: x"},
      {"block --yellow nan OUT", "bad value for --yellow: nan"},
      {"block --cyan", "--cyan needs a value"},
      {"lut --cyan 1 OUT", "unexpected argument --cyan"},
      {"lut", "no output file"},
      {"lut OUT OTHER", "unexpected argument"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    const std::size_t out = args.find("OUT");
    if (out != std::string::npos) args.replace(out, 3, Path("kept.bin"));
    EXPECT_EQ(Run(args), 2) << c.args;
    EXPECT_NE(Log().find(c.message), std::string::npos) << c.args << ": " << Log();
    const Bytes kept = Read("kept.bin");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept") << c.args;
  }
  // An output in a folder that does not exist: a failure, said so.
  EXPECT_EQ(Run("lut " + Path("none/coco.lut")), 1);
  EXPECT_NE(Log().find("make-coco:"), std::string::npos) << Log();
}

// A write that fails (a file-size limit standing in for a full disk) says
// why, and leaves the file that stood at the output as it was.
TEST_F(MakeCoco, AFailedWriteSaysWhyAndLeavesTheOutput) {
  const char* program = std::getenv("MAKE_COCO");
  ASSERT_NE(program, nullptr);
  std::ofstream(dir_ + "/coco.lut") << "kept";
  const std::string command = "(ulimit -f 1; trap '' XFSZ; exec '" + std::string(program) + "' lut " +
                              Path("coco.lut") + ") > '" + dir_ + "/log' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Log(), "make-coco: writing " + dir_ + "/coco.lut failed: File too large\n");
  const Bytes kept = Read("coco.lut");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept");
}

// The factors make-coco's help names are those the engine corrects from,
// with the calibration file make-coco writes: the colour head's correction
// edits a colour-table bin for a cartridge whose three inks are scaled
// alike by 0.85 to 1.1, and leaves it as it was further out (the patch
// check refuses measurements that far from the file's reference), down to
// the least factor make-coco takes and up to the largest.
TEST_F(MakeCoco, TheHelpNamesTheFactorsTheEngineCorrectsFrom) {
  ASSERT_EQ(Run("--help"), 0);
  EXPECT_NE(Log().find("about 0.85 to 1.1"), std::string::npos) << Log();
  const struct {
    float factor;
    bool corrected;
  } cases[] = {{0.25f, false}, {0.5f, false},  {0.8f, false},  {0.85f, true}, {0.9f, true},
               {1.0f, true},   {1.1f, true},   {1.15f, false}, {2.0f, false}, {4.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    Bytes file = WriteCoCoLut(DefaultCoCoLutContents());
    const auto patches = PatchSet57(Varied(NominalPrinter(), c.factor, c.factor, c.factor));
    const Bytes block = EncodeCalibrationBlock(BlockForPatches(patches.data()));
    // A bin of mid-level inks, every entry one the correction may move.
    Bytes bin(3 * 4913, 128);
    const Bytes before = bin;
    hollund::CoCoWrapper correction;
    const int edited = correction.DoOneHeadCoCo(file.data(), block.data() + 1, MT_PLAIN, PQ_NORMAL, bin.data(),
                                                PSF_HASKETT);
    EXPECT_EQ(edited == 1, c.corrected);
    if (!c.corrected) {
      EXPECT_EQ(bin, before);
    }
  }
}

}  // namespace
