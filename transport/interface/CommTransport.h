// The transport interface that the status library drives. libhostlink
// (HDCTransport) and libusbchan (USBTransport) implement it; objects cross
// library boundaries through it, so the order of the virtual operations is
// binding. It has no virtual destructor: nobody deletes a transport through it.
#pragma once

class CommTransport {
 public:
  // Called on the transport's reader thread with the bytes of one packet
  // (or one piece of raw device input); the result is not used.
  typedef int (*ReadCallback)(unsigned char* data, int length);

  virtual int CT_Open(char* name) = 0;
  virtual int CT_Close() = 0;
  virtual int CT_Read(unsigned char* buffer, unsigned long length) = 0;
  // type is a tagHDCDataType.
  virtual int CT_Write(unsigned char* data, unsigned long length, unsigned long type) = 0;
  virtual int CT_RegisterReadCallback(ReadCallback callback) = 0;

 protected:
  ~CommTransport() = default;
};
