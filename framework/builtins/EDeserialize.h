// A player: each Run reads one message's text form from the file named by
// "Filename" (standard input without one), creates the message by its class
// name through the framework and sends it on. Replays what ESerialize
// recorded.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class SFileRead;

class EDeserialize : public EObject {
 public:
  EDeserialize();
  // Deletes the reader, which closes the file (never standard input).
  ~EDeserialize() override;
  // Debug level, one source pad and the reader; 0 when the named file
  // cannot be opened (the reader then stays null).
  int Initialize() override;
  // Takes no input: 0.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;
  // Reads and sends one message; the push result, or 0 at the end of the
  // input or for a class no plug-in knows.
  int Run() override;

  SFileRead* m_pReader;  // owned; null until Initialize
};

}  // namespace VCOM
