// vsd-pipe: builds a pipeline from a pipe file and runs it, the way the
// print engine does, so a pipe file can be tried on its own.
//
//   vsd-pipe <pipe file> [configuration file]
//
// The framework library this program is linked with is loaded again by its
// path as the first plug-in (its built-in elements become available to the
// pipe file), further plug-ins come from the pipe file's "plugin" lines. With
// a configuration file every element reads the section named after its
// class. The pipeline's "sink" element is then run; what flows shows in the
// elements' own output.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/core/EPipeline.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"

extern "C" VCOM::Factory* GetFactory();

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <pipe file> [configuration file]\n", argv[0]);
    return 2;
  }
  const char* pipeFile = argv[1];
  const char* configFile = argc == 3 ? argv[2] : nullptr;

  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&GetFactory), &self) == 0 || self.dli_fname == nullptr) {
    std::fprintf(stderr, "vsd-pipe: cannot find the framework library\n");
    return 1;
  }

  // The framework outlives the pipeline: element code lives in its plug-ins.
  VCOM::FRAMEWORK framework;
  std::printf("Framework library: %s\n", self.dli_fname);
  if (framework.AddPlugin(self.dli_fname) == 0) return 1;

  int result = 0;
  {
    auto pipeline = std::make_unique<VCOM::EPipeline>();
    pipeline->m_pFramework = &framework;
    if (pipeline->BuildPipe(pipeFile, configFile != nullptr ? 1 : 0, configFile) == 0) {
      std::fprintf(stderr, "vsd-pipe: the pipe file failed\n");
      return 1;
    }
    if (pipeline->Initialize() == 0) {
      std::fprintf(stderr, "vsd-pipe: the pipeline did not initialise\n");
      return 1;
    }
    std::printf("Pipeline built: %d elements, %u connections\n", pipeline->m_i4ElementCount,
                static_cast<unsigned>(pipeline->m_b2ConnectionCount));
    std::fflush(stdout);
    result = pipeline->Run();
    std::fflush(stdout);
    std::printf("Run result: %d\n", result);
  }
  if (framework.m_i4Failed != 0) std::printf("Errors were reported.\n");
  // What flowed shows only on standard output: a run whose lines did not
  // all arrive (a full disk, a reader gone) has failed, and says why.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vsd-pipe: writing standard output failed: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return result != 0 && framework.m_i4Failed == 0 ? 0 : 1;
}
