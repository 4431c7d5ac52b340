// Output files written beside their place and renamed, or written directly;
// scratch files removed by the signals that end a tool.
#include "tools/common/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vsdtools {

namespace {

// The signals whose default action ends the process and that a running
// tool meets: its terminal closed, an interrupt or quit from the keyboard,
// a kill or a print queue cancelling the job, a reader gone from a pipe it
// writes (its messages, say), a CPU or file-size limit reached.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXCPU, SIGXFSZ};

// Scratch files not yet renamed or removed.
std::atomic<detail::PendingScratch*> gPending{nullptr};
bool gHandlersInstalled = false;

// Only async-signal-safe calls: unlink each listed scratch file, then
// raise the signal again. The handler was installed to reset itself, so
// once it returns (the signal is blocked while it runs) the signal takes
// its default action and the process ends as it would have.
extern "C" void RemoveScratchFilesAndEnd(int signal) {
  for (const detail::PendingScratch* p = gPending.load(); p != nullptr; p = p->next.load()) {
    ::unlink(p->path);
  }
  ::raise(signal);
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

// A signal that already has a handler or is ignored (a tool started in the
// background with its interrupts ignored) keeps what it had.
void InstallHandlersOnce() {
  if (gHandlersInstalled) return;
  gHandlersInstalled = true;
  struct sigaction action = {};
  action.sa_handler = RemoveScratchFilesAndEnd;
  action.sa_mask = EndingSignals();
  action.sa_flags = SA_RESETHAND;
  for (int s : kEndingSignals) {
    struct sigaction old = {};
    if (::sigaction(s, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL) {
      ::sigaction(s, &action, nullptr);
    }
  }
}

void List(detail::PendingScratch* p) {
  p->next.store(gPending.load());
  gPending.store(p);
}

void Unlist(detail::PendingScratch* p) {
  for (std::atomic<detail::PendingScratch*>* link = &gPending;;) {
    detail::PendingScratch* at = link->load();
    if (at == nullptr) return;
    if (at == p) {
      link->store(p->next.load());
      p->next.store(nullptr);
      return;
    }
    link = &at->next;
  }
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool OutputFile::Open(const std::string& path, NonRegular nonRegular, std::string& error) {
  Abandon();
  error_ = 0;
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
    // The file is replaced only where the caller may write it: one the
    // caller may not write (read-only, another user's, on a read-only
    // mount, immutable) is refused for the reason the system gives, as a
    // shell's redirect would be. The folder alone would let the rename
    // through, and the file would change hands. Asked with the caller's
    // effective ids, and without opening the file, which a watcher of the
    // file would take for a write (and which, were the file swapped for a
    // device meanwhile, would open the device). A program that is running
    // is replaced as an installer replaces it: it keeps running from the
    // file it was started from. The file may change between this look and
    // the rename only by someone who may write the folder, as the caller
    // may: the rename gives the caller nothing it could not do itself.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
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
  // From its creation to its listing the scratch file is out of the
  // handler's sight: the signals wait until it is listed.
  const sigset_t ending = EndingSignals();
  sigset_t saved;
  ::pthread_sigmask(SIG_BLOCK, &ending, &saved);
  InstallHandlersOnce();
  scratch_ = target + ".XXXXXX";
  const int fd = ::mkstemp(&scratch_[0]);
  const int created = errno;
  if (fd >= 0) {
    pending_.path = scratch_.c_str();
    List(&pending_);
  }
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (fd < 0) {
    scratch_.clear();
    error = "cannot write " + path + ": " + std::strerror(created);
    return false;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::close(fd);
    Abandon();
    return false;
  }
  direct_ = false;
  target_ = target;
  return true;
}

void OutputFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool OutputFile::Write(const void* bytes, std::size_t length) {
  if (file_ == nullptr) Fail(EBADF);
  if (error_ != 0) return false;
  errno = 0;
  if (length == 0 || std::fwrite(bytes, 1, length, file_) == length) return true;
  Fail(errno);
  return false;
}

bool OutputFile::Commit() {
  if (file_ == nullptr) {
    Fail(EBADF);
    return false;
  }
  std::FILE* f = file_;
  file_ = nullptr;
  errno = 0;
  if (std::fflush(f) != 0) Fail(errno);
  // A write through file() that failed without the caller noticing.
  if (std::ferror(f) != 0) Fail(EIO);
  if (!direct_ && error_ == 0 && ::fsync(::fileno(f)) != 0) Fail(errno);
  if (std::fclose(f) != 0) Fail(errno);
  if (!direct_) {
    if (error_ == 0 && std::rename(scratch_.c_str(), target_.c_str()) != 0) Fail(errno);
    if (error_ != 0) ::unlink(scratch_.c_str());
    Unlist(&pending_);
    scratch_.clear();
  }
  return error_ == 0;
}

void OutputFile::Abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!scratch_.empty()) {
    ::unlink(scratch_.c_str());
    Unlist(&pending_);
    scratch_.clear();
  }
}

std::string OutputFile::Reason() const { return error_ != 0 ? std::strerror(error_) : std::string(); }

}  // namespace vsdtools
