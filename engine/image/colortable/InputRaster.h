// Input rasters: the pixel readers of the colour conversion. At each page
// start the colour element makes the input raster of the page's raster
// format, has it load the page's bins from the colour table and choose a
// converter (GetBinList), and then hands it every raster line (Convert).
//
//   RGBInputRaster   RF_RGBCONTONE_RGBRGB    3 bytes: R, G, B; selector 0
//   RGBMInputRaster  RF_RGBCONTONE_RGBMRGBM  4 bytes: R, G, B, selector
//   GRAYInputRaster  RF_RGBCONTONE_GRAY      1 byte: R = G = B; selector 0
//
// The input raster owns its converter (ColorConvert.h); the converter holds
// the bin list, 256 bin pointers indexed by the pixel's selector. The bins
// belong to the bin list from GetBinList until DeleteBinList, which gives
// each distinct bin back to the reader once; the destructor does not.
//
// The converter reads pixels through Offset and GetData of the concrete
// class by direct (non-virtual, inlined) calls, so the per-pixel path has
// no virtual call.
#pragma once

#include <cstdint>

#include "engine/image/colortable/ColorTableTypes.h"

class ReadLUT;
template <class T>
class ColorConvert;

class InputRaster {
public:
    InputRaster();
    virtual ~InputRaster();

    InputRaster(const InputRaster&) = delete;
    InputRaster& operator=(const InputRaster&) = delete;

    // Makes the converter for the letter (empty bin list). 1, or 0 for a
    // letter without a converter.
    virtual int SetupColorConvert(tagColorAlgorithmType letter) = 0;
    // Loads the bins for the reader's colour preference and page intent,
    // makes the converter and fills the bin list. 1 or 0; on failure no bin
    // stays loaded and there is no converter.
    virtual int GetBinList(ReadLUT* reader) = 0;
    // As above with one bin named by type and value letters.
    virtual int GetBinList(ReadLUT* reader, unsigned char* types, unsigned char* values, unsigned char count) = 0;
    // Gives every distinct bin back once and empties the list; 0 for a null
    // reader, else 1. The converter stays.
    virtual int DeleteBinList(ReadLUT* reader) = 0;
    // Converts pixels start to end - 1 of the line into planar output:
    // pixel i of plane p goes to out[p * stride + i].
    virtual void Convert(unsigned char* line, unsigned char* out, unsigned int start, unsigned int end,
                         unsigned int stride) = 0;
    virtual void GetData(unsigned char* r, unsigned char* g, unsigned char* b, unsigned char* selector) = 0;
    virtual void Offset(unsigned int pixel) = 0;
    // Enumerate the distinct bins (to edit them in place before the first
    // line): ResetEnum, then EnumBin until it returns null.
    virtual void ResetEnum() = 0;
    virtual unsigned char* EnumBin() = 0;

    unsigned char* m_pbLine;   // the line being converted
    unsigned char* m_pbNext;   // the next pixel to read
    unsigned char m_fBinPending[256];
};

// What the three input rasters share; Derived supplies the pixel layout
// (kBytesPerPixel, GetData) and its GetBinList(ReadLUT*).
template <class Derived>
class InputRasterOf : public InputRaster {
public:
    ~InputRasterOf() override;

    int SetupColorConvert(tagColorAlgorithmType letter) override;
    int GetBinList(ReadLUT* reader, unsigned char* types, unsigned char* values, unsigned char count) override;
    using InputRaster::GetBinList;
    int DeleteBinList(ReadLUT* reader) override;
    void Convert(unsigned char* line, unsigned char* out, unsigned int start, unsigned int end,
                 unsigned int stride) override;
    void Offset(unsigned int pixel) final { m_pbNext = m_pbLine + pixel * Derived::kBytesPerPixel; }
    void ResetEnum() override;
    unsigned char* EnumBin() override;

    ColorConvert<Derived>* m_pColorConvert = nullptr;  // owned

protected:
    // Puts the bin into every entry of the bin list.
    void FillBinList(unsigned char* bin);
    // Gives a bin back through the reader (null is ignored).
    static void GiveBack(ReadLUT* reader, unsigned char* bin);
};

class RGBInputRaster final : public InputRasterOf<RGBInputRaster> {
public:
    static constexpr unsigned kBytesPerPixel = 3;
    // The pixel at p; the converters walk the line with a pointer of their
    // own and read through this.
    static void Decode(const unsigned char* p, unsigned char* r, unsigned char* g, unsigned char* b,
                       unsigned char* selector) {
        *r = p[0];
        *g = p[1];
        *b = p[2];
        *selector = 0;
    }
    int GetBinList(ReadLUT* reader) override;
    using InputRasterOf<RGBInputRaster>::GetBinList;
    void GetData(unsigned char* r, unsigned char* g, unsigned char* b, unsigned char* selector) override {
        Decode(m_pbNext, r, g, b, selector);
        m_pbNext += kBytesPerPixel;
    }
};

class RGBMInputRaster final : public InputRasterOf<RGBMInputRaster> {
public:
    static constexpr unsigned kBytesPerPixel = 4;
    // The pixel at p; the converters walk the line with a pointer of their
    // own and read through this.
    static void Decode(const unsigned char* p, unsigned char* r, unsigned char* g, unsigned char* b,
                       unsigned char* selector) {
        *r = p[0];
        *g = p[1];
        *b = p[2];
        *selector = p[3];
    }
    int GetBinList(ReadLUT* reader) override;
    using InputRasterOf<RGBMInputRaster>::GetBinList;
    void GetData(unsigned char* r, unsigned char* g, unsigned char* b, unsigned char* selector) override {
        Decode(m_pbNext, r, g, b, selector);
        m_pbNext += kBytesPerPixel;
    }
};

class GRAYInputRaster final : public InputRasterOf<GRAYInputRaster> {
public:
    static constexpr unsigned kBytesPerPixel = 1;
    // The pixel at p; the converters walk the line with a pointer of their
    // own and read through this.
    static void Decode(const unsigned char* p, unsigned char* r, unsigned char* g, unsigned char* b,
                       unsigned char* selector) {
        *r = *g = *b = p[0];
        *selector = 0;
    }
    int GetBinList(ReadLUT* reader) override;
    using InputRasterOf<GRAYInputRaster>::GetBinList;
    void GetData(unsigned char* r, unsigned char* g, unsigned char* b, unsigned char* selector) override {
        Decode(m_pbNext, r, g, b, selector);
        m_pbNext += kBytesPerPixel;
    }
};
