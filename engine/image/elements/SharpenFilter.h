// The arithmetic of luminance sharpening, kept apart from the pipeline so
// that it can be driven and checked row by row.
//
// EImageSharpen holds one SharpenFilter for the length of a sharpened page.
// The filter owns the ring of ten row copies, the five half-resolution
// luminance rows and the 5x5 high-pass kernel. The element decides which run
// index a row has, stores it here, asks for a filtering step when an even
// run index of 8 or more arrives, and sends the slot copies on four rows
// late. A filtering step sharpens the pair of rows (n - 4, n - 3) in place.
//
// Byte-exactness: the luminance samples are computed and stored as doubles;
// the kernel weights are computed in long double and stored as doubles; the
// luminance delta and the whole YCbCr round trip of each pixel are defined
// in long double (the x87 80-bit format, 64-bit mantissa), every sum left to
// right, and truncated toward zero. This file is built with
// -ffp-contract=off and without FMA so that no multiply-add is fused.
//
// Speed: each block is first evaluated in double, a whole step's blocks at
// once, from the kernel's shape (one weight on the outer ring, one on the
// cross next to the centre). Both rows of the step are then converted
// together, eight pixels of each at a time in single precision where the
// processor has AVX2 (four at a time in double where a block's sum is
// large, two at a time without AVX2). Where all four sums of such a group
// lie clear of integers by more than any pixel's own term reaches, each
// byte just takes the sum rounded down; where the second row's group holds
// the first row's bytes it takes the first row's results. A pixel whose
// three results all lie clearly away from an integer truncates exactly as
// the extended evaluation would, so only the rare pixel whose result lies
// near an integer is evaluated again in long double. Such pixels crowd
// where the page is flat, and there the extended evaluation repeats itself:
// a block's extended sum serves both rows of its step, and the last
// window's sum and the last pixel's bytes are reused while the luminance
// window and the pixel are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The seven fields of a received row that travel with its copy.
struct SharpenRowFields {
  uint32_t format = 0;
  uint32_t xStart = 0;
  uint32_t yStart = 0;
  uint32_t xStartOffsetPixel = 0;
  uint32_t xEndOffsetPixel = 0;
  uint32_t pixelsPerRaster = 0;
  uint32_t bytesPerRaster = 0;
};

// A block's extended sum, evaluated once in the step whose number is stamp
// and shared by the block's four pixels.
struct SharpenBlockSum {
  long double sum = 0;
  uint32_t stamp = 0;       // 0: never evaluated
  uint32_t generation = 0;  // which of its step's evaluations gave sum
};

class SharpenFilter {
 public:
  static constexpr uint32_t kRingRows = 10;
  static constexpr uint32_t kLumaRows = 5;
  static constexpr uint32_t kDelay = 4;
  static constexpr uint32_t kLevelStrength = 5;

  // Where R, G and B sit in a row, by raster format; kNone for formats that
  // are not sharpened.
  enum class Layout { kNone, kA, kB, kC, kD, kE };

  static Layout LayoutForFormat(uint32_t format);
  // 3 or 4; 0 for kNone.
  static uint32_t BytesPerPixel(Layout layout);
  // Whether the wide paths (eight and four lanes) are taken where the
  // processor has them (by default they are); the two-lane path gives the
  // same bytes. Returns whether the wide paths are now in use. For tests.
  static bool AllowWideLanes(bool allow);
  // The 25 weights, row by row, for a strength.
  static void MakeKernel(uint32_t strength, double kernel[25]);

  SharpenFilter() = default;
  ~SharpenFilter() = default;
  SharpenFilter(const SharpenFilter&) = delete;
  SharpenFilter& operator=(const SharpenFilter&) = delete;

  // Sizes the buffers for a page and builds the kernel. Returns 1, or 0 when
  // the layout is kNone or memory cannot be had (nothing is held then).
  int Start(Layout layout, uint32_t printableWidth, uint32_t strength);
  // Frees the page's buffers.
  void Stop();
  bool Active() const { return m_ring != nullptr; }

  uint32_t RowBytes() const { return m_rowBytes; }
  uint32_t PrintableWidth() const { return m_width; }
  const double* Kernel() const { return m_kernel; }

  // Copies a row into slot runIndex mod 10. At most RowBytes() bytes are
  // taken; a shorter (or missing) row is completed with white, and the
  // byte count kept for the copy never exceeds RowBytes().
  void StoreRow(uint32_t runIndex, const uint8_t* data, const SharpenRowFields& fields);

  uint8_t* SlotData(uint32_t runIndex) { return m_ring.get() + std::size_t(runIndex % kRingRows) * m_rowBytes; }
  const SharpenRowFields& SlotFields(uint32_t runIndex) const { return m_fields[runIndex % kRingRows]; }

  // One filtering step for run index n (even, at least 8), through the
  // filter chosen by Start; FilterA to FilterE are the per-layout forms.
  void Filter(uint32_t n) { (this->*m_filter)(n); }
  void FilterA(uint32_t n);
  void FilterB(uint32_t n);
  void FilterC(uint32_t n);
  void FilterD(uint32_t n);
  void FilterE(uint32_t n);

 private:
  template <class L> void Step(uint32_t n);
  template <class L> void Luminance(uint32_t runIndex, double* samples) const;

  Layout m_layout = Layout::kNone;
  uint32_t m_width = 0;
  uint32_t m_rowBytes = 0;
  uint32_t m_samples = 0;  // width / 2 + 1 per luminance row
  double m_kernel[25] = {};
  double m_tolerance = 0;  // distance from an integer below which the fast path defers
  void (SharpenFilter::*m_filter)(uint32_t) = &SharpenFilter::FilterA;
  std::unique_ptr<uint8_t[]> m_ring;
  std::unique_ptr<double[]> m_luma;
  std::unique_ptr<double[]> m_fast;  // the double sum of each block of the step
  std::unique_ptr<SharpenBlockSum[]> m_blocks;  // extended sums of the blocks, by step
  uint32_t m_step = 0;                          // numbers the page's filtering steps, from 1
  SharpenRowFields m_fields[kRingRows];
};
