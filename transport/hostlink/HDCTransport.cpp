// The process-wide transport object and its exported creation functions.
#include "transport/hostlink/HDCTransport.h"

#include <climits>

HDCTransport* HDCTransport::m_Instance = nullptr;
std::atomic<CommTransport::ReadCallback> HDCTransport::callback_{nullptr};

HDCTransport* HDCTransport::GetInstance() {
  // The instance is created on the first call with no lock, and destroy_HDCTransport leaves it in
  // place.
  if (m_Instance == nullptr) m_Instance = new HDCTransport;
  return m_Instance;
}

int HDCTransport::CT_Open(char* name) {
  if (handle_ != nullptr) {
    DestroyHostDeviceCommunication(handle_);
    handle_ = nullptr;
  }
  // A null name becomes "CUPS". A name other than "CUPS" or "USB" gives a handle without a chain,
  // on which HDCOpen returns 0, so the open reports success.
  handle_ = CreateHostDeviceCommunication("PRINT", name != nullptr ? name : "CUPS");
  return HDCOpen(handle_) == 0 ? 0 : -1;
}

// Before the first open, handle_ is null and HDCClose returns 9, which maps to -1.
int HDCTransport::CT_Close() { return HDCClose(handle_) == 0 ? 0 : -1; }

int HDCTransport::CT_Read(unsigned char*, unsigned long) { return 0; }

int HDCTransport::CT_Write(unsigned char* data, unsigned long length, unsigned long type) {
  return HDCWrite(handle_, data, length, static_cast<tagHDCDataType>(type));
}

int HDCTransport::Forward(const unsigned char* data, unsigned long length) {
  ReadCallback callback = callback_.load();
  if (callback == nullptr) return 0;
  // The callback takes an int, so lengths above INT_MAX are cut to INT_MAX.
  const int count = length > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(length);
  return callback(const_cast<unsigned char*>(data), count);
}

int HDCTransport::CT_RegisterReadCallback(ReadCallback callback) {
  callback_.store(callback);
  // Forward reads callback_ atomically, so the chain's reader thread sees the latest callback. A
  // null callback unregisters Forward as well.
  return HDCSetReadCallback(handle_, callback != nullptr ? &HDCTransport::Forward : nullptr);
}

extern "C" {

CommTransport* create_HDCTransport() { return HDCTransport::GetInstance(); }

int destroy_HDCTransport() { return 0; }

}  // extern "C"
