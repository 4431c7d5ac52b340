// A recorder: writes the text form of every message that passes to the file
// named by "Filename" (standard output without one) and, with
// "Passthrough" > 0, hands the message on through that many source pads, so
// it can sit inside a working pipeline. EDeserialize plays a recording back.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class SWrite;

class ESerialize : public EObject {
 public:
  ESerialize();
  // Deletes the writer, which closes the file (never standard output).
  ~ESerialize() override;
  // Debug level, one sink pad, "Passthrough" source pads and the writer. 1;
  // 0 when the base set-up or a pad fails. A file that cannot be created
  // leaves a writer that writes nothing.
  int Initialize() override;
  // Writes the message and passes it on; see the element's description.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;

  SWrite* m_pWriter;  // owned; null until Initialize
  Byte2Type m_b2PassthroughPads;
};

}  // namespace VCOM
