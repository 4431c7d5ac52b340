// The scrambling rule: stored = plain - constant (mod 256), a stored 0xFF
// ends the text, and the one plain byte that would be stored as 0xFF is
// refused when writing.
#include <gtest/gtest.h>

#include "scanner/config/Scrambling.h"

namespace {
// Every byte value except kUnstorablePlainByte is collected, so Scramble must accept the whole
// string. Each stored byte must equal the plain byte minus kScrambleOffset, wrapped modulo 256 by
// the unsigned char cast. No stored byte may be 0xFF, because Unscramble would stop there.
TEST(Scrambling, EveryByteButTheEndMarkRoundTrips) {
  std::string plain;
  for (int b = 0; b < 256; ++b) {
    if (b != scanconf::kUnstorablePlainByte) plain.push_back(static_cast<char>(b));
  }
  std::string stored;
  ASSERT_TRUE(scanconf::Scramble(plain, stored));
  ASSERT_EQ(stored.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(stored[i]),
              static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) - scanconf::kScrambleOffset));
    EXPECT_NE(static_cast<unsigned char>(stored[i]), 0xFF);
  }
  EXPECT_EQ(scanconf::Unscramble(stored), plain);
}

TEST(Scrambling, TheUnstorableByteIsNotPrintableText) {
  // The refused byte is exactly the one that 0xFF + kScrambleOffset wraps to, which makes it the
  // plain byte whose stored form would be the end mark.
  EXPECT_EQ(static_cast<unsigned char>(scanconf::kUnstorablePlainByte + 0) ,
            static_cast<unsigned char>(0xFF + scanconf::kScrambleOffset));
  EXPECT_FALSE(scanconf::kUnstorablePlainByte >= 0x20 && scanconf::kUnstorablePlainByte < 0x7F);
  EXPECT_NE(scanconf::kUnstorablePlainByte, '\n');
  // When Scramble refuses its input, it must leave the output string as it was.
  std::string out = "untouched";
  EXPECT_FALSE(scanconf::Scramble(std::string("a") + static_cast<char>(scanconf::kUnstorablePlainByte), out));
  EXPECT_EQ(out, "untouched");
}

// Unscramble stops at the first stored 0xFF and drops everything after it: "a", 0xFF, "b" gives
// "a", and a lone 0xFF gives an empty string.
TEST(Scrambling, TheEndMarkCutsTheText) {
  const std::string stored = {static_cast<char>('a' - scanconf::kScrambleOffset), '\xFF',
                              static_cast<char>('b' - scanconf::kScrambleOffset)};
  EXPECT_EQ(scanconf::Unscramble(stored), "a");
  EXPECT_EQ(scanconf::Unscramble("\xFF"), "");
}
}  // namespace
