// The printer's information block: a big-endian 16-bit triplet count, then
// per triplet a 16-bit id, a length byte and the value; parsed into a
// lookup by id. The same format carries values sent to the printer.
#pragma once

#include <map>
#include <vector>

class CacheObject {
 public:
  struct TripletData {
    std::vector<unsigned char> value;
    unsigned length = 0;
  };

  CacheObject();
  // Copies the block and parses it.
  CacheObject(unsigned char* block, unsigned size);
  CacheObject(const CacheObject&) = delete;
  CacheObject& operator=(const CacheObject&) = delete;
  ~CacheObject();

  // Fills the map from the block copy and returns the block's triplet count.
  // A block that ends inside its count or inside a triplet returns -1; the
  // triplets that lie wholly within the block stay in the map.
  int ParseCache();
  // 0 and the value read as a big-endian number (the low 32 bits of a longer
  // value); -1 when the id is absent or its value has no bytes.
  int GetData(int id, unsigned* value, int unused);

  int IntToChar(unsigned* value, unsigned char* buffer, unsigned* count);
  int CharToInt(unsigned* value, unsigned char* buffer, unsigned* count);

 private:
  std::vector<unsigned char> block_;
  std::map<int, TripletData*> triplets_;  // owns the triplets

  void ClearTriplets();
};
