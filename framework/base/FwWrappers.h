// The fw wrappers: the framework's thin layer over the C library (files,
// memory, strings, clock) that every print plug-in uses instead of calling
// the C library itself. A stream is a C library FILE passed as an untyped
// pointer (what fwfopen returns); a null stream is not allowed.
//
// Unless noted, a wrapper calls the library function with the same
// arguments and returns its result unchanged. The notes below are the
// places where a wrapper behaves differently from its name.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "framework/base/Types.h"

#if defined(__GNUC__)
#define VSD_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define VSD_PRINTF_FORMAT(fmt, first)
#endif

namespace VCOM {

// Tick rate of fwclock: always 1000000.
Byte4Type fwgetclockspersec();
// Processor time in ticks of fwgetclockspersec (low 32 bits of clock()).
Byte4Type fwclock();

int fwflush(void* stream);
// The byte read, narrowed to a signed character: a byte 0xFF and the end of
// the file both give -1, bytes from 0x80 up give negative values.
signed char fwfgetc(void* stream);
int fwfeof(void* stream);
long fwftell(void* stream);
// origin 0 seeks from the start, 1 from the current position, any other
// value from the end. 1 on success, 0 on failure.
int fwfseek(void* stream, int offset, ByteType origin);
std::size_t fwfwrite(const void* buffer, std::size_t size, std::size_t count, void* stream);
std::size_t fwfread(void* buffer, std::size_t size, std::size_t count, void* stream);
int fwfputs(const char* text, void* stream);
char* fwfgets(char* buffer, unsigned int size, void* stream);
int fwfclose(void* stream);
// The stream, or null.
void* fwfopen(const char* path, const char* mode);

// Formats into a zeroed 512-byte heap buffer and writes the text with
// fwrite. Returns the bytes written, or -1 when the buffer cannot be had.
// Text of 512 bytes or more is cut to 511 bytes.
int fwfprintf(void* stream, const char* format, ...) VSD_PRINTF_FORMAT(2, 3);
// vsnprintf: at most size - 1 characters and a terminator (size > 0);
// returns the length the whole text would have.
int fwsnprintf(char* buffer, std::size_t size, const char* format, ...) VSD_PRINTF_FORMAT(3, 4);
int fwvsnprintf(char* buffer, std::size_t size, const char* format, va_list args)
    VSD_PRINTF_FORMAT(3, 0);
// sprintf into a character array: the array's own size bounds the text
// (cut and terminated), so formatting can never run past the buffer. There
// is deliberately no form that takes a bare pointer. Returns the length the
// whole text would have.
// The format is checked against the arguments like printf's.
template <std::size_t N>
int fwsprintf(char (&buffer)[N], const char* format, ...) VSD_PRINTF_FORMAT(2, 3);
template <std::size_t N>
int fwsprintf(char (&buffer)[N], const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = fwvsnprintf(buffer, N, format, args);
  va_end(args);
  return n;
}

void* fwmalloc(std::size_t size);
// A null pointer is ignored.
void fwfree(void* pointer);
// Never calls realloc: allocates a block of newSize, copies the smaller of
// the two sizes, frees the old block and stores the new one at *block
// (1). A null block is replaced by a new block. A null address gives 0;
// when the new block cannot be had the old one stays and the result is 0.
int fwrealloc(void** block, Byte4Type oldSize, Byte4Type newSize);

// A count of 0 or less copies/sets nothing.
void* fwmemcpy(void* target, const void* source, int count);
void* fwmemset(void* target, char value, int count);  // returns target

std::size_t fwstrlen(const char* text);
int fwstrcmp(const char* a, const char* b);
int fwstricmp(const char* a, const char* b);  // case-insensitive
char* fwstrchr(const char* text, char c);
char* fwstrstr(const char* text, const char* part);
// strncpy: no terminator when the source has count characters or more.
char* fwstrncpy(char* target, const char* source, int count);
// strncat: count limits the characters appended, not the target's size.
char* fwstrncat(char* target, const char* source, int count);
// Upper-cases every character in place; returns text.
char* fwstrupr(char* text);

// Base-10 signed conversion: leading blanks and a sign accepted, stops at
// the first non-digit, no digits give 0, values beyond the signed 32-bit
// range give the nearest limit.
int fwatoi(const char* text);
std::int32_t fwatol(const char* text);
// strtoul with a 32-bit result: values beyond it give 4294967295.
Byte4Type fwstrtoul(const char* text, char** end, ByteType base);

// A zero value stops the program with an assertion failure (in every
// build type); any other value does nothing.
void fwassert(Byte4Type value);

}  // namespace VCOM
