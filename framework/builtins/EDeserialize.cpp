// The message player.
#include "framework/builtins/EDeserialize.h"

#include <new>

#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"
#include "framework/text/SRead.h"

namespace VCOM {

// Records the class name under "EObjectType" in the element's own store, as each built-in
// element's constructor does.
EDeserialize::EDeserialize() : m_pReader(nullptr) { m_Properties.SetProperty("EObjectType", "EDeserialize"); }

EDeserialize::~EDeserialize() { delete m_pReader; }

int EDeserialize::Initialize()
{
  if (!EObject::Initialize()) return 0;
  // The pad is deleted here only when the element did not take it; once added, the element holds
  // it.
  SOURCEPAD* source = new (std::nothrow) SOURCEPAD(this);
  if (source == nullptr || !AddSourcePad(source)) {
    delete source;
    return 0;
  }
  // A reader left by an earlier Initialize is dropped first, so that a second set-up does not leak
  // it.
  delete m_pReader;
  m_pReader = nullptr;
  char filename[256];
  Byte2Type length = 0;
  // GetProperty would cut a longer name to 255 characters and open some other file; for example, a
  // 300-character name is refused here instead.
  if (m_Properties.GetPropertyLength("Filename", &length) && length >= sizeof filename) {
    ErrorMessage("Filename is too long\n");
    return 0;
  }
  // Without "Filename" the result is 0 and the reader is built on a null name, which reads
  // standard input.
  if (!m_Properties.GetProperty("Filename", filename, sizeof filename, nullptr)) {
    m_pReader = new (std::nothrow) SFileRead(nullptr);
    return m_pReader != nullptr ? 1 : 0;
  }
  SFileRead* reader = new (std::nothrow) SFileRead;
  if (reader == nullptr) return 0;
  if (!reader->OpenFile(filename)) {
    delete reader;
    return 0;
  }
  m_pReader = reader;
  return 1;
}

Byte4Type EDeserialize::DataArrived(QObject* message, Byte2Type sinkPadIndex) { return 0; }

int EDeserialize::Run()
{
  if (m_pReader == nullptr || m_pFramework == nullptr) return 0;
  // Each Run takes one class-name line and then lets the message read its own lines, so the input
  // must keep the order ESerialize wrote.
  const char* typeLine = m_pReader->ReadLine();
  if (typeLine == nullptr) return 0;
  QObject* message = m_pFramework->CreateQObject(typeLine);
  if (message == nullptr) {
    ErrorMessage("Unable to instantiate QObject: %s\n", typeLine);
    return 0;
  }
  message->Deserialize(m_pReader);
  if (m_iDebugLevel != 0) {
    char type[32];
    message->m_Properties.GetProperty("QObjectType", type, sizeof type, "");
    Message(1, "Run(): QObjectType = %s\n", type);
  }
  SOURCEPAD* pad = GetSourcePad(0);
  const Byte4Type result = pad != nullptr ? pad->Push(message) : 0;
  // The message is deleted right after the push, so no receiver may keep the pointer beyond its
  // DataArrived.
  delete message;
  return static_cast<int>(result);
}

}  // namespace VCOM
