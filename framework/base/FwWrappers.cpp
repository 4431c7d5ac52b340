// The fw wrappers over the C library. Each is a direct call unless the
// header says otherwise; the conversions emulate the 32-bit "long" of the
// platform the print plug-ins were written for.
#include "framework/base/FwWrappers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace VCOM {

namespace {

std::FILE* AsFile(void* stream) { return static_cast<std::FILE*>(stream); }

// strtol base 10 with the result clamped to the signed 32-bit range.
std::int32_t ToInt32(const char* text) {
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

constexpr int kPrintBufferSize = 512;

}  // namespace

Byte4Type fwgetclockspersec() { return 1000000; }

Byte4Type fwclock() { return static_cast<Byte4Type>(std::clock()); }

int fwflush(void* stream) { return std::fflush(AsFile(stream)); }

signed char fwfgetc(void* stream) { return static_cast<signed char>(std::fgetc(AsFile(stream))); }

int fwfeof(void* stream) { return std::feof(AsFile(stream)); }

long fwftell(void* stream) { return std::ftell(AsFile(stream)); }

int fwfseek(void* stream, int offset, ByteType origin) {
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  return std::fseek(AsFile(stream), offset, whence) == 0 ? 1 : 0;
}

std::size_t fwfwrite(const void* buffer, std::size_t size, std::size_t count, void* stream) {
  return std::fwrite(buffer, size, count, AsFile(stream));
}

std::size_t fwfread(void* buffer, std::size_t size, std::size_t count, void* stream) {
  return std::fread(buffer, size, count, AsFile(stream));
}

int fwfputs(const char* text, void* stream) { return std::fputs(text, AsFile(stream)); }

char* fwfgets(char* buffer, unsigned int size, void* stream) {
  // fgets takes an int; a larger size cannot be meant literally.
  int n = size > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(size);
  return std::fgets(buffer, n, AsFile(stream));
}

int fwfclose(void* stream) { return std::fclose(AsFile(stream)); }

void* fwfopen(const char* path, const char* mode) { return std::fopen(path, mode); }

int fwfprintf(void* stream, const char* format, ...) {
  char* buffer = static_cast<char*>(std::calloc(kPrintBufferSize, 1));
  if (buffer == nullptr) return -1;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, kPrintBufferSize, format, args);
  va_end(args);
  std::size_t length = std::strlen(buffer);
  std::size_t written = std::fwrite(buffer, 1, length, AsFile(stream));
  std::free(buffer);
  return static_cast<int>(written);
}

int fwsnprintf(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

int fwvsnprintf(char* buffer, std::size_t size, const char* format, va_list args) {
  return std::vsnprintf(buffer, size, format, args);
}

void* fwmalloc(std::size_t size) { return std::malloc(size); }

void fwfree(void* pointer) {
  if (pointer != nullptr) std::free(pointer);
}

int fwrealloc(void** block, Byte4Type oldSize, Byte4Type newSize) {
  if (block == nullptr) return 0;
  void* fresh = std::malloc(newSize);
  if (fresh == nullptr) return 0;
  if (*block != nullptr) {
    std::memcpy(fresh, *block, oldSize < newSize ? oldSize : newSize);
    std::free(*block);
  }
  *block = fresh;
  return 1;
}

void* fwmemcpy(void* target, const void* source, int count) {
  if (count <= 0) return target;
  return std::memcpy(target, source, static_cast<std::size_t>(count));
}

void* fwmemset(void* target, char value, int count) {
  if (count <= 0) return target;
  return std::memset(target, static_cast<unsigned char>(value), static_cast<std::size_t>(count));
}

std::size_t fwstrlen(const char* text) { return std::strlen(text); }

int fwstrcmp(const char* a, const char* b) { return std::strcmp(a, b); }

int fwstricmp(const char* a, const char* b) { return strcasecmp(a, b); }

char* fwstrchr(const char* text, char c) { return const_cast<char*>(std::strchr(text, c)); }

char* fwstrstr(const char* text, const char* part) { return const_cast<char*>(std::strstr(text, part)); }

char* fwstrncpy(char* target, const char* source, int count) {
  if (count <= 0) return target;
  return std::strncpy(target, source, static_cast<std::size_t>(count));
}

char* fwstrncat(char* target, const char* source, int count) {
  if (count <= 0) return target;
  return std::strncat(target, source, static_cast<std::size_t>(count));
}

char* fwstrupr(char* text) {
  // toupper is defined for unsigned char values only; in the C locale bytes
  // from 0x80 up stay as they are, as they would with the signed value.
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return text;
}

int fwatoi(const char* text) { return ToInt32(text); }

std::int32_t fwatol(const char* text) { return ToInt32(text); }

Byte4Type fwstrtoul(const char* text, char** end, ByteType base) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  errno = 0;
  unsigned long long v = std::strtoull(text, end, base);
  if (errno == ERANGE) return UINT32_MAX;
  // A 32-bit strtoul saturates when the magnitude does not fit, and
  // negates the magnitude for a leading minus.
  unsigned long long magnitude = negative ? 0ULL - v : v;
  if (magnitude > UINT32_MAX) return UINT32_MAX;
  return static_cast<Byte4Type>(v);
}

void fwassert(Byte4Type value) {
  if (value == 0) {
    std::fputs("fwassert: assertion failed\n", stderr);
    std::abort();
  }
}

}  // namespace VCOM
