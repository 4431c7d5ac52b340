// The text form byte for byte: the golden files beside this test were
// written by hand from the format rules (type line, counted properties in
// creation order, "Member Variables", members in their fixed order, blocks
// asciized three bytes to four characters with blank padding). Writing the
// message must give exactly those bytes, and reading the file must give the
// message back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QObjectsFactory.h"
#include "engine/core/messages/QPrintCommand.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwath.h"
#include "framework/base/FwWrappers.h"
#include "framework/text/SRead.h"
#include "tests/engine/core/messages/MessageTestSupport.h"

namespace {

// One golden file with its two sides: make builds the message the file describes, for the writing
// test and for the expected type name; expectRead checks the message that the reading test built
// from the same file.
struct GoldenCase {
  const char* file;
  std::function<VCOM::QObject*()> make;  // the message the file describes
  // Called only after Deserialize has succeeded; it checks members the text form carries and, for
  // some classes, that members it leaves out stay at their defaults.
  std::function<void(VCOM::QObject*)> expectRead;
};

// These arrays are not const because the messages keep plain ByteType pointers into them instead
// of copies. The command bytes include 0x00 and 0xFF, so a zero byte and the top byte both pass
// through the block form.
VCOM::ByteType kCommand[] = {'a', 'b', 'c', 0x00, 0xFF};
// Two pixels of three bytes each: the first is all 0xFF, the second is not, which is what the
// raster case's margin check relies on.
VCOM::ByteType kRaster[] = {0xFF, 0xFF, 0xFF, 0x00, 0x80, 0xFF};
// Three zero bytes and then 0x01; MakeSwath points the data pointer at that last byte.
VCOM::ByteType kSwath[] = {0x00, 0x00, 0x00, 0x01};
VCOM::ByteType kDownload[] = {0xFF, 0x00, 0x10, 0x7E};
VCOM::ByteType kColourCoCo[] = {0x01, 0x02, 0x03};
VCOM::ByteType kPhotoCoCo[] = {0xAA, 0x55};

// Copies into a vector so that EXPECT_EQ compares and prints the contents; a null pointer gives an
// empty vector, so a missing buffer fails the comparison instead of being read.
std::vector<VCOM::ByteType> Bytes(const VCOM::ByteType* p, std::size_t n) {
  return p != nullptr ? std::vector<VCOM::ByteType>(p, p + n) : std::vector<VCOM::ByteType>();
}

// Each member the text form carries gets its own value, so that two members swapped by the writer
// or the reader would show. Members that the text form leaves out get non-zero values, and the
// read check expects 0 for them.
QSwath* MakeSwath() {
  auto* s = new QSwath;
  s->m_ab4DotCount[0] = 1;
  s->m_ab4DotCount[1] = 2;
  s->m_ab4DotCount[2] = 3;
  s->m_ab4DotCount[3] = 77;  // not part of the text form
  s->m_b2CyanFiregroupCount = 4;
  s->m_b2CyanStartPos = 5;
  s->m_b2FiregroupCount = 6;
  s->m_b2LeftPrintPos = 7;
  s->m_b2MagentaFiregroupCount = 8;
  s->m_b2MagentaStartPos = 9;
  s->m_b2NextLeftPrintPos = 10;
  s->m_b2NextRightPrintPos = 11;
  s->m_b2Resolution = 600;
  s->m_b2RightPrintPos = 12;
  s->m_b2SwathNozzelByteSize = 13;
  s->m_b2YellowFiregroupCount = 14;
  s->m_b2YellowStartPos = 15;
  s->m_b4NextVertMoveBeforePrint = 16;
  s->m_b4SwathLength = 255;
  s->m_b4VertMoveBeforePrint = 17;
  s->m_bBytesPerFireGroup = 18;
  s->m_bOverflow = 0;
  s->m_eNextPrintDirection = PD_LTOR;
  s->m_eNextPrintHead = CT_K;
  s->m_ePrintDirection = PD_RTOL;
  s->m_ePrintHead = CT_CMY;
  s->m_eCompression = tagHPECompressionType(2);
  s->m_fEmptySwath = 0;
  // Counts every byte from m_pbSwathStart, which is all four bytes of kSwath.
  s->m_b4SwathByteSize = 4;
  s->m_b2NextFiregroupCount = 19;
  s->m_b2NextCyanFiregroupCount = 20;
  s->m_b2NextMagentaFiregroupCount = 21;
  s->m_b2NextYellowFiregroupCount = 22;
  s->m_b2NextCyanStartPos = 23;
  s->m_b2NextMagentaStartPos = 24;
  s->m_b2NextYellowStartPos = 25;
  s->m_eSlotType = CL_SLOT2;
  s->m_eNextSlotType = CL_SLOT1;
  s->m_b4Spare = 99;       // not part of the text form
  s->m_b2PrintSpeed = 30;  // not part of the text form
  s->m_pbSwathStart = kSwath;
  // Three bytes past the start. The pointer itself is not written, and the read check expects it
  // to equal the start.
  s->m_pbSwathData = kSwath + 3;
  return s;
}

// Builds the list anew on each call, and each make call returns a new message that the caller owns
// through unique_ptr.
std::vector<GoldenCase> Cases() {
  return {
      {"QEndPage.txt",
       [] {
         auto* m = new QEndPage;
         m->m_Properties.SetProperty("AbortFlag", 1);
         return m;
       },
       [](VCOM::QObject* m) {
         int abort = 0;
         // GetProperty returns 1 when the key exists and then stores its value; the default 0
         // would leave abort unequal to 1.
         EXPECT_EQ(m->m_Properties.GetProperty("AbortFlag", &abort, 0), 1);
         EXPECT_EQ(abort, 1);
       }},
      {"QPrintCommand.txt",
       [] {
         auto* m = new QPrintCommand;
         m->m_pbCommand = kCommand;
         // Five bytes, the whole of kCommand including its zero byte, so the block cannot end at a
         // terminator.
         m->m_b4CommandByteLength = 5;
         return m;
       },
       [](VCOM::QObject* m) {
         // The cast relies on the factory having made this class from the file's type line, which
         // the test checks against the expected message's QObjectType.
         auto* c = static_cast<QPrintCommand*>(m);
         ASSERT_EQ(c->m_b4CommandByteLength, 5u);
         ASSERT_NE(c->m_pbCommand, nullptr);
         EXPECT_EQ(std::vector<VCOM::ByteType>(c->m_pbCommand, c->m_pbCommand + 5),
                   std::vector<VCOM::ByteType>(kCommand, kCommand + 5));
       }},
      {"QRGBContoneRaster.txt",
       [] {
         auto* r = new QRGBContoneRaster;
         r->m_eHPERasterFormatType = RF_RGBCONTONE_RGBRGB;
         r->m_b4XStart = 10;
         r->m_b4YStart = 20;
         r->m_b4XStartOffsetPixel = 1;
         r->m_b4XEndOffsetPixel = 2;
         r->m_b4PixelsPerRaster = 2;
         // Six bytes, two pixels of three bytes each, matching kRaster.
         r->m_b4BytesPerRaster = 6;
         r->m_pbRasterData = kRaster;
         return r;
       },
       [](VCOM::QObject* m) {
         auto* r = static_cast<QRaster*>(m);
         EXPECT_EQ(r->m_eHPERasterFormatType, RF_RGBCONTONE_RGBRGB);
         EXPECT_EQ(r->m_b4XStart, 10u);
         EXPECT_EQ(r->m_b4YStart, 20u);
         EXPECT_EQ(r->m_b4XStartOffsetPixel, 1u);
         EXPECT_EQ(r->m_b4XEndOffsetPixel, 2u);
         EXPECT_EQ(r->m_b4PixelsPerRaster, 2u);
         ASSERT_EQ(r->m_b4BytesPerRaster, 6u);
         // The raster read back owns its copy of the bytes, unlike the written one, which points
         // at kRaster.
         EXPECT_EQ(r->m_fOwnsRasterData, 1u);
         EXPECT_EQ(std::vector<VCOM::ByteType>(r->m_pbRasterData, r->m_pbRasterData + 6),
                   std::vector<VCOM::ByteType>(kRaster, kRaster + 6));
         // The margins follow from the bytes: pixel 0 is white, pixel 1 not.
         EXPECT_EQ(r->CalculateRasterOffsets(), 1);
         // Recomputing from the bytes gives the same offsets the file holds, so the file's members
         // agree with its data.
         EXPECT_EQ(r->m_b4XStartOffsetPixel, 1u);
         EXPECT_EQ(r->m_b4XEndOffsetPixel, 2u);
       }},
      // Every value distinct, so that a value written or read under another
      // name shows.
      {"QStartDoc.txt",
       [] {
         auto* d = new QStartDoc;
         VCOM::PROPERTIES& p = d->m_Properties;
         // Properties are written in creation order, so the order of these calls is the order of
         // the property lines in the golden file.
         p.SetProperty("SendCommand", "0x1");
         p.SetProperty("ColorTableFileName", "colors.lut");
         p.SetProperty("UserContext", "ctx");
         p.SetProperty("CommonFileName", "/lib/libvsdu");
         p.SetProperty("MovementManagerClassName", "Mover");
         p.SetProperty("PrintModeInfoClassName", "Modes");
         p.SetProperty("PrinterCommandClassName", "Commands");
         p.SetProperty("DotManagementClassName", "Dots");
         // This buffer is a copy from the framework allocator rather than a pointer into
         // kDownload.
         d->m_pbDownloadData = static_cast<VCOM::ByteType*>(VCOM::fwmalloc(sizeof kDownload));
         std::memcpy(d->m_pbDownloadData, kDownload, sizeof kDownload);
         d->m_b4LengthDownloadData = sizeof kDownload;
         return d;
       },
       [](VCOM::QObject* m) {
         auto* d = static_cast<QStartDoc*>(m);
         // 32 characters hold every value checked here; the default "" makes a missing key fail
         // STREQ instead of leaving the buffer unset.
         char value[32];
         d->m_Properties.GetProperty("UserContext", value, sizeof value, "");
         EXPECT_STREQ(value, "ctx");
         d->m_Properties.GetProperty("PrintModeInfoClassName", value, sizeof value, "");
         EXPECT_STREQ(value, "Modes");
         ASSERT_EQ(d->m_b4LengthDownloadData, 4u);
         EXPECT_EQ(Bytes(d->m_pbDownloadData, 4), Bytes(kDownload, 4));
       }},
      {"QSwath.txt", [] { return MakeSwath(); },
       [](VCOM::QObject* m) {
         auto* s = static_cast<QSwath*>(m);
         EXPECT_EQ(s->m_ab4DotCount[2], 3u);
         // Index 3 was set to 77 on the written side; a fresh message keeps 0 because the text
         // form stops at index 2.
         EXPECT_EQ(s->m_ab4DotCount[3], 0u);
         EXPECT_EQ(s->m_b2Resolution, 600);
         EXPECT_EQ(s->m_b2SwathNozzelByteSize, 13);
         EXPECT_EQ(s->m_b2NextYellowStartPos, 25);
         EXPECT_EQ(s->m_eNextPrintHead, CT_K);
         EXPECT_EQ(s->m_ePrintHead, CT_CMY);
         EXPECT_EQ(s->m_eSlotType, CL_SLOT2);
         EXPECT_EQ(s->m_b4Spare, 0u);
         EXPECT_EQ(s->m_b2PrintSpeed, 0);
         ASSERT_EQ(s->m_b4SwathByteSize, 4u);
         EXPECT_EQ(std::vector<VCOM::ByteType>(s->m_pbSwathStart, s->m_pbSwathStart + 4),
                   std::vector<VCOM::ByteType>(kSwath, kSwath + 4));
         // The reader sets the data pointer back to the start, not to the three-byte offset it had
         // when written.
         EXPECT_EQ(s->m_pbSwathData, s->m_pbSwathStart);
       }},
  };
}

// Serialize returns 1 on success. ReadFile records a failure and returns an empty text when the
// file is missing, so a missing golden file fails here as well.
TEST(MessageTextForm, WritesExactlyTheGoldenBytes) {
  for (const GoldenCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<VCOM::QObject> message(c.make());
    vsd::test::StringWriter writer;
    EXPECT_EQ(message->Serialize(&writer), 1);
    // TestData looks under VSD_TEST_DATA, or under the current directory when that variable is not
    // set.
    EXPECT_EQ(writer.text, vsd::test::ReadFile(vsd::test::TestData(std::string("golden/") + c.file)));
  }
}

TEST(MessageTextForm, ReadsTheGoldenFilesBack) {
  for (const GoldenCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    const std::string path = vsd::test::TestData(std::string("golden/") + c.file);
    VCOM::SFileRead reader(path.c_str());
    // The type line is read apart from the rest because the factory needs the name before
    // Deserialize can run; Deserialize then starts reading at the line after it.
    const char* typeLine = reader.ReadLine();
    ASSERT_NE(typeLine, nullptr);
    // Used only for its QObjectType property, which must equal the file's first line.
    std::unique_ptr<VCOM::QObject> expected(c.make());
    char type[64];
    expected->m_Properties.GetProperty("QObjectType", type, sizeof type, "");
    EXPECT_STREQ(typeLine, type);

    // A fresh message of the named class, as the player makes it.
    FACTORY::QObjectsFactory factory;
    // A null result means the name was not recognised, and the ASSERT ends this case before the
    // pointer is used.
    std::unique_ptr<VCOM::QObject> message(factory.CreateQObject(typeLine));
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->Deserialize(&reader), 1);
    c.expectRead(message.get());
    // A null ReadLine means the file ends right after the message, with no extra lines.
    EXPECT_EQ(reader.ReadLine(), nullptr) << "nothing left over";
  }
}

// The start of a page: its many properties are the settings' own (tested
// with the engine); its members, with distinct values, byte for byte.
QStartPage* MakeStartPage() {
  auto* p = new QStartPage;
  // The written side sets only two descriptor entries, and only the output from the members
  // section on is compared.
  p->m_DescriptorBlock.SetProperty("FileType", 3);
  p->m_DescriptorBlock.SetProperty("Slot1NumPasses", 4);
  // Negative, to cover the signed member.
  p->m_sb4LeftMargin = -5;
  p->m_sb4TopMargin = 7;
  p->m_pbColorCoCoData = kColourCoCo;
  // sizeof gives 3 and 2, the lengths the read-back test expects.
  p->m_b4ColorCoCoDataLength = sizeof kColourCoCo;
  p->m_pbPhotoCoCoData = kPhotoCoCo;
  p->m_b4PhotoCoCoDataLength = sizeof kPhotoCoCo;
  return p;
}

TEST(MessageTextForm, StartOfPageMembersAreExactlyTheGoldenBytes) {
  std::unique_ptr<QStartPage> page(MakeStartPage());
  vsd::test::StringWriter writer;
  EXPECT_EQ(page->Serialize(&writer), 1);
  // The comparison starts at the members header, so the type line and the page's own properties
  // are left out.
  const std::size_t members = writer.text.find("Member Variables\n");
  ASSERT_NE(members, std::string::npos);
  EXPECT_EQ(writer.text.substr(members), vsd::test::ReadFile(vsd::test::TestData("golden/QStartPage-members.txt")));
}

TEST(MessageTextForm, StartOfPageGoldenReadsBack) {
  // A separate file, complete from the type line on, because the written form is only golden from
  // its members section.
  const std::string path = vsd::test::TestData("golden/QStartPage-read.txt");
  VCOM::SFileRead reader(path.c_str());
  const char* typeLine = reader.ReadLine();
  ASSERT_NE(typeLine, nullptr);
  EXPECT_STREQ(typeLine, "QStartPage");
  // Built directly instead of through the factory, which is why the type line is checked by name.
  QStartPage page;
  ASSERT_EQ(page.Deserialize(&reader), 1);
  int value = 0;
  EXPECT_EQ(page.m_DescriptorBlock.GetProperty("FileType", &value, 0), 1);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(page.m_DescriptorBlock.GetProperty("Slot1NumPasses", &value, 0), 1);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(page.m_sb4LeftMargin, -5);
  EXPECT_EQ(page.m_sb4TopMargin, 7);
  ASSERT_EQ(page.m_b4ColorCoCoDataLength, 3u);
  ASSERT_EQ(page.m_b4PhotoCoCoDataLength, 2u);
  EXPECT_EQ(Bytes(page.m_pbColorCoCoData, 3), Bytes(kColourCoCo, 3));
  EXPECT_EQ(Bytes(page.m_pbPhotoCoCoData, 2), Bytes(kPhotoCoCo, 2));
  // As in the other read test, the message must use up the whole file.
  EXPECT_EQ(reader.ReadLine(), nullptr) << "nothing left over";
}

}  // namespace
