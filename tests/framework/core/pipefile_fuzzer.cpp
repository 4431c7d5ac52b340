// Fuzz target of the pipe-file reader and interpreter: any bytes as a pipe
// file, built, initialised and run. Lines that would open other files get
// fixed paths: "plugin" loads the framework library itself, "pipe" and
// "config" name scratch files, and a "Filename" property names a scratch
// recording, so the input cannot reach arbitrary files or block on a
// device; every other line runs as it stands. The framework's own elements
// are the real ones; any other class name gives a relay that hands on what
// it gets, so connections (cycles among them) carry real pushes.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "framework/builtins/FWElementsFactory.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/PipeFileReader.h"

namespace {

struct Scratch {
  std::string dir;
  std::string pipe;    // the input as a pipe file
  std::string nested;  // what "pipe" lines name
  std::string config;  // what "config" lines and the flag name
  std::string recording;  // what "Filename" properties name
  Scratch() {
    char pattern[] = "/tmp/vsdpipefuzzXXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    pipe = dir + "/input.pipe";
    nested = dir + "/nested.pipe";
    config = dir + "/cfg.ini";
    recording = dir + "/recording.txt";
    Write(nested, "# nested\nelement EPassthrough\nproperty Name a\nelement ETee\nproperty Name b\n"
                  "sink a\nsource b\nconnect a 0 b 0\n");
    Write(config, "[Extra]\nKey=value\n[EToy]\nDebug=1\n");
  }
  ~Scratch() {
    for (const std::string* f : {&pipe, &nested, &config, &recording}) std::remove(f->c_str());
    rmdir(dir.c_str());
  }
  static void Write(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

// Stand-in element for every class name the framework does not know:
// "SinkPads" and "SourcePads" (at most 8 each) pads; Initialize fails when
// "Fail" is set. What arrives goes on through source pad 0.
class EFuzz : public VCOM::EObject {
 public:
  EFuzz() { m_Properties.SetProperty("EObjectType", "EFuzz"); }
  int Initialize() override {
    EObject::Initialize();
    VCOM::Byte2Type sinks = 1, sources = 1;
    m_Properties.GetProperty("SinkPads", &sinks, sinks);
    m_Properties.GetProperty("SourcePads", &sources, sources);
    for (VCOM::Byte2Type i = 0; i < sinks && i < 8; ++i) AddSinkPad(new VCOM::SINKPAD(this, i));
    for (VCOM::Byte2Type i = 0; i < sources && i < 8; ++i) AddSourcePad(new VCOM::SOURCEPAD(this));
    int fail = 0;
    return m_Properties.GetProperty("Fail", &fail, 0) ? 0 : 1;
  }
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type) override {
    return GetSourcePadCount() > 0 ? GetSourcePad(0)->Push(message) : 1;
  }
};

class FuzzElements : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override {
    return className != nullptr && className[0] == 'E' ? new EFuzz : nullptr;
  }
};

// A plug-in whose factory lives in this program, so that "element" lines
// create elements without loading a library.
class InProcessPlugin : public VCOM::FWPLUGIN {
 public:
  InProcessPlugin() : FWPLUGIN("in-process") {}
  int Initialize(VCOM::FRAMEWORK* framework) override {
    static FACTORY::FWElementsFactory builtins;
    static FuzzElements elements;
    static VCOM::Factory* list[] = {&builtins, &elements, nullptr};
    static struct Plugin : VCOM::PluginFactory {
      using PluginFactory::PluginFactory;
    } factory(list);
    m_pFramework = framework;
    m_pFactory = &factory;
    return 1;
  }
};

void AddInProcessPlugin(VCOM::FRAMEWORK* framework) {
  auto* plugin = new InProcessPlugin;
  plugin->Initialize(framework);
  framework->m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(std::malloc(16 * sizeof(VCOM::FWPLUGIN*)));
  if (framework->m_ppPlugins == nullptr) std::abort();
  framework->m_ppPlugins[0] = plugin;
  framework->m_b2PluginCapacity = 16;
  framework->m_b2PluginCount = 1;
}

// "property Filename ..." in any letter case.
bool IsFilenameLine(const std::string& rest) {
  std::size_t k = rest.find_first_not_of(" \t", 8);
  return k != std::string::npos && k > 8 && strncasecmp(rest.c_str() + k, "filename", 8) == 0;
}

// Pushes fan out through tees; with few connections a run stays short
// however the elements are wired.
constexpr VCOM::Byte2Type kMaxConnectionsToRun = 12;

Scratch& TheScratch() {
  static Scratch s;
  return s;
}

// The framework library is instrumented: unloading it would take its
// coverage counters away under the fuzzer, so it is held for the whole run
// and the plug-in loader's own loads and unloads only count.
void HoldFrameworkLibrary() {
  static void* held = dlopen(VSD_FUZZ_FLIB_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (held == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& s = TheScratch();
  HoldFrameworkLibrary();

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
      line = "plugin " VSD_FUZZ_FLIB_PATH;
    } else if (rest.compare(0, 8, "property") == 0 && IsFilenameLine(rest)) {
      line = "property Filename " + s.recording;
    } else if (rest.compare(0, 4, "pipe") == 0) {
      line = "pipe " + s.nested;
    } else if (rest.compare(0, 6, "config") == 0) {
      line = "config " + s.config + " Extra";
    } else if (rest.compare(0, 7, "element") == 0 && rest.find("EDeserialize") != std::string::npos) {
      line += "\nproperty Filename " + s.recording;  // never standard input
    }
    safe += line;
    if (end == std::string::npos) break;
    safe += '\n';
    start = end + 1;
  }
  Scratch::Write(s.pipe, safe);
  Scratch::Write(s.recording, "QObject\nQObjectType=QObject\n");

  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // progress lines
  (void)quiet;
  VCOM::FRAMEWORK framework;
  AddInProcessPlugin(&framework);
  VCOM::EPipeline pipeline;
  pipeline.m_pFramework = &framework;
  pipeline.BuildPipe(s.pipe.c_str(), static_cast<VCOM::Byte2Type>(size & 1), s.config.c_str());
  if (pipeline.Initialize() != 0 && pipeline.m_b2ConnectionCount <= kMaxConnectionsToRun) {
    pipeline.Run();
  }
  pipeline.GetSinkPad(0);
  pipeline.GetSourcePad(0);
  return 0;
}
