// A plane's held lines: random lines held, written, let go in runs and
// widened, in every order and at every line length (one row a block to a
// block of 256 rows), read back as a plain map of rows to lines holds them;
// and what holding them costs, counted at the allocator: about their bytes
// when they come down or up the page, however narrow, a little more for
// lines far apart, nothing for the blank rows between.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "HeldLines.h"

namespace {

// Bytes asked of the allocator and not yet given back, each block with the
// 16 bytes the allocator keeps beside it.
std::atomic<int64_t> g_liveBytes{0};
constexpr size_t kHeader = 16;

void* Allocate(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  g_liveBytes += static_cast<int64_t>(n + kHeader);
  return static_cast<char*>(p) + kHeader;
}

void Release(void* p) {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - kHeader;
  g_liveBytes -= static_cast<int64_t>(*reinterpret_cast<size_t*>(block) + kHeader);
  std::free(block);
}

}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace hpedecode {
namespace {

using Bytes = std::vector<uint8_t>;
using Model = std::map<uint32_t, Bytes>;

uint64_t Dots(const Model& model) {
  uint64_t n = 0;
  for (const auto& [row, line] : model) {
    for (uint8_t b : line) n += static_cast<uint64_t>(__builtin_popcount(b));
  }
  return n;
}

// Every way of reading the held lines gives the model's lines.
void ExpectHolds(const HeldLines& held, const Model& model, uint32_t rows) {
  ASSERT_EQ(held.size(), model.size());
  Model seen;
  held.ForEach([&](uint32_t row, const uint8_t* line) {
    EXPECT_TRUE(seen.empty() || seen.rbegin()->first < row) << "row " << row << " out of order";
    seen[row] = Bytes(line, line + held.lineBytes());
  });
  ASSERT_EQ(seen, model);
  EXPECT_EQ(held.Dots(), Dots(model));
  HeldLines::Cursor cursor(held);
  for (uint32_t row = 0; row < rows; ++row) {
    const auto at = model.find(row);
    const uint8_t* line = cursor.At(row);
    const uint8_t* found = held.Find(row);
    ASSERT_EQ(line, found) << "row " << row;
    if (at == model.end()) {
      ASSERT_EQ(line, nullptr) << "row " << row;
    } else {
      ASSERT_NE(line, nullptr) << "row " << row;
      ASSERT_EQ(Bytes(line, line + held.lineBytes()), at->second) << "row " << row;
    }
  }
}

TEST(HeldLines, RandomLinesReadBackAsTheyWereWritten) {
  std::mt19937 random(20261214);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  // From one row a block (wider than a block's bytes) to 256 rows a block.
  const uint32_t kLengths[] = {1, 3, 16, 17, 100, 1000, 2048, 4097};
  for (int run = 0; run < 48; ++run) {
    uint32_t lineBytes = kLengths[pick(8)];
    SCOPED_TRACE("run " + std::to_string(run) + ", lines of " + std::to_string(lineBytes) + " bytes");
    // A few blocks' rows, so that lines meet in blocks, and now and then
    // a row far down: the last rows of a page, or of all 32-bit rows.
    const uint32_t rows = 64 + pick(1200);
    HeldLines held(lineBytes);
    Model model;
    uint32_t row = pick(rows);
    int widened = 0;
    for (int op = 0; op < 400; ++op) {
      switch (pick(10)) {
        case 0: {  // a run of rows let go
          const uint32_t from = pick(8) == 0 ? UINT32_MAX - pick(40) : pick(rows);
          const uint32_t n = 1 + pick(pick(4) == 0 ? rows : 40);
          held.LetGo(from, n);
          const uint64_t end = uint64_t{from} + n;
          model.erase(model.lower_bound(from), end > UINT32_MAX ? model.end() : model.lower_bound(from + n));
          break;
        }
        case 1:  // one row let go
          held.LetGo(row, 1);
          model.erase(row);
          break;
        case 2:  // the lines widened, at most twice
          if (widened < 2 && lineBytes < 6000) {
            ++widened;
            lineBytes += 1 + pick(3000);
            held.Widen(lineBytes);
            for (auto& [r, line] : model) line.resize(lineBytes, 0);
          }
          break;
        default: {  // a line written: down the page, up it, anywhere, or far down
          const uint32_t how = pick(8);
          row = how < 4 ? std::min(row + 1, rows - 1) : how < 6 ? (row > 0 ? row - 1 : 0) : pick(rows);
          const uint32_t far = pick(2) == 0 ? 524279 : UINT32_MAX;
          const uint32_t at = how == 7 && pick(4) == 0 ? far - pick(3) : row;
          Bytes line(lineBytes, 0);
          for (uint32_t k = pick(12); k > 0; --k) line[pick(lineBytes)] = static_cast<uint8_t>(random());
          const bool wasHeld = model.count(at) != 0;
          uint8_t* to = held.Hold(at);
          if (!wasHeld) {
            ASSERT_EQ(Bytes(to, to + lineBytes), Bytes(lineBytes, 0)) << "new line not blank";
          }
          std::copy(line.begin(), line.end(), to);
          model[at] = line;
        }
      }
      ASSERT_EQ(held.size(), model.size()) << "op " << op;
    }
    ExpectHolds(held, model, rows);
    if (::testing::Test::HasFatalFailure()) return;
    // Every line let go: nothing is held, nothing is left.
    held.LetGo(0, UINT32_MAX);
    held.LetGo(UINT32_MAX, 1);
    ExpectHolds(held, {}, rows);
  }
}

// What held lines cost beside the bytes the rows took before (the lines
// counted here are the ones held), counted at the allocator.
TEST(HeldLines, LinesCostAboutTheirBytes) {
  const struct Case {
    const char* name;
    uint32_t lineBytes, lines, first, step;
    bool up;        // from the last row up the page
    uint64_t most;  // bytes a held line may cost at most
  } kCases[] = {
      {"one-byte lines down the page", 1, 524280, 0, 1, false, 2},
      {"one-byte lines up the page", 1, 524280, 0, 1, true, 2},
      {"every other one-byte line", 1, 262140, 0, 2, false, 4},
      {"one-byte lines 255 rows apart", 1, 2056, 0, 255, false, 320},
      {"a one-byte line far down", 1, 1, 524279, 1, false, 320},
      {"lines of 100 bytes", 100, 20000, 0, 1, false, 110},
      {"lines of 8192 bytes up the page", 8192, 2048, 0, 1, true, 8192 + 320},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int64_t before = g_liveBytes;
    {
      HeldLines held(c.lineBytes);
      for (uint32_t k = 0; k < c.lines; ++k) {
        const uint32_t row = c.first + (c.up ? c.lines - 1 - k : k) * c.step;
        held.Hold(row)[0] = 0x80;
      }
      ASSERT_EQ(held.size(), c.lines);
      const int64_t cost = g_liveBytes - before;
      EXPECT_LE(cost, static_cast<int64_t>(c.most * c.lines)) << double(cost) / c.lines << " bytes a line";
      // Let go, they leave nothing behind.
      held.LetGo(0, 524280);
      EXPECT_EQ(held.size(), 0u);
      EXPECT_EQ(g_liveBytes - before, 0);
    }
    EXPECT_EQ(g_liveBytes - before, 0);
  }
}

}  // namespace
}  // namespace hpedecode
