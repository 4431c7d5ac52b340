// The message base and the end-of-stream message.
#include "framework/core/QObject.h"

#include <cstring>
#include <new>

#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

namespace VCOM {

QObject::QObject() : m_b2TypeId(0) { m_Properties.SetProperty("QObjectType", "QObject", "Standard"); }

QObject::~QObject() = default;

// The copy is a plain QObject, so a subclass that does not override this loses its own fields and
// type id in the copy.
QObject* QObject::Duplicate() {
  QObject* copy = new (std::nothrow) QObject;
  if (copy != nullptr) copy->m_Properties.Copy(&m_Properties);
  return copy;
}

int QObject::Serialize(SWrite* writer) {
  // The type line: at most 31 characters of the class name.
  char line[33];
  // At most 31 characters come back, leaving room for the line feed; for "QObject" length is 7 and
  // 8 bytes, "QObject" and a line feed, are written without a terminator.
  m_Properties.GetProperty("QObjectType", line, 32, nullptr, "Standard");
  std::size_t length = std::strlen(line);
  line[length] = '\n';
  writer->WriteData(line, static_cast<Byte4Type>(length + 1));
  m_Properties.Serialize(writer);
  return 1;
}

int QObject::Deserialize(SRead* reader) {
  m_Properties.Deserialize(reader);
  return 1;
}

int QObject::Write(SWrite* writer) { return 1; }

int QObject::GetEOF() { return 0; }

int QObject::Copy(QObject* other) {
  if (other != nullptr) m_Properties.Copy(&other->m_Properties);
  return 1;
}

// The copy is a QEOF, so it still answers GetEOF with 1 while taking over the original's
// properties.
QObject* QEOF::Duplicate() {
  QEOF* copy = new (std::nothrow) QEOF;
  if (copy != nullptr) copy->m_Properties.Copy(&m_Properties);
  return copy;
}

int QEOF::GetEOF() { return 1; }

}  // namespace VCOM
