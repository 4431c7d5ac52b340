// The records every stage of family r's colour correction passes around:
// a CIELAB colour (the patch record, and the layout of the calibration
// file's Lab blocks), an XYZ triple (the ink-mixing model's patch record)
// and a device colour of three ink levels.
#pragma once

#include <cstdint>

// One CIELAB colour. The corrector also uses it to carry three per-ink
// values (cyan, magenta, yellow in L, a, b). Twelve bytes, no padding: the
// calibration file stores these records back to back.
struct tagLAB {
  float L;
  float a;
  float b;
};
static_assert(sizeof(tagLAB) == 12, "tagLAB is the file's 12-byte Lab record");

// One CIE XYZ tristimulus triple.
struct tagCOLOR_VAL {
  float X;
  float Y;
  float Z;
};

// One device colour: cyan, magenta, yellow, each 0..255 (0 = no ink).
struct tagCOLOR_DC {
  std::uint8_t c;
  std::uint8_t m;
  std::uint8_t y;
};
