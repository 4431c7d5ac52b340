// Writer of colour-table files (format 2 and "LUT3"): the counterpart of the
// engine's colour-table reader (engine/image/colortable/ReadLUT.h). No
// colour table ships with the package; tests, the make-colortable program
// and the main job make theirs with this library.
//
//   EncodeBin        stores one expanded bin: a single curve as a 4-bit delta
//                    curve (128 bytes) when it can, other curves plain, 3D
//                    grids in the scrambled row code (TableRowCode.h) with the
//                    best axis exchange per plane.
//   Format2Writer    the fixed five-dimension index of format 2.
//   Lut3Writer       any dimensions (type letter and value letters each) and
//                    a record per bin carrying the key "H" (its letter).
//   MakeBin          fills a bin of any letter from a function of the pixel.
//   WriteDefaultColorTable  the package's default table: a smooth RGB to CMYK
//                    separation with grey-component replacement, per-ink
//                    curves and light inks, and a gray curve.
//
// Every stored row code meets the in-place rule of the decoder (the output
// never overtakes stored bytes that the decoder has not loaded yet); a bin
// that cannot meet it (a 7- or 9-plane grid of pure noise) is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vsd::colortable {

// Plane count and expanded size of a letter's layout; 0 for a letter without
// one ("A" 1 x 256, "C".."G" 256-byte planes, "O".."S" 17-byte planes, "T"
// and "U".."Y" 4913-byte planes, "a".."e" 729-byte planes).
unsigned PlanesOfLetter(char letter);
std::uint32_t BinSizeOfLetter(char letter);
bool IsGridLetter(char letter);   // "T", "U".."Y": 17 x 17 x 17 grids
bool IsCurveLetter(char letter);  // "A", "C".."G": 256-entry curves

// The stored form of an expanded bin of the letter's layout. Returns false
// (with a reason in *error when given) when the bin has the wrong size or
// cannot be stored.
bool EncodeBin(const std::vector<std::uint8_t>& expanded, char letter, std::vector<std::uint8_t>* stored,
               std::string* error = nullptr);

// The row code of a bin of whole 17 x 17 x 17 planes (for tests that code
// grids directly). Empty on failure.
std::vector<std::uint8_t> EncodeRowCode(const std::vector<std::uint8_t>& planes, std::string* error = nullptr);

// 4-bit delta form of a 256-byte curve; false when a step does not fit.
bool EncodeDeltaCurve(const std::uint8_t* curve, std::vector<std::uint8_t>* stored);

// Pixel function for MakeBin: R, G, B in (0..255) and the plane count; writes
// one byte per plane. Grid bins sample it at R = 255 - round(i * 255 / 16)
// (and the same for G and B); curves at gray pixels of each luminance index.
using PixelFunction = std::function<void(int r, int g, int b, unsigned planes, std::uint8_t* out)>;
std::vector<std::uint8_t> MakeBin(char letter, const PixelFunction& f);

class Format2Writer {
public:
    // Dimension sizes of format 2: ink-set class 4, media 6, preference 2,
    // quality 4, intent 2.
    Format2Writer();
    // Adds a bin (letter "A" for class 0, "X" for classes 1 and 2, "Y" for
    // class 3); returns its id, or -1 (see error()).
    int AddBin(const std::vector<std::uint8_t>& expanded, char letter);
    // Points the index entry of the five value indices at a bin.
    bool Set(unsigned cls, unsigned media, unsigned preference, unsigned quality, unsigned intent, int id);
    std::vector<std::uint8_t> Build() const;
    const std::string& error() const { return m_error; }

private:
    std::vector<std::vector<std::uint8_t>> m_stored;
    std::vector<int> m_entries;  // bin id per index entry, -1 for none
    std::string m_error;
};

struct Lut3Dimension {
    char type;           // "A", "B", "C", "D", "F", "Q", "R" or any letter
    std::string values;  // the value letters
};

class Lut3Writer {
public:
    explicit Lut3Writer(std::vector<Lut3Dimension> dimensions);
    // Adds a bin whose record carries key "H" = letter plus the extra pairs;
    // returns its id or -1 (see error()).
    int AddBin(const std::vector<std::uint8_t>& expanded, char letter,
               const std::vector<std::pair<char, char>>& extraPairs = {});
    // Adds a bin stored exactly as given (for malformed-file tests).
    int AddStoredBin(const std::vector<std::uint8_t>& stored, std::uint32_t expandedSize,
                     const std::vector<std::pair<char, char>>& pairs);
    // Points the bin of the key (one value letter per dimension) at a bin.
    bool Set(const std::string& key, int id);
    // The file; empty (see error()) when the dimensions exceed the format's
    // 16-bit counts.
    std::vector<std::uint8_t> Build() const;
    const std::string& error() const { return m_error; }

private:
    struct Bin {
        std::vector<std::uint8_t> stored;
        std::uint32_t expandedSize;
        std::vector<std::pair<char, char>> pairs;
    };
    std::vector<Lut3Dimension> m_dims;
    std::vector<Bin> m_bins;
    std::vector<int> m_entries;
    mutable std::string m_error;
};

// The default separation of one pixel into 1, 3, 4, 6, 7 or 9 ink planes
// (K; C M Y; C M Y K; C c M m Y K; C c M m Y y K; C c M m Y y K cd md).
void DefaultSeparation(int r, int g, int b, unsigned planes, bool vivid, bool graphic, std::uint8_t* out);

enum class TableFormat { Format2, Lut3 };

// Writes the default colour table to path (give it the ".lut" ending the
// reader adds). "LUT3": dimensions "D" (ink sets A B C D F G H I b c), "F"
// (N V) and "C" (M N); ink sets of one plane get the gray curve ("A"),
// the others 3D grids of their plane count. Format 2: the same models for
// its four ink-set classes, every media and quality. False on failure.
bool WriteDefaultColorTable(const std::string& path, TableFormat format = TableFormat::Lut3,
                            std::string* error = nullptr);

// The same table as bytes.
std::vector<std::uint8_t> DefaultColorTable(TableFormat format, std::string* error = nullptr);

}  // namespace vsd::colortable
