// The exported plain functions around the HostDeviceCommunication handle.
// Every call runs on the caller's thread and goes to the top of the chain
// of the handle's factory; no exception leaves this library.
#include "transport/interface/HostDeviceCommunication.h"

#include <cstring>
#include <new>

#include "transport/hostlink/ConnectionFactories.h"
#include "transport/hostlink/Data.h"

// The handle holds only the factory. A null factory marks a handle without a connection.
class HostDeviceCommunication {
 public:
  hostlink::ConnectionFactory* factory = nullptr;  // not owned; the factory owns the chain
};

namespace {

constexpr int kNullHandle = 9;

// A null text never matches.
bool Same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

template <class Call>
int OnChain(HostDeviceCommunication* handle, Call call) {
  if (handle == nullptr) return kNullHandle;
  // Without a factory, open, close and setReadCallback return 0 and do nothing, whereas HDCWriteTO
  // returns -1.
  if (handle->factory == nullptr) return 0;
  return call(handle->factory->getConnection());
}

}  // namespace

extern "C" {

HostDeviceCommunication* CreateHostDeviceCommunication(const char* type, const char* name) {
  // The nothrow form returns null on allocation failure, so no exception crosses the C interface.
  auto* handle = new (std::nothrow) HostDeviceCommunication;
  if (handle == nullptr) return nullptr;
  try {
    // Only the type "PRINT" with the name "CUPS" or "USB" picks a factory; every other pair leaves
    // factory null.
    if (Same(type, "PRINT") && Same(name, "CUPS")) {
      handle->factory = hostlink::PrintConnectionFactory::GetInstance();
    } else if (Same(type, "PRINT") && Same(name, "USB")) {
      handle->factory = hostlink::USBConnectionFactory::GetInstance();
    }
    // If connect throws, the chain is disconnected and the handle is still returned, without a
    // factory.
    if (handle->factory != nullptr) handle->factory->connect(name);
  } catch (...) {
    // No memory for the chain: a handle without a connection.
    if (handle->factory != nullptr) handle->factory->disconnect();
    handle->factory = nullptr;
  }
  return handle;
}

int HDCOpen(HostDeviceCommunication* handle) {
  return OnChain(handle, [](hostlink::Connectable& top) { return top.open(); });
}

int HDCSetReadCallback(HostDeviceCommunication* handle, HDCReadCallback callback) {
  return OnChain(handle, [callback](hostlink::Connectable& top) { return top.setReadCallback(callback); });
}

int HDCWriteTO(HostDeviceCommunication* handle, const unsigned char* data, unsigned long length,
               tagHDCDataType type, double /*timeout*/) {
  // The timeout argument is not read.
  if (handle == nullptr) return kNullHandle;
  if (handle->factory == nullptr) return -1;
  try {
    // Null data forces length 0, so the constructor reads no bytes. The chain reports through the
    // record itself: error code 0 returns bytesWritten, for example 100 after a full 100-byte
    // write, and any other code returns -1.
    hostlink::Data record(data, data != nullptr ? length : 0);
    record.setType(static_cast<unsigned>(type));
    handle->factory->getConnection().write(record);
    if (record.getErrorCode() != 0) return -1;
    return static_cast<int>(record.getBytesWritten());
  } catch (...) {
    return -1;
  }
}

int HDCWrite(HostDeviceCommunication* handle, const unsigned char* data, unsigned long length,
             tagHDCDataType type) {
  return HDCWriteTO(handle, data, length, type, -1.0);
}

int HDCClose(HostDeviceCommunication* handle) {
  return OnChain(handle, [](hostlink::Connectable& top) { return top.close(); });
}

void DestroyHostDeviceCommunication(HostDeviceCommunication* handle) {
  if (handle == nullptr) return;
  // The factory owns the chain, so it is disconnected before the handle holding the pointer is
  // freed.
  if (handle->factory != nullptr) handle->factory->disconnect();
  delete handle;
}

}  // extern "C"
