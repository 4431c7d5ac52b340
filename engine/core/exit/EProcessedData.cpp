// The exit element.
#include "engine/core/exit/EProcessedData.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QPrintCommand.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace {

// Property names of one slot, in record order.
void SlotKeys(int slot, char keys[8][32])
{
  std::snprintf(keys[0], 32, "Slot%dCartridgeType", slot);
  std::snprintf(keys[1], 32, "Slot%dColorOrderDescriptor", slot);
  for (int i = 0; i < 6; ++i) std::snprintf(keys[2 + i], 32, "Slot%dDropCount%d", slot, i + 1);
}

// Copies at most size characters of source and ends the span with a NUL.
void CopyCut(char* target, unsigned short size, const char* source)
{
  if (target == nullptr || size == 0) return;
  // The span is capped at kErrorTextSize because both sources are buffers of that size: a size of
  // 8 copies 7 characters plus the NUL, and a size of 1000 is treated as 550. strncpy pads a
  // shorter source with NULs.
  const size_t span = size < EProcessedData::kErrorTextSize ? size : EProcessedData::kErrorTextSize;
  std::strncpy(target, source, span);
  // strncpy leaves the span unterminated when the source fills it, so the last byte is forced to
  // NUL.
  target[span - 1] = '\0';
}

}  // namespace

EProcessedData::EProcessedData() : m_pfnSendCommand(nullptr), m_pUserContext(nullptr), m_eErrorId(HPE_FAILED)
{
  m_Properties.SetProperty("EObjectType", "EProcessedData");
  InitDropCounts(nullptr);
  InitErrorDetails();
}

EProcessedData::~EProcessedData()
{
  m_pfnSendCommand = nullptr;
  m_pUserContext = nullptr;
}

int EProcessedData::Initialize()
{
  // A pad is added only when there is none, so calling Initialize again does not add a second sink
  // pad.
  if (GetSinkPadCount() == 0) {
    VCOM::SINKPAD* pad = new (std::nothrow) VCOM::SINKPAD(this, 0);
    if (pad == nullptr || !AddSinkPad(pad)) {
      // Reached when allocation or AddSinkPad fails; deleting a null pad does nothing.
      delete pad;
      return 0;
    }
  }
  m_pfnSendCommand = nullptr;
  m_pUserContext = nullptr;
  InitDropCounts(nullptr);
  InitErrorDetails();
  return 1;
}

VCOM::Byte4Type EProcessedData::DataArrived(VCOM::QObject* message, VCOM::Byte2Type padIndex)
{
  // Type ids above QError::kTypeId are turned away before the switch. Like every ignored message,
  // they give 1.
  if (padIndex != 0 || message == nullptr || message->m_b2TypeId > QError::kTypeId) return 1;
  switch (message->m_b2TypeId) {
    case QPrintCommand::kTypeId:
      return static_cast<VCOM::Byte4Type>(SendPrintCommand(message));
    case QDropCounts::kTypeId:
      CalculateDropCounts(message);
      return 1;
    case QError::kTypeId:
      ProcessError(message);
      return 1;
    default:
      return 1;
  }
}

int EProcessedData::SetSendCommandDetails(void* function, void* userContext)
{
  m_pfnSendCommand = reinterpret_cast<SendCommandFunction>(function);
  m_pUserContext = userContext;
  return 1;
}

int EProcessedData::SendPrintCommand(VCOM::QObject* message)
{
  if (m_pfnSendCommand == nullptr || message == nullptr || message->m_b2TypeId != QPrintCommand::kTypeId) {
    return 0;
  }
  auto* command = static_cast<QPrintCommand*>(message);
  if (command->m_pbCommand == nullptr) return 0;
  m_pfnSendCommand(m_pUserContext, command->m_pbCommand, command->m_b4CommandByteLength);
  return 1;
}

int EProcessedData::CalculateDropCounts(VCOM::QObject* message)
{
  if (message == nullptr) return 1;
  tagDropCounts incoming;
  InitDropCounts(&incoming);
  for (int slot = 0; slot < 2; ++slot) {
    char keys[8][32];
    SlotKeys(slot + 1, keys);
    unsigned int values[8];
    // A property missing from the message reads as 0. A missing cartridge type therefore gives 0,
    // not the initial 1, and a missing count adds nothing.
    for (int i = 0; i < 8; ++i) message->m_Properties.GetProperty(keys[i], &values[i], 0u);
    tagSlotDropCounts& in = incoming.Slot[slot];
    in.b4CartridgeType = values[0];
    in.b4ColorOrderDescriptor = values[1];
    for (int i = 0; i < 6; ++i) in.ab4DropCount[i] = values[2 + i];

    tagSlotDropCounts& own = m_DropCounts.Slot[slot];
    // Type and colour order come from the latest message only, while the six counts accumulate.
    own.b4CartridgeType = in.b4CartridgeType;
    own.b4ColorOrderDescriptor = in.b4ColorOrderDescriptor;
    // For example, a running 0xFFFFFFF0 plus an incoming 0x20 leaves 0x10.
    for (int i = 0; i < 6; ++i) own.ab4DropCount[i] += in.ab4DropCount[i];  // wraps at 32 bits
  }
  return 1;
}

int EProcessedData::GetDropCounts(tagDropCounts* out)
{
  if (out != nullptr) *out = m_DropCounts;
  // The reset also runs when out is null, so such a call discards the counts.
  InitDropCounts(nullptr);
  return 1;
}

int EProcessedData::InitDropCounts(tagDropCounts* record)
{
  // With a null record, the element's own running counts are reset.
  tagDropCounts& target = record != nullptr ? *record : m_DropCounts;
  std::memset(&target, 0, sizeof target);
  target.Slot[0].b4CartridgeType = 1;
  target.Slot[1].b4CartridgeType = 1;
  return 1;
}

int EProcessedData::ProcessError(VCOM::QObject* message)
{
  if (message == nullptr) return 1;
  int id = 0;
  message->m_Properties.GetProperty("ErrorID", &id, 0);
  // The id is read as a signed int and its bits are reused as the status value.
  m_eErrorId = static_cast<tagHPEStatus>(static_cast<uint32_t>(id));
  // Name and text are each read into buffers of kErrorTextSize bytes.
  message->m_Properties.GetProperty("EObjectName", m_achElementName, kErrorTextSize, "");
  message->m_Properties.GetProperty("ErrorString", m_achErrorText, kErrorTextSize, "");
  return 1;
}

int EProcessedData::GetErrorDetails(tagHPEStatus* id, char* name, unsigned short nameSize, char* text,
                                    unsigned short textSize)
{
  // An empty element name counts as no kept error. The outputs are untouched and nothing is
  // cleared.
  if (m_achElementName[0] == '\0') return 1;
  if (id != nullptr) *id = m_eErrorId;
  CopyCut(name, nameSize, m_achElementName);
  CopyCut(text, textSize, m_achErrorText);
  // Clearing after the copy makes each kept error reported once.
  InitErrorDetails();
  return 1;
}

int EProcessedData::InitErrorDetails()
{
  m_eErrorId = HPE_FAILED;
  std::memset(m_achElementName, 0, sizeof m_achElementName);
  std::memset(m_achErrorText, 0, sizeof m_achErrorText);
  return 1;
}
