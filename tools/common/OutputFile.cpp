// Output files written beside their place and renamed, or written directly.
#include "tools/common/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vsdtools {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool OutputFile::Open(const std::string& path, NonRegular nonRegular, std::string& error) {
  Abandon();
  struct stat st;
  mode_t mode = 0;
  std::string target = path;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = path + " is a folder";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      if (nonRegular == NonRegular::kRefuse) {
        error = path + " exists and is not a regular file";
        return false;
      }
      file_ = std::fopen(path.c_str(), "wb");
      if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
      }
      direct_ = true;
      target_ = path;
      return true;
    }
    // A link is followed: the file it names is replaced, the link stays.
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) {
      error = "cannot resolve " + path + ": " + std::strerror(errno);
      return false;
    }
    target = real;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  } else {
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0) {
      error = path + " is a link to a file that does not exist";
      return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string scratch = target + ".XXXXXX";
  const int fd = ::mkstemp(&scratch[0]);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(scratch.c_str());
    return false;
  }
  direct_ = false;
  target_ = target;
  scratch_ = scratch;
  return true;
}

bool OutputFile::Commit() {
  if (file_ == nullptr) return false;
  std::FILE* f = file_;
  file_ = nullptr;
  bool ok = std::fflush(f) == 0;
  if (!direct_ && ok) ok = ::fsync(::fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (direct_) return ok;
  if (ok) ok = std::rename(scratch_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(scratch_.c_str());
  scratch_.clear();
  return ok;
}

void OutputFile::Abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!scratch_.empty()) {
    ::unlink(scratch_.c_str());
    scratch_.clear();
  }
}

}  // namespace vsdtools
