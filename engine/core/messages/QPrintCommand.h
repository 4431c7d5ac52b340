// Printer command bytes on their way to the exit element, which hands them
// to the caller's send-command callback. The printer-command object points
// m_pbCommand at its own buffer: the message does not own bytes a sender
// points it at. A copy (Copy, Duplicate) or a message read back from its
// text form owns the buffer it allocated and frees it when destroyed.
#pragma once

#include "framework/core/QObject.h"

class QPrintCommand : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 9;

  QPrintCommand();
  ~QPrintCommand() override;

  // A new QPrintCommand (caller owns it) with the properties and a copy of
  // the command bytes; null when the bytes cannot be copied.
  VCOM::QObject* Duplicate() override;
  int Serialize(VCOM::SWrite* writer) override;
  // 0 for a malformed text; the message is then left without bytes.
  int Deserialize(VCOM::SRead* reader) override;
  int Write(VCOM::SWrite* writer) override;

  using VCOM::QObject::Copy;
  // Copies the properties, the length and the bytes into a new buffer (null
  // for length 0). 0, with length 0, when the buffer cannot be had.
  int Copy(QPrintCommand* source);

  VCOM::ByteType* m_pbCommand;  // not owned (see above)
  VCOM::Byte4Type m_b4CommandByteLength;

 private:
  void ReleaseOwned();

  VCOM::ByteType* m_pbOwnedCommand;  // the buffer this message allocated, if any
};
