// The process-wide transport object of libhostlink: the CommTransport face
// over one handle of the exported interface. The maintenance program opens
// it with "USB"; a null name opens the CUPS chain.
#pragma once

#include <atomic>

#include "transport/interface/CommTransport.h"
#include "transport/interface/HostDeviceCommunication.h"

class HDCTransport : public CommTransport {
 public:
  static HDCTransport* GetInstance();
  static HDCTransport* m_Instance;

  // 0 when the new handle opened, else -1. A handle kept from an earlier
  // open is destroyed first, so its chain is not left running.
  int CT_Open(char* name) override;
  // 0 when closed, else -1 (also before the first open). The chain stays.
  int CT_Close() override;
  // Always 0: replies arrive only through the read callback.
  int CT_Read(unsigned char* buffer, unsigned long length) override;
  int CT_Write(unsigned char* data, unsigned long length, unsigned long type) override;
  int CT_RegisterReadCallback(ReadCallback callback) override;

 private:
  HDCTransport() = default;
  // Hands the chain's upward bytes to the registered callback in its form.
  static int Forward(const unsigned char* data, unsigned long length);

  HostDeviceCommunication* handle_ = nullptr;
  static std::atomic<ReadCallback> callback_;
};
