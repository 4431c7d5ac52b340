// Formatting and gating of the backend's diagnostics (see CLogger.h).
#include "scanner/log/CLogger.h"

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Passes the text as the argument of a fixed "%s" format, so a percent sign inside a finished
// message is printed as it stands.
void SyslogSink(int priority, const char* message) { ::syslog(priority, "%s", message); }

CLogger::Sink g_sink = &SyslogSink;

// Only the exact text "1" switches a level on; "01", "1 " or "true" do not.
bool Enabled(const char* envSwitch) {
  const char* value = std::getenv(envSwitch);
  return value != nullptr && std::strcmp(value, "1") == 0;
}
}  // namespace

CLogger::Sink CLogger::SetSink(Sink sink) {
  Sink previous = g_sink;
  // A null sink puts syslog back, so g_sink is never null when Emit calls it.
  g_sink = sink != nullptr ? sink : &SyslogSink;
  return previous;
}

void CLogger::do_percentm(char* out, const char* format) {
  static const char kReplacement[] = "<unknown error>";
  int written = 0;
  bool afterPercent = false;
  const int limit = kBufferSize - 1;
  // Stops at the end of format or after kBufferSize - 1 characters, so out can always take the
  // terminator at the end.
  for (const char* p = format; p != nullptr && *p != '\0' && written < limit; ++p) {
    // Tracing "%m": the '%' is copied and sets afterPercent, then the 'm' steps written back over
    // that '%' and writes the replacement text.
    if (afterPercent && *p == 'm') {
      // The percent sign already copied gives way to the replacement text.
      --written;
      for (const char* r = kReplacement; *r != '\0' && written < limit; ++r) out[written++] = *r;
      afterPercent = false;
      continue;
    }
    // The second sign of a "%%" pair clears the flag, so in "%%m" the m is copied as a plain
    // letter.
    afterPercent = !afterPercent && *p == '%';
    out[written++] = *p;
  }
  out[written] = '\0';
}

void CLogger::Emit(const char* envSwitch, int priority, const char* format, va_list args) {
  // Formatting happens even when the level is off; only the sink call depends on the switch, which
  // is read again on every call.
  do_percentm(m_szFormat, format);
  std::vsnprintf(m_szMessage, sizeof m_szMessage, m_szFormat, args);
  if (Enabled(envSwitch)) g_sink(priority, m_szMessage);
}

void CLogger::log_debug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("ENABLE_SL_LOG", LOG_DEBUG, format, args);
  va_end(args);
}

void CLogger::log_info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("ENABLE_INFO_LOG", LOG_INFO, format, args);
  va_end(args);
}

void CLogger::log_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("ENABLE_SL_LOG", LOG_ERR, format, args);
  va_end(args);
}

void CLogger::log_fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("ENABLE_SL_LOG", LOG_ERR, format, args);
  va_end(args);
  // Exits even when ENABLE_SL_LOG is not "1" and nothing was logged.
  std::exit(1);
}
