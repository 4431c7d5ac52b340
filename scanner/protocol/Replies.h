// Scanner replies: the reply header (operation, status, feeder status,
// record type) and the device properties record with its source and
// resolution records. Every record keeps a copy of the bytes it parses, and
// every offset and count read from the device is held against the bytes
// actually received.
#pragma once

#include <memory>
#include <vector>

#include "scanner/log/CLogger.h"

// One 9-byte resolution record.
class CScanRes : public CLogger {
 public:
  static constexpr int kSize = 9;
  int setData(const unsigned char* bytes, int size);
  int getHorRes(int* value) const;
  int getVerRes(int* value) const;
  int getColorDepth() const;
  int isEqual() const;

 private:
  std::vector<unsigned char> m_Data;
};

// One source record: type, scan-bar id, geometry and resolutions.
class CSources : public CLogger {
 public:
  static constexpr int kFixedSize = 15;
  // Length of the record that starts at bytes (15 + 9 n), or -1 when its
  // count byte lies past size.
  static int RecordLength(const unsigned char* bytes, int size);

  int setData(const unsigned char* bytes, int size);
  int getType() const;
  int getBarId() const;
  int getOrgOffset(int* value) const;
  int getWidth(int* value) const;
  int getHeight(int* value) const;
  int getNumOfRes() const;
  // Null past the records that were received.
  const CScanRes* getScanRes(int index) const;

 private:
  std::vector<unsigned char> m_Data;
  std::vector<std::unique_ptr<CScanRes>> m_Resolutions;
};

// The properties payload.
class CProps : public CLogger {
 public:
  int setData(const unsigned char* bytes, int size);
  int getMajor() const { return Byte(0); }
  int getMinor() const { return Byte(1); }
  int getCodeset() const { return Byte(2); }
  int getCompression() const { return Byte(3); }
  int getAlignmentClr() const { return Byte(4); }
  int getAlignmentGry() const { return Byte(5); }
  int getNumOfSources() const { return Byte(6); }
  // The source records that were received whole (a count byte promising
  // more than arrived yields fewer); null past them.
  const CSources* getSource(int index) const;
  int getParsedSources() const { return static_cast<int>(m_Sources.size()); }

 private:
  int Byte(int at) const { return at < static_cast<int>(m_Data.size()) ? m_Data[at] : -1; }
  std::vector<unsigned char> m_Data;
  std::vector<std::unique_ptr<CSources>> m_Sources;
};

class CResponse : public CLogger {
 public:
  static constexpr int kMinimumSize = 6;
  // 0; 2 for null bytes and 3 for fewer than 6 (the previous reply stays).
  int setHeader(const unsigned char* bytes, int size);
  int getReply();
  int getStatus();
  int getADFStatus() const { return Byte(7); }
  int getRecordResponse() const { return Byte(8); }
  int isFlipped() const { return Byte(9) == 1 ? 1 : 0; }
  const CProps* getProperties() const { return m_pProps.get(); }
  int getLength() const { return m_Length; }
  const std::vector<unsigned char>& getBytes() const { return m_Reply; }

 private:
  int Byte(int at) const { return m_Length > at ? m_Reply[at] : -1; }
  bool StartsWithEsc() const { return m_Length >= kMinimumSize && m_Reply[0] == 0x1B && m_Reply[1] == 0x53; }

  std::vector<unsigned char> m_Reply;
  int m_Length = -1;
  std::unique_ptr<CProps> m_pProps;
};
