// Streams no printer was sent: each a few hundred bytes written by hand
// that ask the decoder for more than a page can hold (gigabytes per plane,
// a word-coded plane of four gigabytes, a hundred planes), for lines of no
// bytes, or for raster lines of a page that never started. Each ends with a
// reason, sized by what the stream holds and the page it declares, never by
// a field alone. The hpe-decode program ends such a stream, and a stream
// cut short at a command boundary, with exit status 1 and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "SwathPlacement.h"

namespace hpedecode {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
void Le16At(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The job information of a 600-dpi page.
Bytes JobInformation(uint32_t planes, uint32_t width, uint32_t height) {
  Bytes b = {0x1B, 0x2A, 0x81, 0x00, 0x56, 'N', 'S', 0x00};
  b.resize(86, 0);
  Le16At(b, 10, 600);
  Le16At(b, 12, planes);
  Le16At(b, 14, width);
  Le16At(b, 16, height);
  Le16At(b, 28, 14);
  Le16At(b, 40, 600);
  Le16At(b, 62, 600);
  return b;
}

Bytes RasterStart() { return {0x1B, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}; }

// A raster start page of two items: the file type code (item 1) and the
// raster width in pixels (item 21).
Bytes RasterStart(uint32_t fileTypeCode, uint32_t width) {
  Bytes b = {0x1B, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x02};
  for (const uint32_t item : {1u, 21u}) {
    Put16(b, item);
    b.push_back(2);
    Put16(b, item == 1 ? fileTypeCode : width);
  }
  return b;
}

// A raster data command: n whole lines from `row`, raw (coding 0), or one
// line row-coded against the line before (coding 3).
Bytes Data(uint32_t row, uint32_t n, uint32_t pixels, uint8_t coding, const Bytes& data) {
  Bytes b = {0x1B, 0x23, 0x01, 0x01};
  Put32(b, 23 + static_cast<uint32_t>(data.size()));
  Put32(b, row);
  Put16(b, 0);
  Put16(b, n);
  Put16(b, pixels);
  Put16(b, 0);
  Put16(b, pixels);
  b.push_back(coding);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A plane command: n lines from `row`, `data` after the n dot counts (an
// empty plane when data is empty and `empty` is set).
Bytes Plane(uint32_t row, uint32_t n, uint32_t pixels, uint8_t coding, uint8_t plane, const Bytes& data,
            bool empty = false) {
  Bytes b = {0x1B, 0x23, 0x01, 0x05};
  const uint32_t length = empty ? 24 : 24 + 4 * n + static_cast<uint32_t>(data.size());
  Put32(b, length);
  Put32(b, row);
  Put16(b, 0);
  Put16(b, n);
  Put16(b, pixels);
  Put16(b, 0);
  Put16(b, 8);
  b.push_back(coding);
  b.push_back(plane);
  if (!empty) {
    for (uint32_t k = 0; k < n; ++k) Put32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
  }
  return b;
}

Bytes SwathHeader() {
  Bytes b = {0x1B, 0x2A, 0x54, 0x00, 0x00, 0x00, 0x00, 90};
  b.resize(90, 0);
  b[8] = 2;
  b[9] = 1;
  b[11] = 0x23;
  b[74] = 1;
  return b;
}

Bytes WordSegment(uint32_t rawBytes, const Bytes& code) {
  Bytes b = {0x1B, 0x2A, 0x54, 0x01};
  Put32(b, 16 + static_cast<uint32_t>(code.size()));
  Put32(b, rawBytes);
  b.push_back(1);  // word coder
  b.push_back(1);  // cyan
  b.push_back(0);
  b.push_back(0);
  b.insert(b.end(), code.begin(), code.end());
  return b;
}

Bytes EndOfJob() { return {0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC}; }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Outcome {
  bool read, decoded;
  std::string error;
};

Outcome Decode(const Bytes& stream) {
  Outcome o{};
  std::vector<Command> commands;
  o.read = ReadCommands(stream.data(), stream.size(), commands, o.error);
  if (!o.read) return o;
  std::vector<Page> pages;
  o.decoded = DecodePages(commands, pages, o.error);
  return o;
}

TEST(HostileStream, SizesComeFromThePageAndTheBytesNotFromAField) {
  const struct Case {
    const char* name;
    Bytes stream;
    std::string error;  // how the reason begins
  } cases[] = {
      {"an empty plane a million rows down, 8192 bytes a line",
       Join({JobInformation(7, 208, 96), RasterStart(), Plane(0xFFFF0, 1, 65535, 2, 0, {}, true), EndOfJob()}),
       "raster line below the page the job information declares"},
      {"a page of 16 planes, 65535 lines of 8192 bytes, whose rows reach the limit",
       Join({JobInformation(16, 65535, 65535), RasterStart(), Plane(500000, 1, 65535, 2, 0, {}, true), EndOfJob()}),
       "raster page larger than the decoder's page limit"},
      {"a hundred and twelve planes", Join({JobInformation(112, 208, 96), RasterStart(), EndOfJob()}),
       "job information declares 112 planes, more than the 32 a page may have"},
      {"raw lines of no bytes", Join({JobInformation(7, 208, 96), RasterStart(), Plane(0, 1, 0, 0, 0, {}), EndOfJob()}),
       "raster line without bytes"},
      // Padding a line to the page's widest planes must not turn no bytes
      // into blank lines, each as large as a line may be.
      {"whole lines of no bytes on a page with a narrow black plane",
       Join({JobInformation(32, 65535, 65535), RasterStart(47, 65535), Data(0, 65535, 65535, 0, {}), EndOfJob()}),
       "raster line not whole planes"},
      {"raster planes before the raster start page",
       Join({JobInformation(7, 208, 96), Plane(0, 1, 208, 0, 0, Bytes(26, 0xFF)), EndOfJob()}),
       "raster lines without a raster start page"},
      {"raw plane lines one byte longer each time, a page copied for each",
       Join({JobInformation(4, 64, 96), RasterStart(), Plane(0, 400, 8, 0, 1, {}, true),
             Plane(0, 1, 8, 0, 0, Bytes(2, 1)), Plane(0, 1, 8, 0, 0, Bytes(3, 1)), Plane(0, 1, 8, 0, 0, Bytes(4, 1)),
             EndOfJob()}),
       "raster plane lines of more lengths than a page has"},
      {"a word-coded plane of four gigabytes from 164 bytes of code",
       Join({JobInformation(7, 208, 96), SwathHeader(), WordSegment(0xFFFFFFF0, Bytes(164, 0)), EndOfJob()}),
       "segment data do not decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Decode(c.stream);
    ASSERT_TRUE(o.read) << o.error;
    EXPECT_FALSE(o.decoded);
    EXPECT_EQ(o.error.rfind(c.error, 0), 0u) << o.error;
  }
  // A raw plane at its own length is read, whatever the band's pixels say.
  const Outcome raw =
      Decode(Join({JobInformation(7, 208, 96), RasterStart(), Plane(0, 2, 416, 0, 0, Bytes(52, 0x81)), EndOfJob()}));
  EXPECT_TRUE(raw.decoded) << raw.error;
}

// Streams a printer is sent must decode: the 18 planes of the photo
// cartridge's draft modes, and raw planes of unequal lengths (a line of B
// bytes split with a narrow black plane: three planes of L bytes and plane 3
// of B - 3 x L), whichever plane comes first.
TEST(HostileStream, LegitimatePagesAreNotRefused) {
  const Outcome eighteen = Decode(
      Join({JobInformation(18, 208, 96), RasterStart(), Plane(0, 1, 208, 0, 17, Bytes(26, 0x81)), EndOfJob()}));
  EXPECT_TRUE(eighteen.decoded) << eighteen.error;

  const Bytes wide0 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Bytes narrow3 = {0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4};
  // The same two lines as whole lines of a page whose black plane (4
  // bytes) is half as wide as its three colour planes (8 bytes): 28 bytes
  // a line, the black plane last.
  Bytes lines(56, 0);
  for (int k = 0; k < 2; ++k) {
    std::copy(wide0.begin() + 8 * k, wide0.begin() + 8 * k + 8, lines.begin() + 28 * k);
    std::copy(narrow3.begin() + 4 * k, narrow3.begin() + 4 * k + 4, lines.begin() + 28 * k + 24);
  }
  // Each line coded against the one before (the first against a blank
  // line): its first eight bytes replaced (count 7 + 0 + 1), then, sixteen
  // bytes on (offset 15 + 1), its last four (count 3 + 1).
  auto code = [&](int k) {
    Bytes c = {0x07, 0x00};
    c.insert(c.end(), wide0.begin() + 8 * k, wide0.begin() + 8 * k + 8);
    c.insert(c.end(), {0x7B, 0x01});
    c.insert(c.end(), narrow3.begin() + 4 * k, narrow3.begin() + 4 * k + 4);
    return c;
  };
  const struct Case {
    const char* name;
    Bytes stream;
  } cases[] = {
      // The line's own pixels (the black plane's) would give a line of 16
      // bytes, shorter than the codes reach.
      {"narrow black plane, lines coded one by one",
       Join({JobInformation(4, 64, 96), RasterStart(47, 64), Data(0, 1, 32, 3, code(0)), Data(1, 1, 32, 3, code(1)),
             EndOfJob()})},
      {"narrow black plane, a band of whole lines",
       Join({JobInformation(4, 64, 96), RasterStart(47, 64), Data(0, 2, 64, 0, lines), EndOfJob()})},
      {"the wide plane first",
       Join({JobInformation(4, 64, 96), RasterStart(), Plane(0, 2, 64, 0, 0, wide0), Plane(0, 2, 64, 0, 3, narrow3),
             EndOfJob()})},
      {"the narrow plane first",
       Join({JobInformation(4, 64, 96), RasterStart(), Plane(0, 2, 64, 0, 3, narrow3), Plane(0, 2, 64, 0, 0, wide0),
             EndOfJob()})},
      {"an empty plane first, its length from a narrower band",
       Join({JobInformation(4, 64, 96), RasterStart(), Plane(0, 2, 16, 0, 1, {}, true),
             Plane(0, 2, 16, 0, 3, narrow3), Plane(0, 2, 16, 0, 0, wide0), EndOfJob()})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Command> commands;
    std::string error;
    ASSERT_TRUE(ReadCommands(c.stream.data(), c.stream.size(), commands, error)) << error;
    std::vector<Page> pages;
    ASSERT_TRUE(DecodePages(commands, pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    ASSERT_EQ(page.planeBytes, 8u);
    ASSERT_EQ(page.lines, 2u);
    EXPECT_EQ(page.planes[0], wide0);
    EXPECT_EQ(page.planes[3], Bytes({0xA1, 0xA2, 0xA3, 0xA4, 0, 0, 0, 0, 0xB1, 0xB2, 0xB3, 0xB4, 0, 0, 0, 0}));
    EXPECT_EQ(page.planes[1], Bytes(16, 0));
  }
}

// Swath dots far down a wide page: the placed planes would outgrow the
// page limit, and the placement ends with the reason instead.
TEST(HostileStream, PlacedPlanesStayWithinThePageLimit) {
  Page page;
  page.jobInformation = JobInformation(7, 65535, 65535);
  Swath s;
  s.header = SwathHeader();
  s.header[20] = 0x15;  // carriage position 5544
  s.header[21] = 0xA8;
  s.vertMoveBefore = 16 * 60000;  // 60000 rows down
  Segment cyan;
  cyan.colour = 1;
  cyan.bytes.assign(20, 0);
  cyan.bytes[0] = 0x80;
  s.segments.push_back(cyan);
  page.swaths.push_back(s);
  PlacedPage placed;
  std::string error;
  EXPECT_FALSE(PlaceSwathDots(page, 'u', placed, error));
  EXPECT_EQ(error, "placed planes larger than the decoder's page limit");
}

// The program: exit status 0 for a whole stream, 1 with the reason for a
// stream cut short, a malformed one or one past the page limits.
TEST(HostileStream, TheProgramEndsEveryBadStreamWithStatusOne) {
  const char* program = std::getenv("HPE_DECODE");
  ASSERT_NE(program, nullptr);
  char dir[] = "/tmp/hpedecodehostileXXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/stream.prn", err = std::string(dir) + "/err";
  const Bytes whole = Join({JobInformation(7, 208, 96), RasterStart(), Plane(0, 2, 208, 0, 0, Bytes(52, 0x81)),
                            Bytes{0x1B, 0x23, 0x01, 0x02, 0x00}, EndOfJob()});
  const struct Case {
    const char* name;
    Bytes stream;
    int status;
    std::string message;
  } cases[] = {
      {"a whole stream", whole, 0, ""},
      {"cut after its last page", Bytes(whole.begin(), whole.end() - 8), 1,
       "hpe-decode: the stream ends without the end of the job\n"},
      {"cut after its job information", JobInformation(7, 208, 96), 1,
       "hpe-decode: the stream ends without the end of the job\n"},
      {"empty", {}, 1, "hpe-decode: the stream ends without the end of the job\n"},
      {"raster planes without a start page",
       Join({JobInformation(7, 208, 96), Plane(0, 1, 208, 0, 0, Bytes(26, 0xFF)), EndOfJob()}), 1,
       "hpe-decode: raster lines without a raster start page at offset 86\n"},
      {"a plane a million rows down",
       Join({JobInformation(7, 208, 96), RasterStart(), Plane(0xFFFF0, 1, 65535, 2, 0, {}, true), EndOfJob()}), 1,
       "hpe-decode: raster line below the page the job information declares at offset 96\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.stream.data()), static_cast<std::streamsize>(c.stream.size()));
    }
    const std::string command = std::string("'") + program + "' '" + path + "' > /dev/null 2> '" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    std::ifstream in(err);
    const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(message, c.message);
  }
  std::system((std::string("rm -rf '") + dir + "'").c_str());
}

}  // namespace
}  // namespace hpedecode
