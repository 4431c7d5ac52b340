// Byte-order utilities and the text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/framework/base/TempDir.h"
#include "transport/npa/Utility.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Both widths are written most significant byte first and read back to the same value.
TEST(Utility, BigEndianCopiesAndExtracts) {
  unsigned char b[4] = {};
  Utility::CopyToBigEndianBuffer(static_cast<unsigned short>(0x1234), b);
  EXPECT_EQ((Bytes{0x12, 0x34}), Bytes(b, b + 2));
  EXPECT_EQ(0x1234, Utility::ExtractShortFromBuffer(b));
  Utility::CopyToBigEndianBuffer(static_cast<unsigned long>(0xA1B2C3D4ul), b);
  EXPECT_EQ((Bytes{0xA1, 0xB2, 0xC3, 0xD4}), Bytes(b, b + 4));
  EXPECT_EQ(0xA1B2C3D4ul, Utility::ExtractLongFromBuffer(b));
}

// count is the number of bytes written or read: fewer than four keeps only the low bytes (2 gives
// 33 44 and reads back 0x3344), and five puts one zero byte in front of all four.
TEST(Utility, IntToCharAndBackForEveryWidth) {
  struct Case {
    unsigned value, count;
    Bytes bytes;
    unsigned back;
  } cases[] = {{0x11223344, 1, {0x44}, 0x44},
               {0x11223344, 2, {0x33, 0x44}, 0x3344},
               {0x11223344, 3, {0x22, 0x33, 0x44}, 0x223344},
               {0x11223344, 4, {0x11, 0x22, 0x33, 0x44}, 0x11223344},
               {0x11223344, 5, {0x00, 0x11, 0x22, 0x33, 0x44}, 0x11223344}};
  for (Case& c : cases) {
    unsigned char buffer[8] = {};
    unsigned value = c.value;
    // count is passed by pointer and checked unchanged by the width of bytes compared next.
    EXPECT_EQ(0, Utility::IntToChar(&value, buffer, &c.count));
    EXPECT_EQ(c.bytes, Bytes(buffer, buffer + c.count));
    unsigned back = 0;
    EXPECT_EQ(0, Utility::CharToInt(&back, buffer, &c.count));
    EXPECT_EQ(c.back, back);
  }
}

// Only a non-empty run of digits passes; leading zeros are allowed, while a sign, a space, a
// letter, an empty string or a null pointer fail.
TEST(Utility, IsNumeric) {
  EXPECT_FALSE(Utility::IsNumeric(""));
  EXPECT_FALSE(Utility::IsNumeric(nullptr));
  EXPECT_FALSE(Utility::IsNumeric("123a"));
  EXPECT_FALSE(Utility::IsNumeric("-1"));
  EXPECT_FALSE(Utility::IsNumeric(" 1"));
  EXPECT_TRUE(Utility::IsNumeric("007"));
  EXPECT_TRUE(Utility::IsNumeric("9"));
}

TEST(Utility, SplitStrCutsAtTheDelimiters) {
  std::vector<std::string> pieces;
  // Empty delimiter set: with these flags the text is cut at the spaces and the newline, and the
  // empty piece between the two spaces is not kept.
  EXPECT_EQ(3, Utility::SplitStr(pieces, "a  b\nc", "", false, true));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), pieces);
  pieces.clear();
  // With the flags the other way round the text is cut only at the newline, so the double space
  // stays inside "a  b".
  EXPECT_EQ(2, Utility::SplitStr(pieces, "a  b\nc", "", true, false));
  EXPECT_EQ((std::vector<std::string>{"a  b", "c"}), pieces);
  // The count is the vector's size afterwards, earlier pieces included.
  EXPECT_EQ(4, Utility::SplitStr(pieces, "x,,y,", ",", false, false));
  EXPECT_EQ("y", pieces.back());
}

// Entries are appended after what the vector already holds, and the return is the number added:
// ".", ".." and "one" make 3.
TEST(Utility, GetFilesListsEveryEntry) {
  vsdtest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  vsdtest::WriteFile(dir.path() + "/one", "1");
  std::vector<std::string> names = {"kept"};
  EXPECT_EQ(3, Utility::GetFiles(dir.path(), names));
  ASSERT_EQ(4u, names.size());
  // The order of directory entries is not fixed, so the new entries are sorted before comparing.
  std::vector<std::string> sorted(names.begin() + 1, names.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ((std::vector<std::string>{".", "..", "one"}), sorted);
  // A directory that does not exist adds nothing and returns 0.
  EXPECT_EQ(0, Utility::GetFiles(dir.path() + "/missing", names));
}

}  // namespace
