// The fw wrappers: the calls whose behaviour differs from the plain C
// library call are tested by what they are stated to do (signed fgetc,
// seek origins and result, 512-byte fprintf, realloc by copy, 32-bit
// number conversions, assertion in every build).
#include "framework/base/FwWrappers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace VCOM;

std::FILE* TempWith(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Rewinds first and reads to the end, so it returns everything written so far.
std::string Contents(std::FILE* f) {
  std::rewind(f);
  std::string s;
  int c;
  while ((c = std::fgetc(f)) != EOF) s.push_back(static_cast<char>(c));
  return s;
}

TEST(FwWrappers, ClockTicksAtOneMillionPerSecond) {
  EXPECT_EQ(fwgetclockspersec(), 1000000u);
  Byte4Type a = fwclock();
  Byte4Type b = fwclock();
  // Two reads in a row must not go backwards.
  EXPECT_LE(a, b);
}

TEST(FwWrappers, FgetcNarrowsToASignedCharacter) {
  std::FILE* f = TempWith(std::string("\x41\x80\xFF", 3));
  EXPECT_EQ(fwfgetc(f), 65);
  // Byte 0x80 narrows to -128.
  EXPECT_EQ(fwfgetc(f), -128);
  // Byte 0xFF gives -1, the same as end of file, so only fwfeof tells the two apart.
  EXPECT_EQ(fwfgetc(f), -1);  // byte 0xFF
  EXPECT_EQ(fwfeof(f), 0);
  EXPECT_EQ(fwfgetc(f), -1);  // end of file
  EXPECT_NE(fwfeof(f), 0);
  fwfclose(f);
}

// Origin 0 counts from the start, 1 from the current position, and any other origin from the end.
// From 5, offset -2 with origin 7 lands at 10 - 2 = 8. Success returns 1. A seek before the start
// returns 0 and the position stays at 5.
TEST(FwWrappers, FseekOriginsAndResult) {
  struct Case {
    long start;
    int offset;
    ByteType origin;
    int result;
    long position;
  };
  const Case cases[] = {
      {5, 3, 0, 1, 3},    // from the start
      {5, 2, 1, 1, 7},    // from the current position
      {5, -1, 2, 1, 9},   // from the end
      {5, -2, 7, 1, 8},   // any other origin: from the end
      {5, -6, 0, 0, 5},   // before the start fails, position kept
  };
  std::FILE* f = TempWith("0123456789");
  for (const Case& c : cases) {
    std::fseek(f, c.start, SEEK_SET);
    EXPECT_EQ(fwfseek(f, c.offset, c.origin), c.result) << int(c.origin) << " " << c.offset;
    EXPECT_EQ(fwftell(f), c.position) << int(c.origin) << " " << c.offset;
  }
  fwfclose(f);
}

TEST(FwWrappers, StreamCallsPassThrough) {
  std::FILE* f = std::tmpfile();
  EXPECT_EQ(fwfwrite("abc", 1, 3, f), 3u);
  EXPECT_GE(fwfputs("de\nfg", f), 0);
  EXPECT_EQ(fwflush(f), 0);
  std::rewind(f);
  char buffer[8];
  // fgets stops after the newline, so it returns "abcde\n" and leaves "fg" for fwfread, which then
  // reads only 2 of the 8 bytes asked for.
  EXPECT_EQ(fwfgets(buffer, sizeof buffer, f), buffer);
  EXPECT_STREQ(buffer, "abcde\n");
  EXPECT_EQ(fwfread(buffer, 1, 8, f), 2u);
  EXPECT_EQ(std::string(buffer, 2), "fg");
  fwfclose(f);
  EXPECT_EQ(fwfopen("/nonexistent-folder/x", "r"), nullptr);
}

TEST(FwWrappers, FprintfWritesFormattedTextUpTo511Bytes) {
  std::FILE* f = std::tmpfile();
  EXPECT_EQ(fwfprintf(f, "C = %d\n", 42), 7);
  EXPECT_EQ(Contents(f), "C = 42\n");
  std::fclose(f);

  f = std::tmpfile();
  std::string big(600, 'x');
  // Output is cut at 511 bytes, and the count returned is the number of bytes written, not the 600
  // of the text.
  EXPECT_EQ(fwfprintf(f, "%s", big.c_str()), 511);
  EXPECT_EQ(Contents(f), std::string(511, 'x'));
  std::fclose(f);
}

TEST(FwWrappers, SprintfAndBoundedSnprintf) {
  char buffer[16];
  EXPECT_EQ(fwsprintf(buffer, "%s=%d", "k", -3), 4);
  EXPECT_STREQ(buffer, "k=-3");
  std::memset(buffer, '#', sizeof buffer);
  // Returns the full length, 8, but writes only 5 characters and a terminator into the 6 bytes;
  // byte 6 keeps its '#'.
  EXPECT_EQ(fwsnprintf(buffer, 6, "%s", "abcdefgh"), 8);
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_EQ(buffer[6], '#');
  // fwsprintf is bounded by the array it writes into.
  char small[4];
  std::memset(buffer, '#', sizeof buffer);
  // The bound comes from the array: small gets "abc" and its terminator, and the return value is
  // still the full length, 8.
  EXPECT_EQ(fwsprintf(small, "%s", "abcdefgh"), 8);
  EXPECT_STREQ(small, "abc");
}

TEST(FwWrappers, ReallocAllocatesCopiesAndFrees) {
  // A null pointer-to-pointer gives 0.
  EXPECT_EQ(fwrealloc(nullptr, 0, 8), 0);

  void* block = nullptr;
  ASSERT_EQ(fwrealloc(&block, 0, 4), 1);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abcd", 4);

  // Growing copies the old size of 4 bytes into the new block.
  ASSERT_EQ(fwrealloc(&block, 4, 8), 1);  // grows: the old 4 bytes copied
  EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
  std::memcpy(static_cast<char*>(block) + 4, "efgh", 4);

  // Shrinking copies only the new size of 3 bytes; fwfree also takes nullptr.
  ASSERT_EQ(fwrealloc(&block, 8, 3), 1);  // shrinks: the new size copied
  EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
  fwfree(block);
  fwfree(nullptr);
}

TEST(FwWrappers, MemoryAndStringCalls) {
  char buffer[8];
  EXPECT_EQ(fwmemset(buffer, 'q', 7), buffer);
  buffer[7] = '\0';
  EXPECT_STREQ(buffer, "qqqqqqq");
  EXPECT_EQ(fwmemcpy(buffer, "xy", 2), buffer);
  EXPECT_STREQ(buffer, "xyqqqqq");
  // Counts of 0 and -1 leave the buffer unchanged.
  EXPECT_EQ(fwmemset(buffer, 'z', 0), buffer);
  EXPECT_EQ(fwmemcpy(buffer, "zz", -1), buffer);
  EXPECT_STREQ(buffer, "xyqqqqq");

  EXPECT_EQ(fwstrlen("abc"), 3u);
  EXPECT_EQ(fwstrcmp("abc", "abc"), 0);
  EXPECT_LT(fwstrcmp("ABC", "abc"), 0);
  EXPECT_EQ(fwstricmp("ABC", "abc"), 0);
  EXPECT_GT(fwstricmp("abd", "ABC"), 0);
  const char* text = "key=value";
  EXPECT_EQ(fwstrchr(text, '='), text + 3);
  EXPECT_EQ(fwstrchr(text, '#'), nullptr);
  EXPECT_EQ(fwstrstr(text, "val"), text + 4);
  EXPECT_EQ(fwstrstr(text, "vax"), nullptr);
}

// Behaves like the C library's strncpy: a source that fills the count gets no terminator, and a
// shorter one is padded with zeros up to the count.
TEST(FwWrappers, StrncpyAddsNoTerminatorWhenTheSourceFillsCount) {
  struct Case {
    const char* source;
    int count;
    std::string after;  // the 6 bytes of the target afterwards
  };
  const Case cases[] = {
      {"abc", 3, "abc###"},                      // no terminator
      {"abcdef", 4, "abcd##"},                   // cut, no terminator
      {"ab", 4, std::string("ab\0\0##", 6)},     // padded with zeros
  };
  for (const Case& c : cases) {
    char target[6];
    std::memset(target, '#', sizeof target);
    EXPECT_EQ(fwstrncpy(target, c.source, c.count), target);
    EXPECT_EQ(std::string(target, 6), c.after) << c.source << " " << c.count;
  }
}

TEST(FwWrappers, StrncatCountLimitsTheAppendedCharacters) {
  char target[16] = "ab";
  // The count limits only the appended characters; the target's length does not count toward it.
  EXPECT_EQ(fwstrncat(target, "cdef", 2), target);
  EXPECT_STREQ(target, "abcd");
  fwstrncat(target, "xy", 10);
  EXPECT_STREQ(target, "abcdxy");
}

TEST(FwWrappers, StruprUpperCasesInPlace) {
  // Only ASCII letters change; '-', '_', the digits and byte 0xE9 stay as they are.
  char text[] = "abc-Xyz_09\xE9";
  EXPECT_EQ(fwstrupr(text), text);
  EXPECT_STREQ(text, "ABC-XYZ_09\xE9");
}

TEST(FwWrappers, AtoiAndAtolAreSigned32BitConversions) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading whitespace is skipped, a sign is taken, and reading stops at the first non-digit.
  // Values out of range clamp to INT_MAX or INT_MIN, and "0x1F" reads as 0.
  const Case cases[] = {
      {"42", 42},          {"  -17x", -17},       {"+5", 5},        {"x5", 0},
      {"", 0},             {"2147483647", INT_MAX}, {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN}, {"99999999999999999999999", INT_MAX}, {"0x1F", 0}, {"\n\t 8", 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fwatoi(c.text), c.value) << c.text;
    EXPECT_EQ(fwatol(c.text), c.value) << c.text;
  }
}

TEST(FwWrappers, StrtoulGivesA32BitResult) {
  struct Case {
    const char* text;
    ByteType base;
    Byte4Type value;
    int used;  // characters consumed
  };
  // Values above 4294967295 clamp to it. Negatives wrap: "-1" gives 4294967295 and "-4294967295"
  // gives 1, while "-4294967296" is out of range and clamps. Base 0 reads "0x" as hex and a
  // leading 0 as octal, so "017" is 15. used counts the leading spaces, and "abc" uses none.
  const Case cases[] = {
      {"ff", 16, 255, 2},
      {"0x1F", 16, 31, 4},
      {"0x1F", 0, 31, 4},
      {"017", 0, 15, 3},
      {"4294967295", 10, 4294967295u, 10},
      {"4294967296", 10, 4294967295u, 10},
      {"99999999999999999999999", 10, 4294967295u, 23},
      {"-1", 10, 4294967295u, 2},
      {"-4294967295", 10, 1, 11},
      {"-4294967296", 10, 4294967295u, 11},
      {"  12abc", 10, 12, 4},
      {"abc", 10, 0, 0},
  };
  for (const Case& c : cases) {
    char* end = nullptr;
    EXPECT_EQ(fwstrtoul(c.text, &end, c.base), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.used) << c.text;
  }
}

TEST(FwWrappersDeathTest, AssertStopsOnZeroOnly) {
  // The threadsafe style runs the death check in a fresh process. Any nonzero value passes,
  // including one with only the top bit set, and the message of the stop must contain "fwassert".
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fwassert(1);
  fwassert(0x80000000u);
  EXPECT_DEATH(fwassert(0), "fwassert");
}

}  // namespace
