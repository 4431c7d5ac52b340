// Halftone: the abstract family-r halftoning routine. The element
// (EHalftoneModule) builds one routine object per page on one of the
// sixteen bases of HalftoneBases.h, sets its page values, calls Initialize
// once, Convert for every contone row in arrival order, WriteDotCounts at
// the page end when the page asks for it, and deletes it.
#pragma once

#include <cstdint>

namespace hollund_halftone {

// The dot counters, in the order of the dot-count file.
enum DotCounter : std::uint8_t { kCountC, kCountM, kCountY, kCountK, kCountc, kCountm, kCounterCount };

class Halftone {
 public:
  // Where WriteDotCounts writes: relative, so it lands in the process's
  // current directory.
  static constexpr const char* kDotCountPath = "c:\\dotcounts.txt";

  Halftone() = default;
  Halftone(const Halftone&) = delete;
  Halftone& operator=(const Halftone&) = delete;
  virtual ~Halftone();

  // Halftones input pixels first <= x < end of one contone row (the inks
  // one after another, each input-width bytes) into outPlanes (output row
  // bytes, cleared first). The caller keeps first <= end <= input width.
  virtual void Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row, std::uint32_t first,
                       std::uint32_t end) = 0;
  // Allocates the routine's error rows; 1 when they exist, 0 when they
  // could not be had (the routine must then not be run).
  virtual int Initialize() = 0;
  // Writes the six dot counts and the algorithm id to kDotCountPath,
  // replacing the file; nothing when it cannot be opened. The file opens
  // as the other diagnostic files do: no symbolic link followed, regular
  // files only, writable by its owner only.
  virtual void WriteDotCounts();
  // Asks the routine to halftone the two output rows of a doubled contone
  // row together where it can (RowPairs.h); true when it will. At page
  // start after Initialize, as it may allocate; the caller then leaves the
  // routine's state alone between rows.
  virtual bool HoldRowPairs() { return false; }

  std::uint32_t mOutputRowBytes = 0;  // bytes of one whole output row, all planes
  std::uint32_t mPixelRepeat = 0;     // output pixels per input pixel
  std::uint32_t mInputWidth = 0;      // input pixels per row, oversprays included
  std::uint32_t mNoiseIndex = 0;      // column into a row of rand_nos, 0..1023
  std::uint32_t mDotCounts[kCounterCount] = {};  // dots set on the page, C, M, Y, K, c, m
  std::int32_t mAlgorithmId = 0;      // the routine class's number, for the dot-count file
};

}  // namespace hollund_halftone
