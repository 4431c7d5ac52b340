// A recorder: writes the text form of every message that passes to the file
// named by "Filename" (standard output without one) and, with
// "Passthrough" > 0, hands the message on through that many source pads, so
// it can sit inside a working pipeline. EDeserialize plays a recording back.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class SFileWrite;

class ESerialize : public EObject {
 public:
  ESerialize();
  // Deletes the writer, which closes the file (never standard output).
  ~ESerialize() override;
  // Debug level, one sink pad, "Passthrough" source pads and the writer. 1;
  // 0 when the base set-up or a pad fails or the file cannot be created.
  int Initialize() override;
  // Writes the message and passes it on; see the element's description. 0
  // with an error once a write has not reached the file or a block was too
  // long to be read back.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;

  SFileWrite* m_pWriter;  // owned; null until Initialize
  Byte2Type m_b2PassthroughPads;
};

}  // namespace VCOM
