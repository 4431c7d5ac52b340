// Start of a document: the class and file names the pipeline's elements
// need (the engine fills them at document start and first page) and the
// caller's download data. The message owns its copy of the download data.
#pragma once

#include "framework/core/QObject.h"

class QStartDoc : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 1;

  QStartDoc();
  // Frees the download data.
  ~QStartDoc() override;

  // A new QStartDoc (caller owns it) with a copy of the properties only:
  // it carries no download data.
  VCOM::QObject* Duplicate() override;
  // Base part, "Member Variables", the length and the asciized data.
  int Serialize(VCOM::SWrite* writer) override;
  // Reads what Serialize wrote; the message then owns a new buffer. 0 for a
  // malformed text (the message is then left without download data).
  int Deserialize(VCOM::SRead* reader) override;
  int Write(VCOM::SWrite* writer) override;

  VCOM::ByteType* m_pbDownloadData;  // owned; allocated with fwmalloc
  VCOM::Byte4Type m_b4LengthDownloadData;
};
