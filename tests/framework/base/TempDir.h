// A private scratch folder for one test (made with mkdtemp, removed with
// its files afterwards), and small helpers to write and read whole files.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vsdtest {

class TempDir {
 public:
  TempDir() {
    // The folder is made under $TMPDIR, or under /tmp when that is unset or empty.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vsd-base-XXXXXX";
    path_ = pattern;
    // mkdtemp replaces the XXXXXX in place, so it must be given the string's own buffer. On
    // failure path_ is empty and the destructor does nothing.
    if (mkdtemp(&path_[0]) == nullptr) path_.clear();
  }
  // Removes each entry directly inside the folder, skipping "." and "..", and then removes the
  // folder itself.
  ~TempDir() {
    if (path_.empty()) return;
    if (DIR* d = opendir(path_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") std::remove((path_ + "/" + name).c_str());
      }
      closedir(d);
    }
    rmdir(path_.c_str());
  }
  // Copying is disabled so that two objects can never both remove the same folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes the bytes unchanged, in binary mode, replacing any earlier contents; failures are not
// reported.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vsdtest
