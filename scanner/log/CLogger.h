// Diagnostics base of the scanner backend's classes: formats a message into
// the object's own buffers and hands it to syslog when the level's
// environment switch is exactly "1". Every logging object carries its own
// 2 KB of buffers, so nothing is shared between objects or calls.
#pragma once

#include <cstdarg>

class CLogger {
 public:
  static constexpr int kBufferSize = 1024;

  CLogger() = default;
  ~CLogger() = default;
  CLogger(const CLogger&) = default;
  CLogger& operator=(const CLogger&) = default;

  void log_debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void log_info(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void log_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Logs when enabled, then ends the process with status 1 in any case.
  [[noreturn]] void log_fatal(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Copies format to out (kBufferSize bytes) with every "%m" replaced by
  // "<unknown error>"; at most kBufferSize - 1 characters, always terminated.
  static void do_percentm(char* out, const char* format);

  // Where enabled messages go: syslog with "%s" unless a test redirects
  // them. Returns the previous sink.
  using Sink = void (*)(int priority, const char* message);
  static Sink SetSink(Sink sink);

 private:
  void Emit(const char* envSwitch, int priority, const char* format, va_list args);

  char m_szMessage[kBufferSize] = {};
  char m_szFormat[kBufferSize] = {};
};
