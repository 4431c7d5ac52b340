// Simulated printer endpoints on a pseudo-terminal or a descriptor pair.
#include "tests/support/npaprinter/PrinterEndpoints.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vsdsim {

PrinterEndpoint::~PrinterEndpoint() { stop(); }

void PrinterEndpoint::start(int fromHost, int toHost) {
  fromHost_ = fromHost;
  toHost_ = toHost;
  model_.reset(new NpaPrinterModel([this](const Bytes& bytes) { sendAll(bytes); }));
  run_.store(true);
  reader_ = std::thread(&PrinterEndpoint::readLoop, this);
}

void PrinterEndpoint::stop() {
  run_.store(false);
  if (reader_.joinable()) reader_.join();
  model_.reset();  // stops the scheduler before the descriptors go
}

void PrinterEndpoint::disconnect() {
  run_.store(false);
  if (reader_.joinable()) reader_.join();
  std::lock_guard<std::mutex> guard(ioLock_);
  if (gone_) return;
  gone_ = true;
  closeEnds();
}

void PrinterEndpoint::sendAll(const Bytes& bytes) {
  std::size_t at = 0;
  int idle = 0;
  while (at < bytes.size() && run_.load() && idle < 2000) {
    ssize_t n = 0;
    int error = 0;
    {
      // Each write under the lock, so the descriptor cannot be closed (and
      // its number reused) under it; the waits between writes outside it.
      std::lock_guard<std::mutex> guard(ioLock_);
      if (gone_) return;
      // A host that has gone must not take this process down with SIGPIPE.
      n = ::send(toHost_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n < 0 && errno == ENOTSOCK) n = ::write(toHost_, bytes.data() + at, bytes.size() - at);
      error = errno;
    }
    if (n > 0) {
      at += static_cast<std::size_t>(n);
      sent_.fetch_add(static_cast<std::size_t>(n));
      idle = 0;
    } else if (n < 0 && (error == EAGAIN || error == EINTR)) {
      ::usleep(5000);  // the host reads slowly: up to 10 s in all
      ++idle;
    } else {
      return;  // the host has gone
    }
  }
}

void PrinterEndpoint::readLoop() {
  unsigned char buffer[65536];
  while (run_.load()) {
    if (held_.load()) {
      ::usleep(5000);
      continue;
    }
    pollfd watch = {fromHost_, POLLIN, 0};
    const int ready = ::poll(&watch, 1, 10);
    if (ready <= 0) continue;
    const ssize_t n = ::read(fromHost_, buffer, sizeof buffer);
    if (n > 0) {
      model_->fromHost(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // No writer at the moment (a pseudo-terminal whose slave is closed).
      ::usleep(5000);
    }
  }
}

PtyPrinter::PtyPrinter() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    return;
  }
  const char* name = ::ptsname(master_);
  slave_ = name != nullptr ? name : "";
  // Byte-transparent in both directions: no echo, no line editing, no
  // translation of line ends.
  termios mode{};
  ::tcgetattr(master_, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(master_, TCSANOW, &mode);
  keepSlave_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  start(master_, master_);
}

PtyPrinter::~PtyPrinter() {
  stop();
  if (keepSlave_ >= 0) ::close(keepSlave_);
  if (master_ >= 0) ::close(master_);
}

// The printer side of the pair goes; the host's slave descriptor stays
// open and hung up. Keeping our own slave descriptor would not keep the
// line up, so it goes too.
void PtyPrinter::closeEnds() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  if (keepSlave_ >= 0) ::close(keepSlave_);
  keepSlave_ = -1;
}

FdPrinter::FdPrinter(int fromHost, int toHost) : fromHost_(fromHost), toHost_(toHost) {
  ::fcntl(fromHost_, F_SETFL, ::fcntl(fromHost_, F_GETFL) | O_NONBLOCK);
  ::fcntl(toHost_, F_SETFL, ::fcntl(toHost_, F_GETFL) | O_NONBLOCK);
  start(fromHost_, toHost_);
}

FdPrinter::~FdPrinter() {
  stop();
  closeEnds();
}

void FdPrinter::closeEnds() {
  if (fromHost_ >= 0) ::close(fromHost_);
  if (toHost_ >= 0 && toHost_ != fromHost_) ::close(toHost_);
  fromHost_ = -1;
  toHost_ = -1;
}

}  // namespace vsdsim
