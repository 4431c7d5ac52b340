// One NPA packet as the status library builds it (a command) or receives it
// (a reply or an alert): its fields, its payload and its raw bytes, with the
// conversions between them. No input or output happens here.
//
// Packet layout: A5, 2-byte big-endian length (bytes after the length
// field), flag byte, command id in 1 to 4 bytes, payload.
#pragma once

#include <map>
#include <vector>

class NPAObject {
 public:
  // Results of the operations below.
  enum Result {
    kOk = 0,
    kNoMemory = 1,
    kLengthMismatch = 2,  // length field inconsistent with the fields
    kBufferTooSmall = 3,
    kNoIdList = 4,
    kUnknownId = -1,  // strict parse: the id is not in the id list
  };

  NPAObject();
  ~NPAObject();
  NPAObject(const NPAObject&) = delete;
  NPAObject& operator=(const NPAObject&) = delete;

  void SetNPAHeader(unsigned header);
  void SetNPADirection(unsigned direction);  // 0 sent by the host, 1 received
  // Sets the id and its width (the fewest bytes that hold it); returns the width.
  unsigned SetNPAID(unsigned id);
  void SetNPAFlag(unsigned flag);
  void SetNPALength();  // payload size + id width + 1
  void SetNPALength(unsigned length);
  int SetNPAData(unsigned char* data, unsigned size);
  int AppendNPAData(unsigned char* data, unsigned size);
  int SetNPARawData(unsigned char* data, unsigned size);
  // Keeps (does not own) the client's map of command index to command id.
  int SetNPAIDList(std::map<int, int>* ids);

  int UpdateNPARawData();
  int DumpNPARawData();
  // Fills the fields from the raw bytes; lenient != 0 takes byte 4 as a
  // one-byte id when no id of the list matches. A received packet shorter
  // than 5 bytes has no id and gives kUnknownId in either mode.
  int ParseNPARawData(unsigned lenient);
  // Appends the payload of the continuation packet (parsed leniently).
  int AppendContinuationNPA(NPAObject* next);

  unsigned GetNPAID() const;
  unsigned GetNPAFlag() const;
  unsigned GetNPALength() const;
  unsigned GetNPAIDWidth() const;
  unsigned GetNPADataSize() const;
  unsigned GetNPARawDataSize() const;
  int GetNPAData(unsigned char* buffer) const;
  int GetNPARawData(unsigned char* buffer, unsigned* size) const;

  int IntToChar(unsigned* value, unsigned char* buffer, unsigned* count);
  int CharToInt(unsigned* value, unsigned char* buffer, unsigned* count);

  // Width in bytes of an id: 1 up to 0xFF, 2 up to 0xFFFF, 3 up to 0xFFFFFF, else 4.
  static unsigned IdWidth(unsigned id);

 private:
  struct Header {
    unsigned header = 0xA5;
    unsigned direction = 0;
    unsigned id = 0;
    unsigned idWidth = 1;
    unsigned flag = 0;
    unsigned length = 0;
    std::vector<unsigned char> payload;
  };

  bool IdListed(unsigned value) const;

  Header* header_;  // allocated with the object
  std::vector<unsigned char> raw_;
  std::map<int, int>* ids_ = nullptr;
};
