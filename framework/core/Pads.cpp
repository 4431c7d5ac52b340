// Pads and the push convention.
#include "framework/core/Pads.h"

#include "framework/core/EObject.h"

namespace VCOM {

PAD::PAD(EObject* owner) : m_pOwner(owner) {}

PAD::~PAD() = default;

SINKPAD::SINKPAD(EObject* owner, Byte2Type index) : PAD(owner), m_b2Index(index) {}

SOURCEPAD::SOURCEPAD(EObject* owner) : PAD(owner), m_pPeer(nullptr) {}

Byte4Type SOURCEPAD::Push(QObject* message) {
  if (m_pPeer == nullptr) {
    if (m_pOwner != nullptr) m_pOwner->ErrorMessage("SourcePad: No sink pad (broken pipe)\n");
    return 0;
  }
  // A peer with no owner gives 0 without any error report, unlike a missing peer, which is
  // reported through the pushing element.
  if (m_pPeer->m_pOwner == nullptr) return 0;
  // The peer's index tells the receiver on which of its sink pads the message came in.
  return m_pPeer->m_pOwner->DataArrived(message, m_pPeer->m_b2Index);
}

}  // namespace VCOM
