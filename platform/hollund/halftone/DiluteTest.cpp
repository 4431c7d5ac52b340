// The element's dilute-test diagnostic: fixed test patches written over the
// contone rows of a six-ink page before they are halftoned, chosen by one
// row counter for the whole process. The rows are taken as six planes of
// 4800 bytes; nothing is written past the row the raster holds.
#include <algorithm>
#include <cstring>

#include "platform/hollund/halftone/EHalftoneModule.h"

namespace hollund_halftone {
namespace {

std::uint32_t b4LineCount = 0;  // rows seen by DiluteTest in this process, never reset

constexpr std::uint32_t kPlane = 4800;
constexpr std::uint32_t kRow = 6 * kPlane;

// Writes level(x) into pixels a..b of plane p, inside the row's length.
template <class Level>
void Patch(std::uint8_t* row, std::uint32_t length, unsigned p, std::uint32_t a, std::uint32_t b, Level level) {
  for (std::uint32_t x = a; x <= b; ++x) {
    const std::uint32_t at = kPlane * p + x;
    if (at < length) row[at] = static_cast<std::uint8_t>(level(x));
  }
}
void Fill(std::uint8_t* row, std::uint32_t length, unsigned p, std::uint32_t a, std::uint32_t b, int v) {
  Patch(row, length, p, a, b, [v](std::uint32_t) { return v; });
}

void ModeOne(std::uint8_t* row, std::uint32_t length, std::uint32_t L) {
  static constexpr int kHigh[5] = {224, 232, 240, 248, 255};
  const std::uint32_t k = L / 600;
  auto tenSteps = [](int from) { return [from](std::uint32_t x) { return from + int((x - 300) / 300); }; };
  if (L < 3000) {
    Fill(row, length, 4, 0, 299, 255);
    Patch(row, length, 4, 300, 3299, tenSteps(int(10 * k + 1)));
  } else if (L < 6000) {
    Fill(row, length, 5, 0, 299, 255);
    Patch(row, length, 5, 300, 3299, tenSteps(int(10 * (k - 5) + 1)));
  } else if (L < 9000) {
    const int s = kHigh[k - 10];
    Fill(row, length, 0, 0, 299, 255);
    Patch(row, length, 0, 300, 3299, tenSteps(0));
    Fill(row, length, 0, 3300, 3599, 255);
    Fill(row, length, 1, 3600, 3899, 255);
    Fill(row, length, 4, 0, 299, 255);
    Fill(row, length, 4, 300, 3299, s);
  } else if (L < 12000) {
    const int s = kHigh[k - 15];
    Fill(row, length, 1, 0, 299, 255);
    Patch(row, length, 1, 300, 3299, tenSteps(0));
    Fill(row, length, 1, 3300, 3599, 0);
    Fill(row, length, 1, 3600, 3899, 1);
    Fill(row, length, 2, 3300, 3899, 128);
    Fill(row, length, 5, 0, 299, 255);
    Fill(row, length, 5, 300, 3899, s);
  }
}

void ModeTwo(std::uint8_t* row, std::uint32_t length, std::uint32_t L) {
  static constexpr int kSteps[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  const std::uint32_t k = L / 600;
  auto steps = [](std::uint32_t x) { return kSteps[x / 300]; };
  if (L < 4800) {
    Patch(row, length, 0, 0, 2399, steps);
    Fill(row, length, 4, 0, 2399, kSteps[k]);
  } else if (L < 9600) {
    Patch(row, length, 1, 0, 2399, steps);
    Fill(row, length, 5, 0, 2399, kSteps[k - 8]);
  } else if (L < 12000) {
    Patch(row, length, 5, 0, 2399, steps);
    Fill(row, length, 2, 0, 2399, kSteps[k - 14]);
  }
}

}  // namespace

int EHalftoneModule::DiluteTest(std::uint8_t* contoneRow, std::uint32_t length) {
  const std::uint32_t L = b4LineCount;
  b4LineCount = L + 1;
  const bool sixInk = mDescriptor == 55 || mDescriptor == 85 || mDescriptor == 100 || mDescriptor == 129;
  if ((mDiluteTest != 1 && mDiluteTest != 2) || !sixInk) return 1;
  std::memset(contoneRow, 0, std::min(length, kRow));
  if (mDiluteTest == 1)
    ModeOne(contoneRow, length, L);
  else
    ModeTwo(contoneRow, length, L);
  return 1;
}

std::uint32_t EHalftoneModule::DiluteLineCount() { return b4LineCount; }

}  // namespace hollund_halftone
