// Raw USB printer transport and its exported creation functions.
#include "transport/usbchan/USBTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

USBTransport* USBTransport::m_Instance = nullptr;

USBTransport* USBTransport::GetInstance() {
  if (m_Instance == nullptr) m_Instance = new USBTransport;
  return m_Instance;
}

int USBTransport::CT_Open(char* path) {
  if (fd_.load() >= 0) CT_Close();
  if (path == nullptr) return -1;
  // Descriptor 0 is a valid descriptor; only a negative one is a failure.
  const int fd = ::open(path, O_RDWR | O_EXCL | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  fd_.store(fd);
  return 0;
}

int USBTransport::closeDevice() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  const int fd = fd_.exchange(-1);
  return fd >= 0 ? ::close(fd) : -1;
}

int USBTransport::CT_Close() {
  polling_.store(false);
  // From the polling thread itself (its callback, or a read that found the
  // device gone) the thread cannot be waited for; it ends after this step.
  if (poller_.joinable() && poller_.get_id() != std::this_thread::get_id()) poller_.join();
  return closeDevice();
}

int USBTransport::CT_Write(unsigned char* data, unsigned long length, unsigned long /*type*/) {
  unsigned long done = 0;
  while (done < length) {
    const int fd = fd_.load();
    if (fd < 0) break;
    pollfd watch = {fd, POLLIN | POLLPRI | POLLOUT, 0};
    const int ready = ::poll(&watch, 1, kWritePollMs);
    if (ready <= 0) break;
    // A device that hung up or failed takes nothing more; it may go on
    // reporting input that reads as nothing, which must not keep the
    // write waiting for the polling thread.
    if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
    if ((watch.revents & (POLLIN | POLLPRI)) != 0) {
      // Input first: the polling thread reads it. A device that only
      // reports input and has no reader would never progress.
      if (!polling_.load()) break;
      continue;
    }
    if ((watch.revents & POLLOUT) == 0) break;
    const unsigned long piece = length - done < kWritePiece ? length - done : kWritePiece;
    const ssize_t written = ::write(fd, data + done, piece);
    if (written > 0) {
      done += static_cast<unsigned long>(written) < piece ? static_cast<unsigned long>(written) : piece;
    } else if (written == 0) {
      break;
    } else if (errno != EAGAIN && errno != ENOSPC && errno != EINTR) {
      CT_Close();
      break;
    }
  }
  return static_cast<int>(done);
}

int USBTransport::CT_Read(unsigned char* buffer, unsigned long length) {
  unsigned long done = 0;
  while (done < length) {
    const int fd = fd_.load();
    if (fd < 0) break;
    pollfd watch = {fd, POLLIN | POLLPRI, 0};
    if (::poll(&watch, 1, kReadPollMs) <= 0 || (watch.revents & (POLLIN | POLLPRI)) == 0) break;
    const ssize_t got = ::read(fd, buffer + done, length - done);
    if (got > 0) {
      done += static_cast<unsigned long>(got);
    } else if (got == 0) {
      break;
    } else if (errno == EAGAIN || errno == EINTR) {
      continue;
    } else {
      if (errno == ENODEV) CT_Close();
      break;
    }
  }
  return static_cast<int>(done);
}

int USBTransport::CT_RegisterReadCallback(ReadCallback callback) {
  if (callback != nullptr) callback_.store(callback);
  if (polling_.load()) return 0;
  if (poller_.joinable() && poller_.get_id() != std::this_thread::get_id()) poller_.join();
  polling_.store(true);
  try {
    poller_ = std::thread(&USBTransport::pollLoop, this);
  } catch (const std::system_error& e) {
    polling_.store(false);
    return e.code().value() != 0 ? e.code().value() : EAGAIN;
  }
  return 0;
}

void USBTransport::pollLoop() {
  unsigned char buffer[kPollerPiece];
  while (polling_.load()) {
    ::usleep(2500);
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    const int fd = fd_.load();
    if (!polling_.load() || fd < 0) continue;
    pollfd watch = {fd, POLLIN | POLLPRI, 0};
    if (::poll(&watch, 1, 10) <= 0 || (watch.revents & (POLLIN | POLLPRI)) == 0) continue;
    std::memset(buffer, 0, sizeof buffer);
    const int got = CT_Read(buffer, sizeof buffer);
    ReadCallback callback = callback_.load();
    if (callback != nullptr) callback(buffer, got);
  }
}

extern "C" {

CommTransport* create_USBTransport() { return USBTransport::GetInstance(); }

int destroy_USBTransport() { return 0; }

}  // extern "C"
