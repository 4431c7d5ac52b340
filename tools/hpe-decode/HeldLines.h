// The lines of one raster plane that have dots, each at its row: what a
// page holds of a plane while it is rebuilt and hands on when it ends.
//
// Rows go in blocks of consecutive rows, a block kept only while it holds a
// line: its held lines one after another in row order, and a bit a row
// saying which rows they are. A block spans as many rows as take about
// kBlockBytes of lines (one row for wide lines, at most kMostBlockRows for
// narrow ones), so that a line comes or goes at the cost of moving at most
// a block's lines, and a block's own cost is small beside the lines it can
// hold: lines that come down the page cost about their bytes, however
// narrow, and blank rows, however many and however far down, cost nothing.
// Lines may come, go and come again in any order; a run of rows let go
// costs the blocks that held lines there.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace hpedecode {

class HeldLines {
  struct Block;

 public:
  static constexpr uint32_t kMostBlockRows = 256;
  static constexpr uint32_t kBlockBytes = 4096;

  HeldLines() = default;
  explicit HeldLines(uint32_t lineBytes);

  uint32_t lineBytes() const { return lineBytes_; }
  uint64_t size() const { return lines_; }  // the lines held

  // The line of `row`, held now with blank bytes if it was not.
  uint8_t* Hold(uint32_t row);
  // The held line of `row`, or nullptr.
  const uint8_t* Find(uint32_t row) const;
  // Lets go of the held lines of rows row to row + n - 1.
  void LetGo(uint32_t row, uint32_t n);
  // Every line made `lineBytes` long (no shorter than now), blank at its end.
  void Widen(uint32_t lineBytes);
  uint64_t Dots() const;

  // visit(row, line) for each held line, in row order.
  template <typename Visit>
  void ForEach(Visit&& visit) const;

  // The lines of a plane read row by row, a block looked up once for the
  // rows it spans when they are asked for one after another.
  class Cursor {
   public:
    explicit Cursor(const HeldLines& lines) : lines_(lines) {}
    // The line of `row`, nullptr for a blank one.
    const uint8_t* At(uint32_t row);

   private:
    const HeldLines& lines_;
    const Block* block_ = nullptr;
    uint64_t index_ = ~uint64_t{0};  // the block of block_
  };

 private:
  static constexpr uint32_t kWords = kMostBlockRows / 64;
  static constexpr uint64_t kLeastRoom = 64;  // the fewest bytes a block makes room for
  struct Block {
    uint64_t held[kWords] = {};  // bit r % 64 of word r / 64: row r of the block is held
    std::vector<uint8_t> lines;  // the held rows' lines, in row order
  };

  static bool Has(const Block& b, uint32_t place) { return (b.held[place / 64] >> (place % 64) & 1) != 0; }
  // The first block of `index` or after it.
  std::map<uint32_t, Block>::iterator From(uint32_t index);
  // Where the line of row `place` of a block starts, held or not.
  uint64_t Offset(const Block& b, uint32_t place) const;

  uint32_t lineBytes_ = 0;
  uint32_t shift_ = 0;  // a block spans 1 << shift_ rows
  uint64_t lines_ = 0;
  std::map<uint32_t, Block> blocks_;  // by their first row >> shift_
};

template <typename Visit>
void HeldLines::ForEach(Visit&& visit) const {
  for (const auto& [index, b] : blocks_) {
    const uint8_t* line = b.lines.data();
    for (uint32_t w = 0; w < kWords; ++w) {
      for (uint64_t bits = b.held[w]; bits != 0; bits &= bits - 1) {
        visit((index << shift_) + w * 64 + static_cast<uint32_t>(__builtin_ctzll(bits)), line);
        line += lineBytes_;
      }
    }
  }
}

}  // namespace hpedecode
