// Command output object (see SendCommand.h).
#include "printmode/command/SendCommand.h"

#include <new>

#include "engine/core/messages/QPrintCommand.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"

SendCommand::SendCommand() : m_pSourcePad(nullptr), m_pPrintCommand(nullptr) {}

SendCommand::~SendCommand() { delete m_pPrintCommand; }

VCOM::Byte4Type SendCommand::Initialize(VCOM::SOURCEPAD* sourcePad) {
  m_pSourcePad = sourcePad;
  delete m_pPrintCommand;
  m_pPrintCommand = new (std::nothrow) QPrintCommand;
  return m_pPrintCommand != nullptr ? 1 : 0;
}

VCOM::Byte4Type SendCommand::SendPrintCommand(VCOM::ByteType* bytes, VCOM::Byte4Type count) {
  if (m_pPrintCommand == nullptr || m_pSourcePad == nullptr) return 0;
  m_pPrintCommand->m_pbCommand = bytes;
  m_pPrintCommand->m_b4CommandByteLength = count;
  // The pad reports a missing peer through its owner itself.
  const VCOM::Byte4Type result = m_pSourcePad->Push(m_pPrintCommand);
  // The message never keeps a pointer into the caller's buffer.
  m_pPrintCommand->m_pbCommand = nullptr;
  m_pPrintCommand->m_b4CommandByteLength = 0;
  return result;
}
