// Shared steps of the message classes' text form.
#include "engine/core/messages/MessageText.h"

#include "framework/base/FwWrappers.h"
#include "framework/base/Properties.h"
#include "framework/text/SWrite.h"

namespace vsd::messages {

void WriteMemberVariablesLine(VCOM::SWrite* writer)
{
  static const char kLine[] = "Member Variables\n";
  writer->WriteData(kLine, sizeof kLine - 1);
}

int ReadBasePart(VCOM::PROPERTIES* properties, VCOM::SRead* reader)
{
  return properties->Deserialize(reader);
}

int SkipMemberVariablesLine(VCOM::SRead* reader) { return reader->ReadLine() != nullptr ? 1 : 0; }

int ReadNewBlock(VCOM::SRead* reader, VCOM::Byte4Type length, VCOM::ByteType** out)
{
  *out = nullptr;
  // A refused block still takes its line with it: left behind, the line
  // would be read as the start of the next message.
  if (length > kMaxTextBlockBytes) {
    reader->ReadLine();
    return 0;
  }
  VCOM::ByteType* buffer = nullptr;
  if (length != 0) {
    buffer = static_cast<VCOM::ByteType*>(VCOM::fwmalloc(length));
    if (buffer == nullptr) {
      reader->ReadLine();
      return 0;
    }
  }
  if (!reader->DeserializeBlock(buffer, static_cast<int>(length))) {
    VCOM::fwfree(buffer);
    return 0;
  }
  *out = buffer;
  return 1;
}

}  // namespace vsd::messages
