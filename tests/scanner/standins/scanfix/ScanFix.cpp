// Stand-in of the scan-correction library the feature file names: maps every
// sample of each line through the table's first 256 bytes (so an inverting
// table inverts the image) and returns the table's byte 256 when the table
// has one, else 0, so tests can choose the library's result.
#include <cstddef>

extern "C" int ScanCorrect(unsigned char* data, int width, int lines, int stride, int colour,
                           unsigned char* table, int tableSize) {
  if (data == nullptr || table == nullptr || tableSize < 256) return -1;
  const int samples = width * (colour ? 3 : 1);
  for (int l = 0; l < lines; ++l) {
    unsigned char* line = data + static_cast<std::ptrdiff_t>(l) * stride;
    for (int i = 0; i < samples && i < stride; ++i) line[i] = table[line[i]];
  }
  return tableSize > 256 ? table[256] : 0;
}
