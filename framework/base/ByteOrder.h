// Byte-order functions: copy 16- and 32-bit numbers to and from memory and
// read/write them on a stream (a C library FILE as an untyped pointer).
//
// Several of these do not do what their names say; callers and files rely
// on what they do, which is stated at each function. "Host order" is the
// machine's own byte order (least significant first on x86).
// Stream functions return 1 when every byte was transferred, else 0.
#pragma once

#include "framework/base/Types.h"

namespace VCOM {

// target[0] = low byte, target[1] = high byte.
void CopyByte2TypeToMemoryInLittleEndian(void* target, Byte2Type source);
// target[0] = high byte, target[1] = low byte.
void CopyByte2TypeToMemoryInBigEndian(void* target, Byte2Type source);
// target[0..3] = bytes from least to most significant.
void CopyByte4TypeToMemoryInLittleEndian(void* target, Byte4Type source);
// target[0..3] = bytes from most to least significant.
void CopyByte4TypeToMemoryInBigEndian(void* target, Byte4Type source);

// *target = source[0] + 256 * source[1].
void CopyLittleEndianInMemoryToByte2Type(Byte2Type* target, const void* source);
// *target = source[0..3] read most significant first (source[0] is the top
// byte), despite the name.
void CopyLittleEndianInMemoryToByte4Type(Byte4Type* target, const void* source);
// Copies the two bytes unchanged (host order), despite the name.
void CopyBigEndianInMemoryToByte2Type(Byte2Type* target, const void* source);
// Copies the four bytes unchanged (host order), despite the name.
void CopyBigEndianInMemoryToByte4Type(Byte4Type* target, const void* source);

int WriteByteType(void* stream, ByteType value);
int ReadByteType(void* stream, ByteType* value);
// count bytes in one transfer.
int WriteByteArray(void* stream, const ByteType* buffer, Byte4Type count);
int ReadByteArray(void* stream, ByteType* buffer, Byte4Type count);

// Host order in one transfer, despite the name.
int WriteByte2TypeBigEndian(void* stream, Byte2Type value);
int ReadByte2TypeBigEndian(void* stream, Byte2Type* value);
int WriteByte4TypeBigEndian(void* stream, Byte4Type value);
int ReadByte4TypeBigEndian(void* stream, Byte4Type* value);
// The same as the ...BigEndian forms.
int WriteByte2Type(void* stream, Byte2Type value);
int ReadByte2Type(void* stream, Byte2Type* value);
int WriteByte4Type(void* stream, Byte4Type value);
int ReadByte4Type(void* stream, Byte4Type* value);

// Reversed host order, one byte per transfer; the readers store the number
// only when every byte was read.
int WriteByte2TypeLittleEndian(void* stream, Byte2Type value);
int ReadByte2TypeLittleEndian(void* stream, Byte2Type* value);
int WriteByte4TypeLittleEndian(void* stream, Byte4Type value);
int ReadByte4TypeLittleEndian(void* stream, Byte4Type* value);

}  // namespace VCOM
