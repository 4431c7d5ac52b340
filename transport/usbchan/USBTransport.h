// libusbchan's transport: the CommTransport interface straight over a USB
// printer device node, without a connection chain. Bytes are written as
// they come, in pieces of at most 8192 bytes each after a poll for
// writability; the device is read in pieces of at most 64 bytes by a
// polling thread that hands them to the read callback.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "transport/interface/CommTransport.h"

class USBTransport : public CommTransport {
 public:
  static USBTransport* GetInstance();
  static USBTransport* m_Instance;

  // 0, or -1 when the path cannot be opened. An open device is closed first.
  int CT_Open(char* path) override;
  // Stops the polling thread, then closes the device: 0, or -1.
  int CT_Close() override;
  // Reads up to length bytes; the number read, never negative.
  int CT_Read(unsigned char* buffer, unsigned long length) override;
  // Writes the bytes raw (the type is not used); the number written.
  int CT_Write(unsigned char* data, unsigned long length, unsigned long type) override;
  // Keeps a non-null callback and starts the polling thread when none runs:
  // 0, or the system's error number when the thread cannot be created.
  int CT_RegisterReadCallback(ReadCallback callback) override;

  static constexpr int kWritePollMs = 3000;
  static constexpr unsigned long kWritePiece = 8192;
  static constexpr int kReadPollMs = 100;
  static constexpr unsigned kPollerPiece = 64;

 private:
  USBTransport() = default;
  void pollLoop();
  int closeDevice();

  std::atomic<int> fd_{-1};
  std::atomic<ReadCallback> callback_{nullptr};
  std::thread poller_;
  std::atomic<bool> polling_{false};
  // Held by the polling thread while it reads and calls back; the callback
  // may call back into the transport on that thread.
  std::recursive_mutex mutex_;
};
