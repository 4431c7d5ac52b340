// The adapter of a program that runs as a CUPS backend: job and command
// bytes go to standard output, the printer's answers come from the CUPS
// back channel, read by the reader thread. Open, close, write, upward data
// and callback registration go to the current state, closed or open.
#pragma once

#include <atomic>

#include "transport/hostlink/Connectable.h"
#include "transport/hostlink/ReaderThread.h"
#include "transport/hostlink/StateSingleton.h"

namespace hostlink {

class CupsPrintAdapter;

class CupsPrintAdapterState {
 public:
  virtual ~CupsPrintAdapterState();
  int open(CupsPrintAdapter& adapter) { return doOpen(adapter); }
  int close(CupsPrintAdapter& adapter) { return doClose(adapter); }
  void accept(CupsPrintAdapter& adapter, Data& data) { doAccept(adapter, data); }
  void write(CupsPrintAdapter& adapter, Data& data) { doWrite(adapter, data); }
  int setReadCallback(CupsPrintAdapter& adapter, ReadCallback callback) { return doSetReadCallback(adapter, callback); }

 protected:
  // Defaults: 1 for the calls, error code 1 on the record.
  virtual int doOpen(CupsPrintAdapter& adapter);
  virtual int doClose(CupsPrintAdapter& adapter);
  virtual void doAccept(CupsPrintAdapter& adapter, Data& data);
  virtual void doWrite(CupsPrintAdapter& adapter, Data& data);
  virtual int doSetReadCallback(CupsPrintAdapter& adapter, ReadCallback callback);

  void sendData(CupsPrintAdapter& adapter, Data& data);
  int startReadThread(CupsPrintAdapter& adapter);
  void stopReadThread(CupsPrintAdapter& adapter);
  void changeState(CupsPrintAdapter& adapter, CupsPrintAdapterState* state);
};

class CupsPrintAdapterClose : public CupsPrintAdapterState, public StateSingleton<CupsPrintAdapterClose> {
 protected:
  int doOpen(CupsPrintAdapter& adapter) override;
};

class CupsPrintAdapterOpen : public CupsPrintAdapterState, public StateSingleton<CupsPrintAdapterOpen> {
 protected:
  int doClose(CupsPrintAdapter& adapter) override;
  void doWrite(CupsPrintAdapter& adapter, Data& data) override;
  void doAccept(CupsPrintAdapter& adapter, Data& data) override;
  int doSetReadCallback(CupsPrintAdapter& adapter, ReadCallback callback) override;
};

class CupsPrintAdapter : public Adapter {
 public:
  CupsPrintAdapter();
  ~CupsPrintAdapter() override;

  void changeState(CupsPrintAdapterState* state) { state_.store(state); }
  int startReadThread();
  void stopReadThread();
  // One write of the record's bytes to standard output.
  void sendData(Data& data);
  // Hands an upward record to the link above.
  void passUp(Data& data);

  bool isOpen() const;
  bool readerRunning() const { return reader_.active() && reader_.keepReading(); }

  static constexpr unsigned kBackChannelBuffer = 8192;
  // The back channel is polled this often; each poll that finds no bytes
  // passes an empty read up.
  static constexpr unsigned kIdlePollMs = 20;

 protected:
  int doOpen() override;
  int doClose() override;
  void doWrite(Data& data) override;
  int doSetReadCallback(ReadCallback callback) override;
  void doAccept(Data& data) override;

 private:
  void readLoop();

  ReaderThread reader_;
  std::atomic<CupsPrintAdapterState*> state_;
  static std::atomic<int> live_;
};

}  // namespace hostlink
