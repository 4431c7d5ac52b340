// SendCommand: the one output channel of the printer command object.
//
// Every finished printer command is handed over as a byte string; the
// sender points its one print-command message at the bytes (no copy) and
// pushes it at once through the command generator's source pad towards the
// engine's exit element, which gives the bytes to the caller's callback. The
// bytes need to stay valid only for the length of the call, so a caller may
// reuse its buffer as soon as the call returns.
#pragma once

#include "framework/base/Types.h"

class QPrintCommand;

namespace VCOM {
class SOURCEPAD;
}

class SendCommand {
 public:
  SendCommand();
  virtual ~SendCommand();
  SendCommand(const SendCommand&) = delete;
  SendCommand& operator=(const SendCommand&) = delete;

  // Keeps the pad (not owned) and creates the print-command message; 1 when
  // it was created, else 0. A second call replaces the message.
  VCOM::Byte4Type Initialize(VCOM::SOURCEPAD* sourcePad);

  // Pushes the bytes as one print-command message and returns the push
  // result: the downstream element's answer, 0 when nothing is connected
  // (the broken pipe is reported through the pad's owner) or when the
  // sender was never initialised. The printer command object passes a
  // failure on, so that a callback that refuses its bytes fails the call.
  VCOM::Byte4Type SendPrintCommand(VCOM::ByteType* bytes, VCOM::Byte4Type count);

  VCOM::SOURCEPAD* m_pSourcePad;    // not owned
  QPrintCommand* m_pPrintCommand;   // owned, reused for every command
};
