// Raster pages whose lines are held sparsely: a page handed on holds the
// lines that have dots and nothing for its blank ones, however far down a
// line lies; and random pages of plane commands (raw lines, row codes
// against each plane's previous coded line, codes of no bytes repeating
// it, blank planes, rows written again out of order) decode to the planes
// a plain model of the commands gives, line for line, dot for dot, in the
// decoder, the program's listing and its plane images.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "HandStreams.h"
#include "ProgramRun.h"

namespace hpedecode {
namespace {

using namespace testing::streams;

// What a decoder hands on, as it hands it on.
class Keep : public PageListener {
 public:
  bool PageRead(uint64_t, Page& page, std::string&) override {
    pages.push_back(page);
    return true;
  }
  std::vector<Page> pages;
};

std::vector<Page> HandedOn(const Bytes& stream) {
  std::vector<Command> commands;
  std::string error;
  Keep keep;
  EXPECT_TRUE(ReadCommands(stream.data(), stream.size(), commands, error)) << error;
  PageDecoder decoder(keep, false);
  for (const Command& c : commands) {
    if (!decoder.Add(c, error)) ADD_FAILURE() << error;
  }
  EXPECT_TRUE(decoder.Finish(error)) << error;
  return keep.pages;
}

// The rows of a plane's held lines, in row order, and their bytes one
// after another.
std::vector<uint32_t> HeldRows(const HeldLines& held, Bytes* lines = nullptr) {
  std::vector<uint32_t> rows;
  held.ForEach([&](uint32_t row, const uint8_t* line) {
    rows.push_back(row);
    if (lines != nullptr) lines->insert(lines->end(), line, line + held.lineBytes());
  });
  return rows;
}

uint64_t Dots(const Bytes& b) {
  uint64_t n = 0;
  for (uint8_t v : b) n += static_cast<uint64_t>(__builtin_popcount(v));
  return n;
}

// A row code field: below its limit in the command byte, else the limit
// there and the rest in extension bytes (255 while more follows).
void Extend(Bytes& code, uint32_t value, uint32_t limit) {
  if (value < limit) return;
  value -= limit;
  while (value >= 255) {
    code.push_back(255);
    value -= 255;
  }
  code.push_back(static_cast<uint8_t>(value));
}

// The row code of `row` against `seed`, from the coding rules: each run of
// bytes that differ from the seed becomes one command at its offset from
// the end of the previous one; a run of one repeated byte in the
// run-length form when `runs` allows it, any other in the replacement
// form.
Bytes RowCode(const Bytes& seed, const Bytes& row, bool runs) {
  Bytes code;
  size_t last = 0;
  for (size_t i = 0; i < row.size();) {
    if (row[i] == seed[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < row.size() && row[j] != seed[j]) ++j;
    const uint32_t offset = static_cast<uint32_t>(i - last), count = static_cast<uint32_t>(j - i - 1);
    bool same = runs && j - i >= 2;
    for (size_t k = i; same && k < j; ++k) same = row[k] == row[i];
    if (same) {
      code.push_back(static_cast<uint8_t>(0x80 | std::min(offset, 3u) << 5 | std::min(count, 31u)));
      Extend(code, offset, 3);
      Extend(code, count, 31);
      for (size_t left = j - i; left > 0;) {
        const size_t n = std::min<size_t>(left, 256);
        code.push_back(static_cast<uint8_t>(n - 1));
        code.push_back(row[i]);
        left -= n;
      }
    } else {
      code.push_back(static_cast<uint8_t>(std::min(offset, 15u) << 3 | std::min(count, 7u)));
      Extend(code, offset, 15);
      Extend(code, count, 7);
      code.insert(code.end(), row.begin() + i, row.begin() + j);
    }
    i = last = j;
  }
  return code;
}

// The plane number a page of `planes` planes sends for its plane `index`.
uint8_t PlaneNumber(uint32_t planes, uint32_t index) {
  if (planes == 1) return 3;
  if (planes == 6 && index >= 3) return static_cast<uint8_t>(index + 1);
  return static_cast<uint8_t>(index);
}

// A random raster page and the planes its commands give.
struct ModelPage {
  uint32_t planes = 0, pixels = 0, lineBytes = 0, lines = 0;
  std::vector<std::vector<Bytes>> rows;  // [plane][row], every row
  Bytes stream;                          // from its job information to its end-page command
};

ModelPage RandomPage(std::mt19937& random) {
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  const uint32_t kPlaneCounts[] = {1, 2, 4, 6, 7};
  ModelPage m;
  m.planes = kPlaneCounts[pick(5)];
  m.pixels = 8 + pick(200);  // mostly not whole bytes
  m.lineBytes = (m.pixels + 7) / 8;
  const uint32_t height = 40, maxRows = 8 * height;
  const bool coded = pick(4) != 0;
  const bool runs = pick(2) == 0;
  m.rows.assign(m.planes, {});
  std::vector<Bytes> seeds(m.planes, Bytes(m.lineBytes, 0)), previous = seeds;
  m.stream = Join({JobInformation(m.planes, m.pixels, height), RasterStart()});
  for (uint32_t command = 0, commands = 2 + pick(30); command < commands; ++command) {
    const uint32_t plane = pick(m.planes);
    // Mostly on down the page; sometimes back up over rows written
    // before, or far down below blank rows.
    uint32_t row = pick(3) == 0 ? pick(maxRows - 16) : std::min(m.lines, maxRows - 16);
    const uint32_t n = 1 + pick(12);
    if (row + n > m.lines) m.lines = row + n;
    std::vector<Bytes>& rows = m.rows[plane];
    if (rows.size() < m.lines) rows.resize(m.lines, Bytes(m.lineBytes, 0));
    if (pick(6) == 0) {  // an empty plane: n blank lines, the seed kept
      m.stream = Join({m.stream, Plane(row, n, m.pixels, 2, PlaneNumber(m.planes, plane), {}, true)});
      for (uint32_t k = 0; k < n; ++k) rows[row + k].assign(m.lineBytes, 0);
      continue;
    }
    Bytes data;
    for (uint32_t k = 0; k < n; ++k) {
      // Each line a change of the plane's previous one: the same again, a
      // few bytes changed, a run, all blank or all new.
      Bytes line = previous[plane];
      switch (pick(6)) {
        case 0: break;
        case 1: line.assign(m.lineBytes, 0); break;
        case 2:
          for (uint8_t& b : line) b = pick(3) == 0 ? static_cast<uint8_t>(random()) : 0;
          break;
        case 3: {
          const uint32_t at = pick(m.lineBytes), length = 1 + pick(m.lineBytes - at);
          std::fill(line.begin() + at, line.begin() + at + length, static_cast<uint8_t>(random()));
          break;
        }
        default:
          for (uint32_t c = 1 + pick(4); c > 0; --c) line[pick(m.lineBytes)] = static_cast<uint8_t>(random());
      }
      // The last byte's pad bits stay clear, as a page's would.
      if (m.pixels % 8 != 0) line.back() &= static_cast<uint8_t>(0xFF00 >> (m.pixels % 8));
      if (coded) {
        const Bytes code = RowCode(seeds[plane], line, runs);
        Put16(data, static_cast<uint32_t>(code.size()));
        data.insert(data.end(), code.begin(), code.end());
        if (!code.empty()) seeds[plane] = line;
      } else {
        data.insert(data.end(), line.begin(), line.end());
      }
      rows[row + k] = line;
      previous[plane] = line;
    }
    m.stream = Join({m.stream, Plane(row, n, m.pixels, coded ? 2 : 0, PlaneNumber(m.planes, plane), data)});
  }
  for (auto& rows : m.rows) rows.resize(m.lines, Bytes(m.lineBytes, 0));
  m.stream = Join({m.stream, RasterEndPage()});
  return m;
}

Bytes ModelPlane(const ModelPage& m, uint32_t plane) {
  Bytes all;
  for (const Bytes& r : m.rows[plane]) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// A single line of dots at row 32767 of a plane of 8192-byte lines: the
// page is a quarter gigabyte of lines, the stream a 2-byte row code.
TEST(RasterLines, APageHoldsOnlyItsLinesWithDots) {
  const Bytes farDown = Join({JobInformation(1, 65535, 4096), RasterStart(),
                              Plane(32767, 1, 65535, 2, 3, {0x00, 0x02, 0x00, 0xFF}), RasterEndPage(), EndOfJob()});
  // The same line, then cleared again by a blank plane, and a line whose
  // code is all blank bytes.
  const Bytes cleared = Join({JobInformation(1, 65535, 4096), RasterStart(),
                              Plane(32767, 1, 65535, 2, 3, {0x00, 0x02, 0x00, 0xFF}),
                              Plane(0, 32768, 65535, 2, 3, {}, true), RasterEndPage(), EndOfJob()});
  const Bytes blank = Join({JobInformation(1, 65535, 4096), RasterStart(),
                            Plane(32767, 1, 65535, 0, 3, Bytes(8192, 0)), RasterEndPage(), EndOfJob()});
  const struct Case {
    const char* name;
    const Bytes& stream;
    std::vector<uint32_t> held;
    uint64_t dots;
  } kCases[] = {
      {"one line far down", farDown, {32767}, 8},
      {"the line cleared", cleared, {}, 0},
      {"a blank line far down", blank, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<Page> pages = HandedOn(c.stream);
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    EXPECT_EQ(page.lines, 32768u);
    EXPECT_EQ(page.planeBytes, 8192u);
    ASSERT_EQ(page.held.size(), 1u);
    Bytes lines;
    EXPECT_EQ(HeldRows(page.held[0], &lines), c.held);
    EXPECT_EQ(page.held[0].size(), c.held.size());
    EXPECT_EQ(lines.size(), c.held.size() * 8192);
    EXPECT_EQ(page.RasterDots(0), c.dots);
  }
}

TEST(RasterLines, RandomPagesDecodeToTheirPlanes) {
  std::mt19937 random(20261213);
  for (int run = 0; run < 120; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ModelPage m = RandomPage(random);
    const Bytes stream = Join({m.stream, EndOfJob()});
    // Every line, in order.
    std::vector<Command> commands;
    std::vector<Page> pages;
    std::string error;
    ASSERT_TRUE(ReadCommands(stream.data(), stream.size(), commands, error)) << error;
    ASSERT_TRUE(DecodePages(commands, pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines, m.lines);
    ASSERT_EQ(pages[0].planeBytes, m.lineBytes);
    for (uint32_t k = 0; k < m.planes; ++k) ASSERT_EQ(pages[0].planes[k], ModelPlane(m, k)) << "plane " << k;
    // As handed on: the lines with dots, each at its row, once.
    const std::vector<Page> handed = HandedOn(stream);
    ASSERT_EQ(handed.size(), 1u);
    const Page& page = handed[0];
    ASSERT_EQ(page.lines, m.lines);
    for (uint32_t k = 0; k < m.planes; ++k) {
      SCOPED_TRACE("plane " + std::to_string(k));
      uint64_t dots = 0, withDots = 0;
      for (const Bytes& r : m.rows[k]) {
        dots += Dots(r);
        withDots += Dots(r) != 0;
      }
      EXPECT_EQ(page.RasterDots(k), dots);
      Bytes lines;
      const std::vector<uint32_t> held = HeldRows(page.held[k], &lines);
      ASSERT_EQ(held.size(), withDots);
      ASSERT_EQ(page.held[k].size(), withDots);
      ASSERT_EQ(lines.size(), held.size() * m.lineBytes);
      for (size_t i = 0; i < held.size(); ++i) {
        ASSERT_LT(held[i], m.lines);
        if (i != 0) {
          EXPECT_LT(held[i - 1], held[i]) << "rows out of order or held twice";
        }
        const Bytes line(lines.begin() + i * m.lineBytes, lines.begin() + (i + 1) * m.lineBytes);
        EXPECT_EQ(line, m.rows[k][held[i]]) << "row " << held[i];
      }
    }
  }
}

// The program's page lines and plane images of random streams of a few
// pages each: the images from the PBM rules ("P4", width and height, the
// rows top to bottom, leftmost pixel in the top bit), blank rows included.
TEST(RasterLines, TheProgramListsAndDrawsRandomPages) {
  const char* program = std::getenv("HPE_DECODE");
  ASSERT_NE(program, nullptr);
  char dir[] = "/tmp/hpedecodelinesXXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  std::mt19937 random(4321);
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::vector<ModelPage> pages(1 + random() % 3);
    Bytes stream;
    for (ModelPage& m : pages) {
      m = RandomPage(random);
      stream = Join({stream, m.stream});
    }
    stream = Join({stream, EndOfJob()});
    const std::string input = std::string(dir) + "/stream.prn", prefix = std::string(dir) + "/image";
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), stream.size());
    const testing::ProgramRun r = testing::RunProgram(program, {"--planes", prefix, input}, nullptr, dir);
    ASSERT_TRUE(r.Exited(0)) << r.status << "\n" << r.err;
    std::string lines;
    for (size_t p = 0; p < pages.size(); ++p) {
      const ModelPage& m = pages[p];
      lines += "page " + std::to_string(p + 1) + ": raster, " + std::to_string(m.planes) + " planes of " +
               std::to_string(m.lines) + " lines x " + std::to_string(m.lineBytes) + " bytes, dots:";
      for (uint32_t k = 0; k < m.planes; ++k) lines += " " + std::to_string(Dots(ModelPlane(m, k)));
      lines += "\n";
      for (uint32_t k = 0; k < m.planes; ++k) {
        const Bytes bits = ModelPlane(m, k);
        const std::string want = "P4\n" + std::to_string(m.lineBytes * 8) + " " + std::to_string(m.lines) + "\n" +
                                 std::string(bits.begin(), bits.end());
        const std::string name = prefix + "-" + std::to_string(p + 1) + "-plane" + std::to_string(k) + ".pbm";
        EXPECT_TRUE(testing::ReadWhole(name) == want) << name;
      }
    }
    ASSERT_GE(r.out.size(), lines.size());
    EXPECT_EQ(r.out.substr(r.out.size() - lines.size()), lines);
    std::system(("rm -f '" + std::string(dir) + "'/*").c_str());
  }
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
}  // namespace hpedecode
