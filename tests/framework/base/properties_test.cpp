// The property store: lookups, typed getters and setters, the 16-bit
// capacity limit, configuration files in and out, and counted property
// lines. Expected texts are written out from the file rules by hand.
#include "framework/base/Properties.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/base/TempDir.h"
#include "tests/framework/text/MemoryStreams.h"

using VCOM::Byte2Type;
using VCOM::PROPERTIES;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every (key, value) of one section, in store order.
Entries EntriesOf(const PROPERTIES& p, const char* section) {
  Entries out;
  // Indexes run over the whole store, not only one section. GetKeyValuePair gives 0 for an entry
  // in another section and that entry is skipped, so the result keeps store order for the asked
  // section alone.
  for (Byte2Type i = 0; i < p.GetNumberOfProperties(); ++i) {
    // Each buffer of 2048 holds the longest value these tests store (2000 characters) plus its
    // terminator.
    char key[2048], value[2048];
    if (p.GetKeyValuePair(i, section, key, value)) out.emplace_back(key, value);
  }
  return out;
}

// The section defaults to "Standard", the section SetProperty uses when none is given. No default
// text is passed, so an absent key reads as the empty string, as the text-getter cases show.
std::string Text(const PROPERTIES& p, const char* key, const char* section = "Standard") {
  char buffer[2048];
  p.GetProperty(key, buffer, sizeof buffer, nullptr, section);
  return buffer;
}

// Replacing a key keeps its index: "Debug" stays first after being set to "2", and the count does
// not grow.
TEST(Properties, SettingAKeyTwiceReplacesInPlaceAndSectionsAreSeparate) {
  PROPERTIES p;
  EXPECT_EQ(p.GetNumberOfProperties(), 0);
  EXPECT_EQ(p.SetProperty("Debug", "1"), 1);
  EXPECT_EQ(p.SetProperty("Name", "tee"), 1);
  // A replacement still returns 1, and the count stays 2 because the entry at index 0 is
  // overwritten rather than appended.
  EXPECT_EQ(p.SetProperty("Debug", "2"), 1);
  EXPECT_EQ(p.GetNumberOfProperties(), 2);
  EXPECT_EQ(EntriesOf(p, "Standard"), (Entries{{"Debug", "2"}, {"Name", "tee"}}));

  // The same key in another section is a separate entry, appended at index 2.
  EXPECT_EQ(p.SetProperty("Debug", "3", "Other"), 1);
  EXPECT_EQ(p.GetNumberOfProperties(), 3);
  EXPECT_EQ(Text(p, "Debug"), "2");
  EXPECT_EQ(Text(p, "Debug", "Other"), "3");
  // Keys and sections compare byte for byte.
  EXPECT_EQ(p.SetProperty("debug", "4"), 1);
  // "debug" differs from "Debug" only in case, so it is a fourth entry rather than a replacement.
  EXPECT_EQ(p.GetNumberOfProperties(), 4);
  Byte2Type index = 99;
  // Section "other" does not match "Other" byte for byte, so the lookup misses.
  EXPECT_EQ(p.FindProperty("Debug", &index, "other"), 0);
  EXPECT_EQ(p.FindProperty("Debug", &index, "Other"), 1);
  // The "Other" entry was the third one added, so its index is 2.
  EXPECT_EQ(index, 2);
}

TEST(Properties, NullValueIsEmptyTextAndNullKeyIsRefused) {
  PROPERTIES p;
  // The cast picks the text overload among the typed SetProperty overloads. A null value is stored
  // as empty text, not refused.
  EXPECT_EQ(p.SetProperty("k", static_cast<const char*>(nullptr)), 1);
  // 77 is a marker: it shows whether the length is written when the key is found or left alone
  // when it is not.
  Byte2Type length = 77;
  EXPECT_EQ(p.GetPropertyLength("k", &length), 1);
  EXPECT_EQ(length, 0);
  // A null key is refused and adds nothing, so the count stays 1.
  EXPECT_EQ(p.SetProperty(nullptr, "v"), 0);
  EXPECT_EQ(p.GetNumberOfProperties(), 1);
  length = 77;
  EXPECT_EQ(p.GetPropertyLength("absent", &length), 0);
  // A miss returns 0 and leaves the output untouched at the marker 77.
  EXPECT_EQ(length, 77);
  p.SetProperty("k", "abcdef");
  EXPECT_EQ(p.GetPropertyLength("k", &length), 1);
  // Replacing the value with "abcdef" updates the stored length to 6.
  EXPECT_EQ(length, 6);
}

TEST(Properties, FindPropertyRefusesNullArgumentsAndEmptyStore) {
  PROPERTIES p;
  Byte2Type index = 5;
  // An empty store misses any key.
  EXPECT_EQ(p.FindProperty("a", &index), 0);
  p.SetProperty("a", "1");
  p.SetProperty("b", "2");
  EXPECT_EQ(p.FindProperty(nullptr, &index), 0);
  // A null key or a null index pointer gives 0 even though the key "a" is present.
  EXPECT_EQ(p.FindProperty("a", nullptr), 0);
  EXPECT_EQ(p.FindProperty("c", &index), 0);
  EXPECT_EQ(p.FindProperty("b", &index), 1);
  // "b" was the second entry added, so its index is 1.
  EXPECT_EQ(index, 1);
}

TEST(Properties, TextGetterCutsToBufferAndUsesDefault) {
  struct Case {
    const char* key;
    Byte2Type size;
    const char* def;
    int result;
    std::string text;
  };
  // The size is the whole buffer given, terminator included. Found text is cut to size - 1
  // characters, and an absent key copies the default (cut the same way) or, without a default,
  // gives empty text. The result is 1 only when the key exists, even if its value is empty.
  const Case cases[] = {
      {"six", 4, nullptr, 1, "abc"},        // six characters cut to size - 1
      {"six", 7, nullptr, 1, "abcdef"},     // exactly fits
      {"six", 1, nullptr, 1, ""},           // only the terminator fits
      {"absent", 8, "dflt", 0, "dflt"},     // default copied
      {"absent", 8, nullptr, 0, ""},        // no default: empty
      {"absent", 3, "default", 0, "de"},    // a long default is cut and terminated
      {"empty", 8, "dflt", 1, ""},          // a stored empty value is found
  };
  PROPERTIES p;
  p.SetProperty("six", "abcdef");
  p.SetProperty("empty", "");
  for (const Case& c : cases) {
    char buffer[16];
    // Pre-filling with '#' makes any byte written past the given size visible at buffer[c.size].
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(p.GetProperty(c.key, buffer, c.size, c.def), c.result) << c.key << " " << c.size;
    EXPECT_EQ(std::string(buffer), c.text) << c.key << " " << c.size;
    // Every size in the table is below 16, so buffer[c.size] is always inside the array and must
    // keep its '#'.
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the given size";
  }
}

TEST(Properties, NumericGettersConvertLikeASigned32BitAtoi) {
  struct Case {
    const char* text;
    int asInt;
    unsigned int asUnsigned;
    Byte2Type as16;
    std::int64_t as64;
    std::uint64_t asU64;
  };
  // Text reads like atoi clamped to a signed 32-bit int, then converts to each type. For " -12abc"
  // that is -12: 4294967284 (2^32 - 12) as unsigned, 65524 (65536 - 12) as 16-bit, and
  // sign-extended for uint64. Out-of-range text clamps to INT_MAX or INT_MIN; "4294967295" clamps
  // too instead of wrapping. The 16-bit value keeps the low bits: 70000 - 65536 = 4464, INT_MIN
  // gives 0.
  const Case cases[] = {
      {" -12abc", -12, 4294967284u, 65524, -12, 0xFFFFFFFFFFFFFFF4ull},
      {"abc", 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0},
      {"12345678901", INT_MAX, 2147483647u, 65535, INT_MAX, 2147483647ull},
      {"-12345678901", INT_MIN, 2147483648u, 0, INT_MIN, 0xFFFFFFFF80000000ull},
      {"+7", 7, 7, 7, 7, 7},
      {"\t 70000", 70000, 70000, 4464, 70000, 70000},
      {"-1", -1, 4294967295u, 65535, -1, 0xFFFFFFFFFFFFFFFFull},
      {"4294967295", INT_MAX, 2147483647u, 65535, INT_MAX, 2147483647ull},
  };
  for (const Case& c : cases) {
    PROPERTIES p;
    p.SetProperty("n", c.text);
    // Outputs start at 1 and every default is 5, so a result of 0 proves the text was converted
    // rather than defaulted.
    int i = 1;
    unsigned int u = 1;
    Byte2Type s = 1;
    std::int64_t l = 1;
    std::uint64_t ul = 1;
    // A present key returns 1 even when its text is not a number ("abc" gives 0, not the default).
    EXPECT_EQ(p.GetProperty("n", &i, 5), 1) << c.text;
    EXPECT_EQ(p.GetProperty("n", &u, 5u), 1) << c.text;
    EXPECT_EQ(p.GetProperty("n", &s, Byte2Type{5}), 1) << c.text;
    EXPECT_EQ(p.GetProperty("n", &l, std::int64_t{5}), 1) << c.text;
    EXPECT_EQ(p.GetProperty("n", &ul, std::uint64_t{5}), 1) << c.text;
    EXPECT_EQ(i, c.asInt) << c.text;
    EXPECT_EQ(u, c.asUnsigned) << c.text;
    EXPECT_EQ(s, c.as16) << c.text;
    EXPECT_EQ(l, c.as64) << c.text;
    EXPECT_EQ(ul, c.asU64) << c.text;
  }
}

TEST(Properties, AbsentNumericKeysGiveTheDefault) {
  PROPERTIES p;
  // "n" exists only in "Other", so each getter below looks in "Standard", misses, returns 0 and
  // writes its default.
  p.SetProperty("n", "3", "Other");
  int i = 0;
  unsigned int u = 0;
  Byte2Type s = 0;
  std::int64_t l = 0;
  std::uint64_t ul = 0;
  void* ptr = nullptr;
  int marker = 0;
  EXPECT_EQ(p.GetProperty("n", &i, -9), 0);
  EXPECT_EQ(p.GetProperty("n", &u, 9u), 0);
  EXPECT_EQ(p.GetProperty("n", &s, Byte2Type{9}), 0);
  EXPECT_EQ(p.GetProperty("n", &l, std::int64_t{-9}), 0);
  EXPECT_EQ(p.GetProperty("n", &ul, std::uint64_t{9}), 0);
  // The pointer getter takes a pointer default; &marker proves it is the default that comes back.
  EXPECT_EQ(p.GetProperty("n", &ptr, &marker), 0);
  EXPECT_EQ(i, -9);
  EXPECT_EQ(u, 9u);
  EXPECT_EQ(s, 9);
  EXPECT_EQ(l, -9);
  EXPECT_EQ(ul, 9u);
  EXPECT_EQ(ptr, &marker);
}

TEST(Properties, NumericSettersStoreSignedDecimalOfTheLow32Bits) {
  struct Case {
    std::string key;
    std::string text;
  };
  PROPERTIES p;
  // Each numeric setter stores the signed decimal of the low 32 bits. 4294967295u becomes "-1" and
  // 2147483648u becomes "-2147483648". 0x100000005 keeps only its low word, "5", and
  // 0xFFFFFFFF80000000 keeps 0x80000000, "-2147483648". Byte2Type 65535 fits and stays "65535".
  p.SetProperty("int", -42);
  p.SetProperty("uint", 4294967295u);
  p.SetProperty("uintHigh", 2147483648u);
  p.SetProperty("u16", Byte2Type{65535});
  p.SetProperty("i64", std::int64_t{0x100000005});
  p.SetProperty("i64neg", std::int64_t{-3});
  p.SetProperty("u64", std::uint64_t{0xFFFFFFFF80000000ull});
  const Case cases[] = {{"int", "-42"},        {"uint", "-1"}, {"uintHigh", "-2147483648"}, {"u16", "65535"},
                        {"i64", "5"},          {"i64neg", "-3"}, {"u64", "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(Text(p, c.key.c_str()), c.text) << c.key;
  unsigned int u = 0;
  // Reading "-1" back as unsigned gives 4294967295, so unsigned values still round-trip despite
  // their signed text.
  EXPECT_EQ(p.GetProperty("uint", &u, 0u), 1);
  EXPECT_EQ(u, 4294967295u);
}

TEST(Properties, PointersRoundTripIncludingNull) {
  PROPERTIES p;
  int object = 0;
  // The const void* cast selects the pointer setter. A null pointer is written as "(nil)", any
  // other as text starting with "0x".
  EXPECT_EQ(p.SetProperty("obj", static_cast<const void*>(&object)), 1);
  EXPECT_EQ(p.SetProperty("none", static_cast<const void*>(nullptr)), 1);
  EXPECT_EQ(Text(p, "none"), "(nil)");
  EXPECT_EQ(Text(p, "obj").substr(0, 2), "0x");
  // Hand-written "0x10" parses to the address 0x10, and unparsable "zz" parses to null.
  p.SetProperty("hex", "0x10");
  p.SetProperty("junk", "zz");

  struct Case {
    const char* key;
    void* expected;
  };
  const Case cases[] = {{"obj", &object}, {"none", nullptr}, {"hex", reinterpret_cast<void*>(0x10)}, {"junk", nullptr}};
  for (const Case& c : cases) {
    // The output and the default both start as &p, so nullptr for "none" and "junk" proves the
    // text was parsed, not defaulted.
    void* out = &p;
    // Every key here exists, so each call returns 1, even for "junk".
    EXPECT_EQ(p.GetProperty(c.key, &out, &p), 1) << c.key;
    EXPECT_EQ(out, c.expected) << c.key;
  }
}

TEST(Properties, KeyNameAndKeyValuePairByIndex) {
  PROPERTIES p;
  p.SetProperty("a", "1");
  p.SetProperty("b", "2", "S");
  char key[16] = "x", value[16] = "y";
  // GetKeyName goes by index alone, ignoring sections: index 1 is "b" from section "S".
  EXPECT_EQ(p.GetKeyName(1, key), 1);
  EXPECT_STREQ(key, "b");
  // Index 2 is past the two entries, so it gives 0.
  EXPECT_EQ(p.GetKeyName(2, key), 0);
  // GetKeyValuePair also demands that the section match, so index 1 misses under "Standard".
  EXPECT_EQ(p.GetKeyValuePair(1, "Standard", key, value), 0);  // other section
  EXPECT_EQ(p.GetKeyValuePair(1, "S", key, value), 1);
  EXPECT_STREQ(key, "b");
  EXPECT_STREQ(value, "2");
  // Either output pointer may be null; the other is still filled.
  EXPECT_EQ(p.GetKeyValuePair(0, "Standard", nullptr, value), 1);
  EXPECT_STREQ(value, "1");
  EXPECT_EQ(p.GetKeyValuePair(0, "Standard", key, nullptr), 1);
  EXPECT_STREQ(key, "a");
  EXPECT_EQ(p.GetKeyValuePair(5, "Standard", key, value), 0);
}

TEST(Properties, CopyMergesInOrderKeepingSections) {
  PROPERTIES target, source;
  target.SetProperty("keep", "t");
  target.SetProperty("shared", "old");
  source.SetProperty("shared", "new");
  source.SetProperty("x", "1", "S");
  source.SetProperty("y", "2");
  // Copy walks the source in order. A shared key is replaced in place ("shared" stays at index 1
  // with "new"), and new keys are appended with their own sections.
  EXPECT_EQ(target.Copy(&source), 1);
  EXPECT_EQ(EntriesOf(target, "Standard"), (Entries{{"keep", "t"}, {"shared", "new"}, {"y", "2"}}));
  EXPECT_EQ(EntriesOf(target, "S"), (Entries{{"x", "1"}}));
  // Copying a store into itself returns 1, and the count stays 4 because every key replaces
  // itself.
  EXPECT_EQ(target.Copy(&target), 1);
  EXPECT_EQ(target.GetNumberOfProperties(), 4);
  // A null source gives 0.
  EXPECT_EQ(target.Copy(nullptr), 0);
}

TEST(Properties, ResetEmptiesAndTheStoreStaysUsable) {
  PROPERTIES p;
  // Forty entries through the int setter, all removed by Reset.
  for (int i = 0; i < 40; ++i) p.SetProperty(std::to_string(i).c_str(), i);
  p.Reset();
  EXPECT_EQ(p.GetNumberOfProperties(), 0);
  Byte2Type index;
  EXPECT_EQ(p.FindProperty("3", &index), 0);
  // After Reset, lookups miss and new entries can be added again.
  EXPECT_EQ(p.SetProperty("3", "again"), 1);
  EXPECT_EQ(Text(p, "3"), "again");
}

TEST(Properties, AFullStoreRefusesNewEntriesButStillReplaces) {
  PROPERTIES p;
  char key[16];
  // ASSERT_EQ ends the test at the first refused insert, so a failing store does not run the loop
  // on.
  for (int i = 0; i < PROPERTIES::kMaxEntries; ++i) {
    std::snprintf(key, sizeof key, "k%d", i);
    ASSERT_EQ(p.SetProperty(key, "v"), 1) << i;
  }
  // kMaxEntries is 65520, the largest count the store takes.
  EXPECT_EQ(p.GetNumberOfProperties(), 65520);
  EXPECT_EQ(p.SetProperty("one-more", "v"), 0);
  // The same key in a new section would be a new entry, so a full store refuses it too.
  EXPECT_EQ(p.SetProperty("k0", "v", "OtherSection"), 0);
  EXPECT_EQ(p.GetNumberOfProperties(), 65520);
  // Replacing an existing entry still works when the store is full.
  EXPECT_EQ(p.SetProperty("k65519", "last"), 1);
  EXPECT_EQ(Text(p, "k65519"), "last");
  Byte2Type index;
  EXPECT_EQ(p.FindProperty("k12345", &index), 1);
  // "k12345" was insert number 12346, so index 12345: index order is insert order.
  EXPECT_EQ(index, 12345);
  EXPECT_EQ(p.FindProperty("one-more", &index), 0);
}

// ---- configuration files ----

struct ConfigCase {
  // Used as the test-name suffix by the name generator below.
  const char* name;
  // Written to the file byte for byte, embedded NUL included.
  std::string file;
  const char* section;
  // Expected ReadConfig result: 1 when the header line is found, even if no entries follow.
  int result;
  Entries entries;
};

class ReadConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ReadConfigTest, ReadsOneSectionByTheLineRules) {
  const ConfigCase& c = GetParam();
  // Each case writes its file into a fresh temporary folder.
  vsdtest::TempDir dir;
  std::string path = dir.File("cfg.ini");
  vsdtest::WriteFile(path, c.file);
  PROPERTIES p;
  EXPECT_EQ(p.ReadConfig(path.c_str(), c.section), c.result);
  EXPECT_EQ(EntriesOf(p, c.section), c.entries);
  // The store starts empty, so this proves nothing outside the section was added.
  EXPECT_EQ(p.GetNumberOfProperties(), c.entries.size());
}

// With "a=" or "q=" in front, 253 characters make a line of exactly 255, one full line buffer.
const std::string k253(253, 'x');
// "[A" + 255 + "]" is 258 characters, longer than one line, so it is split and never equals a
// header.
const std::string k255(255, 'y');

// Only '\n' ends a line, so '\r' stays in a value, and "[A]\r" never equals "[A]". A header must
// match the whole line, with no blanks around it. A last line without '\n' is dropped, though a
// header there is still found. Reading stops at the next header, so a repeated section is read
// only once. There is no trimming and no comment syntax: text splits at the first '=', and a line
// without '=' is skipped. A NUL ends the line's text early.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadConfigTest,
    ::testing::Values(
        ConfigCase{"Plain", "[A]\nk=v\nn=1\n[B]\nx=y\n", "A", 1, {{"k", "v"}, {"n", "1"}}},
        ConfigCase{"SecondSection", "[A]\nk=v\n[B]\nx=y\n", "B", 1, {{"x", "y"}}},
        ConfigCase{"MissingSection", "[A]\nk=v\n", "C", 0, {}},
        ConfigCase{"CarriageReturnStaysInValue", "[A]\nk=v\r\nn=1\n", "A", 1, {{"k", "v\r"}, {"n", "1"}}},
        ConfigCase{"CrLfHeaderNeverMatches", "[A]\r\nk=v\r\n", "A", 0, {}},
        ConfigCase{"BlanksAroundHeader", " [A]\nk=v\n[A] \nk=w\n", "A", 0, {}},
        ConfigCase{"HeaderOnLastLineWithoutLineFeed", "k=v\n[A]", "A", 1, {}},
        ConfigCase{"LastLineWithoutLineFeedIsDropped", "[A]\nk=v\nlast=1", "A", 1, {{"k", "v"}}},
        ConfigCase{"HeaderTwiceReadsOnlyTheFirst", "[A]\na=1\n[B]\nb=2\n[A]\nc=3\n", "A", 1, {{"a", "1"}}},
        ConfigCase{"NoTrimmingAroundEquals", "[A]\n k = v \n", "A", 1, {{" k ", " v "}}},
        ConfigCase{"SplitAtFirstEquals", "[A]\na=b=c\n=lead\n", "A", 1, {{"a", "b=c"}, {"", "lead"}}},
        ConfigCase{"NumberSignIsNoComment", "[A]\n#c=1\n# note\n", "A", 1, {{"#c", "1"}}},
        ConfigCase{"EmptyLinesSkippedLaterKeyWins", "[A]\n\nk=1\n\n\nk=2\nz=\n", "A", 1, {{"k", "2"}, {"z", ""}}},
        ConfigCase{"LineWithoutEqualsIgnored", "[A]\njust text\nk=v\n", "A", 1, {{"k", "v"}}},
        // 255 characters are one line; the rest of a longer line is the next.
        ConfigCase{"LongLineIsSplit", "[A]\na=" + k253 + "b=c\n", "A", 1, {{"a", k253}, {"b", "c"}}},
        ConfigCase{"ExactlyFullLine", "[A]\nq=" + k253 + "\nr=s\n", "A", 1, {{"q", k253}, {"r", "s"}}},
        ConfigCase{"OverlongHeaderLineNeverMatches", "[A" + k255 + "]\n[A]\nk=v\n", "A", 1, {{"k", "v"}}},
        ConfigCase{"EmptyFile", "", "A", 0, {}},
        ConfigCase{"EmbeddedNulCutsTheLine", std::string("[A]\nk=v\0junk\nn=1\n", 17), "A", 1,
                   {{"k", "v"}, {"n", "1"}}}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST(Properties, ReadConfigFailsWithoutFileAndOnOverlongSectionNames) {
  vsdtest::TempDir dir;
  PROPERTIES p;
  // A missing file gives 0.
  EXPECT_EQ(p.ReadConfig(dir.File("missing.ini").c_str(), "A"), 0);
  // A header that cannot fit a line can never be found.
  std::string name(300, 's');
  // The header line of 302 characters is split at 255, so the 300-character name never matches.
  std::string path = dir.File("long.ini");
  vsdtest::WriteFile(path, "[" + name + "]\nk=v\n");
  EXPECT_EQ(p.ReadConfig(path.c_str(), name.c_str()), 0);
  // A folder opens but cannot be read: no endless loop.
  EXPECT_EQ(p.ReadConfig(dir.path().c_str(), "A"), 0);
  // None of the failed reads added an entry.
  EXPECT_EQ(p.GetNumberOfProperties(), 0);
}

TEST(Properties, ReadConfigAddsToTheNamedSectionOnly) {
  vsdtest::TempDir dir;
  std::string path = dir.File("cfg.ini");
  vsdtest::WriteFile(path, "[ESwathBuilder]\nDebug=3\n");
  PROPERTIES p;
  // The "Debug" in "Standard" must survive: ReadConfig stores entries under the section it read.
  p.SetProperty("Debug", "1");
  EXPECT_EQ(p.ReadConfig(path.c_str(), "ESwathBuilder"), 1);
  EXPECT_EQ(Text(p, "Debug"), "1");
  EXPECT_EQ(Text(p, "Debug", "ESwathBuilder"), "3");
}

TEST(Properties, SaveConfigWritesSectionsInOrderOfFirstEntry) {
  vsdtest::TempDir dir;
  std::string path = dir.File("out.ini");
  PROPERTIES p;
  p.SetProperty("a", "1", "S1");
  p.SetProperty("b", "2", "S2");
  p.SetProperty("c", "3", "S1");
  // The entry in the empty section is not written out.
  p.SetProperty("hidden", "4", "");
  EXPECT_EQ(p.SaveConfig(path.c_str()), 1);
  // Each section is a blank line and its header, followed by all its entries. Sections come in
  // order of their first entry, so "c" joins "a" under S1 although it was added after "b".
  EXPECT_EQ(vsdtest::ReadFile(path), "\n[S1]\na=1\nc=3\n\n[S2]\nb=2\n");

  PROPERTIES back;
  // Reading the written file back section by section gives the same entries; the leading blank
  // line is skipped.
  EXPECT_EQ(back.ReadConfig(path.c_str(), "S1"), 1);
  EXPECT_EQ(back.ReadConfig(path.c_str(), "S2"), 1);
  EXPECT_EQ(EntriesOf(back, "S1"), (Entries{{"a", "1"}, {"c", "3"}}));
  EXPECT_EQ(EntriesOf(back, "S2"), (Entries{{"b", "2"}}));
}

TEST(Properties, SaveConfigOfEmptyStoreOrUnwritablePathGivesZero) {
  vsdtest::TempDir dir;
  PROPERTIES p;
  // An empty store returns 0 and creates no file at all.
  EXPECT_EQ(p.SaveConfig(dir.File("empty.ini").c_str()), 0);
  EXPECT_FALSE(vsdtest::FileExists(dir.File("empty.ini")));
  p.SetProperty("a", "1");
  // The folder does not exist, so opening fails and SaveConfig gives 0.
  EXPECT_EQ(p.SaveConfig(dir.File("no/such/folder.ini").c_str()), 0);
}

TEST(Properties, SaveConfigCutsAnOverlongLineAndKeepsItsLineFeed) {
  vsdtest::TempDir dir;
  std::string path = dir.File("long.ini");
  PROPERTIES p;
  p.SetProperty("k", std::string(2000, 'v').c_str(), "S");
  // "next" follows the cut line to show it still ends with its own line feed and the next entry is
  // not lost.
  p.SetProperty("next", "1", "S");
  EXPECT_EQ(p.SaveConfig(path.c_str()), 1);
  // 1023 characters: "k=", 1020 values and the line feed.
  EXPECT_EQ(vsdtest::ReadFile(path), "\n[S]\nk=" + std::string(1020, 'v') + "\nnext=1\n");
}

// ---- counted property lines ----

TEST(Properties, SerializeWritesTheCountThenEveryEntryWithoutSections) {
  PROPERTIES p;
  p.SetProperty("QObjectType", "QRaster");
  p.SetProperty("Empty", "");
  p.SetProperty("Eq", "a=b", "Other");
  vsdtest::StringWriter w;
  // The count line comes first, then every entry as key=value in store order. The section is
  // dropped ("Eq" from "Other" appears), and a value holding '=' is written as it is.
  EXPECT_EQ(p.Serialize(&w), 1);
  EXPECT_EQ(w.text, "m_b2PropertyCount=3\nQObjectType=QRaster\nEmpty=\nEq=a=b\n");

  PROPERTIES empty;
  vsdtest::StringWriter w0;
  // An empty store still writes its count line and returns 1.
  EXPECT_EQ(empty.Serialize(&w0), 1);
  EXPECT_EQ(w0.text, "m_b2PropertyCount=0\n");
}

TEST(Properties, SerializeCutsAnOverlongLineToTheLineBuffer) {
  PROPERTIES p;
  p.SetProperty("k", std::string(2000, 'v').c_str());
  p.SetProperty("n", "1");
  vsdtest::StringWriter w;
  p.Serialize(&w);
  // The line is cut at the same 1020 value characters as SaveConfig, and the entry after it is
  // intact.
  EXPECT_EQ(w.text, "m_b2PropertyCount=2\nk=" + std::string(1020, 'v') + "\nn=1\n");
}

TEST(Properties, DeserializeReadsCountedLines) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int result;
    Entries entries;
    // How many lines the reader handed out before Deserialize returned.
    size_t consumed;
  };
  // The count comes from the text after '=' on the first line; the name before it is not checked.
  // Deserialize then reads that many key=value lines, so "Two" uses 3 lines and leaves "rest". A
  // line without '=' or an empty line fails with 0, keeping any entries already read. Too few
  // lines also give 0 with what was read. 65537 is cut to 16 bits, 65537 - 65536 = 1 entry.
  const Case cases[] = {
      {"Two", {"m_b2PropertyCount=2", "a=1", "b=x=y", "rest"}, 1, {{"a", "1"}, {"b", "x=y"}}, 3},
      {"Zero", {"m_b2PropertyCount=0", "a=1"}, 1, {}, 1},
      {"NameBeforeEqualsIgnored", {"whatever=1", "k=v"}, 1, {{"k", "v"}}, 2},
      {"NoLine", {}, 0, {}, 0},
      {"CountLineWithoutEquals", {"m_b2PropertyCount 2", "a=1"}, 0, {}, 1},
      {"SecondLineWithoutEquals", {"m_b2PropertyCount=2", "k=v", "no pair"}, 0, {{"k", "v"}}, 3},
      {"EmptyLine", {"m_b2PropertyCount=2", "", "k=v"}, 0, {}, 2},
      {"TooFewLines", {"m_b2PropertyCount=3", "a=1", "b=2"}, 0, {{"a", "1"}, {"b", "2"}}, 3},
      {"CountCutTo16Bits", {"m_b2PropertyCount=65537", "a=1", "b=2"}, 1, {{"a", "1"}}, 2},
      {"EmptyKeyAndValue", {"m_b2PropertyCount=1", "="}, 1, {{"", ""}}, 2},
  };
  for (const Case& c : cases) {
    vsdtest::LineReader r(c.lines);
    PROPERTIES p;
    EXPECT_EQ(p.Deserialize(&r), c.result) << c.name;
    EXPECT_EQ(EntriesOf(p, "Standard"), c.entries) << c.name;
    EXPECT_EQ(r.consumed(), c.consumed) << c.name;
  }
}

TEST(Properties, SerializeAndDeserializeRoundTrip) {
  PROPERTIES p;
  p.SetProperty("QObjectType", "QStartPage");
  // -7 goes in as "-7" text, and " a b " keeps its blanks because nothing is trimmed.
  p.SetProperty("Count", -7);
  int object = 0;
  p.SetProperty("Pointer", static_cast<const void*>(&object));
  p.SetProperty("Spaces", " a b ");
  vsdtest::StringWriter w;
  p.Serialize(&w);
  // The written text is split into lines to feed the reader.
  vsdtest::LineReader r(vsdtest::SplitLines(w.text));
  PROPERTIES back;
  ASSERT_EQ(back.Deserialize(&r), 1);
  EXPECT_EQ(EntriesOf(back, "Standard"), EntriesOf(p, "Standard"));
  void* pointer = nullptr;
  // The pointer's text parses back to the same address.
  back.GetProperty("Pointer", &pointer, nullptr);
  EXPECT_EQ(pointer, &object);
}

TEST(Properties, PublicReadConfigStepsFollowTheLineRules) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // "one\r\n", then 300 'z's on one line, then "[S]" with no line feed at the end.
  std::string data = "one\r\n" + std::string(300, 'z') + "\n[S]";
  std::fwrite(data.data(), 1, data.size(), f);
  std::rewind(f);
  PROPERTIES p;
  char line[PROPERTIES::kConfigLineSize];
  EXPECT_EQ(p.ReadLine(f, line), 1);
  // Only '\n' ends a line, so the '\r' is kept.
  EXPECT_STREQ(line, "one\r");
  EXPECT_EQ(p.ReadLine(f, line), 1);
  EXPECT_EQ(std::string(line), std::string(255, 'z'));
  EXPECT_EQ(p.ReadLine(f, line), 1);
  // A line is cut at 255 characters and the rest, 300 - 255 = 45, comes back as the next line.
  EXPECT_EQ(std::string(line), std::string(45, 'z'));
  std::rewind(f);
  // FindSection finds "[S]" on a last line that has no line feed.
  EXPECT_EQ(p.FindSection(f, "S"), 1);
  EXPECT_EQ(p.ReadLine(f, line), 0);
  // At end of file ReadLine returns 0 and leaves the line empty.
  EXPECT_STREQ(line, "");
  std::fclose(f);

  // A line without '=' is refused.
  EXPECT_EQ(p.AddKeyValuePair("no pair", "S"), 0);
  EXPECT_EQ(p.AddKeyValuePair("k = v\r", "S"), 1);
  // The split is at the first '=', with blanks and '\r' kept on both sides.
  EXPECT_EQ(EntriesOf(p, "S"), (Entries{{"k ", " v\r"}}));
}

}  // namespace
