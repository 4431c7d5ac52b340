// SendSwath: the bridge from the print controller to the pipeline.
//
// The swath builder element owns one sender, gives it the element's source
// pad when the element is initialised and hands the sender to the print
// controller, which calls SendSwathData with every finished swath record.
// The sender copies the record into the one swath message it keeps and
// pushes that message to the next element (the printer-command generator).
// The message points into the print controller's swath buffer and owns none
// of it, so the receiver must be done with the swath when the push returns.
#pragma once

#include "engine/core/interfaces/PrinterCmdRecords.h"
#include "framework/base/Types.h"

class QSwath;

namespace VCOM {
class SOURCEPAD;
}

class SendSwath {
 public:
  SendSwath() = default;
  virtual ~SendSwath();
  SendSwath(const SendSwath&) = delete;
  SendSwath& operator=(const SendSwath&) = delete;

  // Keeps the pad (not owned) and creates the swath message; 1 when it was
  // created, else 0. A second call replaces the message.
  VCOM::Byte4Type Initialize(VCOM::SOURCEPAD* sourcePad);

  // Copies the record into the swath message and pushes it; the result of
  // the push (0 when the pad has no peer). 0 without a record, a pad or a
  // message.
  VCOM::Byte4Type SendSwathData(const PrinterCommand::tagPrinterCmdSwathInfo* record);

  VCOM::SOURCEPAD* m_pSourcePad = nullptr;  // not owned
  QSwath* m_pSwath = nullptr;               // owned, reused for every swath
};
