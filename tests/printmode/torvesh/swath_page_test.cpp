// End to end inside the print path of this family: the Torvesh settings
// object chooses the page's mode, its descriptor block goes in a
// start-of-page message to the engine's swath builder, which drives the
// Torvesh print-mode object on the Brakkan heads and paper-advance planner;
// the swath records that leave it are checked against the page: every dot
// printed once, in as many swaths as the mode's advance gives.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "PssRig.h"
#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwath.h"
#include "engine/core/swathbuilder/SwathBuilderFactory.h"
#include "framework/core/Factory.h"
#include "platform/brakkan/movement/BrakkanMovement.h"
#include "printmode/torvesh/TorveshPrintModeInfo.h"
#include "tests/support/ElementHarness.h"

namespace pmtest {
namespace {

class PathFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override {
    static const char* const kNames[] = {"TorveshPMI", "BrakkanMovement", nullptr};
    switch (FindClass(kNames, className)) {
      case 0: return static_cast<PrintModeInfo*>(new (std::nothrow) TorveshPrintModeInfo);
      case 1: return static_cast<Movement*>(new (std::nothrow) BrakkanMovement);
      default: return nullptr;
    }
  }
  VCOM::QObject* CreateQObject(const char* className) override {
    static const char* const kNames[] = {"QDropCounts", nullptr};
    return FindClass(kNames, className) == 0 ? new (std::nothrow) QDropCounts : nullptr;
  }
};

// A plug-in whose factory is in this program.
class InProcessPlugin : public VCOM::FWPLUGIN {
 public:
  InProcessPlugin() : FWPLUGIN("in-process") {}
  int Initialize(VCOM::FRAMEWORK* framework) override {
    static PathFactory objects;
    static FACTORY::SwathBuilderFactory swathBuilder;
    static VCOM::Factory* list[] = {&objects, &swathBuilder, nullptr};
    static struct Plugin : VCOM::PluginFactory {
      using PluginFactory::PluginFactory;
    } factory(list);
    m_pFramework = framework;
    m_pFactory = &factory;
    return 1;
  }
};

struct Swath {
  tagHPECartridgeType head;
  VCOM::Byte4Type dots;
  VCOM::Byte4Type empty;
  VCOM::Byte4Type move;
};

class SwathPageTest : public PssRig {
 protected:
  void SetUp() override {
    PssRig::SetUp();
    auto* plugin = new InProcessPlugin;
    plugin->Initialize(&pathFramework);
    pathFramework.m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(std::malloc(16 * sizeof(VCOM::FWPLUGIN*)));
    ASSERT_NE(pathFramework.m_ppPlugins, nullptr);
    pathFramework.m_ppPlugins[0] = plugin;
    pathFramework.m_b2PluginCapacity = 16;
    pathFramework.m_b2PluginCount = 1;
  }

  // Prints a page of `rows` lines of `width` pixels with `planes` bit planes
  // of random dots (every line holds dots) and returns the swaths.
  std::vector<Swath> Print(unsigned width, unsigned rows, unsigned planes, tagHPERasterFormatType format) {
    VCOM::PROPERTIES descriptor;
    pss.GetBinaryCMYKDescriptor(&descriptor);
    vsd::test::ElementHarness h(pathFramework.CreateElement("ESwathBuilder"), &pathFramework);
    EXPECT_EQ(h.Start(), 1);
    std::vector<Swath> swaths;
    h.Output(0).KeepCopies(false);
    h.Output(0).OnArrival([&](VCOM::QObject* m, VCOM::Byte2Type) {
      if (m->m_b2TypeId != 8) return;
      auto* s = static_cast<QSwath*>(m);
      VCOM::Byte4Type sum = 0;
      for (VCOM::Byte4Type c : s->m_ab4DotCount) sum += c;
      swaths.push_back({s->m_ePrintHead, sum, s->m_fEmptySwath, s->m_b4VertMoveBeforePrint});
    });
    QStartDoc doc;
    doc.m_Properties.SetProperty("MovementManagerClassName", "BrakkanMovement");
    doc.m_Properties.SetProperty("PrintModeInfoClassName", "TorveshPMI");
    EXPECT_EQ(h.Push(&doc), 1u);
    QStartPage page;
    VCOM::PROPERTIES& p = page.m_Properties;
    p.SetProperty("PrintableWidth", width);
    p.SetProperty("PrintableHeight", rows);
    p.SetProperty("HorizontalInputResolution", job.m_b4HorizontalInputResolution);
    p.SetProperty("VerticalInputResolution", job.m_b4VerticalInputResolution);
    p.SetProperty("PrinterFamily", 4);
    p.SetProperty("PrinterSubFamily", static_cast<unsigned>(PSF_HASKETT));
    p.SetProperty("PrintQuality", static_cast<unsigned>(job.m_ePrintQuality));
    p.SetProperty("MediaType", static_cast<unsigned>(printer.m_Media.m_eMediaType));
    p.SetProperty("BuildSwaths", 1u);
    p.SetProperty("Compression", 3u);
    p.SetProperty("Slot2SkewValue", 8u);
    page.m_DescriptorBlock.Copy(&descriptor);
    EXPECT_EQ(h.Push(&page), 1u);

    const unsigned planeBytes = (width + 7) / 8;
    std::vector<VCOM::ByteType> line(planeBytes * planes);
    std::mt19937 random(rows * 31 + planes);
    QCMYKBinaryRaster raster;
    rowDots.assign(rows, 0);
    for (unsigned y = 0; y < rows; ++y) {
      for (auto& b : line) {
        b = static_cast<VCOM::ByteType>(random() & random());
        rowDots[y] += static_cast<unsigned>(__builtin_popcount(b));
      }
      raster.m_eHPERasterFormatType = format;
      raster.m_b4YStart = y;
      raster.m_b4PixelsPerRaster = width;
      raster.m_b4BytesPerRaster = static_cast<VCOM::Byte4Type>(line.size());
      raster.m_pbRasterData = line.data();
      raster.m_b4XStartOffsetPixel = 0;
      raster.m_b4XEndOffsetPixel = width;
      EXPECT_EQ(h.Push(&raster), 1u) << y;
    }
    QEndPage end;
    end.m_Properties.SetProperty("AbortFlag", 0u);
    EXPECT_EQ(h.Push(&end), 1u);
    raster.m_pbRasterData = nullptr;
    return swaths;
  }

  unsigned long PageDots() const {
    unsigned long sum = 0;
    for (unsigned d : rowDots) sum += d;
    return sum;
  }

  VCOM::FRAMEWORK pathFramework;
  std::vector<unsigned> rowDots;  // dots of each page row, all planes
};

TEST_F(SwathPageTest, BlackPageInOnePass) {
  printer.m_Cartridge.m_fSlot1UseCartridge = 0;  // black only: descriptor 8
  ASSERT_EQ(Validate(), HPE_SUCCESS);
  ASSERT_EQ(Descriptor(), 8u);
  const unsigned rows = 700, head = 320, unitsPerRow = 9600 / 600;
  const auto swaths = Print(64, rows, 1, RF_CMYKBINARY_K);
  // One pass: the head's 320 nozzles start above the page, and each swath
  // prints the rows under the head that no swath printed before. The test
  // follows the advances the swaths carry and adds up the dots of those rows.
  long top = -static_cast<long>(head);
  unsigned next = 0;
  std::size_t needed = 0;
  for (const Swath& s : swaths) {
    SCOPED_TRACE(needed);
    EXPECT_EQ(s.head, CT_K);
    EXPECT_EQ(s.empty, 0u);
    EXPECT_EQ(s.move % unitsPerRow, 0u);
    EXPECT_LE(s.move / unitsPerRow, head);  // never past the head: no row left out
    top += s.move / unitsPerRow;
    const long end = std::min<long>(top + head, rows);
    unsigned long expected = 0;
    for (; static_cast<long>(next) < end; ++next) expected += rowDots[next];
    EXPECT_EQ(s.dots, expected);
    ++needed;
    if (next >= rows) break;
  }
  EXPECT_EQ(next, rows);
  EXPECT_EQ(swaths.size(), needed);
  unsigned long printed = 0;
  for (const Swath& s : swaths) printed += s.dots;
  EXPECT_EQ(printed, PageDots());
}

TEST_F(SwathPageTest, ColourAndBlackPageInTwoPasses) {
  ASSERT_EQ(Validate(), HPE_SUCCESS);
  ASSERT_EQ(Descriptor(), 20u);  // CcMmYyK 600x600, two passes
  const auto swaths = Print(64, 500, 7, RF_CMYKBINARY_CcMmYyK);
  unsigned long printed = 0;
  std::size_t colour = 0, black = 0;
  for (const Swath& s : swaths) {
    printed += s.dots;
    if (s.head == CT_CMY) ++colour;
    if (s.head == CT_K) ++black;
  }
  // Every dot once, shared between the passes of both heads.
  EXPECT_EQ(printed, PageDots());
  EXPECT_GT(colour, 0u);
  EXPECT_GT(black, 0u);
  EXPECT_EQ(colour + black, swaths.size());
}

}  // namespace
}  // namespace pmtest
