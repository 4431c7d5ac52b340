// The rule that says whether pre-separated binary lines hold a print mode's
// planes, checked against the names of the raster formats (the exported
// table) and of the file types: a binary format fits a mode exactly when
// its name is the plane set the mode's file type names, or, for a file type
// that names no set, when the name has as many letters as the mode reads
// planes. Formats that are not binary always fit (they are halftoned into
// the mode's planes).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/interfaces/BinaryInputPlanes.h"
#include "engine/core/status/HPETypes.h"

namespace {

// The plane sets that file types name, one letter a plane.
const struct {
  std::int32_t fileType;
  const char* set;
} kFileTypes[] = {{10, "K"},         {11, "CMY"},           {12, "CMYK"},          {15, "CMYcmK"},
                  {16, "CcMmYy"},    {17, "CcMmYyK"},       {18, "CCccMMmmYYyy"},  {19, "CCccMMmmYYyyK"},
                  {23, "CcMmYycmK"}, {24, "CCccMMmmYYyyccmmKK"}, {25, "CcMmYyccmmKK"}};

// The plane set a raster format's name gives; empty for a format that is
// not binary.
std::string SetOfFormat(std::uint32_t format) {
  const std::string name = HPERasterFormatTypeStrings[format];
  const std::string prefix = "RF_CMYKBINARY_";
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : std::string();
}

tagBinaryDescriptorInfo Mode(std::int32_t fileType, std::uint16_t slot1, std::uint16_t slot2) {
  tagBinaryDescriptorInfo d{};
  d.FileType = fileType;
  d.Slot1NumberOfPlanes = slot1;
  d.Slot2NumberOfPlanes = slot2;
  return d;
}

TEST(BinaryInputPlanes, FormatFitsOnlyTheModeOfItsOwnPlaneSet) {
  for (std::uint32_t f = RF_NOT_SET; f <= RF_ENDOF; ++f) {
    const std::string set = SetOfFormat(f);
    for (const auto& t : kFileTypes) {
      SCOPED_TRACE(std::to_string(f) + " in a mode of " + t.set);
      const auto planes = static_cast<std::uint16_t>(std::strlen(t.set));
      // The planes the path reads are those of both slots together.
      for (std::uint16_t slot1 : {planes, static_cast<std::uint16_t>(planes / 2)}) {
        EXPECT_EQ(vsd::BinaryFormatFitsMode(f, Mode(t.fileType, slot1, planes - slot1)), set.empty() || set == t.set);
      }
      // A mode that would read another number of planes never fits a
      // binary format, whatever set it names.
      EXPECT_EQ(vsd::BinaryFormatFitsMode(f, Mode(t.fileType, planes + 1, 0)), set.empty());
      EXPECT_EQ(vsd::BinaryFormatFitsMode(f, Mode(t.fileType, 0, planes - 1)), set.empty());
    }
  }
}

TEST(BinaryInputPlanes, FileTypeThatNamesNoSetLeavesTheCountToDecide) {
  for (std::uint32_t f = RF_CMYKBINARY_K; f <= RF_CMYKBINARY_CcMmYyCcMmKk; ++f) {
    const std::size_t letters = SetOfFormat(f).size();
    for (std::int32_t fileType : {0, 9, 13, 14, 20, 21, 22, 26, -1}) {
      for (std::uint16_t planes = 0; planes <= 20; ++planes) {
        EXPECT_EQ(vsd::BinaryFormatFitsMode(f, Mode(fileType, planes, 0)), planes == letters)
            << f << " file type " << fileType << " planes " << planes;
      }
    }
  }
}

TEST(BinaryInputPlanes, MisfitTextNamesFormatModeAndPlanes) {
  tagBinaryDescriptorInfo d = Mode(17, 6, 1);
  d.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(20);
  char text[160];
  vsd::DescribeBinaryFormatMisfit(text, sizeof text, RF_CMYKBINARY_CMYK, d);
  EXPECT_STREQ(text, "Raster format 13 (4 planes) does not fit print mode 20 (file type 17, 7 planes).");
  // A short buffer gets a cut, terminated text.
  char shortText[8];
  vsd::DescribeBinaryFormatMisfit(shortText, sizeof shortText, RF_CMYKBINARY_CMYK, d);
  EXPECT_STREQ(shortText, "Raster ");
}

}  // namespace
