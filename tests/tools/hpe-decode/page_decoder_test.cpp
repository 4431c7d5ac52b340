// The page decoder as it rebuilds pages command by command: which pages it
// hands on and when (a raster page stays open for the band its printer
// still holds until its end-page command, which follows the next page's
// job information), the swaths it hands on one by one, and blank planes
// that clear exactly the lines they cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "HandStreams.h"

namespace hpedecode {
namespace {

using namespace testing::streams;

// What a decoder hands on, in order: "swath <page>" and "page <page>".
class Record : public PageListener {
 public:
  bool SwathRead(uint64_t index, const Page&, const Swath& swath, std::string&) override {
    events.push_back("swath " + std::to_string(index) + " segments " + std::to_string(swath.segments.size()));
    return true;
  }
  bool PageRead(uint64_t index, Page& page, std::string&) override {
    events.push_back("page " + std::to_string(index) + " swaths " + std::to_string(page.swaths.size()));
    pages.push_back(page);
    return true;
  }
  std::vector<std::string> events;
  std::vector<Page> pages;
};

TEST(PageDecoder, PagesAndSwathsAreHandedOnAsTheyEnd) {
  const Bytes stream = Join({
      JobInformation(4, 64, 96), RasterStart(), Plane(0, 1, 64, 0, 0, Bytes(8, 0x11)),
      // The next page starts; the raster page still gets its last band.
      JobInformation(7, 208, 96), SwathHeader(), RawSegment(1, Bytes(20, 1)), RawSegment(2, Bytes(20, 2)),
      SwathHeader(), RawSegment(3, Bytes(20, 3)),
      JobInformation(7, 208, 96),  // the swath page ends, before the raster page
      Plane(1, 1, 64, 0, 0, Bytes(8, 0x22)), RasterEndPage(), SwathHeader(), EndOfJob(),
  });
  std::vector<Command> commands;
  std::string error;
  ASSERT_TRUE(ReadCommands(stream.data(), stream.size(), commands, error)) << error;
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "swaths kept" : "swaths let go");
    Record record;
    PageDecoder decoder(record, keep);
    for (const Command& c : commands) ASSERT_TRUE(decoder.Add(c, error)) << error;
    ASSERT_TRUE(decoder.Finish(error)) << error;
    const std::string kept = keep ? "2" : "0";
    EXPECT_EQ(record.events, std::vector<std::string>({"swath 1 segments 2", "swath 1 segments 1", "page 1 swaths " + kept,
                                                       "page 0 swaths 0", "swath 2 segments 0",
                                                       "page 2 swaths " + std::string(keep ? "1" : "0")}));
    ASSERT_EQ(record.pages.size(), 3u);
    const Page& raster = record.pages[1];
    ASSERT_TRUE(raster.raster);
    ASSERT_EQ(raster.lines, 2u);
    ASSERT_EQ(raster.planeBytes, 8u);
    ASSERT_EQ(raster.held.size(), 4u);
    ASSERT_EQ(raster.held[0].size(), 2u);
    ASSERT_NE(raster.held[0].Find(0), nullptr);
    ASSERT_NE(raster.held[0].Find(1), nullptr);
    EXPECT_EQ(Bytes(raster.held[0].Find(0), raster.held[0].Find(0) + 8), Bytes(8, 0x11));
    EXPECT_EQ(Bytes(raster.held[0].Find(1), raster.held[0].Find(1) + 8), Bytes(8, 0x22));
  }
}

// Lines 0 to 5 of two planes hold data, then blank planes: plane 0's
// lines 2 and 3, line 4 written again, and lines 8 and 9 below all data.
// Only the lines covered go blank, in the plane covered; the page reaches
// line 9.
TEST(PageDecoder, BlankPlanesClearTheLinesTheyCoverAndNoOthers) {
  Bytes lines0, lines1;
  for (uint8_t k = 0; k < 6; ++k) {
    lines0.insert(lines0.end(), 4, static_cast<uint8_t>(0x10 + k));
    lines1.insert(lines1.end(), 4, static_cast<uint8_t>(0x20 + k));
  }
  const Bytes stream = Join({JobInformation(2, 32, 96), RasterStart(), Plane(0, 6, 32, 0, 0, lines0),
                             Plane(0, 6, 32, 0, 1, lines1), Plane(2, 2, 32, 2, 0, {}, true),
                             Plane(4, 1, 32, 0, 0, Bytes(4, 0x99)), Plane(8, 2, 32, 2, 0, {}, true),
                             Plane(2, 2, 32, 2, 0, {}, true), EndOfJob()});
  std::vector<Command> commands;
  std::vector<Page> pages;
  std::string error;
  ASSERT_TRUE(ReadCommands(stream.data(), stream.size(), commands, error)) << error;
  ASSERT_TRUE(DecodePages(commands, pages, error)) << error;
  ASSERT_EQ(pages.size(), 1u);
  const Page& page = pages[0];
  ASSERT_EQ(page.lines, 10u);
  ASSERT_EQ(page.planeBytes, 4u);
  Bytes want0 = Join({Bytes(4, 0x10), Bytes(4, 0x11), Bytes(8, 0), Bytes(4, 0x99), Bytes(4, 0x15)});
  Bytes want1 = lines1;
  want0.resize(40, 0);
  want1.resize(40, 0);
  EXPECT_EQ(page.planes[0], want0);
  EXPECT_EQ(page.planes[1], want1);
}

}  // namespace
}  // namespace hpedecode
