// Shared steps of the message classes' text form: after the base part (type
// line and counted properties) each class writes the line "Member Variables"
// and then its members as name=value lines. A text form comes from a file,
// so every block length read from it is checked before anything is
// allocated: a block longer than one reader line can hold is refused.
#pragma once

#include "framework/base/Types.h"
#include "framework/text/SRead.h"

namespace VCOM {
class SWrite;
class PROPERTIES;
}  // namespace VCOM

namespace vsd::messages {

// The largest block that can be read back: its 4 * ceil(n / 3) characters,
// a name of at least one character and "=" must fit in one line of the
// file reader (its buffer less the terminator).
inline constexpr VCOM::Byte4Type kMaxTextBlockBytes =
    ((VCOM::SFileRead::kLineBufferSize - 1 - 2) / 4) * 3;

// Writes "Member Variables\n". Like the number writers it reports nothing.
void WriteMemberVariablesLine(VCOM::SWrite* writer);

// Reads the counted property lines of the base part into properties; 0 when
// they are missing or malformed.
int ReadBasePart(VCOM::PROPERTIES* properties, VCOM::SRead* reader);

// Reads and discards the "Member Variables" line; 0 when there is none.
int SkipMemberVariablesLine(VCOM::SRead* reader);

// Reads a block of length bytes into a new buffer (null for length 0) that
// the caller owns and frees with fwfree. 0, with *out null and nothing left
// allocated, when the length is too long for the text form, the buffer
// cannot be had or the block line is missing, malformed or too short.
int ReadNewBlock(VCOM::SRead* reader, VCOM::Byte4Type length, VCOM::ByteType** out);

// A 32-bit enumeration travels as a signed number.
template <typename Enum>
int ReadEnum(VCOM::SRead* reader, Enum* out)
{
  int value = 0;
  if (!reader->Deserialize(&value)) return 0;
  *out = static_cast<Enum>(static_cast<VCOM::Byte4Type>(value));
  return 1;
}

}  // namespace vsd::messages
