// A plane's lines with dots, in blocks of rows.
#include "HeldLines.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "RowCodes.h"

namespace hpedecode {

namespace {

// Bits from..to - 1 of a 64-bit word, from < to <= 64.
uint64_t Bits(uint32_t from, uint32_t to) {
  const uint64_t below = to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
  return below & ~((uint64_t{1} << from) - 1);
}

}  // namespace

HeldLines::HeldLines(uint32_t lineBytes) : lineBytes_(lineBytes) {
  while ((2u << shift_) <= kMostBlockRows && (uint64_t{2} << shift_) * lineBytes <= kBlockBytes) ++shift_;
}

uint64_t HeldLines::Offset(const Block& b, uint32_t place) const {
  // Past every held row of the block (lines mostly come down the page):
  // after all its lines.
  bool past = (b.held[place / 64] >> (place % 64)) == 0;
  for (uint32_t w = place / 64 + 1; past && w < kWords; ++w) past = b.held[w] == 0;
  if (past) return b.lines.size();
  uint64_t before = 0;
  for (uint32_t w = 0; w < place / 64; ++w) before += static_cast<uint64_t>(__builtin_popcountll(b.held[w]));
  if (place % 64 != 0) before += static_cast<uint64_t>(__builtin_popcountll(b.held[place / 64] & Bits(0, place % 64)));
  return before * lineBytes_;
}

std::map<uint32_t, HeldLines::Block>::iterator HeldLines::From(uint32_t index) {
  // Lines mostly come down the page, or up it: the last block or the
  // first is the one, without a search.
  if (blocks_.empty()) return blocks_.end();
  const auto last = std::prev(blocks_.end());
  if (last->first < index) return blocks_.end();
  if (last->first == index) return last;
  if (blocks_.begin()->first >= index) return blocks_.begin();
  return blocks_.lower_bound(index);
}

uint8_t* HeldLines::Hold(uint32_t row) {
  const uint32_t index = row >> shift_, place = row & ((1u << shift_) - 1);
  auto at = From(index);
  if (at == blocks_.end() || at->first != index) at = blocks_.emplace_hint(at, index, Block{});
  Block& b = at->second;
  const uint64_t offset = Offset(b, place);
  if (!Has(b, place)) {
    // Room for a few more lines at once, up to the block's rows.
    const uint64_t size = b.lines.size() + lineBytes_;
    if (size > b.lines.capacity()) {
      b.lines.reserve(std::min(std::max<uint64_t>(2 * size, kLeastRoom), uint64_t{lineBytes_} << shift_));
    }
    b.lines.insert(b.lines.begin() + static_cast<std::ptrdiff_t>(offset), lineBytes_, 0);
    b.held[place / 64] |= uint64_t{1} << (place % 64);
    ++lines_;
  }
  return b.lines.data() + offset;
}

const uint8_t* HeldLines::Find(uint32_t row) const {
  const auto at = blocks_.find(row >> shift_);
  const uint32_t place = row & ((1u << shift_) - 1);
  if (at == blocks_.end() || !Has(at->second, place)) return nullptr;
  return at->second.lines.data() + Offset(at->second, place);
}

void HeldLines::LetGo(uint32_t row, uint32_t n) {
  if (n == 0) return;
  const uint64_t end = uint64_t{row} + n;
  const uint32_t rows = 1u << shift_;
  const uint64_t lastIndex = (end - 1) >> shift_;
  for (auto at = From(row >> shift_); at != blocks_.end() && at->first <= lastIndex;) {
    Block& b = at->second;
    const uint64_t first = uint64_t{at->first} << shift_;
    const uint32_t from = row > first ? static_cast<uint32_t>(row - first) : 0;
    const uint32_t to = static_cast<uint32_t>(std::min<uint64_t>(end - first, rows));
    // The held lines of rows from..to - 1 lie together.
    const uint64_t start = Offset(b, from), stop = to == rows ? b.lines.size() : Offset(b, to);
    for (uint32_t w = from / 64; w * 64 < to; ++w) {
      const uint64_t gone = b.held[w] & Bits(std::max(from, w * 64) - w * 64, std::min(to, w * 64 + 64) - w * 64);
      lines_ -= static_cast<uint64_t>(__builtin_popcountll(gone));
      b.held[w] &= ~gone;
    }
    if (stop - start == b.lines.size()) {
      at = blocks_.erase(at);
      continue;
    }
    if (start != stop) {
      b.lines.erase(b.lines.begin() + static_cast<std::ptrdiff_t>(start),
                    b.lines.begin() + static_cast<std::ptrdiff_t>(stop));
      // A block that let most of its lines go gives their room back.
      if (b.lines.size() * 4 <= b.lines.capacity()) b.lines.shrink_to_fit();
    }
    // The last block of the rows needs no step past it (a step from the
    // last block of all would climb the whole tree).
    if (at->first == lastIndex) break;
    ++at;
  }
}

void HeldLines::Widen(uint32_t lineBytes) {
  if (lineBytes <= lineBytes_) return;
  HeldLines wide(lineBytes);
  ForEach([&](uint32_t row, const uint8_t* line) { std::memcpy(wide.Hold(row), line, lineBytes_); });
  *this = std::move(wide);
}

uint64_t HeldLines::Dots() const {
  uint64_t dots = 0;
  for (const auto& [index, b] : blocks_) dots += CountDots(b.lines.data(), b.lines.size());
  return dots;
}

const uint8_t* HeldLines::Cursor::At(uint32_t row) {
  const uint32_t index = row >> lines_.shift_, place = row & ((1u << lines_.shift_) - 1);
  if (index != index_) {
    const auto at = lines_.blocks_.find(index);
    block_ = at != lines_.blocks_.end() ? &at->second : nullptr;
    index_ = index;
  }
  if (block_ == nullptr || !lines_.Has(*block_, place)) return nullptr;
  return block_->lines.data() + lines_.Offset(*block_, place);
}

}  // namespace hpedecode
