// A print engine of this test's family set up the way a print filter sets
// it up, against the stand-in plug-ins: a scratch folder holds the
// mechanism and print-head prefixes (links to the framework library and the
// stand-ins, the configuration file, optionally a pipe file); the common
// prefix is the engine core in the build tree. The send-command callback
// collects every byte the engine hands out.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FamilySettings.h"
#include "engine/core/interface/HPEInterface.h"

namespace enginetest {

inline std::string Family() { return std::string(1, vsd::family::kLetter); }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Output {
  std::string bytes;
  unsigned calls = 0;
};

extern "C" inline void CollectCommand(void* context, const uint8_t* bytes, uint32_t length) {
  auto* out = static_cast<Output*>(context);
  out->bytes.append(reinterpret_cast<const char*>(bytes), length);
  ++out->calls;
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hpetestXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* lib = std::getenv("VSD_LIB_DIR");
    ASSERT_NE(lib, nullptr);
    libDir_ = lib;
    const std::string f = Family();
    Link(libDir_ + "/libvsd" + f + "flib.so", dir_ + "/mechflib");
    Link(libDir_ + "/libvsdstandin" + f + "hpep.so", dir_ + "/mechhpep");
    Link(libDir_ + "/libvsdstandin" + f + "hpeh.so", dir_ + "/headhpeh");
    mech_ = dir_ + "/mech";
    head_ = dir_ + "/head";
    common_ = libDir_ + "/libvsd" + f;
    pssTrace_ = dir_ + "/pss.trace";
    messages_ = dir_ + "/messages.trace";
    startPage_ = dir_ + "/startpage.txt";
  }
  void TearDown() override {
    DestroyHostPrintEngine(engine_);
    engine_ = nullptr;
    const std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  void Link(const std::string& target, const std::string& name) { ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0); }

  // The configuration file: the tests' own sections plus the stand-ins'
  // defaults (recorder in front of the printer, traces in the scratch folder).
  void WriteConfig(const std::string& configuration = "", const std::string& pss = "",
                   const std::string& extra = "") {
    std::ofstream out(mech_ + "cfg.ini");
    out << "[Configuration]\n" << configuration << "[StandinPSS]\nTrace=" << pssTrace_ << "\n"
        << "Elements=EStandinRecorder,EStandinPrinter\n" << pss << "[EStandinRecorder]\nTrace=" << messages_
        << "\nStartPageFile=" << startPage_ << "\n" << extra;
  }

  // Created and initialised (state 1).
  void Init() {
    if (!configWritten_) WriteConfig();
    engine_ = CreateHostPrintEngine();
    ASSERT_NE(engine_, nullptr);
    ASSERT_EQ(HPEInitialize(engine_, mech_.c_str(), head_.c_str(), common_.c_str()), HPE_SUCCESS);
  }
  tagHPEStatus StartDoc(uint32_t printerId = 1) {
    return HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), "colors.lut", nullptr, 0, printerId,
                       &output_);
  }
  // A page-ready job: RGB, 8 pixels wide.
  void Settings(tagHPERasterFormatType format = RF_RGBCONTONE_RGBRGB, uint32_t width = 8) {
    ASSERT_EQ(SetHPERasterFormat(engine_, format), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(engine_, width), HPE_SUCCESS);
  }

  bool configWritten_ = false;
  std::string dir_, libDir_, mech_, head_, common_, pssTrace_, messages_, startPage_;
  HPEHandle engine_ = nullptr;
  Output output_;
};

}  // namespace enginetest
