// USB printer device adapter and its two states.
#include "transport/hostlink/USBPrintAdapter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "transport/hostlink/Clock.h"
#include "transport/hostlink/DeviceWrite.h"
#include "transport/hostlink/Environment.h"

namespace hostlink {

USBPrintAdapterState::~USBPrintAdapterState() = default;
// The base versions all fail, returning 1 or setting error code 1 on the record; each state
// overrides only what is valid in it.
int USBPrintAdapterState::doOpen(USBPrintAdapter&) { return 1; }
int USBPrintAdapterState::doClose(USBPrintAdapter&) { return 1; }
void USBPrintAdapterState::doAccept(USBPrintAdapter&, Data& data) { data.setErrorCode(1); }
void USBPrintAdapterState::doWrite(USBPrintAdapter&, Data& data) { data.setErrorCode(1); }
int USBPrintAdapterState::doSetReadCallback(USBPrintAdapter&, ReadCallback) { return 1; }

// These helpers let the states reach the adapter's operations.
void USBPrintAdapterState::sendData(USBPrintAdapter& adapter, Data& data) { adapter.sendData(data); }
int USBPrintAdapterState::startReadThread(USBPrintAdapter& adapter) { return adapter.startReadThread(); }
void USBPrintAdapterState::stopReadThread(USBPrintAdapter& adapter) { adapter.stopReadThread(); }
void USBPrintAdapterState::changeState(USBPrintAdapter& adapter, USBPrintAdapterState* state) {
  adapter.changeState(state);
}
int USBPrintAdapterState::openPort(USBPrintAdapter& adapter) { return adapter.openPort(); }
int USBPrintAdapterState::closePort(USBPrintAdapter& adapter) { return adapter.closePort(); }

int USBPrintAdapterClose::doOpen(USBPrintAdapter& adapter) {
  // An adapter without its device stays closed, so that a later open can
  // still succeed once the device is there.
  if (openPort(adapter) != 0) return 1;
  changeState(adapter, USBPrintAdapterOpen::GetInstance());
  return 0;
}

int USBPrintAdapterOpen::doClose(USBPrintAdapter& adapter) {
  // The state turns to closed first, so writes and reads arriving meanwhile fail or are dropped
  // instead of using the node.
  changeState(adapter, USBPrintAdapterClose::GetInstance());
  // The reader is stopped before the node closes, which readLoop relies on when it loads fd_
  // without the lock.
  stopReadThread(adapter);
  closePort(adapter);
  return 0;
}

void USBPrintAdapterOpen::doWrite(USBPrintAdapter& adapter, Data& data) { sendData(adapter, data); }
void USBPrintAdapterOpen::doAccept(USBPrintAdapter& adapter, Data& data) { adapter.passUp(data); }
// Registering while open starts the reader, or restarts it after joining the old one; the callback
// itself is not kept here.
int USBPrintAdapterOpen::doSetReadCallback(USBPrintAdapter& adapter, ReadCallback) {
  return startReadThread(adapter);
}

std::atomic<int> USBPrintAdapter::live_{0};

// Counts live adapters, so the last destructor can delete the shared states.
USBPrintAdapter::USBPrintAdapter() : state_(USBPrintAdapterClose::GetInstance()) { live_.fetch_add(1); }

USBPrintAdapter::~USBPrintAdapter() {
  // The reader is stopped before the port closes, in the same order as doClose.
  reader_.stop();
  closePort();
  // fetch_sub returns the old value, so 1 means this was the last adapter.
  if (live_.fetch_sub(1) == 1) {
    USBPrintAdapterOpen::DestroyInstance();
    USBPrintAdapterClose::DestroyInstance();
  }
}

bool USBPrintAdapter::isOpen() const { return state_.load() == USBPrintAdapterOpen::GetInstance(); }

int USBPrintAdapter::doOpen() { return state_.load()->open(*this); }
int USBPrintAdapter::doClose() { return state_.load()->close(*this); }
void USBPrintAdapter::doWrite(Data& data) { state_.load()->write(*this, data); }
int USBPrintAdapter::doSetReadCallback(ReadCallback callback) { return state_.load()->setReadCallback(*this, callback); }
// Data accepted by the adapter itself goes straight up, whatever the state.
void USBPrintAdapter::doAccept(Data& data) { passUp(data); }

void USBPrintAdapter::passUp(Data& data) {
  if (above() != nullptr) above()->accept(data);
}

int USBPrintAdapter::startReadThread() { return reader_.start([this] { readLoop(); }); }
void USBPrintAdapter::stopReadThread() { reader_.stop(); }

int USBPrintAdapter::openPort() {
  // A reopen replaces any earlier descriptor instead of keeping both.
  closePort();
  // An unset variable fails without touching any device.
  if (!env::IsSet("USBLP_PORT")) return 1;
  const std::string path = env::Get("USBLP_PORT");
  // Descriptor 0 is a valid descriptor; only a negative one is a failure.
  const int fd = ::open(path.c_str(), O_RDWR | O_EXCL | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Published under the lock, so the descriptor never changes during a write.
  std::lock_guard<std::mutex> guard(fdLock_);
  fd_.store(fd);
  return fd < 0 ? 1 : 0;
}

int USBPrintAdapter::closePort() {
  std::lock_guard<std::mutex> guard(fdLock_);
  // exchange leaves -1 behind, so a second close finds nothing to close.
  const int fd = fd_.exchange(-1);
  if (fd >= 0) ::close(fd);
  return 0;
}

void USBPrintAdapter::sendData(Data& data) {
  // The pause happens even for an empty record.
  clock::SleepMs(kWritePauseMs);
  if (data.getSize() == 0) return;
  std::lock_guard<std::mutex> guard(fdLock_);
  // One write only: a partial count is reported for writeAll to send the rest, and a return of 0
  // sets neither the count nor the error.
  const ssize_t written = WriteWithoutSigpipe(fd_.load(), data.get(), data.getSize());
  if (written > 0) {
    data.setBytesWritten(static_cast<unsigned>(written));
  } else if (written < 0) {
    data.setErrorCode(errno);
  }
}

void USBPrintAdapter::readLoop() {
  clock::SleepMs(kReaderStartPauseMs);
  unsigned char buffer[kReadBuffer];
  // One record is reused for every read and cleared after each hand-up.
  Data record;
  while (reader_.keepReading()) {
    // The descriptor is not closed while this thread runs (close stops it first).
    const int fd = fd_.load();
    pollfd watch = {fd, POLLIN | POLLPRI, 0};
    // Without a descriptor the loop sleeps instead of polling; poll waits at most kIdleWaitMs.
    const int ready = fd >= 0 ? ::poll(&watch, 1, kIdleWaitMs) : 0;
    // When poll fails on a valid descriptor, the loop simply retries.
    if (ready <= 0) {
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMs));
      } else if (ready == 0) {
        // The line is idle: an empty read lets the layer above give up
        // bytes that wait for a rest that never comes.
        state_.load()->accept(*this, record);
        record.clear();
      }
      continue;
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      // A hung-up or failing node reports readiness at once: do not spin.
      if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMs));
      }
      continue;
    }
    record.append(buffer, static_cast<std::size_t>(got));
    // Goes through the current state, so a read that arrives once closing has begun is dropped by
    // the closed state.
    state_.load()->accept(*this, record);
    record.clear();
  }
}

}  // namespace hostlink
