// Printer command message.
#include "engine/core/messages/QPrintCommand.h"

#include <new>

#include "engine/core/messages/MessageText.h"
#include "framework/base/FwWrappers.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

// The message starts with no bytes and no owned buffer. m_pbOwnedCommand is the only pointer this
// class ever frees.
QPrintCommand::QPrintCommand() : m_pbCommand(nullptr), m_b4CommandByteLength(0), m_pbOwnedCommand(nullptr)
{
  m_Properties.SetProperty("QObjectType", "QPrintCommand");
  m_b2TypeId = kTypeId;
}

QPrintCommand::~QPrintCommand() { ReleaseOwned(); }

void QPrintCommand::ReleaseOwned()
{
  // m_pbCommand is cleared only when it aliases the owned buffer. A pointer a sender set to its
  // own buffer is left as it is.
  if (m_pbCommand == m_pbOwnedCommand) m_pbCommand = nullptr;
  VCOM::fwfree(m_pbOwnedCommand);
  m_pbOwnedCommand = nullptr;
}

int QPrintCommand::Copy(QPrintCommand* source)
{
  // A self-copy must return here: otherwise ReleaseOwned would free the very bytes it is about to
  // copy.
  if (source == this) return 1;
  VCOM::QObject::Copy(source);
  ReleaseOwned();
  m_b4CommandByteLength = source->m_b4CommandByteLength;
  m_pbCommand = nullptr;
  // A zero length allocates nothing and leaves m_pbCommand null.
  if (m_b4CommandByteLength == 0) return 1;
  auto* buffer = static_cast<VCOM::ByteType*>(VCOM::fwmalloc(m_b4CommandByteLength));
  if (buffer == nullptr) {
    m_b4CommandByteLength = 0;
    return 0;
  }
  // A source that has a length but no pointer gets a zero-filled buffer of that length, so the
  // copy's pointer and length still agree.
  if (source->m_pbCommand != nullptr) {
    VCOM::fwmemcpy(buffer, source->m_pbCommand, static_cast<int>(m_b4CommandByteLength));
  } else {
    VCOM::fwmemset(buffer, 0, static_cast<int>(m_b4CommandByteLength));
  }
  m_pbOwnedCommand = buffer;
  m_pbCommand = buffer;
  return 1;
}

VCOM::QObject* QPrintCommand::Duplicate()
{
  QPrintCommand* copy = new (std::nothrow) QPrintCommand;
  // Copy fails only when the buffer cannot be allocated. The half-made copy is deleted, so
  // Duplicate never returns a message that lacks the bytes it was asked to copy.
  if (copy != nullptr && !copy->Copy(this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

int QPrintCommand::Serialize(VCOM::SWrite* writer)
{
  if (!VCOM::QObject::Serialize(writer)) return 0;
  vsd::messages::WriteMemberVariablesLine(writer);
  writer->Serialize("m_b4CommandByteLength", static_cast<unsigned int>(m_b4CommandByteLength));
  // A null pointer writes an empty block, while the length line before it still carries
  // m_b4CommandByteLength.
  writer->SerializeBlock("m_pbCommand", m_pbCommand,
                         m_pbCommand != nullptr ? static_cast<int>(m_b4CommandByteLength) : 0);
  return 1;
}

int QPrintCommand::Deserialize(VCOM::SRead* reader)
{
  if (!vsd::messages::ReadBasePart(&m_Properties, reader)) return 0;
  if (!vsd::messages::SkipMemberVariablesLine(reader)) return 0;
  // The old buffer is freed and the length zeroed before the text is read, so any failure below
  // leaves a message with no bytes and length 0.
  ReleaseOwned();
  m_pbCommand = nullptr;
  m_b4CommandByteLength = 0;
  unsigned int length = 0;
  if (!reader->Deserialize(&length)) return 0;
  VCOM::ByteType* data = nullptr;
  // The message owns the block ReadNewBlock returns and frees it through ReleaseOwned.
  if (!vsd::messages::ReadNewBlock(reader, length, &data)) return 0;
  m_pbOwnedCommand = data;
  m_pbCommand = data;
  m_b4CommandByteLength = length;
  return 1;
}

int QPrintCommand::Write(VCOM::SWrite* writer) { return 1; }
