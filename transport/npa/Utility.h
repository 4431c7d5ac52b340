// Big-endian conversions used for every multi-byte number of an NPA packet
// and of a triplet list, and two small text helpers. All static, no state.
#pragma once

#include <string>
#include <vector>

class Utility {
 public:
  // Writes the high byte, then the low byte.
  static void CopyToBigEndianBuffer(unsigned short value, unsigned char* buffer);
  // Writes the low 32 bits of the value, most significant byte first.
  static void CopyToBigEndianBuffer(unsigned long value, unsigned char* buffer);
  static unsigned short ExtractShortFromBuffer(const unsigned char* buffer);
  static unsigned long ExtractLongFromBuffer(const unsigned char* buffer);

  // Writes the low *count bytes of *value big-endian into buffer. Byte
  // positions that lie above bit 31 (a count over 4) are written as 0.
  static int IntToChar(unsigned* value, unsigned char* buffer, unsigned* count);
  // Reads *count bytes big-endian into *value; with more than 4 bytes the
  // value keeps the low 32 bits of the number.
  static int CharToInt(unsigned* value, unsigned char* buffer, unsigned* count);

  // True for a non-empty text of the digits 0-9 only.
  static bool IsNumeric(const char* text);
  // Appends every entry name of the directory (with "." and ".."); returns
  // the number appended, 0 when the directory cannot be opened.
  static int GetFiles(std::string directory, std::vector<std::string>& names);
  // Appends the non-empty pieces of text cut at any delimiter character
  // ("\n\r" when none are given; with addSpace also " "); returns the
  // vector's size afterwards. keepEmpty has no effect.
  static int SplitStr(std::vector<std::string>& pieces, const std::string& text,
                      const std::string& delimiters, bool keepEmpty, bool addSpace);
};
