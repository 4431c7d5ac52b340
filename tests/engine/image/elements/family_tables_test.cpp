// The per-family descriptor tables of the image elements: family u (and r)
// numbering against families q and m, where family u's descriptors 119 to
// 121 have no counterpart and those from 122 on are three lower.
#include <gtest/gtest.h>

#include "engine/image/elements/ImageElementSupport.h"

namespace {

using image_elements::FindDescriptorRow;
using image_elements::NominalResolution;
namespace fam = image_elements;

#if defined(VSD_FAMILY_Q) || defined(VSD_FAMILY_M)
constexpr bool kShifted = true;
#else
constexpr bool kShifted = false;
#endif

// Family u's descriptor number as this family numbers it (-1: none).
int Local(int u) {
  if (!kShifted || u < 119) return u;
  if (u <= 121) return -1;
  return u - 3;
}

TEST(ImageFamilyTables, InkSetLetters) {
  struct Case {
    int family, uDescriptor;
    char letter;
  } cases[] = {
      {4, 5, 'A'},   {4, 113, 'B'}, {4, 54, 'C'},  {4, 115, 'D'}, {5, 122, 'F'}, {5, 124, 'F'}, {5, 130, 'G'},
      {5, 149, 'G'}, {5, 125, 'H'}, {5, 150, 'H'}, {5, 129, 'I'}, {5, 133, 'I'}, {6, 135, 'A'}, {6, 145, 'b'},
      {6, 131, 'c'}, {6, 148, 'c'}, {5, 118, 'I'},
  };
  for (const Case& c : cases) {
    const auto* row = FindDescriptorRow(fam::kInkSetRows, c.family, Local(c.uDescriptor));
    ASSERT_NE(nullptr, row) << c.family << "/" << c.uDescriptor;
    EXPECT_EQ(c.letter, row->value) << c.family << "/" << c.uDescriptor;
  }
  // Family u's 119 ("G"), 120 and 121 ("I") exist only there; in q and m the
  // same numbers are family u's 122 to 124 ("F").
  for (int d : {119, 120, 121}) {
    const auto* row = FindDescriptorRow(fam::kInkSetRows, 5, d);
    ASSERT_NE(nullptr, row) << d;
    EXPECT_EQ(kShifted ? 'F' : (d == 119 ? 'G' : 'I'), row->value) << d;
  }
  EXPECT_EQ(nullptr, FindDescriptorRow(fam::kInkSetRows, 4, 10));
  EXPECT_EQ(nullptr, FindDescriptorRow(fam::kInkSetRows, 3, 5));
}

TEST(ImageFamilyTables, Resolutions) {
  struct Case {
    int family, uDescriptor;
    unsigned repeatNominal, factorNominal;  // 0: no row
  } cases[] = {
      {5, 126, 600, 600},   {5, 133, 1200, 1200}, {5, 117, 0, 2400},    {5, 116, 2400, 2400},
      {6, 139, 600, 0},     {6, 131, 1200, 1200}, {6, 145, 2400, 2400}, {6, 146, 0, 2400},
      {6, 141, 0, 2400},    {4, 108, 1200, 1200}, {4, 111, 600, 600},   {5, 150, 1200, 1200},
  };
  for (const Case& c : cases) {
    const int d = Local(c.uDescriptor);
    const auto* repeat = FindDescriptorRow(fam::kLineRepeatRows, c.family, d);
    const auto* factor = FindDescriptorRow(fam::kRowFactorRows, c.family, d);
    EXPECT_EQ(c.repeatNominal, repeat ? NominalResolution(*repeat, 0) : 0u) << c.family << "/" << c.uDescriptor;
    EXPECT_EQ(c.factorNominal, factor ? NominalResolution(*factor, 0) : 0u) << c.family << "/" << c.uDescriptor;
  }
  const auto* one = FindDescriptorRow(fam::kLineRepeatRows, 4, 104);
  ASSERT_NE(nullptr, one);
  EXPECT_EQ(0u, NominalResolution(*one, 0));  // count 1, no division
  const auto* alt = FindDescriptorRow(fam::kRowFactorRows, 4, 54);
  ASSERT_NE(nullptr, alt);
  EXPECT_EQ(600u, NominalResolution(*alt, 2));
  EXPECT_EQ(1200u, NominalResolution(*alt, 1));
}

}  // namespace
