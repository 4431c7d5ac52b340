// The top link of a chain: passes the host's calls down and hands every
// upward record to the host's read callback.
#pragma once

#include <atomic>

#include "transport/hostlink/Connectable.h"

namespace hostlink {

class Printer : public Device {
 public:
  ~Printer() override;

 protected:
  int doOpen() override;
  int doClose() override;
  void doWrite(Data& data) override;
  // Stores the callback, then registers it below (which starts the reader).
  int doSetReadCallback(ReadCallback callback) override;
  // With a callback: calls it with the record's bytes and size, then clears
  // the record. Without one the record is left untouched.
  void doAccept(Data& data) override;

 private:
  // Written by the caller's thread, read by the adapter's reader thread.
  std::atomic<ReadCallback> callback_{nullptr};
};

}  // namespace hostlink
