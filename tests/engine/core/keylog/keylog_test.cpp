// The key log's file form, written by hand from the format rules, and the
// reader's two-call protocol over hand-written logs, including the ways a
// hostile log could try to overrun the caller's buffers.
#include "engine/core/keylog/KeyLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test gets its own temporary directory holding test.klg, and TearDown closes the log before
// removing that directory.
class KeyLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/keylogXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/test.klg";
  }
  void TearDown() override {
    log_.ExitInstance();
    // The directory name from mkdtemp is single-quoted for the shell.
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Reads the whole log as bytes; a file that was never created reads as "", which the refusal
  // tests rely on.
  std::string Contents() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Replaces the log file with the given text, so the reader tests start from hand-written
  // content.
  void WriteFile(const std::string& text) {
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  std::string dir_, path_;
  KeyLog log_;
};

// One writer case: a label, a call that logs one entry and returns the logger's status, and the
// exact file text expected afterwards.
struct LineCase {
  const char* what;
  std::uint32_t (*write)(KeyLog&);
  const char* expected;
};

// Each case opens the log, logs once, compares the whole file, then closes. Because the first
// entry after InitInstance replaces the file, each case sees only its own line. Note that only a
// bool of exactly 1 prints TRUE, so 2 prints FALSE.
TEST_F(KeyLogTest, WritesEachTypeInItsLineForm) {
  const LineCase cases[] = {
      {"unsigned char 255", [](KeyLog& l) { return l.LogKeyValue("k", static_cast<unsigned char>(255)); },
       "Key:k=ByteType:255\n"},
      {"char -1", [](KeyLog& l) { return l.LogKeyValue("k", static_cast<char>(-1)); }, "Key:k=SbyteType:-1\n"},
      {"unsigned short", [](KeyLog& l) { return l.LogKeyValue("k", static_cast<unsigned short>(65535)); },
       "Key:k=Byte2Type:65535\n"},
      {"short", [](KeyLog& l) { return l.LogKeyValue("k", static_cast<short>(-300)); }, "Key:k=Sbyte2Type:-300\n"},
      {"unsigned int 7", [](KeyLog& l) { return l.LogKeyValue("b4PrintableWidth", 7u); },
       "Key:b4PrintableWidth=Byte4Type:7\n"},
      {"int", [](KeyLog& l) { return l.LogKeyValue("sb4TopMargin", -2147483647 - 1); },
       "Key:sb4TopMargin=Sbyte4Type:-2147483648\n"},
      {"bool 1", [](KeyLog& l) { return l.LogKeyValueBoolType("fEdgeToEdge", 1); }, "Key:fEdgeToEdge=BoolType:TRUE\n"},
      {"bool 2 is not 1", [](KeyLog& l) { return l.LogKeyValueBoolType("f", 2); }, "Key:f=BoolType:FALSE\n"},
      {"char", [](KeyLog& l) { return l.LogKeyValueCharType("c", 'Q'); }, "Key:c=FWCharType:Q\n"},
      {"method", [](KeyLog& l) { return l.LogKeyValueMethodName("Method", "SetImageSharpeningLevel"); },
       "Key:Method=MethodName:SetImageSharpeningLevel\n"},
      {"text", [](KeyLog& l) { return l.LogKeyValueCharTypeBuffer("pchCommonPrefix", "/usr/lib/x"); },
       "Key:pchCommonPrefix=CharTypeBuffer:/usr/lib/x\n"},
      {"three bytes", [](KeyLog& l) {
         // Bytes are written as two uppercase hex digits each, on a tab-indented line after the
         // size: {0x01, 0xAB, 0xFF} becomes "\t01ABFF".
         const unsigned char b[] = {0x01, 0xAB, 0xFF};
         return l.LogKeyValueByteBuffer("pb", b, 3);
       },
       "Key:pb=ByteBufferSize:3;ByteBufferData:\n\t01ABFF\n"},
      {"empty buffer", [](KeyLog& l) {
         const unsigned char b[] = {0};
         // With a size of 0 the byte is not read and no data line is written.
         return l.LogKeyValueByteBuffer("pb", b, 0);
       },
       "Key:pb=ByteBufferSize:0;ByteBufferData:\n"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
    EXPECT_EQ(c.write(log_), 1u);
    EXPECT_EQ(Contents(), c.expected);
    // Closing is needed because InitInstance refuses a log that is already initialised.
    log_.ExitInstance();
  }
}

// A data line holds at most 503 bytes (1006 hex digits). The 505 bytes take one full line ending
// in '~', then a second line holding the last byte, C3.
TEST_F(KeyLogTest, ByteBufferOf505BytesTakesTwoLines) {
  std::vector<unsigned char> b(505, 0x5A);
  b[503] = 0x0F;
  b[504] = 0xC3;
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  ASSERT_EQ(log_.LogKeyValueByteBuffer("pbRasterData", b.data(), 505), 1u);
  std::string expected = "Key:pbRasterData=ByteBufferSize:505;ByteBufferData:\n\t";
  for (int i = 0; i < 503; ++i) expected += "5A";
  expected += "0F~\n\tC3\n";
  EXPECT_EQ(Contents(), expected);
}

// Keys of 256 characters, texts of 256 characters, null pointers, and the characters NUL, line
// feed and 0x1A are all refused with 0. None of them writes anything, and a 255-character key
// still logs afterwards.
TEST_F(KeyLogTest, RefusalsLeaveNothingBehindAndTheLogUsable) {
  const std::string key256(256, 'k');
  const std::string key255(255, 'k');
  const std::string text256(256, 't');
  const unsigned char b[] = {1};
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  const char* k = key256.c_str();
  EXPECT_EQ(log_.LogKeyValue(k, static_cast<unsigned char>(1)), 0u);
  EXPECT_EQ(log_.LogKeyValue(k, static_cast<char>(1)), 0u);
  EXPECT_EQ(log_.LogKeyValue(k, static_cast<unsigned short>(1)), 0u);
  EXPECT_EQ(log_.LogKeyValue(k, static_cast<short>(1)), 0u);
  EXPECT_EQ(log_.LogKeyValue(k, 1u), 0u);
  EXPECT_EQ(log_.LogKeyValue(k, 1), 0u);
  EXPECT_EQ(log_.LogKeyValueBoolType(k, 1), 0u);
  EXPECT_EQ(log_.LogKeyValueCharType(k, 'a'), 0u);
  EXPECT_EQ(log_.LogKeyValueByteBuffer(k, b, 1), 0u);
  EXPECT_EQ(log_.LogKeyValueMethodName(k, "m"), 0u);
  EXPECT_EQ(log_.LogKeyValueCharTypeBuffer(k, "m"), 0u);
  EXPECT_EQ(log_.LogKeyValueMethodName("k", text256.c_str()), 0u);
  EXPECT_EQ(log_.LogKeyValueCharTypeBuffer("k", text256.c_str()), 0u);
  EXPECT_EQ(log_.LogKeyValueCharTypeBuffer("k", nullptr), 0u);
  EXPECT_EQ(log_.LogKeyValueByteBuffer("k", nullptr, 1), 0u);
  EXPECT_EQ(log_.LogKeyValue(nullptr, 1u), 0u);
  for (char c : {'\0', '\n', '\x1a'}) EXPECT_EQ(log_.LogKeyValueCharType("c", c), 0u);
  EXPECT_EQ(Contents(), "");
  EXPECT_EQ(log_.LogKeyValue(key255.c_str(), 3u), 1u);
  EXPECT_EQ(Contents(), "Key:" + key255 + "=Byte4Type:3\n");
}

// An uninitialised log refuses entries, and a null path is refused. After SetLogBuffers(0), a byte
// buffer call still returns 1 but adds nothing to the file.
TEST_F(KeyLogTest, SetUpRulesAndBufferSwitch) {
  KeyLog fresh;
  EXPECT_EQ(fresh.LogKeyValue("k", 1u), 0u);  // not initialised
  EXPECT_EQ(fresh.InitInstance(nullptr, 1), 0u);
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  EXPECT_EQ(log_.InitInstance(path_.c_str(), 1), 0u);  // already initialised
  // The file is not touched before the first entry.
  struct stat st;
  EXPECT_NE(::stat(path_.c_str(), &st), 0);
  log_.SetLogBuffers(0);
  const unsigned char b[] = {1, 2};
  EXPECT_EQ(log_.LogKeyValueByteBuffer("pb", b, 2), 1u);
  EXPECT_EQ(log_.LogKeyValue("k", 1u), 1u);
  EXPECT_EQ(Contents(), "Key:k=Byte4Type:1\n");
  EXPECT_EQ(log_.ExitInstance(), 1u);
  // After ExitInstance returns 1, the log reports itself as not initialised.
  EXPECT_EQ(log_.IsInitialized(), 0u);
}

// The first entry after InitInstance replaces an old file, and later entries append in order.
TEST_F(KeyLogTest, FirstEntryEmptiesAnOldLogAndLaterEntriesAppend) {
  WriteFile("old contents\n");
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  EXPECT_EQ(log_.LogKeyValue("a", 1u), 1u);
  EXPECT_EQ(log_.LogKeyValue("b", 2u), 1u);
  EXPECT_EQ(Contents(), "Key:a=Byte4Type:1\nKey:b=Byte4Type:2\n");
  // Closing between entries does not lose the earlier ones.
  log_.ExitInstance();
  // With flag 0 as well, the first entry after reopening replaces the file: only c and d remain.
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 0), 1u);
  EXPECT_EQ(log_.LogKeyValue("c", 3u), 1u);
  EXPECT_EQ(log_.LogKeyValue("d", 4u), 1u);
  EXPECT_EQ(Contents(), "Key:c=Byte4Type:3\nKey:d=Byte4Type:4\n");
}

// A log path that is a symbolic link passes InitInstance, but the write is refused and the link's
// target keeps its text.
TEST_F(KeyLogTest, DoesNotFollowALinkAndGivesOthersNoWriteAccess) {
  const std::string target = dir_ + "/target";
  {
    std::ofstream t(target);
    t << "precious\n";
  }
  ASSERT_EQ(::symlink(target.c_str(), path_.c_str()), 0);
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  EXPECT_EQ(log_.LogKeyValue("k", 1u), 0u);
  std::ifstream t(target);
  std::string s;
  std::getline(t, s);
  EXPECT_EQ(s, "precious");
  log_.ExitInstance();
  ::unlink(path_.c_str());

  // umask 0 makes the mode on disk exactly the one the logger asks for: 0644 on creation.
  const mode_t old = ::umask(0);
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  EXPECT_EQ(log_.LogKeyValue("k", 1u), 1u);
  log_.ExitInstance();
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // A log left writable by others loses that on the next write.
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  EXPECT_EQ(log_.LogKeyValue("k", 1u), 1u);
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // Only the group and other write bits are checked: the write must clear them from the 0666 file.
  EXPECT_EQ(st.st_mode & 0022, 0u);
  ::umask(old);
}

// Reads every entry with the two-call protocol; stops at the end of the file.
struct Entry {
  std::string key;
  KeyLog::KeyValueType type;
  std::vector<unsigned char> value;
};
// Uses the two-call protocol: the first call with null buffers reports the key and value sizes,
// and the second fills buffers of those sizes and advances pos. ok becomes false if the end
// position or any call fails.
std::vector<Entry> ReadAll(KeyLog& log, bool& ok) {
  std::vector<Entry> out;
  unsigned int pos = 0, end = 0;
  ok = log.GetLogEndPosition(end) == 1;
  while (ok && pos < end) {
    unsigned int keySize = 0, valueSize = 0;
    KeyLog::KeyValueType type;
    if (!log.GetNextKeyAndValue(pos, nullptr, keySize, nullptr, valueSize, type)) {
      ok = false;
      break;
    }
    Entry e;
    std::vector<char> key(keySize);
    // An empty value still gets a one-byte buffer so a real pointer is passed; it is trimmed back
    // to valueSize afterwards.
    e.value.resize(valueSize == 0 ? 1 : valueSize);
    // A separate size variable is passed to the second call, so valueSize keeps the first call's
    // answer for trimming.
    unsigned int vs = static_cast<unsigned>(e.value.size());
    if (!log.GetNextKeyAndValue(pos, key.data(), keySize, e.value.data(), vs, type)) {
      ok = false;
      break;
    }
    // The key size includes the terminating NUL (see SizesOfTheFirstCall), so the key can be read
    // as a C string.
    e.key = key.data();
    e.value.resize(valueSize);
    e.type = type;
    out.push_back(e);
  }
  return out;
}

// Four bytes in host order, the form in which the reader returns 32-bit values.
std::vector<unsigned char> U32(std::uint32_t v) {
  std::vector<unsigned char> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}
// Includes the terminating NUL: "StartDoc" gives 9 bytes.
std::vector<unsigned char> Text(const char* s) { return std::vector<unsigned char>(s, s + std::strlen(s) + 1); }

// Covers every type tag plus both byte-buffer forms: tab-indented hex with '~' continuation, and
// comma-separated "xHH" items. BoolType reads "yes" as 1, and Byte2Type 513 reads back as {0x01,
// 0x02}, low byte first.
TEST_F(KeyLogTest, ReadsBackHandWrittenEntriesOfEveryType) {
  WriteFile(
      "Key:Method=MethodName:StartDoc\n"
      "Key:a=ByteType:200\n"
      "Key:b=SbyteType:-1\n"
      "Key:c=Byte2Type:513\n"
      "Key:d=Sbyte2Type:-2\n"
      "Key:e=Byte4Type:4294967295\n"
      "Key:f=Sbyte4Type:-5\n"
      "Key:g=IntType:9\n"
      "Key:h=SintType:-9\n"
      "Key:i=BoolType:FALSE\n"
      "Key:j=BoolType:yes\n"
      "Key:k=FWCharType:Z\n"
      "Key:l=CharTypeBuffer:a b\n"
      "Key:m=ByteBufferSize:3;ByteBufferData:\n\t01AB~\n\tFF\n"
      "Key:n=ByteBufferSize:4;ByteBufferData:\nx1F,x20,\nx00,xFE\n"
      "Key:o=ByteBufferSize:0;ByteBufferData:\n"
      "Key:p=Byte4Type:1\n");
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  bool ok = false;
  const std::vector<Entry> got = ReadAll(log_, ok);
  ASSERT_TRUE(ok);
  const std::vector<Entry> want = {
      {"Method", KeyLog::MethodName, Text("StartDoc")},
      {"a", KeyLog::ByteType, {200}},
      {"b", KeyLog::SbyteType, {0xFF}},
      {"c", KeyLog::Byte2Type, {0x01, 0x02}},
      {"d", KeyLog::Sbyte2Type, {0xFE, 0xFF}},
      {"e", KeyLog::Byte4Type, U32(0xFFFFFFFFu)},
      {"f", KeyLog::Sbyte4Type, U32(static_cast<std::uint32_t>(-5))},
      {"g", KeyLog::IntType, U32(9)},
      {"h", KeyLog::SintType, U32(static_cast<std::uint32_t>(-9))},
      {"i", KeyLog::BoolType, U32(0)},
      {"j", KeyLog::BoolType, U32(1)},
      {"k", KeyLog::FWCharType, {'Z'}},
      {"l", KeyLog::CharTypeBuffer, Text("a b")},
      {"m", KeyLog::ByteBufferData, {0x01, 0xAB, 0xFF}},
      {"n", KeyLog::ByteBufferData, {0x1F, 0x20, 0x00, 0xFE}},
      {"o", KeyLog::ByteBufferData, {}},
      {"p", KeyLog::Byte4Type, U32(1)},
  };
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].key);
    EXPECT_EQ(got[i].key, want[i].key);
    EXPECT_EQ(got[i].type, want[i].type);
    EXPECT_EQ(got[i].value, want[i].value);
  }
}

// The sizes include the terminating NUL: "abc" gives 4 and "Init" gives 5.
TEST_F(KeyLogTest, SizesOfTheFirstCall) {
  WriteFile("Key:abc=MethodName:Init\n");
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  unsigned int k = 0, v = 0;
  EXPECT_EQ(log_.GetNextKeyNameSize(0, k), 1u);
  EXPECT_EQ(log_.GetNextKeyValueSize(0, v), 1u);
  EXPECT_EQ(k, 4u);
  EXPECT_EQ(v, 5u);
}

// The 1100-byte buffer spans three data lines (503 + 503 + 94) and must read back unchanged among
// the other entries.
TEST_F(KeyLogTest, WriterOutputReadsBackAsWritten) {
  std::vector<unsigned char> big(1100);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  ASSERT_EQ(log_.LogKeyValueMethodName("Method", "SendBand"), 1u);
  ASSERT_EQ(log_.LogKeyValue("b4Ystart", 12u), 1u);
  ASSERT_EQ(log_.LogKeyValueByteBuffer("pbRasterData", big.data(), 1100), 1u);
  ASSERT_EQ(log_.LogKeyValueBoolType("fAbortFlag", 0), 1u);
  log_.ExitInstance();
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  bool ok = false;
  const std::vector<Entry> got = ReadAll(log_, ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].value, Text("SendBand"));
  EXPECT_EQ(got[1].value, U32(12));
  EXPECT_EQ(got[2].value, big);
  EXPECT_EQ(got[3].value, U32(0));
}

// The type is the first tag, in the reader's search order, found anywhere in the line. So
// "ByteType" inside the key wins over the real Byte4Type, and "CharTypeBuffer" in the value wins
// over FWCharType.
TEST_F(KeyLogTest, TypeSearchIsByOrderAnywhereInTheLine) {
  struct Case {
    const char* line;
    bool found;
    KeyLog::KeyValueType type;
  } cases[] = {
      {"Key:ByteTypeCount=Byte4Type:1\n", true, KeyLog::ByteType},  // a tag inside the key wins by order
      {"Key:x=FWCharType:CharTypeBuffer\n", true, KeyLog::CharTypeBuffer},
      {"Key:x=Unknown:1\n", false, KeyLog::ByteType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteFile(c.line);
    ASSERT_EQ(log_.InitInstance(path_.c_str(), 0), 1u);
    KeyLog::KeyValueType t = KeyLog::ByteType;
    EXPECT_EQ(log_.GetNextKeyType(0, t), c.found ? 1u : 0u);
    if (c.found) {
      EXPECT_EQ(t, c.type);
    }
    log_.ExitInstance();
  }
}

// Hostile or broken logs: the reader refuses them and writes nothing past
// the sizes it was given (AddressSanitizer watches the exact-size buffers).
TEST_F(KeyLogTest, RefusesWhatDoesNotFitTheCallersBuffers) {
  // keySize and valueSize are the exact buffer sizes handed to the reader; every case must make it
  // return 0.
  struct Case {
    const char* what;
    std::string file;
    unsigned keySize, valueSize;
  } cases[] = {
      {"more bytes than declared", "Key:k=ByteBufferSize:2;ByteBufferData:\n\t0102030405\n", 2, 2},
      {"second form more than declared", "Key:k=ByteBufferSize:1;ByteBufferData:\nx01,x02\n", 2, 1},
      {"text longer than buffer", "Key:k=CharTypeBuffer:abcdef\n", 2, 3},
      {"key longer than buffer", "Key:kkkkkk=Byte4Type:1\n", 3, 4},
      {"word into a byte buffer", "Key:k=Byte4Type:1\n", 2, 1},
      {"value text beyond 255", "Key:k=CharTypeBuffer:" + std::string(300, 'a') + "\n", 2, 400},
      {"line beyond work buffer", "Key:k=ByteBufferSize:600;ByteBufferData:\n\t" + std::string(1200, 'A') + "\n", 2,
       600},
      {"x at line end", "Key:k=ByteBufferSize:2;ByteBufferData:\nx1\n", 2, 2},
      {"odd digit count", "Key:k=ByteBufferSize:2;ByteBufferData:\n\t012\n", 2, 2},
      {"bad hex", "Key:k=ByteBufferSize:1;ByteBufferData:\n\tG0\n", 2, 1},
      {"continuation without next line", "Key:k=ByteBufferSize:2;ByteBufferData:\n\t01~\n", 2, 2},
      {"no number", "Key:k=Byte4Type:\n", 2, 4},
      {"no line feed", "Key:k=Byte4Type:5", 2, 4},
      {"key size over 256", "Key:k=Byte4Type:5\n", 300, 4},
      {"entry line beyond work buffer",
       "Key:k=ByteBufferSize:2;ByteBufferData:" + std::string(600, ' ') + "0102\n\t0102\n", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file);
    ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
    std::vector<char> key(c.keySize);
    std::vector<unsigned char> value(c.valueSize);
    unsigned int pos = 0, ks = c.keySize, vs = c.valueSize;
    KeyLog::KeyValueType t;
    // The sizes come from the case rather than from a first call, so each oversized entry meets
    // buffers too small for it.
    EXPECT_EQ(log_.GetNextKeyAndValue(pos, key.data(), ks, value.data(), vs, t), 0u);
    log_.ExitInstance();
  }
}

// "Key:a=Byte4Type:1\n" is 18 bytes, so the end position is 18, and position 17 is not yet at the
// end. start starts at 9 to show the call overwrites it.
TEST_F(KeyLogTest, PositionsAndEndOfFile) {
  WriteFile("Key:a=Byte4Type:1\n");
  ASSERT_EQ(log_.InitInstance(path_.c_str(), 1), 1u);
  unsigned int start = 9, end = 0, atEnd = 9;
  EXPECT_EQ(log_.GetLogStartPosition(start), 1u);
  EXPECT_EQ(log_.GetLogEndPosition(end), 1u);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 18u);
  EXPECT_EQ(log_.IsAtEndOfLogFile(17, atEnd), 1u);
  EXPECT_EQ(atEnd, 0u);
  EXPECT_EQ(log_.IsAtEndOfLogFile(18, atEnd), 1u);
  EXPECT_EQ(atEnd, 1u);
  EXPECT_EQ(log_.SetNextPosition(4), 1u);
  EXPECT_EQ(log_.GetCurrentPosition(), 4);
  log_.ExitInstance();
  KeyLog missing;
  unsigned int p = 5;
  // Initialising on a missing file succeeds, but the end-position call then fails, reports 0 and
  // leaves the file closed.
  ASSERT_EQ(missing.InitInstance((dir_ + "/none").c_str(), 1), 1u);
  EXPECT_EQ(missing.GetLogEndPosition(p), 0u);
  EXPECT_EQ(p, 0u);
  EXPECT_EQ(missing.IsLogFileOpen(), 0u);
}

}  // namespace
