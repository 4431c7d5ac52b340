// Swath message and its text form. The text form leaves out dot counts 3 to
// 5, the data pointer (re-derived from the buffer), the spare field and the
// speed, pass, jump-zone and skew fields.
#include "engine/core/messages/QSwath.h"

#include <new>

#include "engine/core/messages/MessageText.h"
#include "framework/base/FwWrappers.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

namespace {

// The 16-bit members in their text-form order, first and second run.
constexpr VCOM::Byte2Type QSwath::*kFirst16[] = {
    &QSwath::m_b2CyanFiregroupCount, &QSwath::m_b2CyanStartPos,     &QSwath::m_b2FiregroupCount,
    &QSwath::m_b2LeftPrintPos,       &QSwath::m_b2MagentaFiregroupCount, &QSwath::m_b2MagentaStartPos,
    &QSwath::m_b2NextLeftPrintPos,   &QSwath::m_b2NextRightPrintPos, &QSwath::m_b2Resolution,
    &QSwath::m_b2RightPrintPos,      &QSwath::m_b2SwathNozzelByteSize, &QSwath::m_b2YellowFiregroupCount,
    &QSwath::m_b2YellowStartPos,
};
// The names run parallel to kFirst16 index by index. The static_assert below checks only the
// counts, so a reordering must be made in both arrays.
constexpr const char* kFirst16Names[] = {
    "m_b2CyanFiregroupCount", "m_b2CyanStartPos",     "m_b2FiregroupCount",
    "m_b2LeftPrintPos",       "m_b2MagentaFiregroupCount", "m_b2MagentaStartPos",
    "m_b2NextLeftPrintPos",   "m_b2NextRightPrintPos", "m_b2Resolution",
    "m_b2RightPrintPos",      "m_b2SwathNozzelByteSize", "m_b2YellowFiregroupCount",
    "m_b2YellowStartPos",
};
// This second run is written after m_b4SwathByteSize, so its position in the text form differs
// from the first run.
constexpr VCOM::Byte2Type QSwath::*kSecond16[] = {
    &QSwath::m_b2NextFiregroupCount,   &QSwath::m_b2NextCyanFiregroupCount,
    &QSwath::m_b2NextMagentaFiregroupCount, &QSwath::m_b2NextYellowFiregroupCount,
    &QSwath::m_b2NextCyanStartPos,     &QSwath::m_b2NextMagentaStartPos,
    &QSwath::m_b2NextYellowStartPos,
};
constexpr const char* kSecond16Names[] = {
    "m_b2NextFiregroupCount",   "m_b2NextCyanFiregroupCount", "m_b2NextMagentaFiregroupCount",
    "m_b2NextYellowFiregroupCount", "m_b2NextCyanStartPos",   "m_b2NextMagentaStartPos",
    "m_b2NextYellowStartPos",
};
// These checks catch a member added to one array without its name, or a name without its member.
static_assert(sizeof kFirst16 / sizeof kFirst16[0] == sizeof kFirst16Names / sizeof kFirst16Names[0]);
static_assert(sizeof kSecond16 / sizeof kSecond16[0] == sizeof kSecond16Names / sizeof kSecond16Names[0]);

// Enumerations and flags travel as signed 32-bit numbers, so every bit
// pattern reads back.
int AsInt(VCOM::Byte4Type value) { return static_cast<int>(value); }

}  // namespace

// Every number starts at 0, the heads at CT_NOT_SET, the slots at CL_SLOT1 and the directions at
// PD_RTOL. m_bSkewPattern exists only outside VSD_FAMILY_M.
QSwath::QSwath()
    : m_pbSwathData(nullptr),
      m_pbSwathStart(nullptr),
      m_b2Resolution(0),
      m_b2FiregroupCount(0),
      m_b2CyanFiregroupCount(0),
      m_b2YellowFiregroupCount(0),
      m_b2MagentaFiregroupCount(0),
      m_b2LeftPrintPos(0),
      m_b2NextLeftPrintPos(0),
      m_b2NextRightPrintPos(0),
      m_b2RightPrintPos(0),
      m_b2CyanStartPos(0),
      m_b2MagentaStartPos(0),
      m_b2YellowStartPos(0),
      m_ab4DotCount{},
      m_b4NextVertMoveBeforePrint(0),
      m_b4SwathLength(0),
      m_b4VertMoveBeforePrint(0),
      m_bBytesPerFireGroup(0),
      m_eCompression(tagHPECompressionType(0)),
      m_fEmptySwath(0),
      m_ePrintHead(CT_NOT_SET),
      m_eSlotType(CL_SLOT1),
      m_eNextPrintHead(CT_NOT_SET),
      m_eNextSlotType(CL_SLOT1),
      m_ePrintDirection(PD_RTOL),
      m_eNextPrintDirection(PD_RTOL),
      m_b4Spare(0),
      m_b2SwathNozzelByteSize(0),
      m_bOverflow(0),
      m_b4SwathByteSize(0),
      m_b2NextFiregroupCount(0),
      m_b2NextCyanFiregroupCount(0),
      m_b2NextYellowFiregroupCount(0),
      m_b2NextMagentaFiregroupCount(0),
      m_b2NextCyanStartPos(0),
      m_b2NextMagentaStartPos(0),
      m_b2NextYellowStartPos(0),
      m_b2PrintSpeed(0),
      m_b2NextPrintSpeed(0),
      m_bNumPasses(0),
      m_fInJumpZone(0),
#if !defined(VSD_FAMILY_M)
      m_bSkewPattern(0),
#endif
      m_pbOwnedSwath(nullptr)
{
  m_Properties.SetProperty("QObjectType", "QSwath");
  m_b2TypeId = kTypeId;
}

QSwath::~QSwath() { ReleaseOwned(); }

void QSwath::ReleaseOwned()
{
  // When nothing is owned, no pointer is touched, so a sender's buffers survive.
  if (m_pbOwnedSwath == nullptr) return;
  // m_pbSwathStart and m_pbSwathData are cleared only where they alias the owned buffer.
  if (m_pbSwathStart == m_pbOwnedSwath) m_pbSwathStart = nullptr;
  if (m_pbSwathData == m_pbOwnedSwath) m_pbSwathData = nullptr;
  VCOM::fwfree(m_pbOwnedSwath);
  m_pbOwnedSwath = nullptr;
}

VCOM::QObject* QSwath::Duplicate()
{
  QSwath* copy = new (std::nothrow) QSwath;
  // The result of Copy is not checked.
  if (copy != nullptr) copy->Copy(this);
  return copy;
}

int QSwath::Serialize(VCOM::SWrite* writer)
{
  if (!VCOM::QObject::Serialize(writer)) return 0;
  vsd::messages::WriteMemberVariablesLine(writer);
  // Only counts 0 to 2 are written, each under the same name, m_ab4DotCount.
  for (int i = 0; i < 3; ++i) {
    writer->Serialize("m_ab4DotCount", static_cast<unsigned int>(m_ab4DotCount[i]));
  }
  for (size_t i = 0; i < sizeof kFirst16 / sizeof kFirst16[0]; ++i) {
    // Each member is reached through its member pointer and written as a 16-bit unsigned value.
    writer->Serialize(kFirst16Names[i], static_cast<unsigned short>(this->*kFirst16[i]));
  }
  writer->Serialize("m_b4NextVertMoveBeforePrint", static_cast<unsigned int>(m_b4NextVertMoveBeforePrint));
  writer->Serialize("m_b4SwathLength", static_cast<unsigned int>(m_b4SwathLength));
  writer->Serialize("m_b4VertMoveBeforePrint", static_cast<unsigned int>(m_b4VertMoveBeforePrint));
  writer->Serialize("m_bBytesPerFireGroup", static_cast<unsigned char>(m_bBytesPerFireGroup));
  writer->Serialize("m_bOverflow", static_cast<unsigned char>(m_bOverflow));
  writer->Serialize("m_eNextPrintDirection", AsInt(m_eNextPrintDirection));
  writer->Serialize("m_eNextPrintHead", AsInt(m_eNextPrintHead));
  writer->Serialize("m_ePrintDirection", AsInt(m_ePrintDirection));
  writer->Serialize("m_ePrintHead", AsInt(m_ePrintHead));
  writer->Serialize("m_eCompression", AsInt(m_eCompression));
  writer->Serialize("m_fEmptySwath", AsInt(m_fEmptySwath));
  writer->Serialize("m_b4SwathByteSize", static_cast<unsigned int>(m_b4SwathByteSize));
  for (size_t i = 0; i < sizeof kSecond16 / sizeof kSecond16[0]; ++i) {
    writer->Serialize(kSecond16Names[i], static_cast<unsigned short>(this->*kSecond16[i]));
  }
  writer->Serialize("m_eSlotType", AsInt(m_eSlotType));
  writer->Serialize("m_eNextSlotType", AsInt(m_eNextSlotType));
  // Only m_pbSwathStart, with m_b4SwathByteSize bytes, is written. m_pbSwathData is rebuilt from
  // that buffer when the text is read back.
  writer->SerializeBlock("m_pbSwathStart", m_pbSwathStart,
                         m_pbSwathStart != nullptr ? static_cast<int>(m_b4SwathByteSize) : 0);
  return 1;
}

int QSwath::Deserialize(VCOM::SRead* reader)
{
  if (!vsd::messages::ReadBasePart(&m_Properties, reader)) return 0;
  if (!vsd::messages::SkipMemberVariablesLine(reader)) return 0;
  // Single members are read without checking, as they were written; a
  // member whose line is bad keeps its value.
  for (int i = 0; i < 3; ++i) {
    // Each read starts from the current value, so a line that fails to read leaves the member
    // unchanged.
    unsigned int count = m_ab4DotCount[i];
    reader->Deserialize(&count);
    m_ab4DotCount[i] = count;
  }
  for (VCOM::Byte2Type QSwath::*member : kFirst16) {
    unsigned short value = this->*member;
    reader->Deserialize(&value);
    this->*member = value;
  }
  unsigned int u32 = 0;
  u32 = m_b4NextVertMoveBeforePrint;
  reader->Deserialize(&u32);
  m_b4NextVertMoveBeforePrint = u32;
  u32 = m_b4SwathLength;
  reader->Deserialize(&u32);
  m_b4SwathLength = u32;
  u32 = m_b4VertMoveBeforePrint;
  reader->Deserialize(&u32);
  m_b4VertMoveBeforePrint = u32;
  unsigned char u8 = m_bBytesPerFireGroup;
  reader->Deserialize(&u8);
  m_bBytesPerFireGroup = u8;
  u8 = m_bOverflow;
  reader->Deserialize(&u8);
  m_bOverflow = u8;
  vsd::messages::ReadEnum(reader, &m_eNextPrintDirection);
  vsd::messages::ReadEnum(reader, &m_eNextPrintHead);
  vsd::messages::ReadEnum(reader, &m_ePrintDirection);
  vsd::messages::ReadEnum(reader, &m_ePrintHead);
  vsd::messages::ReadEnum(reader, &m_eCompression);
  vsd::messages::ReadEnum(reader, &m_fEmptySwath);
  // The size decides the buffer: unlike the single members it must be read.
  unsigned int size = 0;
  // The size's read result is kept but checked only after the members that follow it in the text
  // are read.
  const int sizeRead = reader->Deserialize(&size);
  for (VCOM::Byte2Type QSwath::*member : kSecond16) {
    unsigned short value = this->*member;
    reader->Deserialize(&value);
    this->*member = value;
  }
  vsd::messages::ReadEnum(reader, &m_eSlotType);
  vsd::messages::ReadEnum(reader, &m_eNextSlotType);

  // The old buffer is released first. The start pointer and size are then cleared, so a failed
  // block read leaves no swath bytes.
  ReleaseOwned();
  m_pbSwathStart = nullptr;
  m_b4SwathByteSize = 0;
  VCOM::ByteType* buffer = nullptr;
  // A missing size or a bad block returns 0 with m_pbSwathStart null and size 0.
  if (!sizeRead || !vsd::messages::ReadNewBlock(reader, size, &buffer)) return 0;
  m_pbOwnedSwath = buffer;
  m_pbSwathStart = buffer;
  m_b4SwathByteSize = size;
  // m_pbSwathData is set to the buffer at the first nonzero byte. Example: bytes 0 0 5 0 set it at
  // index 2. An empty or all-zero swath does not set it.
  for (VCOM::Byte4Type i = 0; i < size; ++i) {
    if (buffer[i] != 0) {
      m_pbSwathData = buffer;
      break;
    }
  }
  return 1;
}

// Write writes nothing and returns 1.
int QSwath::Write(VCOM::SWrite* writer) { return 1; }
