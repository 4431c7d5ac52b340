// The property store. Entries live in three parallel arrays that grow by
// kGrowStep; each text is an owned copy of exactly its length. Lookups
// compare key and section byte for byte, through a small open-addressing
// table of entry indexes so that filling a large store from a file stays
// linear. The configuration-file reader keeps the historical line rules
// (255-character lines, one trailing line feed removed, carriage returns
// kept, no trimming around "=") because the shipped configuration files
// are written for them.
#include "framework/base/Properties.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/base/FwWrappers.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

namespace VCOM {

namespace {

char* CopyText(const char* text, std::size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Formats one output line into a buffer of PROPERTIES::kWriteLineSize
// bytes. A line that would not fit is cut, keeping its closing line feed
// so that the lines after it stay lines of their own. Returns the length.
std::size_t FormatLine(char* line, const char* format, const char* a, const char* b) {
  const int size = PROPERTIES::kWriteLineSize;
  int n = b == nullptr ? std::snprintf(line, size, format, a) : std::snprintf(line, size, format, a, b);
  if (n < 0) {
    line[0] = '\0';
    return 0;
  }
  if (n >= size) {
    line[size - 2] = '\n';
    line[size - 1] = '\0';
    return size - 1;
  }
  return static_cast<std::size_t>(n);
}

}  // namespace

PROPERTIES::PROPERTIES()
    : m_b2PropertyCapacity(0),
      m_b2PropertyCount(0),
      m_ppSections(nullptr),
      m_ppKeys(nullptr),
      m_ppValues(nullptr),
      m_pb2Table(nullptr),
      m_b4TableSize(0) {}

PROPERTIES::~PROPERTIES() { Reset(); }

Byte2Type PROPERTIES::GetNumberOfProperties() const { return m_b2PropertyCount; }

// Hash of (key, section) for the lookup table. The table only speeds the
// search up: entries are still found by exact byte comparison, so the
// first (and only) entry with both texts equal wins.
Byte4Type PROPERTIES::HashOf(const char* key, std::size_t keyLength, const char* section) {
  Byte4Type h = 2166136261u;
  for (std::size_t i = 0; i < keyLength; ++i) h = (h ^ static_cast<unsigned char>(key[i])) * 16777619u;
  h = (h ^ 0xFFu) * 16777619u;  // marks where the key ends and the section begins
  for (const char* p = section; *p != '\0'; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h;
}

void PROPERTIES::InsertIntoTable(Byte2Type index) {
  const Byte4Type mask = m_b4TableSize - 1;
  Byte4Type slot = HashOf(m_ppKeys[index], std::strlen(m_ppKeys[index]), m_ppSections[index]) & mask;
  while (m_pb2Table[slot] != 0) slot = (slot + 1) & mask;
  m_pb2Table[slot] = static_cast<Byte2Type>(index + 1);
}

int PROPERTIES::FindEntry(const char* key, std::size_t keyLength, const char* section, Byte2Type* index) const {
  if (section == nullptr || m_b2PropertyCount == 0) return 0;
  const Byte4Type mask = m_b4TableSize - 1;
  for (Byte4Type slot = HashOf(key, keyLength, section) & mask; m_pb2Table[slot] != 0; slot = (slot + 1) & mask) {
    Byte2Type i = static_cast<Byte2Type>(m_pb2Table[slot] - 1);
    if (std::strncmp(m_ppKeys[i], key, keyLength) == 0 && m_ppKeys[i][keyLength] == '\0' &&
        std::strcmp(m_ppSections[i], section) == 0) {
      *index = i;
      return 1;
    }
  }
  return 0;
}

int PROPERTIES::FindProperty(const char* key, Byte2Type* index, const char* section) const {
  if (key == nullptr || index == nullptr) return 0;
  return FindEntry(key, std::strlen(key), section, index);
}

int PROPERTIES::GetProperty(const char* key, char* buffer, Byte2Type size, const char* defaultValue,
                            const char* section) const {
  Byte2Type index;
  int found = FindProperty(key, &index, section);
  if (buffer == nullptr || size == 0) return found;
  const char* text = found ? m_ppValues[index] : (defaultValue != nullptr ? defaultValue : "");
  std::size_t length = std::strlen(text);
  if (length > static_cast<std::size_t>(size - 1)) length = size - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return found;
}

int PROPERTIES::GetProperty(const char* key, int* out, int defaultValue, const char* section) const {
  Byte2Type index;
  if (!FindProperty(key, &index, section)) {
    *out = defaultValue;
    return 0;
  }
  *out = fwatoi(m_ppValues[index]);
  return 1;
}

int PROPERTIES::GetProperty(const char* key, unsigned int* out, unsigned int defaultValue, const char* section) const {
  int value;
  if (!GetProperty(key, &value, 0, section)) {
    *out = defaultValue;
    return 0;
  }
  *out = static_cast<unsigned int>(value);
  return 1;
}

int PROPERTIES::GetProperty(const char* key, Byte2Type* out, Byte2Type defaultValue, const char* section) const {
  int value;
  if (!GetProperty(key, &value, 0, section)) {
    *out = defaultValue;
    return 0;
  }
  *out = static_cast<Byte2Type>(value);
  return 1;
}

int PROPERTIES::GetProperty(const char* key, std::int64_t* out, std::int64_t defaultValue, const char* section) const {
  Byte2Type index;
  if (!FindProperty(key, &index, section)) {
    *out = defaultValue;
    return 0;
  }
  *out = fwatol(m_ppValues[index]);
  return 1;
}

int PROPERTIES::GetProperty(const char* key, std::uint64_t* out, std::uint64_t defaultValue,
                            const char* section) const {
  std::int64_t value;
  if (!GetProperty(key, &value, 0, section)) {
    *out = defaultValue;
    return 0;
  }
  *out = static_cast<std::uint64_t>(value);
  return 1;
}

int PROPERTIES::GetProperty(const char* key, void** out, void* defaultValue, const char* section) const {
  Byte2Type index;
  if (!FindProperty(key, &index, section)) {
    *out = defaultValue;
    return 0;
  }
  // glibc prints a null pointer as "(nil)", which its "%p" reader does not
  // take back; text that is no pointer reads as null.
  void* value = nullptr;
  if (std::strcmp(m_ppValues[index], "(nil)") != 0 && std::sscanf(m_ppValues[index], "%p", &value) != 1) {
    value = nullptr;
  }
  *out = value;
  return 1;
}

int PROPERTIES::GetPropertyLength(const char* key, Byte2Type* length, const char* section) const {
  Byte2Type index;
  if (length == nullptr || !FindProperty(key, &index, section)) return 0;
  *length = static_cast<Byte2Type>(std::strlen(m_ppValues[index]));
  return 1;
}

int PROPERTIES::Grow() {
  // Counts and indexes are 16-bit: a capacity past kMaxEntries would wrap.
  if (m_b2PropertyCapacity >= kMaxEntries) return 0;
  std::size_t capacity = std::size_t{m_b2PropertyCapacity} + kGrowStep;
  // The lookup table keeps at least half of its slots free.
  Byte4Type tableSize = 32;
  while (tableSize < 2 * capacity) tableSize *= 2;
  Byte2Type* table = nullptr;
  if (tableSize != m_b4TableSize) {
    table = static_cast<Byte2Type*>(std::calloc(tableSize, sizeof(Byte2Type)));
    if (table == nullptr) return 0;
  }
  char*** arrays[3] = {&m_ppKeys, &m_ppValues, &m_ppSections};
  for (char*** array : arrays) {
    // A failed step leaves the arrays that did grow larger than the
    // capacity says, which is harmless; the capacity only moves when all
    // three have grown.
    void* grown = std::realloc(*array, capacity * sizeof(char*));
    if (grown == nullptr) {
      std::free(table);
      return 0;
    }
    *array = static_cast<char**>(grown);
  }
  m_b2PropertyCapacity = static_cast<Byte2Type>(capacity);
  if (table != nullptr) {
    std::free(m_pb2Table);
    m_pb2Table = table;
    m_b4TableSize = tableSize;
    for (Byte2Type i = 0; i < m_b2PropertyCount; ++i) InsertIntoTable(i);
  }
  return 1;
}

int PROPERTIES::SetEntry(const char* key, std::size_t keyLength, const char* value, std::size_t valueLength,
                         const char* section) {
  if (key == nullptr || section == nullptr) return 0;
  if (value == nullptr) {
    value = "";
    valueLength = 0;
  }
  Byte2Type index;
  if (FindEntry(key, keyLength, section, &index)) {
    char* copy = CopyText(value, valueLength);
    if (copy == nullptr) return 0;
    std::free(m_ppValues[index]);
    m_ppValues[index] = copy;
    return 1;
  }
  if (m_b2PropertyCount >= kMaxEntries) return 0;
  if (m_b2PropertyCount == m_b2PropertyCapacity && !Grow()) return 0;
  char* keyCopy = CopyText(key, keyLength);
  char* valueCopy = CopyText(value, valueLength);
  char* sectionCopy = CopyText(section, std::strlen(section));
  if (keyCopy == nullptr || valueCopy == nullptr || sectionCopy == nullptr) {
    std::free(keyCopy);
    std::free(valueCopy);
    std::free(sectionCopy);
    return 0;
  }
  m_ppKeys[m_b2PropertyCount] = keyCopy;
  m_ppValues[m_b2PropertyCount] = valueCopy;
  m_ppSections[m_b2PropertyCount] = sectionCopy;
  InsertIntoTable(m_b2PropertyCount);
  ++m_b2PropertyCount;
  return 1;
}

int PROPERTIES::SetProperty(const char* key, const char* value, const char* section) {
  if (key == nullptr) return 0;
  return SetEntry(key, std::strlen(key), value, value == nullptr ? 0 : std::strlen(value), section);
}

int PROPERTIES::SetProperty(const char* key, int value, const char* section) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return SetProperty(key, text, section);
}

int PROPERTIES::SetProperty(const char* key, unsigned int value, const char* section) {
  return SetProperty(key, static_cast<int>(value), section);
}

int PROPERTIES::SetProperty(const char* key, Byte2Type value, const char* section) {
  return SetProperty(key, static_cast<int>(value), section);
}

int PROPERTIES::SetProperty(const char* key, std::int64_t value, const char* section) {
  return SetProperty(key, static_cast<int>(static_cast<std::uint32_t>(value)), section);
}

int PROPERTIES::SetProperty(const char* key, std::uint64_t value, const char* section) {
  return SetProperty(key, static_cast<int>(static_cast<std::uint32_t>(value)), section);
}

int PROPERTIES::SetProperty(const char* key, const void* value, const char* section) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", value);
  return SetProperty(key, text, section);
}

int PROPERTIES::GetKeyName(Byte2Type index, char* key) const {
  if (index >= m_b2PropertyCount || key == nullptr) return 0;
  std::strcpy(key, m_ppKeys[index]);
  return 1;
}

int PROPERTIES::GetKeyValuePair(Byte2Type index, const char* section, char* key, char* value) const {
  if (index >= m_b2PropertyCount || section == nullptr || std::strcmp(m_ppSections[index], section) != 0) return 0;
  if (key != nullptr) std::strcpy(key, m_ppKeys[index]);
  if (value != nullptr) std::strcpy(value, m_ppValues[index]);
  return 1;
}

int PROPERTIES::Copy(const PROPERTIES* other) {
  if (other == nullptr) return 0;
  int result = 1;
  // The other store's count is read once: copying a store into itself adds
  // nothing, as every entry is already there.
  Byte2Type count = other->m_b2PropertyCount;
  for (Byte2Type i = 0; i < count; ++i) {
    if (!SetProperty(other->m_ppKeys[i], other->m_ppValues[i], other->m_ppSections[i])) result = 0;
  }
  return result;
}

void PROPERTIES::Reset() {
  for (Byte2Type i = 0; i < m_b2PropertyCount; ++i) {
    std::free(m_ppKeys[i]);
    std::free(m_ppValues[i]);
    std::free(m_ppSections[i]);
  }
  std::free(m_ppKeys);
  std::free(m_ppValues);
  std::free(m_ppSections);
  std::free(m_pb2Table);
  m_ppKeys = m_ppValues = m_ppSections = nullptr;
  m_pb2Table = nullptr;
  m_b4TableSize = 0;
  m_b2PropertyCount = 0;
  m_b2PropertyCapacity = 0;
}

int PROPERTIES::Serialize(SWrite* writer) const {
  if (writer == nullptr) return 0;
  char line[kWriteLineSize];
  int n = std::snprintf(line, sizeof line, "m_b2PropertyCount=%d\n", m_b2PropertyCount);
  writer->WriteData(line, static_cast<Byte4Type>(n));
  for (Byte2Type i = 0; i < m_b2PropertyCount; ++i) {
    std::size_t length = FormatLine(line, "%s=%s\n", m_ppKeys[i], m_ppValues[i]);
    writer->WriteData(line, static_cast<Byte4Type>(length));
  }
  return 1;
}

int PROPERTIES::Deserialize(SRead* reader) {
  if (reader == nullptr) return 0;
  const char* line = reader->ReadLine();
  if (line == nullptr) return 0;
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return 0;
  Byte2Type count = static_cast<Byte2Type>(fwatoi(equals + 1));
  for (Byte2Type i = 0; i < count; ++i) {
    line = reader->ReadLine();
    if (line == nullptr || line[0] == '\0') return 0;
    equals = std::strchr(line, '=');
    if (equals == nullptr) return 0;
    if (!SetEntry(line, static_cast<std::size_t>(equals - line), equals + 1, std::strlen(equals + 1),
                  kDefaultSection)) {
      return 0;
    }
  }
  return 1;
}

int PROPERTIES::ReadLine(void* stream, char* line) {
  line[0] = '\0';
  if (std::fgets(line, kConfigLineSize, static_cast<std::FILE*>(stream)) == nullptr) {
    line[0] = '\0';
    return 0;
  }
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
  return 1;
}

int PROPERTIES::FindSection(void* stream, const char* section) {
  if (section == nullptr) return 0;
  char header[kConfigLineSize];
  int n = std::snprintf(header, sizeof header, "[%s]", section);
  // A header longer than a line can be is never found.
  if (n < 0 || n >= kConfigLineSize) return 0;
  char line[kConfigLineSize];
  for (;;) {
    int got = ReadLine(stream, line);
    // The last line is compared even when the file ended with it.
    if (std::strcmp(line, header) == 0) return 1;
    // Nothing read means the end of the file or a read error.
    if (!got || std::feof(static_cast<std::FILE*>(stream))) return 0;
  }
}

int PROPERTIES::AddKeyValuePair(const char* line, const char* section) {
  if (line == nullptr) return 0;
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return 0;
  return SetEntry(line, static_cast<std::size_t>(equals - line), equals + 1, std::strlen(equals + 1), section);
}

int PROPERTIES::ReadConfig(const char* path, const char* section) {
  if (path == nullptr || section == nullptr) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  if (!FindSection(file, section)) {
    std::fclose(file);
    return 0;
  }
  char line[kConfigLineSize];
  for (;;) {
    int got = ReadLine(file, line);
    // The end of the file is tested right after the read, so a last line
    // without a line feed is not used.
    if (!got || std::feof(file)) break;
    if (line[0] == '[') break;
    if (line[0] == '\0') continue;
    AddKeyValuePair(line, section);
  }
  std::fclose(file);
  return 1;
}

int PROPERTIES::SaveConfig(const char* path) const {
  if (m_b2PropertyCount == 0 || path == nullptr) return 0;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return 0;
  char line[kWriteLineSize];
  bool written = true;
  for (Byte2Type first = 0; first < m_b2PropertyCount; ++first) {
    const char* section = m_ppSections[first];
    if (section[0] == '\0') continue;
    bool seen = false;
    for (Byte2Type j = 0; j < first && !seen; ++j) seen = std::strcmp(m_ppSections[j], section) == 0;
    if (seen) continue;
    std::size_t length = FormatLine(line, "\n[%s]\n", section, nullptr);
    written = written && std::fwrite(line, 1, length, file) == length;
    for (Byte2Type j = first; j < m_b2PropertyCount; ++j) {
      if (std::strcmp(m_ppSections[j], section) != 0) continue;
      length = FormatLine(line, "%s=%s\n", m_ppKeys[j], m_ppValues[j]);
      written = written && std::fwrite(line, 1, length, file) == length;
    }
  }
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  return written ? 1 : 0;
}

}  // namespace VCOM
