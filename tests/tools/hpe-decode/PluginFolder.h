// A scratch folder holding this family's plug-ins under the names the
// engine loads them by (vsdflib, vsdhpep, vsdhpeh), for tests that print
// through the real plug-ins (or a test's own print-mode plug-in in place of
// vsdhpep); a pipe file written there replaces the settings object's
// built-in pipeline.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FamilySettings.h"

namespace hpedecode::testing {

struct PluginFolder {
  std::string dir;     // the folder
  std::string prefix;  // mechanism and print-head prefix: dir + "/vsd"
  std::string common;  // engine-core prefix in the build tree

  // Makes the folder under /tmp; false with the reason in `error`. The
  // print-mode plug-in is the library libvsd<family><printMode>.so.
  bool Make(std::string& error, const std::string& printMode = "hpep") {
    char tmpl[] = "/tmp/hpedecodeXXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return error = "mkdtemp failed", false;
    dir = tmpl;
    prefix = dir + "/vsd";
    const char* lib = std::getenv("VSD_LIB_DIR");
    if (lib == nullptr) return error = "VSD_LIB_DIR is not set", false;
    const std::string f(1, vsd::family::kLetter);
    for (const std::string c : {"flib", "hpep", "hpeh"}) {
      const std::string target = std::string(lib) + "/libvsd" + f + (c == "hpep" ? printMode : c) + ".so";
      if (::symlink(target.c_str(), (prefix + c).c_str()) != 0) return error = "cannot link " + target, false;
    }
    common = std::string(lib) + "/libvsd" + f;
    return true;
  }

  // A pipe file of `elements` in a chain, each named after its class.
  void Pipe(const std::vector<std::string>& elements) const {
    std::ofstream out(dir + "/vsdpipe.dbg");
    for (const auto& e : elements) out << "element " << e << "\nproperty Name " << e << "\n";
    for (size_t i = 0; i + 1 < elements.size(); ++i) out << "connect " << elements[i] << " 0 " << elements[i + 1] << " 0\n";
    out << "sink " << elements.front() << "\nsource " << elements.back() << "\n";
  }

  // True when the folder is gone (or was never made).
  bool Remove() const { return dir.empty() || std::system(("rm -rf '" + dir + "'").c_str()) == 0; }
};

}  // namespace hpedecode::testing
