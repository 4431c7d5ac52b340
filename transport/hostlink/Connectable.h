// Links of a connection chain. Each link has a neighbour above (towards the
// host program, side 0) and below (towards the printer, side 1). Downward
// calls (open, close, write, callback registration) enter at the top on the
// caller's thread; upward bytes enter at the bottom on the adapter's reader
// thread and are accepted link by link up to the Printer.
#pragma once

#include "transport/hostlink/Data.h"

namespace hostlink {

enum tagSide { SIDE_ABOVE = 0, SIDE_BELOW = 1 };

// The host's read callback: the bytes of one upward record and their count.
typedef int (*ReadCallback)(const unsigned char* data, unsigned long length);

class Connectable {
 public:
  Connectable() = default;
  Connectable(const Connectable&) = delete;
  Connectable& operator=(const Connectable&) = delete;

  Connectable* getSide(int side) { return doGetSide(side); }
  // False (and nothing changed) for a side other than 0 and 1.
  bool setSide(int side, Connectable& link) { return doSetSide(side, link); }
  int open() { return doOpen(); }
  int close() { return doClose(); }
  void accept(Data& data) { doAccept(data); }
  void write(Data& data) { doWrite(data); }
  int setReadCallback(ReadCallback callback) { return doSetReadCallback(callback); }

  virtual ~Connectable() = 0;

 protected:
  virtual Connectable* doGetSide(int side);
  virtual bool doSetSide(int side, Connectable& link);
  virtual int doOpen();
  virtual int doClose();
  virtual void doAccept(Data& data);
  virtual void doWrite(Data& data);
  virtual int doSetReadCallback(ReadCallback callback);

  Connectable* above() const { return above_; }
  Connectable* below() const { return below_; }

 private:
  Connectable* above_ = nullptr;  // not owned
  Connectable* below_ = nullptr;  // not owned
};

// A device at the top of a chain: holds the host's read callback.
class Device : public Connectable {
 public:
  ~Device() override = 0;

 protected:
  void doAccept(Data& data) override;
  void doWrite(Data& data) override;
};

// Base of the buffering, wrapping and NPA layers.
class Protocol : public Connectable {
 public:
  ~Protocol() override = 0;

 protected:
  void doAccept(Data& data) override;
  void doWrite(Data& data) override;
};

// Base of the CUPS and USB adapters at the bottom of a chain.
class Adapter : public Connectable {
 public:
  ~Adapter() override = 0;

 protected:
  void doAccept(Data& data) override;
  void doWrite(Data& data) override;
};

// What a factory without a chain hands out: open and close give 7, writes
// and upward data end with error code 7.
class NullConnectable : public Connectable {
 public:
  ~NullConnectable() override;

 protected:
  int doOpen() override;
  int doClose() override;
  void doAccept(Data& data) override;
  void doWrite(Data& data) override;
};

}  // namespace hostlink
