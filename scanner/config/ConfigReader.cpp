// The scanner's key store and its computed keys (see ConfigReader.h).
#include "scanner/config/ConfigReader.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {
// Returns 0 for a null key without storing anything, 1 for a new key, and 2 when an existing value
// was replaced.
template <typename Map, typename Value>
int Store(Map& map, const char* key, Value&& value) {
  if (key == nullptr) return 0;
  auto result = map.insert_or_assign(key, std::forward<Value>(value));
  return result.second ? 1 : 2;
}

// Millimetres to dots need extended precision to truncate the way the
// device's geometry expects (25.4 mm at 300 dpi is exactly 300 dots).
using Extended = long double;
const Extended kMillimetresPerInch = 25.4;  // the double constant, widened

// Truncation toward zero that stays defined for values an int cannot hold:
// a scan area from a file or an option may be any double.
long long Truncate(Extended value) {
  // NaN gives 0 and out-of-range values saturate, so the cast only ever sees values a long long
  // can hold.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<Extended>(LLONG_MAX)) return LLONG_MAX;
  if (value <= static_cast<Extended>(LLONG_MIN)) return LLONG_MIN;
  return static_cast<long long>(value);
}

int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

long long SaturatingMultiply(long long a, long long b) {
  long long product = 0;
  // On overflow the result saturates toward the sign of the true product.
  if (__builtin_mul_overflow(a, b, &product)) return ((a < 0) != (b < 0)) ? LLONG_MIN : LLONG_MAX;
  return product;
}

enum class Computed { kOffsetX, kOffsetY, kWidth, kHeight, kPixelsPerLine, kLines, kBytesPerLine };

struct ComputedKey {
  const char* name;
  Computed which;
};

// In the order the diagnostic dump evaluates them.
constexpr ComputedKey kComputedKeys[] = {
    {"SCANOFFSETX", Computed::kOffsetX},         {"SCANOFFSETY", Computed::kOffsetY},
    {"SCANWIDTH", Computed::kWidth},             {"SCANHEIGHT", Computed::kHeight},
    {"PIXELS_PER_LINE", Computed::kPixelsPerLine}, {"LINES", Computed::kLines},
    {"BYTES_PER_LINE", Computed::kBytesPerLine},
};
}  // namespace

int ConfigReader::SetIntOption(const char* key, int value) { return Store(m_IntOptions, key, value); }

int ConfigReader::SetDoubleOption(const char* key, double value) {
  return Store(m_DoubleOptions, key, value);
}

int ConfigReader::SetStringOption(const char* key, const char* value) {
  // A null value stores nothing and returns 0.
  if (value == nullptr) return 0;
  return Store(m_StringOptions, key, std::string(value));
}

int ConfigReader::GetIntOption(const char* key) {
  if (key == nullptr) return 0;
  // Computed keys are checked first. A computed result of 0 falls through to any stored int of the
  // same name, and a key found in neither place gives 0.
  const int computed = GetComputedOption(key);
  if (computed != 0) return computed;
  auto it = m_IntOptions.find(key);
  return it == m_IntOptions.end() ? 0 : it->second;
}

double ConfigReader::GetDoubleOption(const char* key) const {
  if (key == nullptr) return 0.0;
  auto it = m_DoubleOptions.find(key);
  return it == m_DoubleOptions.end() ? 0.0 : it->second;
}

const char* ConfigReader::GetStringOption(const char* key) const {
  if (key == nullptr) return nullptr;
  auto it = m_StringOptions.find(key);
  // The pointer refers to the stored string, so it stays valid only until that key is set again.
  return it == m_StringOptions.end() ? nullptr : it->second.c_str();
}

// The operands are read again on every computed lookup, so results follow the latest settings; a
// missing key counts as 0.
void ConfigReader::SetUpOperands() {
  auto integer = [this](const char* key) {
    auto it = m_IntOptions.find(key);
    return it == m_IntOptions.end() ? 0.0 : static_cast<double>(it->second);
  };
  auto real = [this](const char* key) {
    auto it = m_DoubleOptions.find(key);
    return it == m_DoubleOptions.end() ? 0.0 : it->second;
  };
  m_dCurrentDpi = integer("CURRENTDPI");
  m_dColorDepth = integer("COLORDEPTH");
  m_dCurrentTlx = real("CURRENTTLX");
  m_dCurrentBrx = real("CURRENTBRX");
  m_dCurrentTly = real("CURRENTTLY");
  m_dCurrentBry = real("CURRENTBRY");
}

int ConfigReader::GetComputedOption(const char* key) {
  if (key == nullptr) return 0;
  const ComputedKey* found = nullptr;
  for (const ComputedKey& k : kComputedKeys) {
    // The names in the table are unique, so at most one entry matches.
    if (std::strcmp(k.name, key) == 0) found = &k;
  }
  if (found == nullptr) return 0;
  SetUpOperands();
  const Extended dpi = m_dCurrentDpi;
  // Millimetres become dots truncated toward zero: 100 mm at 300 dpi is 1181.1, which gives 1181.
  auto dots = [dpi](Extended millimetres) { return Truncate(millimetres / kMillimetresPerInch * dpi); };
  const Extended width = static_cast<Extended>(m_dCurrentBrx) - m_dCurrentTlx;
  const Extended height = static_cast<Extended>(m_dCurrentBry) - m_dCurrentTly;
  long long value = 0;
  switch (found->which) {
    case Computed::kOffsetX: value = dots(m_dCurrentTlx); break;
    case Computed::kOffsetY: value = dots(m_dCurrentTly); break;
    // SCANWIDTH and SCANHEIGHT convert the bottom-right coordinate alone, while the pixel and line
    // counts use the span measured from the top-left.
    case Computed::kWidth: value = dots(m_dCurrentBrx); break;
    case Computed::kHeight: value = dots(m_dCurrentBry); break;
    case Computed::kPixelsPerLine: value = dots(width); break;
    case Computed::kLines: value = dots(height); break;
    case Computed::kBytesPerLine:
      // A 210 mm span at 300 dpi gives 2480 pixels, and with a COLORDEPTH of 24 the result is
      // 59520.
      value = SaturatingMultiply(dots(width), Truncate(m_dColorDepth));
      break;
  }
  // The result is narrowed to the int range and logged on every lookup.
  const int result = ClampToInt(value);
  log_debug("Computed option: %s = %d", key, result);
  return result;
}

void ConfigReader::DisplayConfig() {
  log_debug("Display Config Options");
  log_debug("Integer Options");
  for (const auto& [key, value] : m_IntOptions) log_debug("%s = %d", key.c_str(), value);
  log_debug("Double Options");
  for (const auto& [key, value] : m_DoubleOptions) log_debug("%s = %f", key.c_str(), value);
  log_debug("String Options");
  for (const auto& [key, value] : m_StringOptions) log_debug("%s = %s", key.c_str(), value.c_str());
  log_debug("End of Config Options");
}

void ConfigReader::DisplayComputedValues() {
  log_debug("Display Computed Values:");
  // Each key is evaluated only for its log line; the results are discarded.
  for (const ComputedKey& k : kComputedKeys) GetComputedOption(k.name);
}
