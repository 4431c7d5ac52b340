// The plain and coupled family-r routines as the tests drive them: each
// built bare (as the element builds it), given the page values the element
// would give it, with its reference description (ReferenceSweep.h) and a
// view of its base's error rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hollund/halftone/PlainRoutines.h"
#include "tests/platform/hollund/halftone/ReferenceSweep.h"

namespace cases {

namespace ht = hollund_halftone;

// How the element sizes the output row.
enum class Layout { kK, kCMY, kCMYK, kMixed, kSix, kFive };

// Owns a routine and keeps raw views into its base's error rows, running errors and plane widths;
// the views point into the routine, so they stay valid only while it lives.
struct Bound {
  std::unique_ptr<ht::Halftone> routine;
  std::uint16_t** rows = nullptr;
  std::int16_t* run = nullptr;
  std::uint32_t* planeBytes = nullptr;
  unsigned groups = 0;
  unsigned inks = 0;
  std::vector<std::size_t> entries;  // of each row, after Initialize
  std::uint32_t p1 = 0, p2 = 0;
};

template <class R>
Bound Make() {
  // The views are read before the routine is moved into the Bound; the move keeps the same object,
  // so they still point at it.
  auto r = std::make_unique<R>();
  Bound b;
  b.rows = r->mErrorRows;
  b.run = r->mRunning;
  b.planeBytes = r->mPlaneBytes;
  b.groups = R::kGroups;
  b.inks = R::kInks;
  b.routine = std::move(r);
  return b;
}

// A routine under test, with its input size and reference. Layout sizes the output row;
// contonePlanes counts the input planes, which stay at 6 for the five-plane layout.
struct Case {
  std::string name;
  Bound (*make)();
  Layout layout;
  unsigned contonePlanes;
  ref::Routine reference;
};

// Sets the page values, calls Initialize; the output row bytes it needs.
inline std::uint32_t SetUp(Bound& b, Layout layout, std::uint32_t width, std::uint32_t m) {
  // Output pixels per row. Width and repeat must both be above 0, because w - 1 would wrap at 0.
  const std::uint32_t w = m * width;
  // Bytes of one bit plane, rounded up. For example, width 37 at repeat 2 gives w = 74 and (73 >>
  // 3) + 1 = 10 bytes.
  const std::uint32_t plane = ((w - 1) >> 3) + 1;
  // In the mixed layout the first group's planes hold two bits per pixel. At w = 74 that is (147
  // >> 3) + 1 = 19 bytes, so the row below comes to 3 x 19 + 10 = 67 bytes.
  b.p1 = layout == Layout::kMixed ? ((2 * w - 1) >> 3) + 1 : plane;
  b.p2 = plane;
  std::uint32_t bytes = 0;
  switch (layout) {
    case Layout::kK: bytes = plane; break;
    case Layout::kCMY: bytes = 3 * plane; break;
    case Layout::kCMYK: bytes = 4 * plane; break;
    case Layout::kMixed: bytes = 3 * b.p1 + b.p2; break;
    case Layout::kSix: bytes = 6 * plane; break;
    case Layout::kFive: bytes = 5 * plane; break;
  }
  // These are the page values the element sets before Initialize, which sizes the routine's rows
  // from them.
  b.routine->mOutputRowBytes = bytes;
  b.routine->mPixelRepeat = m;
  b.routine->mInputWidth = width;
  b.planeBytes[0] = b.p1;
  // Only routines with two plane groups take a second plane width.
  if (b.groups == 2) b.planeBytes[1] = b.p2;
  return bytes;
}

using ref::Cols;
using ref::Ink;
using ref::Map100;
using ref::Map12_5;
using ref::Map25;
using ref::Map50;

// Gain, level tables and reference map of one tone step, shared by every ink set that uses it.
struct Tone {
  int gain;
  const ht::LevelTable* startup;
  const ht::LevelTable* random;
  const ref::Map* map;
};
inline Tone T100() { return {16, &ht::Startup100_1x1, &ht::Random100, &Map100()}; }
inline Tone T50() { return {8, &ht::Startup50_1x1, &ht::Random50, &Map50()}; }
// Shares the 50 tables and map, with a gain of 12 in place of 8.
inline Tone T75() { return {12, &ht::Startup50_1x1, &ht::Random50, &Map50()}; }
inline Tone T25() { return {4, &ht::Startup25_1x1, &ht::Random25, &Map25()}; }
// Has no random table.
inline Tone T12_5() { return {2, &ht::Startup12_5_1x1, nullptr, &Map12_5()}; }

// Ink at contone plane c, error row r, counter n, plane p1 x P1 + p2 x P2.
inline Ink I(int c, int r, int n, int p1, int p2, Tone t, bool halve = false, bool coarse = false) {
  return Ink{c, r, n, p1, p2, t.gain, t.startup, t.random, t.map, halve, coarse};
}
// Dot-counter indexes 0 to 5 for C, M, Y, K, c and m, passed as each ink's n.
enum { C, M, Y, K, c, m };

inline ref::Routine Three(Tone t, bool coupled) {
  ref::Routine r;
  // When coupled, only C and M are halved and paired, as inks 0 and 1; Y stays plain.
  r.inks = {I(0, 0, C, 0, 0, t, coupled), I(1, 1, M, 1, 0, t, coupled), I(2, 2, Y, 2, 0, t)};
  if (coupled) r.pairs = {{0, 1}};
  return r;
}
// K takes the coarse flag only when cols is kFine.
inline ref::Routine Four(Tone cmy, Tone k, Cols cols = Cols::kRepeat) {
  ref::Routine r;
  r.inks = {I(0, 0, C, 0, 0, cmy), I(1, 1, M, 1, 0, cmy), I(2, 2, Y, 2, 0, cmy),
            I(3, 3, K, 3, 0, k, false, cols == Cols::kFine)};
  r.cols = cols;
  return r;
}
// Six inks in, planes C, M, Y, c, m, K out.
inline ref::Routine Six(Tone cmy, Tone kcm, bool coupled, bool black = true, bool both = false) {
  ref::Routine r;
  r.inks = {I(0, 0, C, 0, 0, cmy, coupled), I(1, 1, M, 1, 0, cmy, coupled), I(2, 2, Y, 2, 0, cmy)};
  // Output planes sit at p1 x P1 + p2 x P2. With P1 = P2, c, m and K land in planes 3, 4 and 5.
  if (black) r.inks.push_back(I(3, 3, K, 2, 3, kcm));
  r.inks.push_back(I(4, 4, c, 2, 1, kcm, coupled));
  r.inks.push_back(I(5, 5, m, 2, 2, kcm, coupled));
  // The second pair is always the last two inks, c and m. That is indexes 4 and 5 with black, or 3
  // and 4 without.
  if (coupled) r.pairs = {{0, 1}, {int(r.inks.size()) - 2, int(r.inks.size()) - 1}};
  r.bothPasses = both;
  return r;
}
inline ref::Routine Black(Tone t) {
  ref::Routine r;
  r.inks = {I(0, 0, K, 0, 0, t)};
  return r;
}

inline const std::vector<Case>& All() {
  // Built once, on the first call.
  static const std::vector<Case> all = {
      {"K2_100", &Make<ht::K2_100>, Layout::kK, 1, Black(T100())},
      {"K2_050", &Make<ht::K2_050>, Layout::kK, 1, Black(T50())},
      {"CMY2_100", &Make<ht::CMY2_100>, Layout::kCMY, 3, Three(T100(), false)},
      {"CMY2_050", &Make<ht::CMY2_050>, Layout::kCMY, 3, Three(T50(), false)},
      {"CMY2_100Coupled", &Make<ht::CMY2_100Coupled>, Layout::kCMY, 3, Three(T100(), true)},
      {"CMY2_25Coupled", &Make<ht::CMY2_25Coupled>, Layout::kCMY, 3, Three(T25(), true)},
      {"CMYK22_100050", &Make<ht::CMYK22_100050>, Layout::kCMYK, 4, Four(T100(), T50())},
      {"CMYK22_100075", &Make<ht::CMYK22_100075>, Layout::kCMYK, 4, Four(T100(), T75())},
      {"CMYK22_100100", &Make<ht::CMYK22_100100>, Layout::kCMYK, 4, Four(T100(), T100(), Cols::kOne)},
      {"CMYK22_050100_Mixed", &Make<ht::CMYK22_050100_Mixed>, Layout::kMixed, 4, Four(T50(), T50(), Cols::kFine)},
      {"CMYKcm22_100050", &Make<ht::CMYKcm22_100050>, Layout::kSix, 6, Six(T100(), T50(), false)},
      {"CMYKcm22_050050", &Make<ht::CMYKcm22_050050>, Layout::kSix, 6, Six(T50(), T50(), false)},
      {"CMYKcm22_100050Coupled", &Make<ht::CMYKcm22_100050Coupled>, Layout::kSix, 6, Six(T100(), T50(), true)},
      {"CMYKcm22_025012Coupled", &Make<ht::CMYKcm22_025012Coupled>, Layout::kFive, 6,
       Six(T25(), T12_5(), true, false)},
      {"CMYKcm22_050025", &Make<ht::CMYKcm22_050025>, Layout::kSix, 6, Six(T25(), T12_5(), true, true, true)},
  };
  return all;
}

}  // namespace cases
