// VCOM::PROPERTIES: the ordered (section, key, value) store that every
// element, message object and the framework itself carries. All values are
// text: numbers as "%d" decimal text, pointers as "%p" text. The same class
// reads one section of an INI-style configuration file into the store,
// writes the whole store back as such a file, and writes/reads the counted
// property lines of a message's text form (through VCOM::SWrite/SRead).
//
// Results are 1 for success (or a key that was found) and 0 otherwise.
// Keys, values and sections are terminated texts; a section must not be
// null. The store owns copies of every text it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/base/Types.h"

namespace VCOM {

class SWrite;
class SRead;

class PROPERTIES {
 public:
  // Every caller passes this unless it reads a named configuration section.
  static constexpr const char* kDefaultSection = "Standard";
  // Counts and indexes are 16-bit; the arrays grow in steps of 16, so this
  // is the largest number of entries a store can hold.
  static constexpr Byte2Type kMaxEntries = 65520;
  static constexpr Byte2Type kGrowStep = 16;
  // Configuration lines are read into a buffer of this size (255 characters
  // and the terminator); a longer line is split.
  static constexpr int kConfigLineSize = 256;
  // Lines written by SaveConfig and Serialize are formatted in a buffer of
  // this size (1023 characters and the terminator).
  static constexpr int kWriteLineSize = 1024;

  PROPERTIES();
  ~PROPERTIES();
  // A store is never copied by assignment; Copy merges another store.
  PROPERTIES(const PROPERTIES&) = delete;
  PROPERTIES& operator=(const PROPERTIES&) = delete;

  // Number of entries of all sections together.
  Byte2Type GetNumberOfProperties() const;

  // Index of the entry (key, section); 0 when key or index is null, the
  // store is empty or nothing matches.
  int FindProperty(const char* key, Byte2Type* index, const char* section = kDefaultSection) const;

  // Text value, cut to size - 1 characters and always terminated. When the
  // key is absent the default (cut the same way) or an empty text is copied
  // and the result is 0. size must be at least 1.
  int GetProperty(const char* key, char* buffer, Byte2Type size, const char* defaultValue,
                  const char* section = kDefaultSection) const;
  // Numeric values: a signed 32-bit decimal conversion of the text (leading
  // blanks and a sign accepted, stops at the first non-digit, clamps to the
  // 32-bit range). Absent: out = default, result 0.
  int GetProperty(const char* key, int* out, int defaultValue, const char* section = kDefaultSection) const;
  int GetProperty(const char* key, unsigned int* out, unsigned int defaultValue,
                  const char* section = kDefaultSection) const;
  // The 32-bit conversion cut to its low 16 bits.
  int GetProperty(const char* key, Byte2Type* out, Byte2Type defaultValue,
                  const char* section = kDefaultSection) const;
  // The 32-bit conversion widened with sign extension: values beyond the
  // 32-bit range cannot be stored and read back.
  int GetProperty(const char* key, std::int64_t* out, std::int64_t defaultValue,
                  const char* section = kDefaultSection) const;
  int GetProperty(const char* key, std::uint64_t* out, std::uint64_t defaultValue,
                  const char* section = kDefaultSection) const;
  // A pointer stored as "%p" text (glibc writes a null pointer as "(nil)").
  int GetProperty(const char* key, void** out, void* defaultValue, const char* section = kDefaultSection) const;

  // Length of the value text, cut to 16 bits; absent: result 0, length untouched.
  int GetPropertyLength(const char* key, Byte2Type* length, const char* section = kDefaultSection) const;

  // Replaces the value of (key, section) in place or appends a new entry.
  // A null value is stored as "". 0 for a null key, when memory cannot be
  // had, or when the store already holds kMaxEntries entries.
  int SetProperty(const char* key, const char* value, const char* section = kDefaultSection);
  // Numbers are stored with "%d": the unsigned form stores values from
  // 2147483648 up as negative text, the 64-bit forms only the low 32 bits.
  int SetProperty(const char* key, int value, const char* section = kDefaultSection);
  int SetProperty(const char* key, unsigned int value, const char* section = kDefaultSection);
  int SetProperty(const char* key, Byte2Type value, const char* section = kDefaultSection);
  int SetProperty(const char* key, std::int64_t value, const char* section = kDefaultSection);
  int SetProperty(const char* key, std::uint64_t value, const char* section = kDefaultSection);
  // Stored with "%p".
  int SetProperty(const char* key, const void* value, const char* section = kDefaultSection);

  // Copies the key of entry index (whole: the buffer must hold it).
  int GetKeyName(Byte2Type index, char* key) const;
  // Copies key and value of entry index when its section is the given one;
  // either buffer may be null. The buffers must hold the whole texts.
  int GetKeyValuePair(Byte2Type index, const char* section, char* key, char* value) const;

  // SetProperty of every entry of other, in its order, keeping sections.
  int Copy(const PROPERTIES* other);
  // Removes every entry.
  void Reset();

  // Counted property lines: "m_b2PropertyCount=%d\n" then "%s=%s\n" per
  // entry (sections not written).
  int Serialize(SWrite* writer) const;
  // Reads counted property lines into section "Standard"; 0 when a line is
  // missing or malformed (entries read so far stay).
  int Deserialize(SRead* reader);

  // Adds the key=value lines of one section of a configuration file.
  // 1 when the section was found; 0 when the file cannot be opened or has no
  // such section.
  int ReadConfig(const char* path, const char* section);
  // Writes the whole store as a configuration file; 0 for an empty store
  // (no file is made) or when the file cannot be written.
  int SaveConfig(const char* path) const;

  // Steps of ReadConfig. stream is a C library stream as an untyped pointer.
  // ReadLine reads at most 255 characters into line (kConfigLineSize bytes)
  // and removes one trailing line feed; a carriage return stays. Returns 1
  // when anything was read, 0 at the end of the file (line is then empty).
  int ReadLine(void* stream, char* line);
  // Reads lines until one equals "[" + section + "]"; 1 when found.
  int FindSection(void* stream, const char* section);
  // Splits line at its first "=" (no trimming) and sets the pair in
  // section; 0 for a line without "=".
  int AddKeyValuePair(const char* line, const char* section);

 private:
  int SetEntry(const char* key, std::size_t keyLength, const char* value, std::size_t valueLength,
               const char* section);
  int FindEntry(const char* key, std::size_t keyLength, const char* section, Byte2Type* index) const;
  int Grow();
  static Byte4Type HashOf(const char* key, std::size_t keyLength, const char* section);
  void InsertIntoTable(Byte2Type index);

  Byte2Type m_b2PropertyCapacity;
  Byte2Type m_b2PropertyCount;
  char** m_ppSections;  // owned, one owned text per entry
  char** m_ppKeys;      // owned, one owned text per entry
  char** m_ppValues;    // owned, one owned text per entry
  // Lookup table: entry index + 1 per used slot, 0 for a free one; a power
  // of two of at least twice the capacity. Owned.
  Byte2Type* m_pb2Table;
  Byte4Type m_b4TableSize;
};

}  // namespace VCOM
