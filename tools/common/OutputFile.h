// The output file of a tool, written so that a failure destroys nothing.
//
// A regular file (or a path that names none yet) is written to a scratch
// file beside it, in the same folder, and renamed over it only when the
// tool commits: a tool that fails leaves the file that stood there as it
// was, and a symbolic link keeps pointing at its file, which is replaced.
// An existing file keeps its permission bits; one the caller may not
// write is refused, with the system's reason, and left as it was. A tool
// stopped by a signal that ends it (interrupted, terminated, past its
// file-size limit, ...) leaves no scratch file behind either: the first
// such signal removes every scratch file still open and then ends the
// process as it would have ended. A signal the process ignores when the
// first scratch file opens stays ignored.
//
// A path that names something else (a device, a pipe, a socket) is written
// directly, when the tool allows it, and never removed: what was written
// before a failure stays written, but the node is not the tool's to delete.
//
// Failures keep the system's reason, for messages such as "writing X
// failed: No space left on device" (Reason()).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>

namespace vsdtools {

enum class NonRegular { kWriteDirectly, kRefuse };

namespace detail {
// A scratch file not yet renamed or removed, listed for the signal handler
// (OutputFile.cpp). The list is changed only by the thread that opens and
// commits output files, one atomic store at a time, so a handler that
// interrupts it always walks a whole list.
struct PendingScratch {
  const char* path = nullptr;
  std::atomic<PendingScratch*> next{nullptr};
};
}  // namespace detail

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

  // Writes all `length` bytes to file(). False when they could not be
  // written; the first failure's reason is kept, and Commit then fails.
  bool Write(const void* bytes, std::size_t length);

  // Flushes and closes; a scratch file then replaces the target. False when
  // any of it failed (a write through file() included): the scratch file
  // is removed, the target left as it was.
  bool Commit();
  // Closes without committing: the scratch file is removed.
  void Abandon();

  // Why the first failed Write or the failed Commit failed, as the system
  // words it ("No space left on device"); empty when nothing failed.
  std::string Reason() const;

 private:
  void Fail(int error);

  std::FILE* file_ = nullptr;
  std::string target_, scratch_;
  bool direct_ = false;
  int error_ = 0;
  detail::PendingScratch pending_;
};

// True when both paths name one existing file (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vsdtools
