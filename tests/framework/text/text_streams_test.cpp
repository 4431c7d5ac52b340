// The text form writer and reader: number lines, asciized blocks (golden
// characters worked out by hand from the 6-bit layout), de-asciizing with
// its refusals, the file writer and reader with their fixed line buffer,
// and the block compressor.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"
#include "tests/framework/base/TempDir.h"
#include "tests/framework/text/MemoryStreams.h"

namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;
using Bytes = std::vector<ByteType>;

// Encodes the bytes through a StringWriter and hands back everything it collected; the size is
// cast to int because WriteAsciized takes an int count.
std::string Asciized(const Bytes& bytes) {
  vsdtest::StringWriter w;
  w.WriteAsciized(bytes.data(), static_cast<int>(bytes.size()));
  return w.text;
}

TEST(SWrite, NumberLines) {
  vsdtest::StringWriter w;
  // Every Serialize returns 1 and adds one "name=value\n" line; the char 0xFF comes out signed as
  // -1 while the unsigned char 0xFF comes out as 255.
  EXPECT_EQ(w.Serialize("m_b4XStart", 7u), 1);
  EXPECT_EQ(w.Serialize("c", static_cast<char>(0xFF)), 1);
  EXPECT_EQ(w.Serialize("uc", static_cast<unsigned char>(0xFF)), 1);
  EXPECT_EQ(w.Serialize("s", static_cast<short>(-2)), 1);
  EXPECT_EQ(w.Serialize("us", static_cast<unsigned short>(65535)), 1);
  EXPECT_EQ(w.Serialize("i", INT_MIN), 1);
  EXPECT_EQ(w.Serialize("u", 4294967295u), 1);
  EXPECT_EQ(w.text,
            "m_b4XStart=7\n"
            "c=-1\n"
            "uc=255\n"
            "s=-2\n"
            "us=65535\n"
            "i=-2147483648\n"
            "u=4294967295\n");
  EXPECT_EQ(w.calls, 7);  // one WriteData per line
}

// Writes a 300-character name with the value 5. The expected text is 254 'n' characters plus the
// line feed, 255 characters in all, so "=5" and the rest of the name are dropped.
TEST(SWrite, AnOverlongNumberLineIsCutKeepingItsLineFeed) {
  vsdtest::StringWriter w;
  std::string name(300, 'n');
  w.Serialize(name.c_str(), 5);
  EXPECT_EQ(w.text, std::string(254, 'n') + "\n");
}

TEST(SWrite, AsciizingGolden) {
  struct Case {
    Bytes bytes;
    std::string text;
  };
  // Worked by hand: c0 = 32 + (b0 & 3F), c1 = 32 + ((b1 & 0F) | (b0 & C0) >> 2),
  // c2 = 32 + ((b2 & 03) | (b1 & F0) >> 2), c3 = 32 + ((b2 & FC) >> 2).
  const Case cases[] = {
      {{'a', 'b', 'c'}, "A2;8"},
      {{0x00, 0x00, 0x00}, "    "},
      {{0xFF, 0xFF, 0xFF}, "____"},
      {{0x00, 0xFF, 0x80}, " /\\@"},
      {{'a'}, "A0  "},           // one byte: two characters and two blanks
      {{'a', 'b'}, "A28 "},      // two bytes: three characters and a blank
      {{0xFF}, "_P  "},
      {{'a', 'b', 'c', 'a'}, "A2;8A0  "},
      {{}, ""},
  };
  // Worked for "abc": 'a' = 0x61 gives 32 + 0x21 = 'A'; (0x62 & 0F) = 2 with (0x61 & C0) >> 2 =
  // 0x10 gives 32 + 0x12 = '2'; (0x63 & 03) = 3 with (0x62 & F0) >> 2 = 0x18 gives 32 + 0x1B =
  // ';'; (0x63 & FC) >> 2 = 0x18 gives '8'. A lone 0xFF gives 32 + 0x3F = '_' and 32 + 0x30 = 'P'.
  for (const Case& c : cases) EXPECT_EQ(Asciized(c.bytes), c.text);
}

TEST(SWrite, WriteAsciizedUsesOneWriteAndReturnsItsResult) {
  vsdtest::StringWriter w;
  const ByteType bytes[7] = {1, 2, 3, 4, 5, 6, 7};
  // Seven bytes make two full triplets and a one-byte tail, so 3 groups of 4 give 12 characters.
  // They come from a single WriteData call, whose byte count is what WriteAsciized returns.
  EXPECT_EQ(w.WriteAsciized(bytes, 7), 12u);
  EXPECT_EQ(w.calls, 1);
  EXPECT_EQ(w.text.size(), 12u);
  // A null source with a nonzero count returns 0.
  EXPECT_EQ(w.WriteAsciized(nullptr, 3), 0u);
}

TEST(SWrite, AsciizeTripletsWritesFullTripletsOnly) {
  const ByteType bytes[4] = {'a', 'b', 'c', 'd'};
  char out[9];
  std::memset(out, '#', sizeof out);
  // The count given to AsciizeTriplets is in triplets, not bytes: 1 writes exactly the four
  // characters for 'a', 'b', 'c', leaving 'd' unencoded and the other five '#' marks in place.
  VCOM::SWrite::AsciizeTriplets(out, 1, bytes);
  EXPECT_EQ(std::string(out, 9), "A2;8#####");
}

TEST(SWrite, SerializeBlockLines) {
  struct Case {
    const char* name;
    const char* bytes;
    int count;
    std::string text;
  };
  // A count of zero, a negative count and a null data pointer all give an empty value line, and a
  // null name writes nothing at all, yet every case returns 1.
  const Case cases[] = {
      {"m_pbData", "abc", 3, "m_pbData=A2;8\n"},
      {"m_pbData", "abc", 0, "m_pbData=\n"},
      {"m_pbData", "a", 1, "m_pbData=A0  \n"},
      {"m_pbData", nullptr, 3, "m_pbData=\n"},
      {"m_pbData", "abc", -4, "m_pbData=\n"},
      {nullptr, "abc", 3, ""},
  };
  for (const Case& c : cases) {
    vsdtest::StringWriter w;
    EXPECT_EQ(w.SerializeBlock(c.name, c.bytes, c.count), 1);
    EXPECT_EQ(w.text, c.text) << (c.name ? c.name : "(null)") << " " << c.count;
  }
}

// Every byte value at every position of a triplet and of one- and two-byte
// tails goes through writer and reader unchanged.
TEST(AsciizedBlocks, RoundTripEveryByteValueAndLengthModThree) {
  // Lengths 1 to 6 give one and two full triplets plus tails of one and two bytes, and every byte
  // value is tried at every position against a 0x5A filler.
  for (int length = 1; length <= 6; ++length) {
    for (int position = 0; position < length; ++position) {
      for (int value = 0; value < 256; ++value) {
        Bytes bytes(length, 0x5A);
        bytes[position] = static_cast<ByteType>(value);
        vsdtest::StringWriter w;
        w.SerializeBlock("b", bytes.data(), length);
        // SplitLines turns the writer's text into separate lines for the LineReader to hand out
        // one at a time.
        vsdtest::LineReader r(vsdtest::SplitLines(w.text));
        // One extra byte past the requested count is preset to 0xEE and must survive, so a decoder
        // writing a whole last group would be caught.
        Bytes back(length + 1, 0xEE);
        ASSERT_EQ(r.DeserializeBlock(back.data(), length), 1);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + length), bytes) << length << " " << position << " " << value;
        EXPECT_EQ(back[length], 0xEE) << "decoded past count";
      }
    }
  }
}

TEST(AsciizedBlocks, AllByteValuesInOneBlockAndRandomBlocks) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<ByteType>(i);
  // Fixed seed 7 keeps the random blocks the same on every run.
  std::mt19937 random(7);
  std::vector<Bytes> blocks = {all};
  for (int length = 0; length < 40; ++length) {
    Bytes b(length);
    for (ByteType& x : b) x = static_cast<ByteType>(random());
    blocks.push_back(b);
  }
  for (const Bytes& b : blocks) {
    std::string text = Asciized(b);
    // Four characters for each started triplet: 256 bytes give (256 + 2) / 3 = 86 groups and 344
    // characters, and an empty block gives none.
    EXPECT_EQ(text.size(), 4 * ((b.size() + 2) / 3));
    // Every character is 32 plus a 6-bit value, so it lies between 32 + 0 = 0x20 and 32 + 63 =
    // 0x5F.
    for (char c : text) ASSERT_TRUE(c >= 0x20 && c <= 0x5F);
    // The reader decodes the text after the "=", so the bare asciized text is given a name and
    // "=".
    vsdtest::LineReader r({"x=" + text});
    Bytes back(b.size());
    ASSERT_EQ(r.DeserializeBlock(back.data(), static_cast<int>(b.size())), 1);
    EXPECT_EQ(back, b);
  }
}

TEST(SRead, DeserializeBlockRefusals) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool nullOut;
    int count;
    int result;
    size_t consumed;
  };
  // Each row gives the lines offered, whether out is null, the byte count, the expected result,
  // and how many lines must have been taken. A refused line is still consumed; only the row
  // without any line leaves consumed at 0. A zero count on "m_pbData=" succeeds even with a null
  // out.
  const Case cases[] = {
      {"NameAndEqualsWithZero", {"m_pbData="}, false, 0, 1, 1},
      {"NullOutWithZero", {"m_pbData="}, true, 0, 1, 1},
      {"NoEquals", {"m_pbData"}, false, 0, 0, 1},
      {"EmptyLine", {""}, false, 3, 0, 1},
      {"NoLine", {}, false, 3, 0, 0},
      {"NullOutWithCount", {"m_pbData=A2;8"}, true, 3, 0, 1},
      {"TooShortForCount", {"m_pbData=A2;"}, false, 3, 0, 1},
      {"TooShortForTail", {"m_pbData=A2;8A"}, false, 4, 0, 1},
      {"OutsideRange", {"m_pbData=A2;\x7f"}, false, 3, 0, 1},
      {"LowerCaseIsNotAsciized", {"m_pbData=a2;8"}, false, 3, 0, 1},
      {"ControlCharacter", {"m_pbData=A2\r8"}, false, 3, 0, 1},
  };
  for (const Case& c : cases) {
    vsdtest::LineReader r(c.lines);
    ByteType out[8];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(r.DeserializeBlock(c.nullOut ? nullptr : out, c.count), c.result) << c.name;
    EXPECT_EQ(r.consumed(), c.consumed) << c.name;
    // A refusal must leave every byte of out at its 0xEE preset, so none of a partly valid line
    // may be decoded before the refusal.
    if (c.result == 0) {
      for (ByteType b : out) EXPECT_EQ(b, 0xEE) << c.name << ": written before refusing";
    }
  }
}

TEST(SRead, DeserializeBlockDecodesOnlyWhatIsAskedFor) {
  struct Case {
    std::string data;
    int count;
    Bytes bytes;
  };
  // A one-byte tail needs only two characters and a two-byte tail three, text after the needed
  // characters is ignored, and a count smaller than the line holds decodes just that many bytes.
  const Case cases[] = {
      {"A2;8", 3, {'a', 'b', 'c'}},
      {"A0", 1, {'a'}},               // the tail's blanks are not needed
      {"A28", 2, {'a', 'b'}},
      {"A2;8A0  ", 4, {'a', 'b', 'c', 'a'}},
      {"A2;8 trailing", 3, {'a', 'b', 'c'}},
      {"A2;8", 2, {'a', 'b'}},        // fewer bytes than the line holds
  };
  for (const Case& c : cases) {
    vsdtest::LineReader r({"n=" + c.data});
    Bytes out(c.count + 1, 0xEE);
    ASSERT_EQ(r.DeserializeBlock(out.data(), c.count), 1) << c.data;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.count), c.bytes) << c.data;
    EXPECT_EQ(out[c.count], 0xEE) << c.data;
  }
}

TEST(SRead, NumberLines) {
  struct Case {
    std::string line;
    int result;
    int asInt;
    unsigned int asUnsigned;
    short asShort;
    char asChar;
    unsigned short asUShort;
    unsigned char asUChar;
  };
  // The expected values show the signed narrow forms following the clamped int (INT_MAX's low 16
  // bits give -1) and the unsigned narrow forms following the unsigned value. For example,
  // 3000000000 = 0xB2D05E00 has low 16 bits 0x5E00 = 24064 and low byte 0, and 70000 = 0x11170
  // gives 0x1170 = 4464 and 0x70 = 'p'.
  const Case cases[] = {
      {"x=5", 1, 5, 5, 5, 5, 5, 5},
      {"x=-1", 1, -1, 4294967295u, -1, -1, 65535, 255},
      // The unsigned form reads back what "%u" wrote; the int form clamps.
      {"x=4294967295", 1, INT_MAX, 4294967295u, -1, -1, 65535, 255},
      {"x=3000000000", 1, INT_MAX, 3000000000u, -1, -1, 24064, 0},
      {"x=99999999999", 1, INT_MAX, 4294967295u, -1, -1, 65535, 255},
      {"x=-99999999999", 1, INT_MIN, 2147483648u, 0, 0, 0, 0},
      {"x=70000", 1, 70000, 70000, 4464, 'p', 4464, 'p'},
      {"x=255", 1, 255, 255, 255, -1, 255, 255},
      {"x=", 1, 0, 0, 0, 0, 0, 0},
      {"=12abc", 1, 12, 12, 12, 12, 12, 12},
      {"a=b=3", 1, 0, 0, 0, 0, 0, 0},  // converts the text after the first "="
      {"x 5", 0, 9, 9, 9, 9, 9, 9},    // no "=": out untouched
  };
  for (const Case& c : cases) {
    // Each Deserialize consumes one line, so the same line is offered six times, once for each
    // target type.
    vsdtest::LineReader r({c.line, c.line, c.line, c.line, c.line, c.line});
    // The outputs start at 9, so a row expecting 9 proves that a refused line writes nothing.
    int i = 9;
    unsigned int u = 9;
    short s = 9;
    char ch = 9;
    unsigned short us = 9;
    unsigned char uc = 9;
    EXPECT_EQ(r.Deserialize(&i), c.result) << c.line;
    EXPECT_EQ(r.Deserialize(&u), c.result) << c.line;
    EXPECT_EQ(r.Deserialize(&s), c.result) << c.line;
    EXPECT_EQ(r.Deserialize(&ch), c.result) << c.line;
    EXPECT_EQ(r.Deserialize(&us), c.result) << c.line;
    EXPECT_EQ(r.Deserialize(&uc), c.result) << c.line;
    EXPECT_EQ(i, c.asInt) << c.line;
    EXPECT_EQ(u, c.asUnsigned) << c.line;
    EXPECT_EQ(s, c.asShort) << c.line;
    EXPECT_EQ(ch, c.asChar) << c.line;
    EXPECT_EQ(us, c.asUShort) << c.line;
    EXPECT_EQ(uc, c.asUChar) << c.line;
  }
}

TEST(SRead, UnsignedNumbersRoundTripOverTheWholeRange) {
  // The values straddle the signed limit (2147483647 and 2147483648), where clamping through int
  // would lose the upper half; the unsigned form must give back exactly what "%u" wrote.
  const unsigned int values[] = {0u, 7u, 2147483647u, 2147483648u, 4294967295u};
  vsdtest::StringWriter w;
  for (unsigned int v : values) w.Serialize("m_b4Value", v);
  vsdtest::LineReader r(vsdtest::SplitLines(w.text));
  for (unsigned int v : values) {
    unsigned int back = 1;
    EXPECT_EQ(r.Deserialize(&back), 1);
    EXPECT_EQ(back, v);
  }
}

TEST(SRead, NullOutPointers) {
  // The 32-bit forms consume the line; the narrow forms do not read at all.
  vsdtest::LineReader r({"a=1", "b=2", "c=3"});
  EXPECT_EQ(r.Deserialize(static_cast<int*>(nullptr)), 0);
  EXPECT_EQ(r.consumed(), 1u);
  EXPECT_EQ(r.Deserialize(static_cast<unsigned int*>(nullptr)), 0);
  EXPECT_EQ(r.consumed(), 2u);
  EXPECT_EQ(r.Deserialize(static_cast<short*>(nullptr)), 0);
  EXPECT_EQ(r.Deserialize(static_cast<char*>(nullptr)), 0);
  EXPECT_EQ(r.Deserialize(static_cast<unsigned short*>(nullptr)), 0);
  EXPECT_EQ(r.Deserialize(static_cast<unsigned char*>(nullptr)), 0);
  // The four narrow null reads left the count at 2, so "c=3" is still the next line for the int
  // read below.
  EXPECT_EQ(r.consumed(), 2u);
  int value = 0;
  EXPECT_EQ(r.Deserialize(&value), 1);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(r.Deserialize(&value), 0);  // no line left
}

TEST(SFileWrite, WritesFlushesAndTruncates) {
  vsdtest::TempDir dir;
  std::string path = dir.File("out.txt");
  // Longer old content checks that opening truncates rather than overwrites in place.
  vsdtest::WriteFile(path, "old contents that are longer");
  {
    VCOM::SFileWrite w(path.c_str(), 0);
    EXPECT_EQ(w.Serialize("m_b4XStart", 7u), 1);
    EXPECT_EQ(vsdtest::ReadFile(path), "m_b4XStart=7\n");  // flushed at once
    EXPECT_EQ(w.WriteData("ab", 2), 2u);
  }
  // The raw "ab" from WriteData follows the number line with no line feed added.
  EXPECT_EQ(vsdtest::ReadFile(path), "m_b4XStart=7\nab");
  {
    VCOM::SFileWrite w(path.c_str(), 1);
    w.SerializeBlock("b", "\x00\x01", 2);
  }
  // 0x00 0x01: c0 = 32, c1 = 32 + 1, c2 = 32 + 0, tail blank.
  EXPECT_EQ(vsdtest::ReadFile(path), "b= !  \n");
}

TEST(SFileWrite, WithoutAStreamNothingIsWritten) {
  vsdtest::TempDir dir;
  VCOM::SFileWrite none;
  // A writer built without a path has no stream: WriteData returns 0, yet Serialize still reports
  // 1.
  EXPECT_EQ(none.WriteData("ab", 2), 0u);
  EXPECT_EQ(none.Serialize("x", 1), 1);
  // A path inside a folder that does not exist leaves the writer without a stream as well.
  VCOM::SFileWrite unopenable(dir.File("no/such/folder").c_str(), 0);
  EXPECT_EQ(unopenable.WriteData("ab", 2), 0u);
}

TEST(SFileWrite, SetFileWritesToTheGivenStreamAndClosesItAtTheEnd) {
  std::FILE* f = std::tmpfile();
  {
    VCOM::SFileWrite w;
    // After SetFile the writer owns f, so the test reads it but never closes it itself.
    w.SetFile(f);
    EXPECT_EQ(w.WriteData("xyz", 3), 3u);
    // Reading back through the same FILE* while the writer is still alive shows the three bytes
    // have already reached the stream.
    std::rewind(f);
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, f), 3u);
    EXPECT_STREQ(buffer, "xyz");
  }  // the writer closes f
}

// A name longer than the 255 characters the stream keeps is refused: cut to
// fit, it would name another file and overwrite it.
TEST(SFileWrite, AnOverlongNameIsRefusedNotCut) {
  vsdtest::TempDir dir;
  std::string name = dir.path() + "/";
  // With 400 'f' characters the full name is far over the limit.
  std::string full = name + std::string(400, 'f');
  {
    VCOM::SFileWrite w(full.c_str(), 0);
    EXPECT_EQ(w.WriteData("x", 1), 0u);
  }
  // The 255-character prefix is exactly the name that cutting would have produced, and it must not
  // have been created.
  EXPECT_FALSE(vsdtest::FileExists(full.substr(0, 255)));
  // The name padded to exactly 255 characters is accepted, so the limit includes 255 itself.
  const std::string fits = name + std::string(255 - name.size(), 'f');
  { VCOM::SFileWrite w(fits.c_str(), 0); EXPECT_EQ(w.WriteData("x", 1), 1u); }
  EXPECT_TRUE(vsdtest::FileExists(fits));
}

TEST(SFileRead, LinesKeepCarriageReturnsAndTheLastLineNeedsNoLineFeed) {
  vsdtest::TempDir dir;
  std::string path = dir.File("in.txt");
  vsdtest::WriteFile(path, "QRaster\nm_b2PropertyCount=0\r\n\nlast");
  VCOM::SFileRead r(path.c_str());
  // "\r\n" loses only the '\n', an empty line comes back as "", and the last line is returned
  // without needing a line feed.
  const char* expected[] = {"QRaster", "m_b2PropertyCount=0\r", "", "last"};
  for (const char* e : expected) {
    const char* line = r.ReadLine();
    ASSERT_NE(line, nullptr) << e;
    EXPECT_STREQ(line, e);
  }
  // After the end, ReadLine keeps returning null on repeated calls.
  EXPECT_EQ(r.ReadLine(), nullptr);
  EXPECT_EQ(r.ReadLine(), nullptr);
  EXPECT_EQ(r.GetFileSize(), 0u);
}

TEST(SFileRead, ALongLineComesBackInBoundedPieces) {
  vsdtest::TempDir dir;
  std::string path = dir.File("long.txt");
  // A piece holds one character less than kLineBufferSize.
  const size_t chunk = VCOM::SFileRead::kLineBufferSize - 1;
  // The line is "b=" plus chunk + 8 'Q' characters, chunk + 10 in all. The first piece takes chunk
  // of them, leaving 10 'Q' characters for the second piece before "next".
  vsdtest::WriteFile(path, "b=" + std::string(chunk + 8, 'Q') + "\nnext\n");
  VCOM::SFileRead r(path.c_str());
  const char* line = r.ReadLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::strlen(line), chunk);
  line = r.ReadLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line), std::string(10, 'Q'));
  EXPECT_STREQ(r.ReadLine(), "next");
  EXPECT_EQ(r.ReadLine(), nullptr);
}

TEST(SFileRead, OpenFileSetFileAndReadBlock) {
  vsdtest::TempDir dir;
  std::string a = dir.File("a.txt"), b = dir.File("b.txt");
  vsdtest::WriteFile(a, "from a\n");
  vsdtest::WriteFile(b, "0123456789");

  VCOM::SFileRead r;
  // Before any file is open, ReadLine gives null and ReadBlock reads nothing.
  EXPECT_EQ(r.ReadLine(), nullptr);
  char buffer[16] = {};
  EXPECT_EQ(r.ReadBlock(buffer, 4), 0u);
  EXPECT_EQ(r.OpenFile(a.c_str()), 1);
  EXPECT_STREQ(r.ReadLine(), "from a");
  // A second OpenFile switches the same reader to another file.
  EXPECT_EQ(r.OpenFile(b.c_str()), 1);
  EXPECT_EQ(r.ReadBlock(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // ReadBlock returns what it actually read: 4 of 10 bytes first, then only the remaining 6
  // although 16 were asked.
  EXPECT_EQ(r.ReadBlock(buffer, 16), 6u);
  EXPECT_EQ(r.OpenFile(dir.File("missing").c_str()), 0);
  // After a failed OpenFile, nothing more comes from b.txt.
  EXPECT_EQ(r.ReadLine(), nullptr);

  std::FILE* f = std::tmpfile();
  std::fputs("given\n", f);
  std::rewind(f);
  // SetFile returns 1 and the reader takes ownership of f.
  EXPECT_EQ(r.SetFile(f), 1);
  EXPECT_STREQ(r.ReadLine(), "given");
  VCOM::SFileRead missing(dir.File("missing").c_str());
  EXPECT_EQ(missing.ReadLine(), nullptr);
}  // r closes f

TEST(TextForm, FileWriterAndReaderRoundTripAMessageLikeRecord) {
  vsdtest::TempDir dir;
  std::string path = dir.File("message.txt");
  // Byte 10 is a line feed, and asciizing must turn it into printable characters so the block
  // stays on one line.
  const ByteType data[5] = {0, 127, 128, 255, 10};
  {
    VCOM::SFileWrite w(path.c_str(), 0);
    w.WriteData("QRaster\n", 8);
    w.Serialize("m_b4XStart", 7u);
    w.Serialize("m_cSigned", static_cast<char>(-5));
    w.SerializeBlock("m_pbRasterData", data, 5);
  }
  VCOM::SFileRead r(path.c_str());
  // The header written raw with WriteData comes back through ReadLine, which strips its line feed.
  EXPECT_STREQ(r.ReadLine(), "QRaster");
  unsigned int x = 0;
  char c = 0;
  ByteType back[5] = {};
  EXPECT_EQ(r.Deserialize(&x), 1);
  EXPECT_EQ(r.Deserialize(&c), 1);
  EXPECT_EQ(r.DeserializeBlock(back, 5), 1);
  EXPECT_EQ(x, 7u);
  EXPECT_EQ(c, -5);
  EXPECT_EQ(Bytes(back, back + 5), Bytes(data, data + 5));
  // The three serialized lines used up the file.
  EXPECT_EQ(r.ReadLine(), nullptr);
}

// ---- block compressor ----

Bytes WordsToBytes(const std::vector<Byte4Type>& words) {
  // Copies the words in host byte order; the golden bytes below, such as 5 becoming 5, 0, 0, 0,
  // take a little-endian host.
  Bytes b(words.size() * 4);
  std::memcpy(b.data(), words.data(), b.size());
  return b;
}

Bytes Compressed(const Bytes& in, ByteType mode, Byte2Type* size) {
  // The output gets 8 bytes of slack over the input and a 0xEE fill, then is trimmed to the size
  // Compress returned.
  Bytes out(in.size() + 8, 0xEE);
  *size = VCOM::SWrite::Compress(out.data(), in.data(), static_cast<Byte2Type>(in.size()), mode);
  out.resize(*size);
  return out;
}

TEST(Compress, Golden) {
  std::vector<Byte4Type> sparse(30, 0);
  sparse[0] = 1;
  sparse[29] = 2;
  struct Case {
    const char* name;
    Bytes input;
    ByteType mode;
    Bytes output;
  };
  const Case cases[] = {
      // All zero: the mask alone, bits 0..29 and 31 set, least significant first.
      {"Zeros", Bytes(120, 0), 0, {0xFF, 0xFF, 0xFF, 0xBF}},
      {"ZerosBackwards", Bytes(120, 0), 2, {0xFF, 0xFF, 0xFF, 0xBF}},
      // Thirty equal words: repeat suppression, bits 1..29, then the first word.
      {"Repeats", WordsToBytes(std::vector<Byte4Type>(30, 5)), 0, {0xFE, 0xFF, 0xFF, 0x3F, 5, 0, 0, 0}},
      {"RepeatsBackwards", WordsToBytes(std::vector<Byte4Type>(30, 5)), 2, {5, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0x3F}},
      // Words 1, 0 x 28, 2: zero suppression (2 listed words against 3).
      {"Sparse", WordsToBytes(sparse), 0, {0xFE, 0xFF, 0xFF, 0x9F, 1, 0, 0, 0, 2, 0, 0, 0}},
      // Backwards the list is 2, 1 and is written reversed, then the mask.
      {"SparseBackwards", WordsToBytes(sparse), 2, {1, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0x9F}},
      // Two blocks add up; a remainder under 120 bytes is ignored.
      {"TwoBlocksAndRest", Bytes(250, 0), 0, {0xFF, 0xFF, 0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xBF}},
  };
  for (const Case& c : cases) {
    Byte2Type size = 0;
    EXPECT_EQ(Compressed(c.input, c.mode, &size), c.output) << c.name;
  }
}

TEST(Compress, ZeroWhenNoBlockOrNoGain) {
  // The size starts at 1, so the 0 read afterwards must come from Compress.
  Byte2Type size = 1;
  // 119 bytes is one short of a block, so there is nothing to compress.
  Compressed(Bytes(119, 0), 0, &size);
  EXPECT_EQ(size, 0);
  std::vector<Byte4Type> distinct(30);
  for (int i = 0; i < 30; ++i) distinct[i] = 100 + i;
  Compressed(WordsToBytes(distinct), 0, &size);
  EXPECT_EQ(size, 0);  // 4 + 120 bytes would not be smaller
}

}  // namespace
