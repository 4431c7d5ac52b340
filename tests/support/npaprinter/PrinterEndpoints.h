// The simulated printer on real descriptors: on the master side of a
// pseudo-terminal in raw mode (the slave stands in for a USB printer device
// node), or on a pair of descriptors (a CUPS backend's standard output and
// its back channel). A thread of its own reads the host's bytes.
// disconnect() takes the printer away while the host still holds its end:
// the printer's descriptors are closed (a pseudo-terminal's slave then
// fails every read and write with EIO, a pipe or socket breaks), and what
// was received so far stays readable in the model. holdInput() makes the
// printer stop reading without going away: the host's writes fill the line
// and then find no room, as with a printer that has stalled.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/npaprinter/NpaPrinterModel.h"

namespace vsdsim {

class PrinterEndpoint {
 public:
  virtual ~PrinterEndpoint();
  NpaPrinterModel& model() { return *model_; }
  std::size_t bytesSent() const { return sent_.load(); }
  // Stops reading and sending and closes the printer's descriptors.
  void disconnect();
  // While held, the host's bytes are left unread on the line; what the
  // printer sends still goes out.
  void holdInput(bool hold) { held_.store(hold); }
  bool inputHeld() const { return held_.load(); }

 protected:
  // Reads fromHost, writes toHost (which may be the same descriptor).
  void start(int fromHost, int toHost);
  void stop();
  // Closes the printer's own descriptors (once).
  virtual void closeEnds() = 0;

 private:
  void readLoop();
  void sendAll(const Bytes& bytes);

  int fromHost_ = -1;
  int toHost_ = -1;
  std::atomic<bool> run_{false};
  std::atomic<bool> held_{false};
  std::atomic<std::size_t> sent_{0};
  std::mutex ioLock_;   // a send and the closing of the descriptors
  bool gone_ = false;   // under ioLock_
  std::unique_ptr<NpaPrinterModel> model_;
  std::thread reader_;
};

class PtyPrinter : public PrinterEndpoint {
 public:
  PtyPrinter();
  ~PtyPrinter() override;
  bool ok() const { return master_ >= 0; }
  // The slave's path, to be given as USBLP_PORT or to CT_Open.
  const std::string& devicePath() const { return slave_; }

 private:
  void closeEnds() override;

  int master_ = -1;
  int keepSlave_ = -1;  // keeps the pair alive while the host has not opened it
  std::string slave_;
};

// Reads the host's output from one descriptor and answers on another; both
// are owned and closed.
class FdPrinter : public PrinterEndpoint {
 public:
  FdPrinter(int fromHost, int toHost);
  ~FdPrinter() override;

 private:
  void closeEnds() override;

  int fromHost_;
  int toHost_;
};

}  // namespace vsdsim
