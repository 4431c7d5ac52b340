// Finding the SANE configuration file by the library's own name (see
// SaneConfLocation.h).
#include "scanner/config/SaneConfLocation.h"

#include <execinfo.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>

namespace scanconf {
namespace {
// Derives the path of the backend's SANE configuration file from the call stack. SaneConfPath
// gathers up to kMaxStackFrames symbol descriptions with backtrace. SaneConfPathFromFrames finds
// the first one naming a "libsane-" library, case-insensitively through FindNoCase, and forms the
// path from that library's name.
std::size_t FindNoCase(const std::string& text, const char* needle) {
  const std::size_t n = std::char_traits<char>::length(needle);
  for (std::size_t i = 0; i + n <= text.size(); ++i) {
    if (::strncasecmp(text.c_str() + i, needle, n) == 0) return i;
  }
  return std::string::npos;
}
}  // namespace

std::string SaneConfPathFromFrames(const std::vector<std::string>& frames) {
  const std::size_t count = frames.size() < kMaxStackFrames ? frames.size() : kMaxStackFrames;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& frame = frames[i];
    const std::size_t at = FindNoCase(frame, "libsane-");
    if (at == std::string::npos) continue;
    const std::size_t slash = frame.rfind('/', at);
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    // The component ends at the next slash after the match, or at the end of the frame.
    std::size_t end = frame.find('/', at);
    if (end == std::string::npos) end = frame.size();
    const std::string component = frame.substr(begin, end - begin);
    const std::size_t dash = component.find('-');
    std::size_t dot = component.find('.', dash + 1);
    if (dot == std::string::npos) dot = component.size();
    // With frame "/usr/lib/libsane-abc.so.1(+0x12)", the component is "libsane-abc.so.1(+0x12)",
    // the dash is at 7 and the dot at 11, so the name is "abc" and the result is
    // "/etc/sane.d/abc.conf".
    return SaneConfFolder() + component.substr(dash + 1, dot - dash - 1) + ".conf";
  }
  // Also reached when no frames were collected.
  return SaneConfFolder() + kFallbackBackendName + ".conf";
}

std::string SaneConfPath() {
  void* addresses[kMaxStackFrames];
  const int depth = ::backtrace(addresses, kMaxStackFrames);
  std::vector<std::string> frames;
  // backtrace_symbols returns one block that is released with a single free; when it returns null,
  // frames stays empty and the fallback path is used.
  char** symbols = depth > 0 ? ::backtrace_symbols(addresses, depth) : nullptr;
  if (symbols != nullptr) {
    for (int i = 0; i < depth; ++i) frames.emplace_back(symbols[i] != nullptr ? symbols[i] : "");
    std::free(symbols);
  }
  return SaneConfPathFromFrames(frames);
}

}  // namespace scanconf
