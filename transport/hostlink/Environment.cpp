// Serialised access to the process environment.
#include "transport/hostlink/Environment.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace hostlink {
namespace env {

namespace {
// A function-local static is built on its first use, so the lock exists before any caller needs
// it, whatever the order of static initialisation.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

constexpr char kStopVariable[] = "END_OF_JOB_STOP_IT";
std::atomic<bool> g_stop{false};
// RequestStop may run in a signal handler, so the flag must be lock-free.
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");
}  // namespace

bool IsSet(const char* name) {
  std::lock_guard<std::mutex> guard(Lock());
  return std::getenv(name) != nullptr;
}

std::string Get(const char* name) {
  std::lock_guard<std::mutex> guard(Lock());
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

unsigned GetUnsigned(const char* name, unsigned fallback) {
  std::lock_guard<std::mutex> guard(Lock());
  const char* value = std::getenv(name);
  if (value == nullptr) return fallback;
  unsigned long long result = 0;
  // Only leading digits are read, so "123abc" gives 123 and a value with no leading digit gives 0.
  // Past 4294967295 the result is clamped to that maximum. The check runs after each digit, so the
  // 64-bit value cannot overflow.
  for (const char* c = value; *c >= '0' && *c <= '9'; ++c) {
    result = result * 10 + static_cast<unsigned>(*c - '0');
    if (result > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return static_cast<unsigned>(result);
}

bool FirstCharIsOne(const char* name) {
  std::lock_guard<std::mutex> guard(Lock());
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '1';
}

void Set(const char* name, const char* value) {
  std::lock_guard<std::mutex> guard(Lock());
  setenv(name, value, 1);
}

void Unset(const char* name) {
  std::lock_guard<std::mutex> guard(Lock());
  unsetenv(name);
  // The flag and the variable are withdrawn together, so StopRequested turns false for both.
  if (std::strcmp(name, kStopVariable) == 0) g_stop.store(false);
}

void RequestStop() { g_stop.store(true); }

// The lock-free flag is checked first; the lock is taken only when the flag is clear.
bool StopRequested() { return g_stop.load() || IsSet(kStopVariable); }

}  // namespace env
}  // namespace hostlink
