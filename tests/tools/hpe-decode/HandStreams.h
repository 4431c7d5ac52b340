// Command streams written by hand for the decoder's tests, command by
// command, from the commands' layouts: the job information of a 600-dpi
// page, raster start pages, data and plane commands, swath headers and
// segments, ends of page and of the job.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace hpedecode::testing::streams {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
inline void Le16At(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The job information of a 600-dpi page.
inline Bytes JobInformation(uint32_t planes, uint32_t width, uint32_t height) {
  Bytes b = {0x1B, 0x2A, 0x81, 0x00, 0x56, 'N', 'S', 0x00};
  b.resize(86, 0);
  Le16At(b, 10, 600);
  Le16At(b, 12, planes);
  Le16At(b, 14, width);
  Le16At(b, 16, height);
  Le16At(b, 28, 14);
  Le16At(b, 40, 600);
  Le16At(b, 62, 600);
  return b;
}

inline Bytes RasterStart() { return {0x1B, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}; }

// A raster start page of two items: the file type code (item 1) and the
// raster width in pixels (item 21).
inline Bytes RasterStart(uint32_t fileTypeCode, uint32_t width) {
  Bytes b = {0x1B, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x02};
  for (const uint32_t item : {1u, 21u}) {
    Put16(b, item);
    b.push_back(2);
    Put16(b, item == 1 ? fileTypeCode : width);
  }
  return b;
}

// A raster data command: n whole lines from `row`, raw (coding 0), or one
// line row-coded against the line before (coding 3).
inline Bytes Data(uint32_t row, uint32_t n, uint32_t pixels, uint8_t coding, const Bytes& data) {
  Bytes b = {0x1B, 0x23, 0x01, 0x01};
  Put32(b, 23 + static_cast<uint32_t>(data.size()));
  Put32(b, row);
  Put16(b, 0);
  Put16(b, n);
  Put16(b, pixels);
  Put16(b, 0);
  Put16(b, pixels);
  b.push_back(coding);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A plane command: n lines from `row`, `data` after the n dot counts (an
// empty plane when data is empty and `empty` is set).
inline Bytes Plane(uint32_t row, uint32_t n, uint32_t pixels, uint8_t coding, uint8_t plane, const Bytes& data,
            bool empty = false) {
  Bytes b = {0x1B, 0x23, 0x01, 0x05};
  const uint32_t length = empty ? 24 : 24 + 4 * n + static_cast<uint32_t>(data.size());
  Put32(b, length);
  Put32(b, row);
  Put16(b, 0);
  Put16(b, n);
  Put16(b, pixels);
  Put16(b, 0);
  Put16(b, 8);
  b.push_back(coding);
  b.push_back(plane);
  if (!empty) {
    for (uint32_t k = 0; k < n; ++k) Put32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
  }
  return b;
}

inline Bytes SwathHeader() {
  Bytes b = {0x1B, 0x2A, 0x54, 0x00, 0x00, 0x00, 0x00, 90};
  b.resize(90, 0);
  b[8] = 2;
  b[9] = 1;
  b[11] = 0x23;
  b[74] = 1;
  return b;
}

inline Bytes WordSegment(uint32_t rawBytes, const Bytes& code) {
  Bytes b = {0x1B, 0x2A, 0x54, 0x01};
  Put32(b, 16 + static_cast<uint32_t>(code.size()));
  Put32(b, rawBytes);
  b.push_back(1);  // word coder
  b.push_back(1);  // cyan
  b.push_back(0);
  b.push_back(0);
  b.insert(b.end(), code.begin(), code.end());
  return b;
}

// A segment of one colour whose plane bytes are sent raw.
inline Bytes RawSegment(uint8_t colour, const Bytes& raw) {
  Bytes b = {0x1B, 0x2A, 0x54, 0x01};
  Put32(b, 16 + static_cast<uint32_t>(raw.size()));
  Put32(b, static_cast<uint32_t>(raw.size()));
  b.push_back(0);  // raw
  b.push_back(colour);
  b.push_back(0);
  b.push_back(0);
  b.insert(b.end(), raw.begin(), raw.end());
  return b;
}

inline Bytes RasterEndPage() { return {0x1B, 0x23, 0x01, 0x02, 0x00}; }

inline Bytes EndOfJob() { return {0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC}; }

// A raster page of `planes` planes of lines of `lineBytes` bytes, each
// line one dot, down all 524280 rows a page declared 65535 lines high may
// have: 8 raster data commands of 65535 whole lines, raw, then the end of
// the page and of the job. The stream carries each line's bytes: what the
// page holds should be about as much.
inline Bytes NarrowLines(uint32_t planes, uint32_t lineBytes) {
  constexpr uint32_t kHeight = 65535, kBands = 8;
  Bytes line(uint64_t{planes} * lineBytes, 0);
  for (uint32_t k = 0; k < planes; ++k) line[k * lineBytes] = 0x80;
  Bytes band;
  for (uint32_t r = 0; r < kHeight; ++r) band.insert(band.end(), line.begin(), line.end());
  Bytes all = JobInformation(planes, 8 * lineBytes, kHeight);
  const Bytes start = RasterStart();
  all.insert(all.end(), start.begin(), start.end());
  for (uint32_t k = 0; k < kBands; ++k) {
    const Bytes data = Data(k * kHeight, kHeight, 8 * lineBytes, 0, band);
    all.insert(all.end(), data.begin(), data.end());
  }
  for (const Bytes& end : {RasterEndPage(), EndOfJob()}) all.insert(all.end(), end.begin(), end.end());
  return all;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace hpedecode::testing::streams
