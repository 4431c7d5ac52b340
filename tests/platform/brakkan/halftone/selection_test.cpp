// Every selection row through the element: the routine it runs, NumPix
// from its numerator, the two-pass flag, the shifts (black rows leave
// ShiftCMY and Shiftcmy alone), the plane-set code, the page buffers and
// the debug log, for every alternate mode that reaches it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HalftoneHarness.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::HalftoneHarness;
using halftone_test::PageSetup;
using M = EHalftoneModule;

// One expected outcome of page start. For each listed alternate mode, the descriptor must install
// the routine and set NumPix, the two-pass flag, the shifts and the plane-set code. It must also
// write the log, allocate the planes and error rows, and emit the code as the line format.
struct Row {
  int descriptor;
  std::vector<unsigned> modes;  // alternate modes that select the row
  M::Routine routine;
  // The numerator is divided by the page resolution, which the test always sets to 300. For
  // example, 1200 gives NumPix 4 and 300 gives 1.
  unsigned numerator, twoPass;
  int shiftCMY, shiftcmy, shiftK;  // -1: left as the last page set it
  unsigned code;
  std::string log;  // the row's debug lines
  // Compared with the harness's count of allocated planes.
  unsigned planes;
  // Each letter stands for one of the nine state slots, in the order CcMmYyKde that the test
  // walks. A slot's error row must be non-null exactly when its letter is present.
  std::string rows;  // error rows allocated, as ink letters ("d" cd, "e" md)
};

const std::string kK = "K";
const std::string kCMYK = "CMYK";
const std::string kCMYcmK = "CMYcmK";
const std::string kSeven = "CcMmYyK";
const std::string kNine = "CcMmYyKde";

// Builds the head of the expected log: one line for a, and a second for b when b is given. The
// test appends the NumPix and shift lines itself.
std::string Lines(const char* a, const char* b = nullptr) {
  std::string s = std::string("BinaryDescriptor = ") + a + "\n";
  if (b != nullptr) s += std::string("BinaryDescriptor = ") + b + "\n";
  return s;
}

// Built once on the first call, then returned for both the row checks and the final count.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {5, {0, 5}, &M::K2QDSD_100, 300, 0, -1, -1, 4, 11, Lines("K_300x600_1Pass"), 1, kK},
      {8, {0, 2}, &M::K2QDSD_100, 600, 0, -1, -1, 4, 11, Lines("K_600x600_1Pass", "K_600x600_2Pass"), 1, kK},
      {14, {0, 1}, &M::K2QDSD_100, 600, 0, -1, -1, 4, 11, Lines("K_600x600_1Pass", "K_600x600_2Pass"), 1, kK},
      {112, {0, 2}, &M::K2QDSD_50_Fast, 600, 0, -1, -1, 3, 11, Lines("K_600x600_1Pass", "K_600x600_2Pass"), 1, kK},
      {41, {0, 1}, &M::K2QDSD_25, 1200, 1, -1, -1, 2, 11, Lines("K_1200x600_4Pass"), 1, kK},
      {48, {0, 2}, &M::K2QDSD_25, 1200, 0, -1, -1, 2, 11, Lines("K_1200x1200_4Pass"), 1, kK},
      {79, {0, 1}, &M::K2QDSD_6_25, 2400, 1, -1, -1, 0, 11, Lines("K_4800x1200_16Pass"), 1, kK},
      {6, {0, 2}, &M::CMY22QDSD_100, 300, 0, 4, 4, 4, 12, Lines("CMY_300x600_1Pass"), 4, kCMYK},
      {7, {0, 1}, &M::CMYK22QDSD_100_100, 300, 0, 4, 4, 4, 13, Lines("CMYK_300x600_1Pass"), 4, kCMYK},
      {104, {0, 2}, &M::CMYKcm22QDSD_100_100, 300, 0, 4, 4, 4, 16, Lines("CMYcmK_300x600_1Pass"), 6, kCMYcmK},
      {19, {0, 1}, &M::CcMmYy22QDSD_100_50, 600, 0, 4, 3, 4, 17, Lines("CcMmYy_600x600_2Pass"), 7, kSeven},
      {51, {0, 2}, &M::CcMmYy22QDSD_25_25, 1200, 0, 2, 2, 3, 17, Lines("CcMmYyK_1200x1200_4Pass"), 7, kSeven},
      {52, {1}, &M::CcMmYy22QDSD_50_50_1x2, 600, 0, 3, 3, 3, 17, Lines("CcMmYyK_1200x1200_8Pass"), 7, kSeven},
      {52, {0, 3, 9}, &M::CcMmYy22QDSD_25_25, 1200, 0, 2, 2, 2, 17, Lines("CcMmYyK_1200x1200_8Pass"), 7, kSeven},
      {52, {2}, &M::CcMmYy32QDSD_100_100, 600, 0, 4, 4, 4, 19, Lines("CcMmYyK_1200x1200_8Pass"), 13, kSeven},
      {113, {0, 1}, &M::CcMmYy22QDSD_25_25_Fast, 600, 0, 2, 2, 3, 17, Lines("CcMmYy_600x600_2Pass"), 7, kSeven},
      {83, {1}, &M::CcMmYy22QDSD_12_5_25_Coupled, 2400, 0, 1, 2, 1, 17, Lines("CcMmYyK_4800x1200_16Pass"), 7, kSeven},
      {83, {0, 2, 3}, &M::CcMmYy22QDSD_25_50_Coupled, 1200, 0, 2, 3, 2, 17, Lines("CcMmYyK_4800x1200_16Pass"), 7,
       kSeven},
      {33, {0, 1}, &M::CcMmYy32QDSD_100_100, 600, 0, 4, 4, 4, 19, Lines("CCccMMmmYYyy_600x600_4Pass"), 13, kSeven},
      {34, {0, 2}, &M::CcMmYyK32QDSD_100_100_100, 600, 0, 4, 4, 4, 20, Lines("CCccMMmmYYyyK_600x600_4Pass"), 13,
       kSeven},
      {54, {2}, &M::CcMmYyK32QDSD_100_100_100, 600, 0, 4, 4, 4, 20, Lines("CcMmYyK_1200x1200_8Pass"), 13, kSeven},
      {54, {1}, &M::CcMmYyK22QDSD_50_50_50_1x2, 600, 0, 3, 3, 3, 18, Lines("CcMmYyK_1200x1200_8Pass"), 7, kSeven},
      {54, {0, 3}, &M::CcMmYyK22QDSD_25_25_25, 1200, 0, 2, 2, 2, 18, Lines("CcMmYyK_1200x1200_8Pass"), 7, kSeven},
      {106, {0, 1}, &M::CCccMMmmYYyyKKccmm33QDSD_100_100_200, 600, 0, 4, 4, 5, 23,
       Lines("CCccMMmmYYyycmK_600x600_4Pass"), 18, kNine},
      {108, {2}, &M::CCccMMmmYYyyKKccmm33QDSD_100_100_200, 600, 0, 4, 4, 5, 26, Lines("CcMmYycmK_1200x1200_8Pass"),
       18, kNine},
      {108, {1}, &M::CcMmYyKcm22QDSD_50_50_100_1x2, 600, 0, 3, 3, 4, 24, Lines("CcMmYycmK_1200x1200_8Pass"), 9,
       kNine},
      {108, {0, 4}, &M::CcMmYyKcm22QDSD_25_25_50, 1200, 0, 2, 2, 3, 24, Lines("CcMmYycmK_1200x1200_8Pass"), 9, kNine},
      {20, {0, 1}, &M::CcMmYyK22QDSD_50_50_100, 600, 0, 3, 3, 4, 18, Lines("CcMmYyK_600x600_2Pass"), 7, kSeven},
      {53, {0, 2}, &M::CcMmYyK22QDSD_25_25_50, 1200, 0, 2, 2, 3, 18, Lines("CcMmYyK_1200x1200_4Pass"), 7, kSeven},
      {114, {0, 1}, &M::CcMmYyK22QDSD_25_25_50_Fast, 600, 0, 2, 2, 3, 18, Lines("CcMmYyK_600x600_2Pass"), 7, kSeven},
      {111, {0, 2}, &M::CcMmYyKKccmm23QDSD_50_50_200, 600, 0, 3, 3, 5, 25, Lines("CcMmYyccmmKK_600x600_2Pass"), 12,
       kNine},
      {115, {0, 1}, &M::CcMmYyKKccmm23QDSD_25_25_50_Fast, 600, 0, 2, 2, 3, 25, Lines("CcMmYyccmmKK_600x600_2Pass"), 12,
       kNine},
      {109, {1}, &M::CcMmYyKcm22QDSD_25_50_100_Coupled, 1200, 0, 2, 3, 4, 24, Lines("CcMmYycmK_4800x1200_16Pass"), 9,
       kNine},
      {109, {0, 2, 5}, &M::CcMmYyKcm22QDSD_6_25_12_5_25_Coupled, 2400, 1, 0, 1, 2, 24,
       Lines("CcMmYycmK_4800x1200_16Pass"), 9, kNine},
  };
  return rows;
}

// Reads the whole file into a string. A missing file yields an empty string, so the log comparison
// fails instead of crashing.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(HalftoneSelection, EveryRowThroughTheElement) {
  // mkdtemp fills in the six X's in place and creates the directory. Every row and mode writes to
  // the same log path inside it.
  char dir[] = "/tmp/halftone_rows_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string log = std::string(dir) + "/HTLog.txt";
  const char letters[] = "CcMmYyKde";
  for (const Row& r : Rows()) {
    for (unsigned mode : r.modes) {
      SCOPED_TRACE("descriptor " + std::to_string(r.descriptor) + " mode " + std::to_string(mode));
      // A fresh harness for each row and mode, so no selection state carries over except what is
      // preset below.
      HalftoneHarness t(1);
      t.E().m_pchLogPath = log.c_str();
      // Both CMY shifts start at 9, a value that no row sets itself. A row with -1 therefore
      // proves its selection left these shifts untouched.
      t.E().m_State.shiftCMY = t.E().m_State.shiftcmy = 9;  // what an earlier page left
      PageSetup s;
      s.descriptor = r.descriptor;
      s.alternate = mode;
      s.resolution = 300;
      s.printable = 50;
      ASSERT_EQ(t.StartPage(s), 1u);
      const ht::HalftoneState& st = t.E().m_State;
      EXPECT_TRUE(t.E().m_pRoutine == r.routine);
      EXPECT_EQ(st.numPix, r.numerator / 300);
      EXPECT_EQ(st.twoPass, r.twoPass);
      const unsigned cmy = r.shiftCMY < 0 ? 9 : unsigned(r.shiftCMY);
      const unsigned lcmy = r.shiftcmy < 0 ? 9 : unsigned(r.shiftcmy);
      EXPECT_EQ(st.shiftCMY, cmy);
      EXPECT_EQ(st.shiftcmy, lcmy);
      EXPECT_EQ(st.shiftK, unsigned(r.shiftK));
      EXPECT_EQ(unsigned(t.E().m_ePlaneSetCode), r.code);
      // The slot index walks the letters string, so slot 6 is K, slot 7 is d and slot 8 is e.
      for (int slot = 0; slot < 9; ++slot)
        EXPECT_EQ(st.errorRows[slot] != nullptr, r.rows.find(letters[slot]) != std::string::npos) << "slot " << slot;
      // Every row shares one log path, so exact equality requires each page start to rewrite the
      // log rather than append to it. For descriptor 41, the NumPix line reads 4.
      EXPECT_EQ(ReadFile(log), r.log + "NumPix   = " + std::to_string(r.numerator / 300) + "\nShiftCMY = " +
                                   std::to_string(cmy) + "\nShiftcmy = " + std::to_string(lcmy) +
                                   "\nShiftK   = " + std::to_string(r.shiftK) + "\n");
      EXPECT_EQ(t.allocatedPlanes, r.planes);
      // A full line goes through the page's buffers (the sanitizers check the
      // sizes) and comes out with the row's plane-set code.
      std::vector<std::uint8_t> line(9 * 50, 77);
      // Two full 50-pixel lines (rows 1 and 2) pass through the page's buffers.
      ASSERT_EQ(t.Line(line, 1, 0, 50), 1u);
      ASSERT_EQ(t.Line(line, 2, 0, 50), 1u);
      // The last message the element sent must carry the row's plane-set code as its format.
      EXPECT_EQ(t.sent.back().format, r.code);
      EXPECT_EQ(t.EndPage(), 1u);
    }
  }
  // Every row of the table is one of these (no row is left untested).
  std::size_t count = 0;
  // Descriptor 14's entry is left out of the count. The other 33 entries must equal the selection
  // table's row count, so each table row is covered once.
  for (const Row& r : Rows()) count += r.descriptor == 14 ? 0 : 1;
  EXPECT_EQ(count, ht::kSelectionRowCount);
  // Removes the temporary directory and the log through the shell.
  std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(HalftoneSelection, DescriptorsWithoutARowAreRefused) {
  // The list includes a negative descriptor and one beyond every row. Each is refused by the
  // lookup in mode 0, and through the element, where page start returns 0.
  for (int d : {0, 1, 2, 4, 9, 12, 15, 46, 76, 78, 84, 105, 107, 110, 116, 200, -5}) {
    EXPECT_EQ(ht::FindSelectionRow(d, 0), nullptr) << d;
    HalftoneHarness t;
    PageSetup s;
    s.descriptor = d;
    EXPECT_EQ(t.StartPage(s), 0u) << d;
    // Refusal must report exactly one error, code 27, and nothing else.
    EXPECT_EQ(t.errors, (std::vector<unsigned>{27})) << d;
  }
}

}  // namespace
