// Pads: the ends of a connection between two elements.
//
// A source pad points at one sink pad of the next element (its peer). Pushing
// a message through a source pad is a direct, synchronous call of the peer
// owner's DataArrived, whose result comes back to the pusher: a message
// pushed into the first element has run through the whole chain when the
// push returns. Elements own their pads; a source pad does not own its peer,
// so a receiving element must outlive every push that can reach it.
#pragma once

#include "framework/base/Types.h"

namespace VCOM {

class EObject;
class QObject;

class PAD {
 public:
  explicit PAD(EObject* owner);
  virtual ~PAD();

  EObject* m_pOwner;  // not owned; may be null

  PAD(const PAD&) = delete;
  PAD& operator=(const PAD&) = delete;
};

class SINKPAD : public PAD {
 public:
  SINKPAD(EObject* owner, Byte2Type index);

  // The number the owner's DataArrived receives for messages on this pad.
  Byte2Type m_b2Index;
};

class SOURCEPAD : public PAD {
 public:
  explicit SOURCEPAD(EObject* owner);

  // Hands the message to the peer owner's DataArrived and returns its
  // result. Without a peer the owner reports
  // "SourcePad: No sink pad (broken pipe)\n" and the result is 0; a peer
  // without an owner gives 0. The pusher keeps the message.
  Byte4Type Push(QObject* message);

  SINKPAD* m_pPeer;  // not owned; null until connected
};

}  // namespace VCOM
