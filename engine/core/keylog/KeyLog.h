// The engine's key/value debug log. Each interface call of the engine is
// written as "Key:<key>=<tag>:<value>" lines (byte buffers as tab-led hex
// lines below an entry line); the same class reads such a file back entry
// by entry so a log can be inspected or replayed. HostPrintEngine owns one
// as its first member and drives it from its configuration keys.
//
// Every operation returns 1 for success and 0 for failure (no exceptions).
// The reader never writes past the buffers its caller hands it: every
// parse step takes the caller's size and refuses a value that does not fit.
#pragma once

#include <cstdint>
#include <cstdio>

class KeyLog {
 public:
  enum KeyValueType : std::uint32_t {
    ByteType = 0,
    SbyteType = 1,
    Byte2Type = 2,
    Sbyte2Type = 3,
    Byte4Type = 4,
    Sbyte4Type = 5,
    IntType = 6,
    SintType = 7,
    BoolType = 8,
    FWCharType = 9,
    ByteBufferData = 10,
    MethodName = 11,
    CharTypeBuffer = 12,
  };

  // Longest key and longest text value an entry may hold.
  static constexpr unsigned kMaxKeyLength = 255;
  static constexpr unsigned kMaxTextLength = 255;
  // Bytes per data line of a byte buffer.
  static constexpr unsigned kBytesPerLine = 504;
  // The reader's work buffers: one entry line, one data line, one value text.
  static constexpr unsigned kEntryLineSize = 576;
  static constexpr unsigned kDataLineSize = 1024;
  static constexpr unsigned kValueTextSize = 256;

  KeyLog();
  KeyLog(const KeyLog&) = delete;
  KeyLog& operator=(const KeyLog&) = delete;
  virtual ~KeyLog();

  virtual std::uint32_t InitInstance(const char* fileName, unsigned int keepOpen);
  virtual std::uint32_t ExitInstance();
  virtual std::uint32_t IsInitialized();
  virtual std::uint32_t IsAtEndOfLogFile(unsigned int position, unsigned int& atEnd);

  virtual std::uint32_t LogKeyValue(const char* key, unsigned char value);
  virtual std::uint32_t LogKeyValue(const char* key, char value);
  virtual std::uint32_t LogKeyValue(const char* key, unsigned short value);
  virtual std::uint32_t LogKeyValue(const char* key, short value);
  virtual std::uint32_t LogKeyValue(const char* key, unsigned int value);
  virtual std::uint32_t LogKeyValue(const char* key, int value);
  virtual std::uint32_t LogKeyValueBoolType(const char* key, unsigned int value);
  virtual std::uint32_t LogKeyValueCharType(const char* key, char value);
  virtual std::uint32_t LogKeyValueByteBuffer(const char* key, const void* data, unsigned int size);
  virtual std::uint32_t LogKeyValueMethodName(const char* key, const char* text);
  virtual std::uint32_t LogKeyValueCharTypeBuffer(const char* key, const char* text);

  virtual std::uint32_t GetLogStartPosition(unsigned int& position);
  virtual std::uint32_t GetLogEndPosition(unsigned int& position);
  virtual std::uint32_t GetNextKeyLogPosition(unsigned int& position);
  virtual std::uint32_t GetNextKeyType(unsigned int position, KeyValueType& type);
  virtual std::uint32_t GetNextKeyNameSize(unsigned int position, unsigned int& size);
  virtual std::uint32_t GetNextKeyValueSize(unsigned int position, unsigned int& size);
  // Two calls per entry: first with null key and value buffers to learn the
  // sizes and the type, then with buffers of (at least) those sizes. The
  // sizes given with the buffers bound every byte written into them.
  virtual std::uint32_t GetNextKeyAndValue(unsigned int& position, char* key, unsigned int& keySize,
                                           void* value, unsigned int& valueSize, KeyValueType& type);
  virtual std::int32_t GetCurrentPosition();
  virtual std::uint32_t SetNextPosition(unsigned int position);

  virtual std::uint32_t IsLogFileOpen();
  virtual std::uint32_t OpenLogFileForWriting();
  virtual std::uint32_t PrepareLogFileForWriting();
  virtual std::uint32_t OpenLogFileForReading();
  virtual std::uint32_t PrepareLogFileForReading(unsigned int position);
  virtual std::uint32_t CloseLogFile();
  virtual std::uint32_t ConditionalCloseLogFile();

  // Steps of GetNextKeyAndValue. `line` is one NUL-terminated entry line;
  // each output is bounded by its size argument.
  virtual std::uint32_t ParseKeyName(const char* line, char* key, unsigned int keySize);
  virtual std::uint32_t ParseKeyValueForStandardType(const char* line, void* value, unsigned int valueSize,
                                                     KeyValueType type);
  virtual std::uint32_t ParseKeyValueForByteBuffer(unsigned int& position, void* value, unsigned int valueSize);
  virtual std::uint32_t ConvertASCIIHexToByteType(const char* text, unsigned char& byte);

  void SetLogBuffers(unsigned int on);

 private:
  std::uint32_t WriteEntry(const char* key, const char* tag, const char* valueText, bool isText);
  std::uint32_t ReadLine(unsigned int position, char* line, unsigned int size);
  enum class OpenMode { Read, WriteEmpty, WriteKeep };
  std::FILE* OpenNamed(OpenMode mode) const;

  std::uint32_t m_fLogBuffers = 1;
  std::FILE* m_pLogFile = nullptr;
  char* m_pchFileName = nullptr;
  std::uint32_t m_fKeepOpen = 0;
  std::uint32_t m_fInitialized = 0;
  // 1 once this log has been opened for writing since InitInstance.
  std::uint32_t m_fStarted = 0;
};
