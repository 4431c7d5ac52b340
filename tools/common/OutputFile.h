// The output file of a tool, written so that a failure destroys nothing.
//
// A regular file (or a path that names none yet) is written to a scratch
// file beside it, in the same folder, and renamed over it only when the
// tool commits: a tool that fails leaves the file that stood there as it
// was, and a symbolic link keeps pointing at its file, which is replaced.
// An existing file keeps its permission bits.
//
// A path that names something else (a device, a pipe, a socket) is written
// directly, when the tool allows it, and never removed: what was written
// before a failure stays written, but the node is not the tool's to delete.
#pragma once

#include <cstdio>
#include <string>

namespace vsdtools {

enum class NonRegular { kWriteDirectly, kRefuse };

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Abandon(); }

  // Opens where the bytes go. False with the reason in `error` (the path
  // is left untouched).
  bool Open(const std::string& path, NonRegular nonRegular, std::string& error);
  std::FILE* file() const { return file_; }
  bool direct() const { return direct_; }

  // Flushes and closes; a scratch file then replaces the target. False when
  // any of it failed: the scratch file is removed, the target left as it was.
  bool Commit();
  // Closes without committing: the scratch file is removed.
  void Abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string target_, scratch_;
  bool direct_ = false;
};

// True when both paths name one existing file (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vsdtools
