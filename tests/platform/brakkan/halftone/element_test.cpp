// EHalftoneModule in a harness: the plug-in entry and factory, message
// dispatch, page set-up and its errors, lines and their checks, the end of
// page, the dot-count file and the debug log.
#include "platform/brakkan/halftone/EHalftoneModule.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HalftoneHarness.h"
#include "engine/core/heads/Printhead.h"
#include "engine/core/interfaces/Movement.h"
#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QStartDoc.h"
#include "framework/core/Framework.h"
#include "platform/brakkan/halftone/HalftoneBrakkanFactory.h"
#include "platform/common/dotmanagement/DmBase.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::HalftoneHarness;
using halftone_test::PageSetup;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A fresh directory for the files of one test.
struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/halftone_test_XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string File(const char* name) const { return path + "/" + name; }
  std::string path;
};

TEST(HalftoneFactory, MakesTheElementByItsExactNameOnly) {
  FACTORY::HalftoneBrakkanFactory f;
  VCOM::EObject* e = f.CreateElement("EHalftoneModule");
  ASSERT_NE(e, nullptr);
  char type[64];
  e->m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  EXPECT_STREQ(type, "EHalftoneModule");
  e->m_Properties.GetProperty("EObjectName", type, sizeof type, "");
  EXPECT_STREQ(type, "EHalftoneModule");
  delete e;
  for (const char* name : {"ehalftonemodule", "EHalftoneModul", "EHalftoneModule ", "", static_cast<const char*>(nullptr)})
    EXPECT_EQ(f.CreateElement(name), nullptr);
  EXPECT_EQ(f.CreateObject("EHalftoneModule"), nullptr);
  EXPECT_EQ(f.CreateQObject("EHalftoneModule"), nullptr);
}

TEST(HalftonePlugin, TheLoadedLibraryMakesTheElementThroughGetFactory) {
  const char* dir = std::getenv("VSD_LIB_DIR");
  ASSERT_NE(dir, nullptr);
  const std::string path = std::string(dir) + "/libvsduhpeh";
  VCOM::FRAMEWORK fw;
  ASSERT_EQ(fw.AddPlugin(path.c_str()), 1);
  VCOM::EObject* e = fw.CreateElement("EHalftoneModule");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_pFramework, &fw);
  EXPECT_EQ(e->Initialize(), 1);
  delete e;
  EXPECT_EQ(fw.CreateElement("ESwathBuilder"), nullptr);
  // The other component factories of the list answer through the same
  // entry, each for its own names.
  VCOM::EObject* dm = fw.CreateElement("EDotManagement");
  EXPECT_NE(dm, nullptr);
  delete dm;
  delete static_cast<Movement*>(fw.CreateObject("BrakkanMovement"));
  void* made = fw.CreateObject("BrakkanDotManagement");
  EXPECT_NE(made, nullptr);
  delete static_cast<DmBase*>(made);
  for (const char* head : {"BrakkanColorPrinthead", "BrakkanPhotoPrinthead", "BrakkanMonoPrinthead"}) {
    made = fw.CreateObject(head);
    EXPECT_NE(made, nullptr) << head;
    delete static_cast<Printhead*>(made);
  }
  EXPECT_EQ(fw.CreateObject("EHalftoneModule"), nullptr);

  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr);
  auto get = reinterpret_cast<VCOM::GetFactoryFunction>(dlsym(lib, "GetFactory"));
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get(), get());
  dlclose(lib);
}

TEST(HalftoneElement, InitializeMakesOnePadEachWay) {
  HalftoneHarness t;
  EXPECT_EQ(t.start, 1);
  EXPECT_EQ(t.E().GetSourcePadCount(), 1);
  EXPECT_EQ(t.E().GetSinkPadCount(), 1);
  EXPECT_EQ(t.E().m_b4LogFlag, 0u);
  HalftoneHarness logged(3);
  EXPECT_EQ(logged.E().m_b4LogFlag, 3u);
}

TEST(HalftoneElement, PassesOtherMessagesOnWithTheDocumentedResults) {
  HalftoneHarness t;
  EXPECT_EQ(t.h.Push(nullptr), 1u);
  EXPECT_EQ(t.h.Output().Count(), 0u);

  t.h.Output().SetResult(0);
  QStartDoc doc;
  QEndDoc end;
  EXPECT_EQ(t.h.Push(&doc), 0u);
  EXPECT_EQ(t.h.Push(&end), 0u);
  // Rasters of other kinds and errors pass through and count as handled
  // whatever the push gave.
  QRGBContoneRaster rgb;
  QCMYKBinaryRaster binary;
  QError error;
  for (VCOM::QObject* m : std::initializer_list<VCOM::QObject*>{&rgb, &binary, &error}) EXPECT_EQ(t.h.Push(m), 1u);
  ASSERT_EQ(t.types.size(), 5u);
  EXPECT_EQ(t.types[2], 5u);
  EXPECT_EQ(t.types[3], 7u);
  EXPECT_EQ(t.types[4], 11u);

  // An end-of-stream message is passed on before its type is looked at.
  t.h.Output().SetResult(7);
  VCOM::QEOF eof;
  eof.m_b2TypeId = QStartPage::kTypeId;
  EXPECT_EQ(t.h.Push(&eof), 7u);
  EXPECT_EQ(t.types.back(), 2u);
  EXPECT_EQ(t.errors.size(), 1u);  // only the error passed through above
  EXPECT_EQ(t.E().m_State.planes, nullptr);
}

TEST(HalftoneElement, AnUnknownDescriptorSendsErrorTwentySevenThenThePage) {
  HalftoneHarness t;
  PageSetup s;
  s.descriptor = 12;
  EXPECT_EQ(t.StartPage(s), 0u);
  ASSERT_EQ(t.types, (std::vector<unsigned>{11, 2}));
  EXPECT_EQ(t.errors[0], 27u);
  EXPECT_EQ(t.errorTexts[0], "This print mode is not supported yet.");
  EXPECT_EQ(t.errorNames[0], "EHalftoneError");
  EXPECT_EQ(t.E().m_State.planes, nullptr);

  // Its lines are not halftoned: each carries the page's error on.
  std::vector<std::uint8_t> line(100, 200);
  EXPECT_EQ(t.Line(line, 0, 0, 100), 0u);
  EXPECT_EQ(t.types.back(), 11u);
  EXPECT_EQ(t.errors.back(), 27u);
  EXPECT_TRUE(t.sent.empty());
}

TEST(HalftoneElement, PageGeometry) {
  HalftoneHarness t;
  PageSetup s;
  s.descriptor = 8;
  s.resolution = 600;
  s.printable = 4800;
  s.left = 10;
  s.right = 12;
  EXPECT_EQ(t.StartPage(s), 1u);
  EXPECT_EQ(t.E().m_State.inputWidth, 4822u);
  EXPECT_EQ(t.E().m_State.numPix, 1u);
  EXPECT_EQ(t.E().m_State.planeBytes, 603u);

  // 600 / 300: every input pixel is two output pixels.
  s.printable = 100;
  s.left = s.right = 0;
  s.resolution = 300;
  EXPECT_EQ(t.StartPage(s), 1u);
  EXPECT_EQ(t.E().m_State.numPix, 2u);
  EXPECT_EQ(t.E().m_State.planeBytes, 25u);
  std::vector<std::uint8_t> line(100, 255);
  EXPECT_EQ(t.Line(line, 3, 10, 60), 1u);
  const auto& sent = t.sent.back();
  EXPECT_EQ(sent.format, 11u);
  EXPECT_EQ(sent.yStart, 3u);
  EXPECT_EQ(sent.xs, 20u);
  EXPECT_EQ(sent.xe, 120u);
  EXPECT_EQ(sent.pixels, 200u);
  EXPECT_EQ(sent.bytes, 25u);
}

TEST(HalftoneElement, PagesWithoutUsableGeometryAreRefusedWithErrorTwentySeven) {
  struct Case {
    const char* what;
    unsigned resolution, printable;
  } cases[] = {
      {"no resolution", 0, 100},
      {"a resolution above the row's (NumPix 0)", 1200, 100},
      {"no width", 600, 0},
      {"more output pixels than any page has", 600, (1u << 20) + 1},
      {"a width that wraps 32 bits", 600, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    HalftoneHarness t;
    PageSetup s;
    s.descriptor = 8;
    s.resolution = c.resolution;
    s.printable = c.printable;
    if (c.printable == 0xFFFFFFFFu) s.right = 5;
    EXPECT_EQ(t.StartPage(s), 0u) << c.what;
    EXPECT_EQ(t.types, (std::vector<unsigned>{11, 2})) << c.what;
    EXPECT_EQ(t.errors, (std::vector<unsigned>{27})) << c.what;
    EXPECT_EQ(t.E().m_State.planes, nullptr) << c.what;
  }
}

TEST(HalftoneElement, BuffersAreOnlyMadeForAnAcceptedGeometry) {
  HalftoneHarness t;
  t.E().m_sb4Descriptor = 8;
  t.E().m_State.inputWidth = 100;
  t.E().m_State.numPix = 0;  // as before any page
  EXPECT_EQ(t.E().HalftoneAllocateMemory(0), 0);
  EXPECT_EQ(t.E().m_State.planes, nullptr);
  t.E().m_State.numPix = 1;
  EXPECT_EQ(t.E().HalftoneAllocateMemory(0), 1);
  EXPECT_EQ(t.E().m_State.planeBytes, 13u);
  EXPECT_EQ(t.E().HalftoneDeAllocateMemory(), 1);
  EXPECT_EQ(t.E().m_State.planes, nullptr);
}

TEST(HalftoneElement, LinesOutsideAPageOrNotFittingItAreRefused) {
  HalftoneHarness t;
  std::vector<std::uint8_t> line(10, 100);
  EXPECT_EQ(t.Line(line, 0, 0, 10, 10), 0u);  // before any page
  EXPECT_EQ(t.errors.back(), 4u);

  PageSetup s;
  s.descriptor = 8;
  s.resolution = 600;
  s.printable = 10;
  ASSERT_EQ(t.StartPage(s), 1u);
  EXPECT_EQ(t.Line(line, 0, 0, 10, 11), 0u);  // wider than the page
  EXPECT_EQ(t.errors.back(), 13u);
  EXPECT_EQ(t.Line(line, 0, 0, 10, 10, 9), 0u);  // fewer bytes than the span needs
  EXPECT_EQ(t.errors.back(), 13u);
  EXPECT_EQ(t.Line({}, 0, 0, 10, 10, 0), 0u);  // no data
  EXPECT_TRUE(t.sent.empty());

  // A page with overspray takes lines widened by it. A line of the width
  // without it has its planes closer together than they are read: refused,
  // also when its span is short enough for every plane read to stay inside
  // the line's bytes.
  {
    HalftoneHarness o;
    PageSetup e;
    e.descriptor = 6;  // its routine reads six contone planes
    e.printable = 20;
    e.left = e.right = 1;
    ASSERT_EQ(o.StartPage(e), 1u);
    const std::vector<std::uint8_t> narrow(6 * 20, 100);
    EXPECT_EQ(o.Line(narrow, 0, 0, 5, 20), 0u);
    EXPECT_EQ(o.errors.back(), 13u);
    EXPECT_TRUE(o.sent.empty());
    const std::vector<std::uint8_t> wide(6 * 22, 100);
    EXPECT_EQ(o.Line(wide, 0, 0, 5), 1u);
  }

  // A span past the width is cut to it; a start past the end is empty.
  EXPECT_EQ(t.Line(line, 0, 4, 4000), 1u);
  EXPECT_EQ(t.sent.back().xs, 4u);
  EXPECT_EQ(t.sent.back().xe, 10u);
  EXPECT_EQ(t.Line(line, 0, 9, 3), 1u);
  EXPECT_EQ(t.sent.back().xs, 3u);
  EXPECT_EQ(t.sent.back().xe, 3u);
  // An empty span needs no data and still sends its cleared line.
  EXPECT_EQ(t.Line({}, 1, 5, 5, 10, 0), 1u);
  EXPECT_EQ(t.sent.back().bytes, 2u);
  EXPECT_EQ(t.sent.back().planes, (std::vector<std::uint8_t>{0, 0}));
}

TEST(HalftoneElement, TheEndOfPageFreesTheBuffersAndPassesOn) {
  HalftoneHarness t;
  PageSetup s;
  s.descriptor = 5;
  ASSERT_EQ(t.StartPage(s), 1u);
  for (int slot = 0; slot < 9; ++slot)
    EXPECT_EQ(t.E().m_State.errorRows[slot] != nullptr, slot == ht::kSlotK) << slot;
  t.h.Output().SetResult(5);
  EXPECT_EQ(t.EndPage(), 5u);
  EXPECT_EQ(t.types.back(), 3u);
  EXPECT_EQ(t.E().m_State.planes, nullptr);
  EXPECT_EQ(t.E().m_State.errorRows[ht::kSlotK], nullptr);
  EXPECT_EQ(t.E().m_Raster.m_pbRasterData, nullptr);
  // The lines after it carry an error rather than being halftoned.
  std::vector<std::uint8_t> line(100, 1);
  EXPECT_EQ(t.Line(line, 0, 0, 100), 0u);
}

TEST(HalftoneElement, TheDestructorFreesAPageThatNeverEnded) {
  // Run under the leak checker: nothing of the page may be left behind.
  HalftoneHarness t;
  PageSetup s;
  s.descriptor = 8;
  ASSERT_EQ(t.StartPage(s), 1u);
  ASSERT_EQ(t.StartPage(s), 1u);  // a second start replaces the first page's buffers
}

TEST(HalftoneElement, DotCountsAccumulateOverPagesInThePrivateFile) {
  TempDir dir;
  HalftoneHarness t;
  const std::string path = dir.File("dotcounts.txt");
  t.E().m_pchDotCountPath = path.c_str();
  PageSetup s;
  s.descriptor = 8;
  s.resolution = 600;
  s.printable = 16;
  s.dotCounts = 1;
  std::vector<std::uint8_t> line(16, 255);
  for (int page = 1; page <= 2; ++page) {
    ASSERT_EQ(t.StartPage(s), 1u);
    for (unsigned row = 0; row < 3; ++row) ASSERT_EQ(t.Line(line, row, 0, 16), 1u);
    ASSERT_EQ(t.EndPage(), 1u);
    const std::string expected = "Ccount=0\nccount=0\nMcount=0\nmcount=0\nYcount=0\nycount=0\nKcount=" +
                                 std::to_string(48 * page) + "\ncdcount=0\nmdcount=0\n";
    EXPECT_EQ(ReadFile(path), expected);
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);

  // Counters past 2^31 print unsigned.
  t.E().m_State.dots[ht::kSlotC] = 3000000000u;
  ASSERT_EQ(t.StartPage(s), 1u);
  ASSERT_EQ(t.EndPage(), 1u);
  EXPECT_EQ(ReadFile(path).substr(0, 18), "Ccount=3000000000\n");

  // Without the page's flag nothing is written.
  std::remove(path.c_str());
  s.dotCounts = 0;
  ASSERT_EQ(t.StartPage(s), 1u);
  ASSERT_EQ(t.EndPage(), 1u);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(HalftoneElement, TheDotCountFileDoesNotFollowALinkAtItsName) {
  TempDir dir;
  const std::string target = dir.File("target");
  std::ofstream(target) << "keep";
  const std::string link = dir.File("dotcounts.txt");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  HalftoneHarness t;
  t.E().m_pchDotCountPath = link.c_str();
  PageSetup s;
  s.descriptor = 8;
  s.dotCounts = 1;
  ASSERT_EQ(t.StartPage(s), 1u);
  EXPECT_EQ(t.EndPage(), 1u);
  EXPECT_EQ(ReadFile(target), "keep");
}

TEST(HalftoneElement, TheDebugLogRecordsEachPagesModeAndIsReopenedPerPage) {
  TempDir dir;
  const std::string path = dir.File("HTLog.txt");
  {
    HalftoneHarness t(1);
    t.E().m_pchLogPath = path.c_str();
    PageSetup s;
    s.descriptor = 8;
    s.resolution = 600;
    ASSERT_EQ(t.StartPage(s), 1u);
    EXPECT_EQ(ReadFile(path),
              "BinaryDescriptor = K_600x600_1Pass\nBinaryDescriptor = K_600x600_2Pass\n"
              "NumPix   = 1\nShiftCMY = 0\nShiftcmy = 0\nShiftK   = 4\n");
    s.descriptor = 5;
    s.resolution = 150;
    ASSERT_EQ(t.StartPage(s), 1u);
    EXPECT_EQ(ReadFile(path),
              "BinaryDescriptor = K_300x600_1Pass\nNumPix   = 2\nShiftCMY = 0\nShiftcmy = 0\nShiftK   = 4\n");
    // A page that fails selection still opens (and empties) its log.
    s.descriptor = 12;
    EXPECT_EQ(t.StartPage(s), 0u);
    EXPECT_EQ(ReadFile(path), "");
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);

  // Without "WriteToFile" no log is made; a log that cannot be opened is
  // skipped and the page goes on.
  std::remove(path.c_str());
  HalftoneHarness quiet;
  quiet.E().m_pchLogPath = path.c_str();
  PageSetup s;
  s.descriptor = 8;
  ASSERT_EQ(quiet.StartPage(s), 1u);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  HalftoneHarness blocked(1);
  const std::string nowhere = dir.File("missing/HTLog.txt");
  blocked.E().m_pchLogPath = nowhere.c_str();
  EXPECT_EQ(blocked.StartPage(s), 1u);
}

TEST(HalftoneElement, ABlackPageLogsTheShiftsTheLastColourPageLeft) {
  TempDir dir;
  const std::string path = dir.File("HTLog.txt");
  HalftoneHarness t(1);
  t.E().m_pchLogPath = path.c_str();
  PageSetup s;
  s.descriptor = 19;
  s.resolution = 600;
  ASSERT_EQ(t.StartPage(s), 1u);
  EXPECT_EQ(ReadFile(path),
            "BinaryDescriptor = CcMmYy_600x600_2Pass\nNumPix   = 1\nShiftCMY = 4\nShiftcmy = 3\nShiftK   = 4\n");
  ASSERT_EQ(t.EndPage(), 1u);
  s.descriptor = 112;
  ASSERT_EQ(t.StartPage(s), 1u);
  EXPECT_EQ(ReadFile(path),
            "BinaryDescriptor = K_600x600_1Pass\nBinaryDescriptor = K_600x600_2Pass\n"
            "NumPix   = 1\nShiftCMY = 4\nShiftcmy = 3\nShiftK   = 3\n");
}

}  // namespace
