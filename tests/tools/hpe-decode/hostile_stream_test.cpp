// Streams no printer was sent: each a few hundred bytes written by hand
// that ask the decoder for more than a page can hold (gigabytes per plane,
// a word-coded plane of four gigabytes, a hundred planes), for lines of no
// bytes, or for raster lines of a page that never started; and segments
// sent by the million, each costing its record. Each ends with a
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
#include "HandStreams.h"
#include "SwathPlacement.h"

namespace hpedecode {
namespace {

using namespace testing::streams;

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

// A swath of millions of empty segments: each carries no plane bytes, but
// holding it costs its record. What the records cost counts against the
// page limit too: the decoder ends with the reason before the records
// could pass the limit, even at no more than their own size.
TEST(HostileStream, SegmentRecordsCountAgainstThePageLimit) {
  class Ignore : public PageListener {
    bool PageRead(uint64_t, Page&, std::string&) override { return true; }
  };
  const struct Case {
    const char* name;
    bool keepSwaths;
    Bytes start;     // the commands before the repeated one
    Bytes repeated;  // sent until the decoder refuses it
    uint64_t most;   // records whose own size passes the limit
    std::string error;
  } kCases[] = {
      {"a swath of empty segments", false, Join({JobInformation(7, 208, 96), SwathHeader()}), RawSegment(1, {}),
       kMaxPageBytes / sizeof(Segment), "swath segments larger than the decoder's page limit at offset "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Command> start, repeated;
    std::string error;
    ASSERT_TRUE(ReadCommands(c.start.data(), c.start.size(), start, error)) << error;
    ASSERT_TRUE(ReadCommands(c.repeated.data(), c.repeated.size(), repeated, error)) << error;
    ASSERT_EQ(repeated.size(), 1u);
    Ignore ignore;
    PageDecoder decoder(ignore, c.keepSwaths);
    for (const Command& command : start) ASSERT_TRUE(decoder.Add(command, error)) << error;
    uint64_t sent = 0;
    while (sent < c.most && decoder.Add(repeated[0], error)) ++sent;
    EXPECT_LT(sent, c.most) << "no reason after " << sent << " records";
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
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
