// The message recorder.
#include "framework/builtins/ESerialize.h"

#include <new>

#include "framework/core/Pads.h"
#include "framework/core/QObject.h"
#include "framework/text/SWrite.h"

namespace VCOM {

// There are no passthrough pads until Initialize has read "Passthrough".
ESerialize::ESerialize() : m_pWriter(nullptr), m_b2PassthroughPads(0)
{
  m_Properties.SetProperty("EObjectType", "ESerialize");
}

ESerialize::~ESerialize() { delete m_pWriter; }

int ESerialize::Initialize()
{
  if (!EObject::Initialize()) return 0;
  SINKPAD* sink = new (std::nothrow) SINKPAD(this, 0);
  if (sink == nullptr || !AddSinkPad(sink)) {
    delete sink;
    return 0;
  }
  Byte2Type passthrough = 0;
  // The count is the low 16 bits of the stored number; "3" gives three source pads, and an absent
  // key gives none.
  m_Properties.GetProperty("Passthrough", &passthrough, static_cast<Byte2Type>(0));
  for (Byte2Type i = 0; i < passthrough; ++i) {
    SOURCEPAD* source = new (std::nothrow) SOURCEPAD(this);
    if (source == nullptr || !AddSourcePad(source)) {
      delete source;
      return 0;
    }
  }
  // The count is stored only after every pad was added, so a set-up that fails partway leaves the
  // earlier count.
  m_b2PassthroughPads = passthrough;
  char filename[256];
  Byte2Type length = 0;
  // The same length check as the player: a name of 256 or more characters would be cut and would
  // name another file.
  if (m_Properties.GetPropertyLength("Filename", &length) && length >= sizeof filename) {
    ErrorMessage("Filename is too long\n");
    return 0;
  }
  // named is 0 without "Filename"; the writer then gets a null name and writes to standard output.
  const int named = m_Properties.GetProperty("Filename", filename, sizeof filename, nullptr);
  // A writer from an earlier Initialize is closed before the new one is made.
  delete m_pWriter;
  m_pWriter = new (std::nothrow) SFileWrite(named ? filename : nullptr, 0);
  if (m_pWriter == nullptr) return 0;
  // A recording that cannot be made is an error, not an empty success.
  if (!m_pWriter->IsOpen()) {
    ErrorMessage("Unable to open %s\n", filename);
    delete m_pWriter;
    m_pWriter = nullptr;
    return 0;
  }
  return 1;
}

Byte4Type ESerialize::DataArrived(QObject* message, Byte2Type sinkPadIndex)
{
  if (message == nullptr) {
    ErrorMessage("DataArrived(%d): QObject pointer is NULL\n", sinkPadIndex);
    return 0;
  }
  char type[32];
  // The class name is read even without debugging, because every error message below names it.
  message->m_Properties.GetProperty("QObjectType", type, sizeof type, "[No QObject Type]");
  if (m_iDebugLevel != 0) Message(1, "DataArrived(%d): QObjectType = %s\n", sinkPadIndex, type);
  // Without a writer (Initialize not run, or failed) the message counts as not serialized.
  const int serialized = m_pWriter != nullptr ? message->Serialize(m_pWriter) : 0;
  if (serialized == 0) {
    ErrorMessage("DataArrived(%d): QObject failed to serialize: QObjectType = %s\n", sinkPadIndex, type);
    return 0;
  }
  // The recording is only as good as what reached the file and what can
  // be read back from it.
  if (m_pWriter->HasWriteFailed()) {
    ErrorMessage("DataArrived(%d): QObject could not be written: QObjectType = %s\n", sinkPadIndex, type);
    return 0;
  }
  if (m_pWriter->HasUnreadableBlock()) {
    ErrorMessage("DataArrived(%d): QObject holds a block too long to be read back: QObjectType = %s\n",
                 sinkPadIndex, type);
    return 0;
  }
  // Without passthrough pads the element ends the pipeline and gives the serialize result itself.
  if (m_b2PassthroughPads == 0) return static_cast<Byte4Type>(serialized);
  Byte4Type result = 1;
  // Pushes stop at the first receiver that returns 0, so later pads miss that message; the result
  // is the last push.
  for (Byte2Type pad = 0; pad < m_b2PassthroughPads && result != 0; ++pad) {
    SOURCEPAD* source = GetSourcePad(pad);
    // A pad missing from the array ends the message with an error and not with a crash.
    if (source == nullptr) {
      ErrorMessage("DataArrived(%d): GetSourcePad(%d) failed.\n", sinkPadIndex, pad);
      return 0;
    }
    result = source->Push(message);
  }
  return result;
}

}  // namespace VCOM
