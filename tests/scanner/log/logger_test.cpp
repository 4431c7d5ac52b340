// The backend's log: enabled only by the exact switch value "1", "%m"
// replaced, long formats and messages cut, and log_fatal's exit.
#include "scanner/log/CLogger.h"

#include <gtest/gtest.h>
#include <syslog.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct Logged {
  int priority;
  std::string message;
};
// Every message the sink receives is appended here, and SetUp clears it so each test starts empty.
std::vector<Logged> g_logged;
void Record(int priority, const char* message) { g_logged.push_back({priority, message}); }

class LoggerTest : public ::testing::Test {
 protected:
  // SetSink returns the previous sink, which is kept so TearDown can put it back. Both switches
  // are unset so no test depends on the environment it was started in.
  void SetUp() override {
    g_logged.clear();
    m_previous = CLogger::SetSink(&Record);
    ::unsetenv("ENABLE_SL_LOG");
    ::unsetenv("ENABLE_INFO_LOG");
  }
  void TearDown() override {
    CLogger::SetSink(m_previous);
    ::unsetenv("ENABLE_SL_LOG");
    ::unsetenv("ENABLE_INFO_LOG");
  }
  CLogger::Sink m_previous = nullptr;
  CLogger log;
};

// Only the exact string "1" turns debug logging on; near misses such as "01", "1 " or "true" log
// nothing. The format is applied printf-style, so "value %d" with 42 reaches the sink as "value
// 42" at LOG_DEBUG.
TEST_F(LoggerTest, OnlyTheExactValueOneEnablesDebug) {
  const struct {
    const char* value;
    bool logged;
  } cases[] = {{"1", true}, {"true", false}, {"01", false}, {"1 ", false}, {"", false}, {"0", false}};
  for (const auto& c : cases) {
    g_logged.clear();
    ::setenv("ENABLE_SL_LOG", c.value, 1);
    log.log_debug("value %d", 42);
    ASSERT_EQ(g_logged.size(), c.logged ? 1u : 0u) << "ENABLE_SL_LOG=\"" << c.value << "\"";
    if (c.logged) {
      EXPECT_EQ(g_logged[0].priority, LOG_DEBUG);
      EXPECT_EQ(g_logged[0].message, "value 42");
    }
  }
}

// Each switch enables its own levels. ENABLE_INFO_LOG passes only log_info. ENABLE_SL_LOG passes
// log_error at LOG_ERR, but log_info stays silent under it.
TEST_F(LoggerTest, EachLevelHasItsSwitchAndPriority) {
  ::setenv("ENABLE_INFO_LOG", "1", 1);
  log.log_debug("debug");
  log.log_error("error");
  EXPECT_TRUE(g_logged.empty()) << "the info switch enables neither debug nor error";
  log.log_info("info");
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0].priority, LOG_INFO);

  g_logged.clear();
  ::unsetenv("ENABLE_INFO_LOG");
  ::setenv("ENABLE_SL_LOG", "1", 1);
  log.log_info("info");
  log.log_error("error");
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0].priority, LOG_ERR);
  EXPECT_EQ(g_logged[0].message, "error");
}

// do_percentm replaces each lone %m with error text and copies a %% pair unchanged, so "(%%m)"
// survives and other conversions such as %d stay for later formatting. Through log_debug the
// printf step then turns "%%m" into a literal "%m".
TEST_F(LoggerTest, PercentMIsReplacedButADoubledPercentIsNot) {
  char out[CLogger::kBufferSize];
  CLogger::do_percentm(out, "open failed: %m (%%m) %d%m");
  EXPECT_STREQ(out, "open failed: <unknown error> (%%m) %d<unknown error>");
  ::setenv("ENABLE_SL_LOG", "1", 1);
  log.log_debug("x %m %%m");
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0].message, "x <unknown error> %m");
}

// Both the expanded format and the final message are cut to 1023 characters rather than refused.
// For example, 1020 'b' followed by "%m" expands to the 1020 b's plus only "<un" of the
// replacement.
TEST_F(LoggerTest, LongFormatsAndMessagesAreCutNotRejected) {
  char out[CLogger::kBufferSize];
  const std::string longFormat(3000, 'a');
  CLogger::do_percentm(out, longFormat.c_str());
  EXPECT_EQ(std::string(out), std::string(1023, 'a'));
  // The replacement text itself is cut at the limit.
  const std::string nearEnd = std::string(1020, 'b') + "%m";
  CLogger::do_percentm(out, nearEnd.c_str());
  EXPECT_EQ(std::string(out), std::string(1020, 'b') + "<un");

  ::setenv("ENABLE_SL_LOG", "1", 1);
  const std::string longArgument(5000, 'c');
  log.log_debug("%s", longArgument.c_str());
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0].message, std::string(1023, 'c'));
}

// log_fatal exits with status 1 whether logging is enabled or not. EXPECT_EXIT runs it in a child
// process so the test program itself survives.
TEST_F(LoggerTest, FatalExitsWithStatusOneEnabledOrNot) {
  EXPECT_EXIT(log.log_fatal("bye"), ::testing::ExitedWithCode(1), "");
  ::setenv("ENABLE_SL_LOG", "1", 1);
  EXPECT_EXIT(log.log_fatal("bye %d", 2), ::testing::ExitedWithCode(1), "");
}
}  // namespace
