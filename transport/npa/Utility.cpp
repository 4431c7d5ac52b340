// Big-endian conversions and text helpers of the NPA objects.
#include "transport/npa/Utility.h"

#include <dirent.h>

void Utility::CopyToBigEndianBuffer(unsigned short value, unsigned char* buffer) {
  buffer[0] = static_cast<unsigned char>(value >> 8);
  buffer[1] = static_cast<unsigned char>(value);
}

void Utility::CopyToBigEndianBuffer(unsigned long value, unsigned char* buffer) {
  buffer[0] = static_cast<unsigned char>(value >> 24);
  buffer[1] = static_cast<unsigned char>(value >> 16);
  buffer[2] = static_cast<unsigned char>(value >> 8);
  buffer[3] = static_cast<unsigned char>(value);
}

unsigned short Utility::ExtractShortFromBuffer(const unsigned char* buffer) {
  // Example: bytes 01 02 give 0x0102, that is 258.
  return static_cast<unsigned short>((buffer[0] << 8) | buffer[1]);
}

unsigned long Utility::ExtractLongFromBuffer(const unsigned char* buffer) {
  return (static_cast<unsigned long>(buffer[0]) << 24) | (static_cast<unsigned long>(buffer[1]) << 16) |
         (static_cast<unsigned long>(buffer[2]) << 8) | static_cast<unsigned long>(buffer[3]);
}

int Utility::IntToChar(unsigned* value, unsigned char* buffer, unsigned* count) {
  const unsigned n = *count;
  for (unsigned i = 0; i < n; ++i) {
    // Example: count 2 and value 0x1234 write 0x12 (shift 8), then 0x34 (shift 0). The test avoids
    // shifting the value by 32 or more bits, which is undefined for a 32-bit unsigned.
    const unsigned shift = 8 * (n - 1 - i);
    buffer[i] = shift < 32 ? static_cast<unsigned char>(*value >> shift) : 0;
  }
  return 0;
}

int Utility::CharToInt(unsigned* value, unsigned char* buffer, unsigned* count) {
  unsigned result = 0;
  // Each step shifts the result left by a byte, so earlier bytes end up most significant; a count
  // of 0 gives 0.
  for (unsigned i = 0; i < *count; ++i) result = (result << 8) | buffer[i];
  *value = result;
  return 0;
}

bool Utility::IsNumeric(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (; *text != '\0'; ++text) {
    // A sign, a space or a decimal point makes the text non-numeric.
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

int Utility::GetFiles(std::string directory, std::vector<std::string>& names) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return 0;
  int added = 0;
  // Names are appended in readdir's order, after whatever the vector already holds.
  while (dirent* entry = readdir(dir)) {
    names.emplace_back(entry->d_name);
    ++added;
  }
  closedir(dir);
  return added;
}

int Utility::SplitStr(std::vector<std::string>& pieces, const std::string& text, const std::string& delimiters,
                      bool /*keepEmpty*/, bool addSpace) {
  std::string cuts = delimiters.empty() ? std::string("\n\r") : delimiters;
  if (addSpace) cuts += ' ';
  std::string::size_type start = 0;
  // After the last cut, start reaches text.size() + 1, which ends the loop; adjacent delimiters
  // give end == start and add nothing. Example: "a\n\nb" gives "a" and "b", and empty text gives
  // no piece.
  while (start <= text.size()) {
    std::string::size_type end = text.find_first_of(cuts, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return static_cast<int>(pieces.size());
}
