// A folder of a tool test's own, made fresh under /tmp and removed with
// everything in it, and the few ways the tests look into it: a file's
// path, bytes written and read back, and the names that stand there (a
// scratch file left behind shows as a name nobody expected).
#pragma once

#include <dirent.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

namespace tooltest {

// The names in a folder, "." and ".." left out.
inline std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    ::closedir(d);
  }
  return names;
}

class ScratchFolder {
 public:
  // stem: the start of the folder's name, for a reader of /tmp.
  explicit ScratchFolder(const char* stem) {
    std::string name = std::string("/tmp/") + stem + "XXXXXX";
    if (::mkdtemp(name.data())) dir_ = name;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return !dir_.empty(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::set<std::string> Names() const { return NamesIn(dir_); }

 protected:
  std::string dir_;
};

}  // namespace tooltest
