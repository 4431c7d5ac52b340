// Fuzz target of the pipe-file reader and interpreter: any bytes as a pipe
// file. Lines that would open other files ("plugin", "pipe", "config") get
// fixed paths in a scratch folder, so the input cannot reach arbitrary
// files or block on a device; every other line runs as it stands.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/EPipeline.h"
#include "framework/core/Framework.h"
#include "framework/core/PipeFileReader.h"

namespace {

struct Scratch {
  std::string dir;
  std::string pipe;    // the input as a pipe file
  std::string nested;  // what "pipe" lines name
  std::string config;  // what "config" lines and the flag name
  Scratch() {
    char pattern[] = "/tmp/vsdpipefuzzXXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    pipe = dir + "/input.pipe";
    nested = dir + "/nested.pipe";
    config = dir + "/cfg.ini";
    Write(nested, "# nested\nsink a\nsource b\nproperty Name nested\nconnect a 0 b 0\n");
    Write(config, "[Extra]\nKey=value\n[EToy]\nDebug=1\n");
  }
  ~Scratch() {
    for (const std::string* f : {&pipe, &nested, &config}) std::remove(f->c_str());
    rmdir(dir.c_str());
  }
  static void Write(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

Scratch& TheScratch() {
  static Scratch s;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& s = TheScratch();

  // First the reader alone, on the raw bytes.
  if (size > 0) {
    std::FILE* raw = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (raw != nullptr) {
      VCOM::PipeFileReader reader(raw);
      for (int lines = 0; lines < 10000; ++lines) {
        VCOM::PipeFileReader::Result r = reader.Next();
        if (r == VCOM::PipeFileReader::kEnd) break;
        if (r == VCOM::PipeFileReader::kLine) {
          if (reader.TokenCount() > VCOM::PipeFileReader::kMaxTokens) std::abort();
          if (reader.Tokens()[reader.TokenCount()] != nullptr) std::abort();
          for (int t = 0; t < reader.TokenCount(); ++t) {
            if (std::strlen(reader.Tokens()[t]) > 255) std::abort();
          }
        }
      }
      std::fclose(raw);
    }
  }

  // Then the interpreter, with the file-opening lines pointed at scratch files.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string safe;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t k = line.find_first_not_of(" \t");
    std::string rest = k == std::string::npos ? "" : line.substr(k);
    if (rest.compare(0, 6, "plugin") == 0) {
      line = "# " + line;
    } else if (rest.compare(0, 4, "pipe") == 0) {
      line = "pipe " + s.nested;
    } else if (rest.compare(0, 6, "config") == 0) {
      line = "config " + s.config + " Extra";
    }
    safe += line;
    if (end == std::string::npos) break;
    safe += '\n';
    start = end + 1;
  }
  Scratch::Write(s.pipe, safe);

  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // progress lines
  (void)quiet;
  VCOM::FRAMEWORK framework;
  VCOM::EPipeline pipeline;
  pipeline.m_pFramework = &framework;
  pipeline.BuildPipe(s.pipe.c_str(), static_cast<VCOM::Byte2Type>(size & 1), s.config.c_str());
  pipeline.Initialize();
  pipeline.GetSinkPad(0);
  pipeline.GetSourcePad(0);
  return 0;
}
