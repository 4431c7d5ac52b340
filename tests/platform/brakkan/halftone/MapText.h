// Weight-class maps written in the test as the documented tables read:
// rows of level ranges ("0-1, 254-255") and a class ("3 | 3" is behind
// e >> 3, below e >> 3; "2+4 | 3+4"; "- | 4" has no behind share). The
// parser is independent of the product's map builder.
#pragma once

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/brakkan/halftone/WeightClassMaps.h"

namespace halftone_test {

struct MapRow {
  const char* levels;
  const char* cls;
};

struct Terms {
  std::vector<int> behind, below;
};

inline std::vector<int> ParseTerms(const std::string& s) {
  std::vector<int> t;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] >= '0' && s[i] <= '9') {
      t.push_back(std::atoi(s.c_str() + i));
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    } else {
      ++i;
    }
  }
  return t;
}

// The class of every level; levels no row names stay empty (caught by the
// caller's coverage check).
inline std::array<Terms, 256> ParseMap(const std::vector<MapRow>& rows, std::array<int, 256>* hits) {
  std::array<Terms, 256> m{};
  hits->fill(0);
  for (const MapRow& r : rows) {
    const std::string cls = r.cls;
    const std::size_t bar = cls.find('|');
    Terms t{ParseTerms(cls.substr(0, bar)), ParseTerms(cls.substr(bar + 1))};
    std::string lv = r.levels;
    std::size_t i = 0;
    while (i < lv.size()) {
      while (i < lv.size() && (lv[i] < '0' || lv[i] > '9')) ++i;
      if (i >= lv.size()) break;
      const int lo = std::atoi(lv.c_str() + i);
      while (i < lv.size() && lv[i] >= '0' && lv[i] <= '9') ++i;
      int hi = lo;
      if (i < lv.size() && lv[i] == '-') {
        ++i;
        hi = std::atoi(lv.c_str() + i);
        while (i < lv.size() && lv[i] >= '0' && lv[i] <= '9') ++i;
      }
      for (int l = lo; l <= hi; ++l) {
        m[l] = t;
        ++(*hits)[l];
      }
    }
  }
  return m;
}

// The product class against the written terms, by the shares they give for
// a spread of errors (so "4+4" and a doubled term compare alike).
inline bool SameShares(const brakkan_halftone::WeightClass& c, const Terms& t) {
  for (int e : {-32768, -4097, -1000, -25, -8, -1, 0, 1, 7, 8, 24, 1000, 4095, 32767}) {
    int b = 0, d = 0;
    for (int s : t.behind) b += e >> s;
    for (int s : t.below) d += e >> s;
    const brakkan_halftone::Split sp = brakkan_halftone::SplitError(e, c);
    if (sp.behind != b || sp.below != d) return false;
  }
  return true;
}

}  // namespace halftone_test
