// Raster messages: one raster line with its format, page position, pixel and
// byte counts, data pointer, and the first and end-exclusive non-white pixel.
// A sender points m_pbRasterData at its own buffer and reuses one message for
// every line of a page; only a raster read back from its text form owns its
// buffer (m_fOwnsRasterData).
//
// QRaster is the base of the two abstract kinds, QContoneRaster and
// QBinaryRaster; the concrete messages are QRGBContoneRaster,
// QCMYKContoneRaster and QCMYKBinaryRaster. CalculateRasterOffsets finds a
// line's blank margins by its format (contone white is 255 for the RGB and
// gray formats, 0 for CMYK; selector and filler bytes are never looked at; a
// binary line is never blank), so the engine can drop blank lines.
#pragma once

#include "engine/core/status/HPETypes.h"
#include "framework/core/QObject.h"

class QRaster : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 0;

  QRaster();  // every member 0, no data
  // Frees m_pbRasterData only when the message owns it.
  ~QRaster() override;

  // Writes the base part, "Member Variables", the seven numbers (unsigned)
  // and the line's bytes asciized.
  int Serialize(VCOM::SWrite* writer) override;
  // Reads what Serialize wrote into a new buffer that the message owns. 0
  // for a malformed text; the raster then has no data and no pixels.
  int Deserialize(VCOM::SRead* reader) override;
  int Write(VCOM::SWrite* writer) override;

  // 0 and nothing changed without data. Otherwise offsets 0 and pixels - 1,
  // and 1; the concrete classes scan their formats.
  virtual int CalculateRasterOffsets();

  VCOM::Byte4Type m_fOwnsRasterData;
  tagHPERasterFormatType m_eHPERasterFormatType;
  VCOM::Byte4Type m_b4XStart;
  VCOM::Byte4Type m_b4YStart;
  VCOM::Byte4Type m_b4XStartOffsetPixel;
  VCOM::Byte4Type m_b4XEndOffsetPixel;
  VCOM::Byte4Type m_b4PixelsPerRaster;
  VCOM::Byte4Type m_b4BytesPerRaster;
  VCOM::ByteType* m_pbRasterData;

 protected:
  // The start of CalculateRasterOffsets shared by every class: 0 without
  // data, else offsets 0 and pixels - 1 and 1.
  int ResetOffsets();
};

class QContoneRaster : public QRaster {
 public:
  QContoneRaster();

  // Finds the run of non-white pixels [m_b4XStartOffsetPixel,
  // m_b4XEndOffsetPixel); an all-white line gets both offsets equal to the
  // pixel count. bytesPerPixel 3 or 4: interleaved from firstByte; 1: gray
  // (format 8) or planes of m_b4PixelsPerRaster bytes; any other: nothing
  // is scanned. Returns 1; 0 (offsets untouched) when the line's buffer,
  // by m_b4BytesPerRaster, is too short for the layout.
  virtual int CalculateOffsets(unsigned short bytesPerPixel, unsigned short firstByte, unsigned char white);
};

class QBinaryRaster : public QRaster {
 public:
  QBinaryRaster();

  // A binary line is never blank: offsets 0 and the pixel count; 1.
  virtual int CalculateOffsets(unsigned short bytesPerPixel, unsigned short firstByte, unsigned char white);
};

class QRGBContoneRaster : public QContoneRaster {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 5;

  QRGBContoneRaster();
  // A new raster (caller owns it) with the properties only: no data, zero geometry.
  VCOM::QObject* Duplicate() override;
  // Formats 1 to 8; 0 for any other.
  int CalculateRasterOffsets() override;
};

class QCMYKContoneRaster : public QContoneRaster {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 6;

  QCMYKContoneRaster();
  VCOM::QObject* Duplicate() override;
  // Formats 9 and 10; 0 for any other.
  int CalculateRasterOffsets() override;
};

class QCMYKBinaryRaster : public QBinaryRaster {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 7;

  QCMYKBinaryRaster();
  VCOM::QObject* Duplicate() override;
  int CalculateRasterOffsets() override;
};
