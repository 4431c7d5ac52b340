// The message base class: what travels between elements.
//
// A message is a property set whose "QObjectType" (section "Standard")
// names its class, plus a 16-bit type id that receivers switch on (0 here;
// each message class sets its own in its constructor). A message belongs to
// whoever created it; a receiver never deletes it nor keeps it past the call.
#pragma once

#include "framework/base/Properties.h"
#include "framework/base/Types.h"

namespace VCOM {

class SWrite;
class SRead;

class QObject {
 public:
  QObject();  // "QObjectType" = "QObject", type id 0
  virtual ~QObject();

  // A new message (caller owns it) of the same class with the same content;
  // here a plain QObject with a copy of all properties.
  virtual QObject* Duplicate();
  // The type line ("QObjectType", a line feed) and the counted property
  // lines; 1.
  virtual int Serialize(SWrite* writer);
  // The counted property lines after the type line, which the caller has
  // read to pick the class; 1 whatever the read gave.
  virtual int Deserialize(SRead* reader);
  // Writes nothing; 1.
  virtual int Write(SWrite* writer);
  // Nonzero only for an end-of-stream message.
  virtual int GetEOF();

  // Merges the other message's properties into this one (same key and
  // section replaced, others appended); type id and subclass fields stay. 1.
  int Copy(QObject* other);

  PROPERTIES m_Properties;
  Byte2Type m_b2TypeId;

  QObject(const QObject&) = delete;
  QObject& operator=(const QObject&) = delete;
};

// End-of-stream message; its "QObjectType" stays "QObject" until set.
class QEOF : public QObject {
 public:
  QObject* Duplicate() override;
  int GetEOF() override;
};

}  // namespace VCOM
