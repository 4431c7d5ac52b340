// Delta-row compression of raster rows (the row code of PCL compression
// method 9: compressed replacement delta row).
//
// A row is coded as its differences from a seed row (the row before it):
// replacement commands of an offset and a count, each either with the new
// bytes themselves or, where it pays, as run pairs (count, value). A band
// of rows becomes a sequence of row codes, each preceded by its length in
// two bytes (most significant first); a row equal to its seed codes to
// 00 00. The raster path of the printer command object creates one
// compressor per raster page, sized for the page's rows, and lends it the
// seed rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The compressor interface.
class DataStreamCompression {
 public:
  virtual ~DataStreamCompression() = default;
  virtual std::uint32_t Initialize() = 0;
  virtual std::uint32_t Initialize(std::uint32_t rowBytes) = 0;
  // Codes rowCount rows of rowBytes bytes against the seed row into output,
  // which holds `capacity` bytes; *outputBytes receives the length. 1, or 0
  // (and *outputBytes 0) when a row, the output or the seed row is missing
  // or the code does not fit the capacity; a refused band leaves the seed
  // row as it was.
  virtual std::uint32_t CompressRasterDataBand(std::uint8_t* rows, int rowBytes, int rowCount, std::uint8_t* output,
                                               int capacity, int* outputBytes, std::uint32_t allowRunLength) = 0;
  virtual std::uint32_t CompressSwathData() = 0;
};

class CRDRECompress : public DataStreamCompression {
 public:
  CRDRECompress();
  ~CRDRECompress() override;

  // 1.
  std::uint32_t Initialize() override;
  // Sizes the code buffers for rows of up to rowBytes bytes; 0 when they
  // cannot be had.
  std::uint32_t Initialize(std::uint32_t rowBytes) override;
  std::uint32_t CompressRasterDataBand(std::uint8_t* rows, int rowBytes, int rowCount, std::uint8_t* output,
                                       int capacity, int* outputBytes, std::uint32_t allowRunLength) override;
  // The band coding of CompressRasterDataBand for rows that lie rowStride
  // bytes apart (at least rowBytes), such as one plane of whole lines.
  std::uint32_t CompressRasterRows(const std::uint8_t* rows, std::size_t rowStride, int rowBytes, int rowCount,
                                   std::uint8_t* output, int capacity, int* outputBytes, std::uint32_t allowRunLength);
  // 0: swaths are not coded here.
  std::uint32_t CompressSwathData() override;

  // Lends the seed row (not owned) that the band coding codes against and
  // updates.
  void SetSeedRowPointer(std::uint8_t* seedRow, std::uint32_t seedRowBytes);

  // Codes one row against seedRow into the object's code buffer: 1 when the
  // row was coded by its differences, 0 when it is coded as one whole-row
  // command (or, without buffers, rows or room, not at all: codeBytes 0).
  // A whole-row command may run past the limit of difference codes (row
  // length + 16): a long row is never left uncoded.
  std::uint32_t DoCRDREncoding(const std::uint8_t* seedRow, const std::uint8_t* row, std::uint32_t rowBytes,
                               std::uint32_t allowRunLength, std::uint32_t& codeBytes, std::uint8_t*& code);

  // Decodes one row code against the seed row into output (seedRowBytes
  // bytes). 0 for a code that is malformed or reaches past the row.
  static std::uint32_t Method9Decompress(const std::uint8_t* code, std::uint32_t codeBytes, std::uint8_t* output,
                                         std::uint32_t seedRowBytes, const std::uint8_t* seedRow);

  // Appends one command at the end of the code; false when it would reach
  // `limit` (or the end of the code buffer).
  bool BuildString(std::uint32_t offset, std::uint32_t countMinusOne, const std::uint8_t* data,
                   std::uint32_t allowRunLength, std::uint32_t limit);
  // Run pairs of the input into output; 0 when they do not fit below
  // outputLimit.
  static std::uint32_t DoRunLengthEncoding(const std::uint8_t* input, std::uint8_t* output, std::uint32_t inputBytes,
                                           std::uint32_t outputLimit);
  static bool AddToCompressedData(std::uint8_t* output, std::uint32_t& position, std::uint8_t value,
                                  std::uint8_t count, std::uint32_t outputLimit);

  std::unique_ptr<std::uint8_t[]> m_pbCode;  // one row's code, and slack the coder may write past it
  std::uint8_t* m_pbSeedRow;                 // not owned
  std::uint32_t m_b4CodeBytes;
  std::uint32_t m_b4CodeLimit;     // difference codes stay below this
  std::uint32_t m_b4SeedRowBytes;
  std::uint32_t m_b4RowCapacity;   // longest row the buffers were sized for
  std::uint32_t m_b4CodeCapacity;  // bytes of m_pbCode before its slack

 private:
  // Where a row differs from its seed and where its value changes (see
  // RowScans.h), for rows of up to m_b4RowCapacity bytes.
  std::unique_ptr<std::uint64_t[]> m_pMasks;
  // Where the stretches of differing bytes of a row start and end.
  std::unique_ptr<std::uint32_t[]> m_pStretches;

  static bool RunPairsAllowed(std::uint32_t allowRunLength);
  // Codes the row into `code` (room for m_b4CodeCapacity bytes and 64
  // more, which the coder may write past the code): by its differences
  // from seedRow over the first `scan` bytes (1), else as one whole-row
  // command (0; codeBytes 0 when even that does not fit).
  std::uint32_t CodeRow(const std::uint8_t* seedRow, const std::uint8_t* row, std::uint32_t rowBytes,
                        std::uint32_t scan, std::uint32_t allowRunLength, std::uint8_t* code,
                        std::uint32_t& codeBytes) const;
};
