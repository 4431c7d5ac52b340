// Writing of the colour correction's test dumps.
#include "platform/hollund/coco/CoCoTestDumps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace coco_dumps {

bool WriteDump(const char* name, const std::uint8_t* data, std::size_t bytes) {
  // Non-blocking, so that a FIFO planted under the name cannot hold the
  // print path; the file is checked to be regular before it is truncated.
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    (void)::fchmod(fd, st.st_mode & 07755);
  }
  bool written = ::ftruncate(fd, 0) == 0;
  std::size_t done = 0;
  while (written && done < bytes) {
    const ssize_t n = ::write(fd, data + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return written;
}

}  // namespace coco_dumps
