// CUPS backend adapter and its two states.
#include "transport/hostlink/CupsPrintAdapter.h"

#include <cups/sidechannel.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "transport/hostlink/Clock.h"
#include "transport/hostlink/DeviceWrite.h"

namespace hostlink {

namespace {
// The descriptor on which CUPS gives a backend the printer's answers.
constexpr int kBackChannelFd = 3;
}  // namespace

CupsPrintAdapterState::~CupsPrintAdapterState() = default;
// A state that does not override a call refuses it. The closed state refuses close, write, upward
// data and callback registration, and the open state refuses open, each with 1.
int CupsPrintAdapterState::doOpen(CupsPrintAdapter&) { return 1; }
int CupsPrintAdapterState::doClose(CupsPrintAdapter&) { return 1; }
void CupsPrintAdapterState::doAccept(CupsPrintAdapter&, Data& data) { data.setErrorCode(1); }
void CupsPrintAdapterState::doWrite(CupsPrintAdapter&, Data& data) { data.setErrorCode(1); }
int CupsPrintAdapterState::doSetReadCallback(CupsPrintAdapter&, ReadCallback) { return 1; }

// These forwarders let the states drive the adapter's sending, reader thread and state changes.
void CupsPrintAdapterState::sendData(CupsPrintAdapter& adapter, Data& data) { adapter.sendData(data); }
int CupsPrintAdapterState::startReadThread(CupsPrintAdapter& adapter) { return adapter.startReadThread(); }
void CupsPrintAdapterState::stopReadThread(CupsPrintAdapter& adapter) { adapter.stopReadThread(); }
void CupsPrintAdapterState::changeState(CupsPrintAdapter& adapter, CupsPrintAdapterState* state) {
  adapter.changeState(state);
}

int CupsPrintAdapterClose::doOpen(CupsPrintAdapter& adapter) {
  // Opening only switches the state. The reader thread starts later, when a read callback is
  // registered.
  changeState(adapter, CupsPrintAdapterOpen::GetInstance());
  return 0;
}

int CupsPrintAdapterOpen::doClose(CupsPrintAdapter& adapter) {
  // The state switches to closed before the reader stops. Any record the reader passes in
  // meanwhile then gets error code 1 instead of reaching the layer above.
  changeState(adapter, CupsPrintAdapterClose::GetInstance());
  stopReadThread(adapter);
  return 0;
}

void CupsPrintAdapterOpen::doWrite(CupsPrintAdapter& adapter, Data& data) { sendData(adapter, data); }
void CupsPrintAdapterOpen::doAccept(CupsPrintAdapter& adapter, Data& data) { adapter.passUp(data); }
int CupsPrintAdapterOpen::doSetReadCallback(CupsPrintAdapter& adapter, ReadCallback) {
  // The callback value itself is not used here. Registration only starts the reader, and the
  // result of start is returned.
  return startReadThread(adapter);
}

std::atomic<int> CupsPrintAdapter::live_{0};

// live_ counts adapters so that the shared state singletons are destroyed together with the last
// adapter.
CupsPrintAdapter::CupsPrintAdapter() : state_(CupsPrintAdapterClose::GetInstance()) { live_.fetch_add(1); }

CupsPrintAdapter::~CupsPrintAdapter() {
  // The reader is stopped first so readLoop cannot touch this adapter while it is being destroyed.
  reader_.stop();
  // fetch_sub returns the previous count, so 1 means this is the last adapter.
  if (live_.fetch_sub(1) == 1) {
    CupsPrintAdapterOpen::DestroyInstance();
    CupsPrintAdapterClose::DestroyInstance();
  }
}

bool CupsPrintAdapter::isOpen() const { return state_.load() == CupsPrintAdapterOpen::GetInstance(); }

int CupsPrintAdapter::doOpen() { return state_.load()->open(*this); }
int CupsPrintAdapter::doClose() { return state_.load()->close(*this); }
void CupsPrintAdapter::doWrite(Data& data) { state_.load()->write(*this, data); }
int CupsPrintAdapter::doSetReadCallback(ReadCallback callback) { return state_.load()->setReadCallback(*this, callback); }
// This path passes data up directly, whatever the state, whereas readLoop goes through the current
// state.
void CupsPrintAdapter::doAccept(Data& data) { passUp(data); }

void CupsPrintAdapter::passUp(Data& data) {
  if (above() != nullptr) above()->accept(data);
}

int CupsPrintAdapter::startReadThread() { return reader_.start([this] { readLoop(); }); }
void CupsPrintAdapter::stopReadThread() { reader_.stop(); }

void CupsPrintAdapter::sendData(Data& data) {
  // A zero-length record is left untouched.
  if (data.getSize() == 0) return;
  // Only one write is made. After a partial write, the record holds just the count written, and
  // the caller must send the rest.
  const ssize_t written = WriteWithoutSigpipe(STDOUT_FILENO, data.get(), data.getSize());
  if (written > 0) {
    data.setBytesWritten(static_cast<unsigned>(written));
  } else if (written < 0) {
    // A return of 0 sets neither a byte count nor an error.
    data.setErrorCode(errno);
  }
}

void CupsPrintAdapter::readLoop() {
  char buffer[kBackChannelBuffer];
  Data record;
  while (reader_.keepReading()) {
    // The back channel read returns at once only when bytes are waiting
    // (with nothing there it blocks in its read whatever the time-out), and
    // a blocked reader could not be stopped by close.
    pollfd channel = {kBackChannelFd, POLLIN, 0};
    // A zero time-out makes poll return at once. A poll error, or no readable bytes, counts as an
    // idle line.
    if (::poll(&channel, 1, 0) <= 0 || (channel.revents & POLLIN) == 0) {
      clock::SleepMs(kIdlePollMs);
      // The line is idle: an empty read lets the layer above give up bytes
      // that wait for a rest that never comes.
      state_.load()->accept(*this, record);
      record.clear();
      continue;
    }
    // A failed or empty read sleeps but, unlike the idle branch, passes nothing up.
    const ssize_t got = cupsBackChannelRead(buffer, sizeof buffer, 0.0);
    if (got <= 0) {
      clock::SleepMs(kIdlePollMs);
      continue;
    }
    // Each successful read becomes one upward record of at most kBackChannelBuffer bytes, and the
    // record is emptied again for reuse.
    record.append(reinterpret_cast<unsigned char*>(buffer), static_cast<std::size_t>(got));
    state_.load()->accept(*this, record);
    record.clear();
  }
}

}  // namespace hostlink
