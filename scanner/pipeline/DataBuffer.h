// Byte queue between the USB reads and the SANE front end: a processed
// prefix (ready to move on) in front of a raw tail (waiting for a stage).
// New bytes are appended raw; processed bytes are taken from the front.
#pragma once

#include <vector>

class DataBuffer {
 public:
  DataBuffer() = default;
  virtual ~DataBuffer() = default;

  // Appends raw bytes: 1, or 0 for no bytes, a null pointer or no memory
  // (the buffer then stays as it was).
  int SetRawData(const unsigned char* bytes, int count);
  unsigned char* GetRawDataPtr();
  int GetRawDataSize() const { return static_cast<int>(m_Storage.size()) - m_Processed; }
  // Marks count more bytes processed, at most up to the size; 0 for a
  // negative count.
  int SetProcessedDataSize(int count);
  int GetProcessedDataSize() const { return m_Processed; }
  int GetAllDataSize() const { return static_cast<int>(m_Storage.size()); }
  // Takes up to maximum processed bytes from the front; the count taken.
  int GetProcessedData(unsigned char* destination, int maximum);
  // The same, appending them as raw bytes to another buffer.
  int GetProcessedData(DataBuffer* destination, int maximum);
  // Copies everything without taking it when it fits into maximum; else 0.
  int GetAllData(unsigned char* destination, int maximum) const;
  // Empties the buffer, keeping the storage for reuse.
  void Reset();
  // Takes up to n raw bytes out right after the processed prefix (block
  // headers that are dropped in place); the count removed.
  int DropRaw(int n);

 protected:
  // Appends without any budget; used by the image for moved bytes.
  int AppendRaw(const unsigned char* bytes, int count);
  // Takes n processed bytes out of the front (n <= processed).
  void DropFront(int n);

  std::vector<unsigned char> m_Storage;
  int m_Processed = 0;
};
