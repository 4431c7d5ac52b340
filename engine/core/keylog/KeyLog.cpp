// Writer and reader of the engine's key/value debug log (see KeyLog.h).
//
// The log file is opened with open(2) rather than a plain fopen so that a
// symbolic link planted at the log's name is not followed and a file this
// process creates is never writable by other users. Every read goes through
// fixed work buffers and every value is bounded by the caller's buffer size.
#include "engine/core/keylog/KeyLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Tags in the order the reader searches a line for them.
struct TagEntry {
  const char* tag;
  KeyLog::KeyValueType type;
};
// The first entry whose tag occurs anywhere in the line, key included, decides the type, so the
// order of this table is part of the read format.
constexpr TagEntry kTagSearch[] = {
    {"ByteType", KeyLog::ByteType},         {"SbyteType", KeyLog::SbyteType},
    {"Byte2Type", KeyLog::Byte2Type},       {"Sbyte2Type", KeyLog::Sbyte2Type},
    {"Byte4Type", KeyLog::Byte4Type},       {"Sbyte4Type", KeyLog::Sbyte4Type},
    {"IntType", KeyLog::IntType},           {"SintType", KeyLog::SintType},
    {"BoolType", KeyLog::BoolType},         {"FWCharType", KeyLog::FWCharType},
    {"ByteBufferData", KeyLog::ByteBufferData}, {"MethodName", KeyLog::MethodName},
    {"CharTypeBuffer", KeyLog::CharTypeBuffer},
};

// Finds the type of an entry line. The size search looks for the buffer's
// size tag where the type search looks for its data tag.
bool FindType(const char* line, bool sizeTag, KeyLog::KeyValueType& type) {
  for (const TagEntry& e : kTagSearch) {
    const char* tag = e.tag;
    // With sizeTag set, a buffer entry is found by its ByteBufferSize text. Without it, the entry
    // is found by ByteBufferData. The writer puts both on the buffer's entry line, so either
    // search matches that line.
    if (e.type == KeyLog::ByteBufferData && sizeTag) tag = "ByteBufferSize";
    if (std::strstr(line, tag) == nullptr) continue;
    // An FWCharType hit is passed over when the line also holds CharTypeBuffer, which lets the
    // search reach the CharTypeBuffer entry at the end of the table.
    if (e.type == KeyLog::FWCharType && std::strstr(line, "CharTypeBuffer") != nullptr) continue;
    type = e.type;
    return true;
  }
  return false;
}

// Start of the value text: after the first ":" that follows the first "=".
const char* ValueStart(const char* line) {
  // Example: for "Key:abc=Sbyte4Type:-7\n" the first '=' ends the key and the next ':' ends the
  // tag, so the result points at "-7\n". A ':' inside the key does not matter because the colon
  // search starts at the '='.
  const char* eq = std::strchr(line, '=');
  if (eq == nullptr) return nullptr;
  const char* colon = std::strchr(eq, ':');
  return colon == nullptr ? nullptr : colon + 1;
}

// The declared size of a byte-buffer entry line: the number between the
// value's ":" and the next ";". No digits, more than 31 characters or a
// number beyond 32 bits is refused.
bool DeclaredBufferSize(const char* line, unsigned int& size) {
  // Example: "Key:k=ByteBufferSize:12;ByteBufferData:\n" yields the digits between
  // "ByteBufferSize:" and ';', so 12.
  const char* start = ValueStart(line);
  if (start == nullptr) return false;
  const char* end = std::strchr(start, ';');
  if (end == nullptr || end == start || end - start > 31) return false;
  unsigned long long v = 0;
  for (const char* p = start; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Checking after every digit keeps v below 10 * UINT_MAX + 10, so the unsigned long long
    // itself cannot overflow inside the loop.
    if (v > UINT_MAX) return false;
  }
  size = static_cast<unsigned int>(v);
  return true;
}

bool ParseInteger(const char* text, bool isSigned, long long& out) {
  const char* p = text;
  if (*p == '-' || *p == '+') ++p;
  // strtoll and strtoull return 0 without setting errno when they find no digits. This check is
  // what turns text like "abc" into a failure instead of a zero.
  if (*p < '0' || *p > '9') return false;
  // A successful conversion leaves errno untouched, so it is cleared first; a stale value would
  // otherwise read as ERANGE.
  errno = 0;
  char* end = nullptr;
  if (isSigned) {
    out = std::strtoll(text, &end, 10);
  } else {
    out = static_cast<long long>(std::strtoull(text, &end, 10));
  }
  return errno == 0;
}

// Indexed by a nibble (0 to 15) to produce uppercase digits, the only letters
// ConvertASCIIHexToByteType accepts.
const char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

KeyLog::KeyLog() = default;

// Closes the stream and frees the name whether or not InitInstance succeeded. After ExitInstance
// the name is already null, so the delete[] does nothing.
KeyLog::~KeyLog() {
  if (m_fInitialized) ExitInstance();
  CloseLogFile();
  delete[] m_pchFileName;
}

// Only copies the name and sets the flags; no file is opened until the first write or read. A null
// name, or a call while already initialized, returns 0 and leaves the state as it was.
std::uint32_t KeyLog::InitInstance(const char* fileName, unsigned int keepOpen) {
  if (m_fInitialized || fileName == nullptr) return 0;
  const std::size_t n = std::strlen(fileName);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy == nullptr) return 0;
  std::memcpy(copy, fileName, n + 1);
  delete[] m_pchFileName;
  m_pchFileName = copy;
  m_fKeepOpen = keepOpen;
  m_fInitialized = 1;
  // Clearing m_fStarted makes the first write after this call empty the file again.
  m_fStarted = 0;
  return 1;
}

// Returns 1 even when never initialized, leaving no stream and no name for the next InitInstance.
std::uint32_t KeyLog::ExitInstance() {
  CloseLogFile();
  m_fKeepOpen = 0;
  m_fInitialized = 0;
  m_fStarted = 0;
  delete[] m_pchFileName;
  m_pchFileName = nullptr;
  return 1;
}

std::uint32_t KeyLog::IsInitialized() { return m_fInitialized; }

// Only LogKeyValueByteBuffer reads this flag. With it at 0, buffer entries report success but
// write nothing.
void KeyLog::SetLogBuffers(unsigned int on) { m_fLogBuffers = on; }

// Opens the stored name as a stdio stream. Both write modes create a missing file with 0644 less
// the umask, and only WriteEmpty truncates. Returns null when there is no name or any step fails,
// closing any descriptor it opened.
std::FILE* KeyLog::OpenNamed(OpenMode mode) const {
  if (m_pchFileName == nullptr) return nullptr;
  // O_NOFOLLOW makes open fail on a symbolic link as the last path component. O_NONBLOCK stops the
  // open of a FIFO from waiting for a writer before fstat refuses it. O_CLOEXEC keeps the
  // descriptor out of exec'd children.
  int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  if (mode == OpenMode::Read) {
    flags |= O_RDONLY;
  } else {
    flags |= O_RDWR | O_CREAT;
    if (mode == OpenMode::WriteEmpty) flags |= O_TRUNC;
  }
  const int fd = ::open(m_pchFileName, flags, 0644);
  if (fd < 0) return nullptr;
  struct stat st;
  // Only a regular file is a log; a device or pipe under the name is refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // Only files owned by the effective user are changed, since fchmod fails on others. The mask
  // clears the group and other write bits, e.g. 0666 becomes 0644.
  if (mode != OpenMode::Read && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && st.st_uid == ::geteuid()) {
    // An old log left writable by others would let them edit what we write.
    ::fchmod(fd, st.st_mode & 0755);
  }
  const int fl = ::fcntl(fd, F_GETFL);
  // Blocking mode is restored once the file is known to be regular, so later stdio reads and
  // writes wait normally.
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  // fdopen does not truncate, so "w+" only yields a read/write stream. Whether the file was
  // emptied was already settled by O_TRUNC.
  std::FILE* f = ::fdopen(fd, mode == OpenMode::Read ? "r" : "w+");
  if (f == nullptr) ::close(fd);
  return f;
}

// Returns 1 for a stream already open in either direction. Otherwise it opens the file for reading
// as a side effect, so 1 can also just mean the log exists and is readable.
std::uint32_t KeyLog::IsLogFileOpen() {
  if (!m_fInitialized || m_pchFileName == nullptr) return 0;
  if (m_pLogFile != nullptr) return 1;
  return OpenLogFileForReading();
}

// Drops any open stream and truncates the log. Setting m_fStarted makes later reopens in
// PrepareLogFileForWriting append instead of emptying the file again.
std::uint32_t KeyLog::OpenLogFileForWriting() {
  CloseLogFile();
  m_pLogFile = OpenNamed(OpenMode::WriteEmpty);
  if (m_pLogFile == nullptr) return 0;
  m_fStarted = 1;
  return 1;
}

std::uint32_t KeyLog::OpenLogFileForReading() {
  CloseLogFile();
  m_pLogFile = OpenNamed(OpenMode::Read);
  return m_pLogFile != nullptr ? 1 : 0;
}

std::uint32_t KeyLog::PrepareLogFileForWriting() {
  if (m_pLogFile == nullptr) {
    // The first open of a log empties it; when the stream was closed between
    // entries (keep-open flag 0) later entries are appended, not lost.
    if (m_fStarted) {
      m_pLogFile = OpenNamed(OpenMode::WriteKeep);
      if (m_pLogFile == nullptr) return 0;
    } else if (!OpenLogFileForWriting()) {
      return 0;
    }
  }
  // The seek runs on every call because a reader call may have moved the shared stream. C also
  // requires a positioning call when an update stream switches from reading to writing.
  return std::fseek(m_pLogFile, 0, SEEK_END) == 0 ? 1 : 0;
}

// Reuses whatever stream is open, a w+ write stream included, and seeks to the absolute offset.
// That seek also meets C's rule for switching from writing to reading.
std::uint32_t KeyLog::PrepareLogFileForReading(unsigned int position) {
  if (m_pLogFile == nullptr && !OpenLogFileForReading()) return 0;
  return std::fseek(m_pLogFile, static_cast<long>(position), SEEK_SET) == 0 ? 1 : 0;
}

std::uint32_t KeyLog::CloseLogFile() {
  if (m_pLogFile != nullptr) {
    std::fclose(m_pLogFile);
    m_pLogFile = nullptr;
  }
  return 1;
}

// With keep-open 1 the stream stays open between entries. With 0, every entry call closes it and
// the next call reopens it.
std::uint32_t KeyLog::ConditionalCloseLogFile() {
  if (!m_fKeepOpen) CloseLogFile();
  return 1;
}

// Appends one line "Key:<key>=<tag>:<value>\n". Keys over kMaxKeyLength and text values over
// kMaxTextLength are refused before the file is touched.
std::uint32_t KeyLog::WriteEntry(const char* key, const char* tag, const char* valueText, bool isText) {
  if (!m_fInitialized || key == nullptr || valueText == nullptr) return 0;
  if (std::strlen(key) > kMaxKeyLength) return 0;
  if (isText && std::strlen(valueText) > kMaxTextLength) return 0;
  if (!PrepareLogFileForWriting()) return 0;
  // The 64 spare bytes hold "Key:", '=', ':', the newline, the NUL and the longest tag
  // (CharTypeBuffer, 14 characters), with room left for the short numeric texts.
  char line[kMaxKeyLength + kMaxTextLength + 64];
  const int n = std::snprintf(line, sizeof line, "Key:%s=%s:%s\n", key, tag, valueText);
  std::uint32_t ok = 0;
  // A negative or truncated snprintf result writes nothing and returns 0, so a partial line never
  // reaches the log.
  if (n > 0 && static_cast<std::size_t>(n) < sizeof line) {
    ok = std::fwrite(line, 1, static_cast<std::size_t>(n), m_pLogFile) == static_cast<std::size_t>(n) ? 1 : 0;
    // Flushing each entry lets GetLogEndPosition, which reads through its own stream, see the
    // entry at once.
    if (std::fflush(m_pLogFile) != 0) ok = 0;
  }
  ConditionalCloseLogFile();
  return ok;
}

std::uint32_t KeyLog::LogKeyValue(const char* key, unsigned char value) {
  char t[8];
  std::snprintf(t, sizeof t, "%u", static_cast<unsigned>(value));
  return WriteEntry(key, "ByteType", t, false);
}

std::uint32_t KeyLog::LogKeyValue(const char* key, char value) {
  char t[8];
  // The cast through signed char makes a byte with its top bit set print as negative, e.g. 0xFF as
  // -1. The reader's signed parse turns -1 back into 0xFF.
  std::snprintf(t, sizeof t, "%d", static_cast<int>(static_cast<signed char>(value)));
  return WriteEntry(key, "SbyteType", t, false);
}

std::uint32_t KeyLog::LogKeyValue(const char* key, unsigned short value) {
  char t[8];
  std::snprintf(t, sizeof t, "%u", static_cast<unsigned>(value));
  return WriteEntry(key, "Byte2Type", t, false);
}

std::uint32_t KeyLog::LogKeyValue(const char* key, short value) {
  char t[8];
  std::snprintf(t, sizeof t, "%d", static_cast<int>(value));
  return WriteEntry(key, "Sbyte2Type", t, false);
}

std::uint32_t KeyLog::LogKeyValue(const char* key, unsigned int value) {
  char t[16];
  std::snprintf(t, sizeof t, "%u", value);
  return WriteEntry(key, "Byte4Type", t, false);
}

std::uint32_t KeyLog::LogKeyValue(const char* key, int value) {
  char t[16];
  std::snprintf(t, sizeof t, "%d", value);
  return WriteEntry(key, "Sbyte4Type", t, false);
}

std::uint32_t KeyLog::LogKeyValueBoolType(const char* key, unsigned int value) {
  // Only exactly 1 is logged as TRUE; 2 or any other nonzero value is logged as FALSE.
  return WriteEntry(key, "BoolType", value == 1 ? "TRUE" : "FALSE", false);
}

std::uint32_t KeyLog::LogKeyValueCharType(const char* key, char value) {
  // A NUL would leave an empty value and a newline would split the line in two. Both of these, and
  // the value 26, are refused with 0 before anything is written.
  if (value == 0 || value == '\n' || value == 26) return 0;
  const char t[2] = {value, 0};
  return WriteEntry(key, "FWCharType", t, false);
}

std::uint32_t KeyLog::LogKeyValueMethodName(const char* key, const char* text) {
  return WriteEntry(key, "MethodName", text, true);
}

std::uint32_t KeyLog::LogKeyValueCharTypeBuffer(const char* key, const char* text) {
  return WriteEntry(key, "CharTypeBuffer", text, true);
}

// Writes an entry line carrying the size, then the bytes as uppercase hex pairs, kBytesPerLine
// (504) per line. Each data line starts with a tab, and every line except the last ends in '~'
// before its newline to mean more follows. Example: size 505 gives a tab, 1008 digits, '~' and a
// newline (1011 characters, within kDataLineSize), then "\t" plus 2 digits and a newline. Size 0
// writes the entry line only.
std::uint32_t KeyLog::LogKeyValueByteBuffer(const char* key, const void* data, unsigned int size) {
  if (!m_fInitialized || key == nullptr || data == nullptr) return 0;
  if (std::strlen(key) > kMaxKeyLength) return 0;
  if (!m_fLogBuffers) return 1;
  if (!PrepareLogFileForWriting()) return 0;
  char line[kMaxKeyLength + 64];
  const int n = std::snprintf(line, sizeof line, "Key:%s=ByteBufferSize:%u;ByteBufferData:\n", key, size);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof line ||
      std::fwrite(line, 1, static_cast<std::size_t>(n), m_pLogFile) != static_cast<std::size_t>(n)) {
    ConditionalCloseLogFile();
    return 0;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (unsigned int i = 0; i < size; ++i) {
    // At most a tab, two digits, '~' and a newline, so 5 of the 6 bytes.
    char t[6];
    std::size_t len = 0;
    if (i % kBytesPerLine == 0) t[len++] = '\t';
    t[len++] = kHexDigits[bytes[i] >> 4];
    t[len++] = kHexDigits[bytes[i] & 0x0F];
    const bool last = i + 1 == size;
    if ((i + 1) % kBytesPerLine == 0 || last) {
      // Example: the 3 bytes 0x0A 0xFF 0x01 produce "\t0AFF01\n" with no '~', because the last
      // byte ends the buffer.
      if (!last) t[len++] = '~';
      t[len++] = '\n';
    }
    if (std::fwrite(t, 1, len, m_pLogFile) != len) {
      ConditionalCloseLogFile();
      return 0;
    }
  }
  const std::uint32_t ok = std::fflush(m_pLogFile) == 0 ? 1 : 0;
  ConditionalCloseLogFile();
  return ok;
}

// Uses a separate read stream, so the shared stream and its position are untouched. Right after
// opening, ftell reports 0, so a successful call always yields 0.
std::uint32_t KeyLog::GetLogStartPosition(unsigned int& position) {
  position = 0;
  if (!m_fInitialized) return 0;
  std::FILE* f = OpenNamed(OpenMode::Read);
  if (f == nullptr) return 0;
  const long p = std::ftell(f);
  std::fclose(f);
  if (p < 0) return 0;
  position = static_cast<unsigned int>(p);
  return 1;
}

// Measures the file through its own read stream. Sizes beyond UINT_MAX are refused rather than
// cut.
std::uint32_t KeyLog::GetLogEndPosition(unsigned int& position) {
  position = 0;
  if (!m_fInitialized) return 0;
  std::FILE* f = OpenNamed(OpenMode::Read);
  if (f == nullptr) return 0;
  long p = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) p = std::ftell(f);
  std::fclose(f);
  if (p < 0 || p > static_cast<long>(UINT_MAX)) return 0;
  position = static_cast<unsigned int>(p);
  return 1;
}

// The result is where the next entry will be written. Because it goes through
// PrepareLogFileForWriting, on a log not yet started it truncates the file, and it leaves the
// stream open whatever the keep-open flag.
std::uint32_t KeyLog::GetNextKeyLogPosition(unsigned int& position) {
  if (!m_fInitialized || !PrepareLogFileForWriting()) return 0;
  const long p = std::ftell(m_pLogFile);
  if (p < 0) return 0;
  position = static_cast<unsigned int>(p);
  return 1;
}

std::int32_t KeyLog::GetCurrentPosition() {
  if (m_pLogFile == nullptr) return -1;
  return static_cast<std::int32_t>(std::ftell(m_pLogFile));
}

// Never opens a file: with no stream it returns 0. It only works while an earlier call has left
// the stream open.
std::uint32_t KeyLog::SetNextPosition(unsigned int position) {
  if (m_pLogFile == nullptr) return 0;
  return std::fseek(m_pLogFile, static_cast<long>(position), SEEK_SET) == 0 ? 1 : 0;
}

// atEnd is 1 when the seek fails or no byte exists at position. The return is 0 only when the log
// is not initialized or cannot be opened. Reading the probe byte moves the stream one byte past
// position.
std::uint32_t KeyLog::IsAtEndOfLogFile(unsigned int position, unsigned int& atEnd) {
  if (!m_fInitialized) return 0;
  if (m_pLogFile == nullptr && !OpenLogFileForReading()) return 0;
  atEnd = 1;
  if (std::fseek(m_pLogFile, static_cast<long>(position), SEEK_SET) == 0 && std::fgetc(m_pLogFile) != EOF) {
    atEnd = 0;
  }
  return 1;
}

// fgets stores at most size - 1 characters and stops after a newline. A longer line therefore
// comes back cut and without '\n', which the parsing callers check for.
std::uint32_t KeyLog::ReadLine(unsigned int position, char* line, unsigned int size) {
  if (!m_fInitialized || !PrepareLogFileForReading(position)) return 0;
  return std::fgets(line, static_cast<int>(size), m_pLogFile) != nullptr ? 1 : 0;
}

// A byte-buffer data line, or any line without a known tag, gives 0, so position must point at an
// entry line.
std::uint32_t KeyLog::GetNextKeyType(unsigned int position, KeyValueType& type) {
  char line[kEntryLineSize];
  if (!ReadLine(position, line, sizeof line)) return 0;
  return FindType(line, false, type) ? 1 : 0;
}

std::uint32_t KeyLog::GetNextKeyNameSize(unsigned int position, unsigned int& size) {
  char line[kEntryLineSize];
  if (!ReadLine(position, line, sizeof line)) return 0;
  const char* colon = std::strchr(line, ':');
  const char* eq = std::strchr(line, '=');
  if (colon == nullptr || eq == nullptr || eq < colon) return 0;
  // Example: "Key:abc=..." has ':' at 3 and '=' at 7, giving 3 characters plus 1 for the NUL, so
  // 4.
  size = static_cast<unsigned int>(eq - colon - 1) + 1;
  return 1;
}

std::uint32_t KeyLog::GetNextKeyValueSize(unsigned int position, unsigned int& size) {
  char line[kEntryLineSize];
  if (!ReadLine(position, line, sizeof line)) return 0;
  KeyValueType type;
  if (!FindType(line, true, type)) return 0;
  // Fixed types report the bytes ParseKeyValueForStandardType stores: 1, 2 or 4, with BoolType
  // held as a 4-byte word.
  switch (type) {
    case ByteType:
    case SbyteType:
    case FWCharType:
      size = 1;
      return 1;
    case Byte2Type:
    case Sbyte2Type:
      size = 2;
      return 1;
    case Byte4Type:
    case Sbyte4Type:
    case IntType:
    case SintType:
    case BoolType:
      size = 4;
      return 1;
    case ByteBufferData:
      return DeclaredBufferSize(line, size) ? 1 : 0;
    case MethodName:
    case CharTypeBuffer: {
      const char* start = ValueStart(line);
      const char* end = start == nullptr ? nullptr : std::strchr(start, '\n');
      if (end == nullptr) return 0;
      // Example: "Key:m=MethodName:Open\n" gives 4 text bytes plus 1. The parser copies no NUL,
      // but GetNextKeyAndValue zeroes the value buffer first, so this extra byte stays 0 and ends
      // the string.
      size = static_cast<unsigned int>(end - start) + 1;
      return 1;
    }
  }
  return 0;
}

std::uint32_t KeyLog::ParseKeyName(const char* line, char* key, unsigned int keySize) {
  const char* colon = std::strchr(line, ':');
  const char* eq = std::strchr(line, '=');
  if (colon == nullptr || eq == nullptr || eq < colon || key == nullptr) return 0;
  const std::size_t n = static_cast<std::size_t>(eq - colon - 1);
  // The key and its terminator must fit the caller's buffer.
  if (n >= keySize) return 0;
  std::memcpy(key, colon + 1, n);
  key[n] = 0;
  return 1;
}

std::uint32_t KeyLog::ParseKeyValueForStandardType(const char* line, void* value, unsigned int valueSize,
                                                   KeyValueType type) {
  const char* start = ValueStart(line);
  if (start == nullptr || value == nullptr) return 0;
  // A value without a newline was cut off by the line buffer and is refused.
  const char* end = std::strchr(start, '\n');
  if (end == nullptr) return 0;
  const std::size_t len = static_cast<std::size_t>(end - start);
  // The value must fit the 256-byte local copy together with its NUL, so it is 255 characters at
  // most.
  if (len >= kValueTextSize) return 0;
  char text[kValueTextSize];
  std::memcpy(text, start, len);
  text[len] = 0;

  long long v = 0;
  switch (type) {
    case ByteType:
    case SbyteType: {
      // Both byte types parse signed because strtoll covers either range. The store keeps the low
      // 8 bits, so "255" and "-1" both give 0xFF, and "300" gives 44.
      if (valueSize < 1 || !ParseInteger(text, true, v)) return 0;
      const auto b = static_cast<std::uint8_t>(v);
      std::memcpy(value, &b, 1);
      return 1;
    }
    case Byte2Type:
    case Sbyte2Type: {
      if (valueSize < 2 || !ParseInteger(text, true, v)) return 0;
      const auto w = static_cast<std::uint16_t>(v);
      // Values go through memcpy in host byte order, which also copes with an unaligned caller
      // buffer.
      std::memcpy(value, &w, 2);
      return 1;
    }
    case Byte4Type:
    case IntType:
    case Sbyte4Type:
    case SintType: {
      // Unsigned 4-byte types parse with strtoull so that "4294967295" converts without ERANGE;
      // the cast then keeps the low 32 bits.
      const bool isSigned = type == Sbyte4Type || type == SintType;
      if (valueSize < 4 || !ParseInteger(text, isSigned, v)) return 0;
      const auto d = static_cast<std::uint32_t>(v);
      std::memcpy(value, &d, 4);
      return 1;
    }
    case BoolType: {
      if (valueSize < 4) return 0;
      // Text containing FALSE gives 0 and anything else gives 1, matching the writer's TRUE and
      // FALSE words.
      const std::uint32_t d = std::strstr(text, "FALSE") != nullptr ? 0 : 1;
      std::memcpy(value, &d, 4);
      return 1;
    }
    case FWCharType:
      if (valueSize < 1 || len == 0) return 0;
      static_cast<char*>(value)[0] = text[0];
      return 1;
    case MethodName:
    case CharTypeBuffer:
      // A text longer than the caller's buffer is refused, not cut.
      if (len > valueSize) return 0;
      // No NUL is written, so a text exactly valueSize long fills the buffer completely.
      std::memcpy(value, text, len);
      return 1;
    case ByteBufferData:
      break;
  }
  return 0;
}

// Reads two uppercase hex digits at text, e.g. "A3" gives 10 << 4 | 3 = 163. Lowercase letters and
// any other character give 0.
std::uint32_t KeyLog::ConvertASCIIHexToByteType(const char* text, unsigned char& byte) {
  unsigned int digits[2];
  for (int i = 0; i < 2; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits[i] = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digits[i] = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return 0;  // also stops at a terminator before the second digit is read
    }
  }
  byte = static_cast<unsigned char>(digits[0] << 4 | digits[1]);
  return 1;
}

// Reads the data lines that follow an entry line from the stream's current position, so it must
// run right after that entry line was read. On success, position becomes the offset after the last
// data line.
std::uint32_t KeyLog::ParseKeyValueForByteBuffer(unsigned int& position, void* value, unsigned int valueSize) {
  if (m_pLogFile == nullptr) return 0;
  unsigned char* out = static_cast<unsigned char*>(value);
  unsigned int stored = 0;
  char line[kDataLineSize];
  for (;;) {
    if (std::fgets(line, sizeof line, m_pLogFile) == nullptr) return 0;
    std::size_t len = std::strlen(line);
    const bool hasNewline = len > 0 && line[len - 1] == '\n';
    // A data line longer than the work buffer is refused rather than read
    // on as if its remainder were the next line.
    if (!hasNewline && !std::feof(m_pLogFile)) return 0;
    const std::size_t body = hasNewline ? len - 1 : len;
    const char last = body > 0 ? line[body - 1] : 0;
    bool more = false;
    // Two line forms are accepted. If the line holds an 'x', each 'x' is followed by two hex
    // digits forming a byte, as in "0x41,0x42,", and a trailing ',' continues the buffer.
    // Otherwise the line is in the writer's form: an optional tab, then hex pairs up to the
    // newline or '~', with a trailing '~' continuing.
    if (std::memchr(line, 'x', body) != nullptr) {
      for (const char* p = std::strchr(line, 'x'); p != nullptr; p = std::strchr(p, 'x')) {
        unsigned char b = 0;
        if (!ConvertASCIIHexToByteType(p + 1, b)) return 0;
        // Bytes beyond valueSize are refused rather than dropped, so the caller's size bounds
        // every store. A null value buffer fails on the first byte.
        if (stored >= valueSize || out == nullptr) return 0;
        out[stored++] = b;
        p += 2;
      }
      more = last == ',';
    } else {
      const char* p = line;
      if (*p == '\t') ++p;
      while (*p != 0 && *p != '\n' && *p != '~') {
        unsigned char b = 0;
        // An odd number of digits fails here, because the lone last digit is paired with the
        // newline, '~' or NUL.
        if (!ConvertASCIIHexToByteType(p, b)) return 0;
        if (stored >= valueSize || out == nullptr) return 0;
        out[stored++] = b;
        p += 2;
      }
      // Example: "\t0AFF~\n" stores 0x0A and 0xFF, then one more line is read.
      more = last == '~';
    }
    if (!more) break;
  }
  const long p = std::ftell(m_pLogFile);
  if (p < 0) return 0;
  position = static_cast<unsigned int>(p);
  return 1;
}

// On the first call a null key reports keySize, and a null value returns valueSize, without moving
// position. On the second call, with both buffers, the entry is read and position moves past it,
// including any buffer data lines. Example: for "Key:abc=Sbyte4Type:-7\n" the first call gives
// Sbyte4Type, keySize 4 and valueSize 4; the second stores "abc" and -7.
std::uint32_t KeyLog::GetNextKeyAndValue(unsigned int& position, char* key, unsigned int& keySize, void* value,
                                         unsigned int& valueSize, KeyValueType& type) {
  if (!m_fInitialized) return 0;
  if (!GetNextKeyType(position, type)) return 0;
  if (key == nullptr && !GetNextKeyNameSize(position, keySize)) return 0;
  if (value == nullptr) return GetNextKeyValueSize(position, valueSize);
  // With a value buffer but no key buffer, only keySize and type are reported; nothing else is
  // read and position stays.
  if (key == nullptr) return 1;

  char line[kEntryLineSize];
  std::uint32_t ok = ReadLine(position, line, sizeof line);
  // after is the offset just past the entry line, which becomes the next position for entries
  // without data lines.
  long after = ok ? std::ftell(m_pLogFile) : -1;
  // An entry line longer than the work buffer is refused whole: its rest
  // must not be taken for the next line.
  if (after < 0 || keySize > kMaxKeyLength + 1 || std::strchr(line, '\n') == nullptr) ok = 0;
  if (ok) {
    // Zeroing both buffers over the caller's sizes makes a text value, copied without a NUL, end
    // in one whenever the buffer is longer than the text.
    std::memset(key, 0, keySize);
    std::memset(value, 0, valueSize);
    ok = ParseKeyName(line, key, keySize);
  }
  if (ok) {
    if (type == ByteBufferData) {
      unsigned int declared = 0;
      // The declared size is not compared with valueSize. The data lines, bounded by valueSize,
      // decide what is stored.
      ok = DeclaredBufferSize(line, declared);
      if (ok && declared == 0) {
        position = static_cast<unsigned int>(after);  // an empty buffer has no data lines
      } else if (ok) {
        // Continues from where ReadLine left the stream, just past the entry line, and sets
        // position itself.
        ok = ParseKeyValueForByteBuffer(position, value, valueSize);
      }
    } else {
      ok = ParseKeyValueForStandardType(line, value, valueSize, type);
      if (ok) position = static_cast<unsigned int>(after);
    }
  }
  // With keep-open 0 the stream closes here. The next call reopens it and seeks to position.
  ConditionalCloseLogFile();
  return ok;
}
