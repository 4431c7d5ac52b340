// The scan's byte queues (see DataBuffer.h).
#include "scanner/pipeline/DataBuffer.h"

#include <climits>
#include <cstring>
#include <new>

int DataBuffer::AppendRaw(const unsigned char* bytes, int count) {
  if (bytes == nullptr || count <= 0) return 0;
  // Sizes and offsets are kept as int, so an append that would take the size past INT_MAX is
  // refused.
  if (m_Storage.size() > static_cast<std::size_t>(INT_MAX - count)) return 0;
  try {
    m_Storage.insert(m_Storage.end(), bytes, bytes + count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int DataBuffer::SetRawData(const unsigned char* bytes, int count) { return AppendRaw(bytes, count); }

unsigned char* DataBuffer::GetRawDataPtr() {
  // Null when no raw tail is left, even if processed bytes are still waiting.
  if (m_Storage.empty() || m_Processed >= static_cast<int>(m_Storage.size())) return nullptr;
  return m_Storage.data() + m_Processed;
}

int DataBuffer::SetProcessedDataSize(int count) {
  if (count < 0) return 0;
  const int size = static_cast<int>(m_Storage.size());
  // Clamps at the size: with 100 bytes, 90 processed and count 20, the processed prefix becomes
  // 100, not 110.
  m_Processed = count > size - m_Processed ? size : m_Processed + count;
  return 1;
}

void DataBuffer::DropFront(int n) {
  m_Storage.erase(m_Storage.begin(), m_Storage.begin() + n);
  m_Processed -= n;
}

int DataBuffer::GetProcessedData(unsigned char* destination, int maximum) {
  if (destination == nullptr || maximum <= 0 || m_Processed == 0) return 0;
  // Takes the smaller of maximum and the processed prefix: with 50 processed and maximum 32, 32
  // bytes go and 18 stay processed.
  const int n = maximum < m_Processed ? maximum : m_Processed;
  std::memcpy(destination, m_Storage.data(), n);
  DropFront(n);
  return n;
}

int DataBuffer::GetProcessedData(DataBuffer* destination, int maximum) {
  // Moving into itself is refused, because appending could reallocate the storage being read.
  if (destination == nullptr || destination == this || maximum <= 0 || m_Processed == 0) return 0;
  const int n = maximum < m_Processed ? maximum : m_Processed;
  // Bytes leave this buffer only after the destination has accepted them; on a refusal nothing
  // moves.
  if (!destination->AppendRaw(m_Storage.data(), n)) return 0;
  DropFront(n);
  return n;
}

int DataBuffer::GetAllData(unsigned char* destination, int maximum) const {
  const int size = static_cast<int>(m_Storage.size());
  // All or nothing: when the buffer is larger than maximum, nothing is copied.
  if (destination == nullptr || size == 0 || size > maximum) return 0;
  std::memcpy(destination, m_Storage.data(), size);
  return size;
}

void DataBuffer::Reset() {
  m_Storage.clear();
  m_Processed = 0;
}

int DataBuffer::DropRaw(int n) {
  const int raw = GetRawDataSize();
  if (n <= 0 || raw <= 0) return 0;
  if (n > raw) n = raw;
  // The bytes are erased from the start of the raw tail, so the processed prefix and m_Processed
  // stay as they are.
  m_Storage.erase(m_Storage.begin() + m_Processed, m_Storage.begin() + m_Processed + n);
  return n;
}
