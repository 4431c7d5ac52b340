// Appends one line to a trace file; the stand-ins record what the engine
// asked of them so a test can check the calls and their order.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace standin {

inline void Trace(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void Trace(const char* path, const char* format, ...) {
  if (path == nullptr || path[0] == 0) return;
  std::FILE* f = std::fopen(path, "a");
  if (f == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

}  // namespace standin
