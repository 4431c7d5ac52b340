// The adapter over a Linux USB printer device node: the path comes from
// USBLP_PORT at each open; bytes are written to the node and read from it
// by the reader thread. Open, close, write, upward data and callback
// registration go to the current state, closed or open.
#pragma once

#include <atomic>
#include <mutex>

#include "transport/hostlink/Connectable.h"
#include "transport/hostlink/ReaderThread.h"
#include "transport/hostlink/StateSingleton.h"

namespace hostlink {

class USBPrintAdapter;

class USBPrintAdapterState {
 public:
  virtual ~USBPrintAdapterState();
  int open(USBPrintAdapter& adapter) { return doOpen(adapter); }
  int close(USBPrintAdapter& adapter) { return doClose(adapter); }
  void accept(USBPrintAdapter& adapter, Data& data) { doAccept(adapter, data); }
  void write(USBPrintAdapter& adapter, Data& data) { doWrite(adapter, data); }
  int setReadCallback(USBPrintAdapter& adapter, ReadCallback callback) { return doSetReadCallback(adapter, callback); }

 protected:
  virtual int doOpen(USBPrintAdapter& adapter);
  virtual int doClose(USBPrintAdapter& adapter);
  virtual void doAccept(USBPrintAdapter& adapter, Data& data);
  virtual void doWrite(USBPrintAdapter& adapter, Data& data);
  virtual int doSetReadCallback(USBPrintAdapter& adapter, ReadCallback callback);

  void sendData(USBPrintAdapter& adapter, Data& data);
  int startReadThread(USBPrintAdapter& adapter);
  void stopReadThread(USBPrintAdapter& adapter);
  void changeState(USBPrintAdapter& adapter, USBPrintAdapterState* state);
  int openPort(USBPrintAdapter& adapter);
  int closePort(USBPrintAdapter& adapter);
};

class USBPrintAdapterClose : public USBPrintAdapterState, public StateSingleton<USBPrintAdapterClose> {
 protected:
  // 1, and still closed, when the device cannot be opened.
  int doOpen(USBPrintAdapter& adapter) override;
};

class USBPrintAdapterOpen : public USBPrintAdapterState, public StateSingleton<USBPrintAdapterOpen> {
 protected:
  int doClose(USBPrintAdapter& adapter) override;
  void doWrite(USBPrintAdapter& adapter, Data& data) override;
  void doAccept(USBPrintAdapter& adapter, Data& data) override;
  int doSetReadCallback(USBPrintAdapter& adapter, ReadCallback callback) override;
};

class USBPrintAdapter : public Adapter {
 public:
  USBPrintAdapter();
  ~USBPrintAdapter() override;

  void changeState(USBPrintAdapterState* state) { state_.store(state); }
  int startReadThread();
  void stopReadThread();
  // Pauses 50 ms, then one write of the record's bytes to the device.
  void sendData(Data& data);
  void passUp(Data& data);
  // 1 when the node named by USBLP_PORT cannot be opened, else 0.
  int openPort();
  int closePort();

  bool isOpen() const;
  int descriptor() const { return fd_.load(); }
  bool readerRunning() const { return reader_.active() && reader_.keepReading(); }

  static constexpr unsigned kWritePauseMs = 50;
  static constexpr unsigned kReaderStartPauseMs = 200;
  static constexpr unsigned kReadBuffer = 8192;
  // The node is non-blocking: a silent printer is waited for this long
  // between reads instead of being polled in a busy loop; each wait that
  // ends without bytes passes an empty read up.
  static constexpr int kIdleWaitMs = 20;

 protected:
  int doOpen() override;
  int doClose() override;
  void doWrite(Data& data) override;
  int doSetReadCallback(ReadCallback callback) override;
  void doAccept(Data& data) override;

 private:
  void readLoop();

  ReaderThread reader_;
  std::atomic<int> fd_{-1};
  std::mutex fdLock_;  // a write and the closing of the node never overlap
  std::atomic<USBPrintAdapterState*> state_;
  static std::atomic<int> live_;
};

}  // namespace hostlink
