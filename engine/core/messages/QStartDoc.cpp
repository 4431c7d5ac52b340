// Start-of-document message.
#include "engine/core/messages/QStartDoc.h"

#include <new>

#include "engine/core/messages/MessageText.h"
#include "framework/base/FwWrappers.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

// The message starts with no download data.
QStartDoc::QStartDoc() : m_pbDownloadData(nullptr), m_b4LengthDownloadData(0)
{
  m_Properties.SetProperty("QObjectType", "QStartDoc");
  m_b2TypeId = kTypeId;
  // Each name is created as an empty string, so every element finds the property before the engine
  // fills it.
  static const char* const kNames[] = {
      "SendCommand",  "ColorTableFileName",       "UserContext",           "CommonFileName",
      "MovementManagerClassName", "PrintModeInfoClassName", "PrinterCommandClassName",
      "DotManagementClassName",
  };
  // The loop sets each of the eight names in kNames.
  for (const char* name : kNames) m_Properties.SetProperty(name, "");
}

// m_pbDownloadData must be null or come from fwmalloc, since it is freed here.
QStartDoc::~QStartDoc() { VCOM::fwfree(m_pbDownloadData); }

VCOM::QObject* QStartDoc::Duplicate()
{
  QStartDoc* copy = new (std::nothrow) QStartDoc;
  // The result of Copy is not checked, and no download data is carried to the copy.
  if (copy != nullptr) copy->Copy(this);
  return copy;
}

int QStartDoc::Serialize(VCOM::SWrite* writer)
{
  if (!VCOM::QObject::Serialize(writer)) return 0;
  vsd::messages::WriteMemberVariablesLine(writer);
  writer->Serialize("m_b4LengthDownloadData", static_cast<unsigned int>(m_b4LengthDownloadData));
  // Null data writes an empty block, while the length line above still carries
  // m_b4LengthDownloadData.
  writer->SerializeBlock("m_pbDownloadData", m_pbDownloadData,
                         m_pbDownloadData != nullptr ? static_cast<int>(m_b4LengthDownloadData) : 0);
  return 1;
}

int QStartDoc::Deserialize(VCOM::SRead* reader)
{
  if (!vsd::messages::ReadBasePart(&m_Properties, reader)) return 0;
  if (!vsd::messages::SkipMemberVariablesLine(reader)) return 0;
  // The old data is freed before the length is read, so any failure below leaves the message with
  // no download data and length 0.
  VCOM::fwfree(m_pbDownloadData);
  m_pbDownloadData = nullptr;
  m_b4LengthDownloadData = 0;
  unsigned int length = 0;
  if (!reader->Deserialize(&length)) return 0;
  VCOM::ByteType* data = nullptr;
  // The block ReadNewBlock allocates becomes the message's own download data.
  if (!vsd::messages::ReadNewBlock(reader, length, &data)) return 0;
  m_pbDownloadData = data;
  m_b4LengthDownloadData = length;
  return 1;
}

int QStartDoc::Write(VCOM::SWrite* writer) { return 1; }
