// Every message class survives the trip through its text form: made by
// class name through the framework, recorded by ESerialize into a file, and
// played back by EDeserialize (one message per Run), it arrives equal member
// by member and property by property.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/core/messages/MessageTestSupport.h"
#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QObjectsFactory.h"
#include "engine/core/messages/QPrintCommand.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwath.h"
#include "engine/core/messages/QSwathSize.h"
#include "framework/builtins/EDeserialize.h"
#include "framework/builtins/ESerialize.h"
#include "framework/builtins/FWElementsFactory.h"
#include "framework/base/FwWrappers.h"
#include "tests/framework/core/CoreTestSupport.h"
#include "tests/support/ElementHarness.h"

namespace {

using vsd::test::Entries;

// Bytes that use every character class of the asciized form.
std::vector<VCOM::ByteType> Pattern(std::size_t n, int seed) {
  // Each byte is i*97 + seed*31, plus 255 at every fifth index, kept to the low eight bits. With
  // seed 8: i=0 gives 248+255=503, which is 247; i=1 gives 97+248=345, which is 89.
  std::vector<VCOM::ByteType> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<VCOM::ByteType>((i * 97 + seed * 31 + 255 * (i % 5 == 0)) & 0xFF);
  return bytes;
}

bool SameBytes(const VCOM::ByteType* a, const VCOM::ByteType* b, std::size_t n) {
  // Empty blocks count as equal even when one pointer is null; otherwise both pointers must be
  // non-null.
  if (n == 0) return true;
  return a != nullptr && b != nullptr && std::memcmp(a, b, n) == 0;
}

// Buffers the filled messages point at; they outlive the round trip.
struct Buffers {
  // Each Hold moves the vector into held and returns its data. Inner vectors are moved, not
  // copied, when held grows, so earlier pointers stay valid. Buffers is declared before sent in
  // the test, so it is destroyed after the messages that point into it.
  std::vector<std::vector<VCOM::ByteType>> held;
  VCOM::ByteType* Hold(std::vector<VCOM::ByteType> bytes) {
    held.push_back(std::move(bytes));
    return held.back().data();
  }
};

// className is passed to CreateQObject; typeId is the m_b2TypeId that the made message and the
// played-back message must both carry. When expectSameMembers is null, the raster comparison is
// used.
struct MessageCase {
  const char* className;
  VCOM::Byte2Type typeId;
  std::function<void(VCOM::QObject*, Buffers&)> fill;
  // Compares what arrived with what was recorded (members only).
  std::function<void(VCOM::QObject* sent, VCOM::QObject* received)> expectSameMembers;
};

// For classes whose content is only properties; properties are compared for every case anyway.
void NoMembers(VCOM::QObject*, VCOM::QObject*) {}

std::vector<MessageCase> Cases() {
  return {
      {"QSwath", 8,
       [](VCOM::QObject* m, Buffers& b) {
         auto* s = static_cast<QSwath*>(m);
         // Six counts are set, but only the first three travel, so the check expects 0 for indexes
         // 3 to 5.
         for (int i = 0; i < 6; ++i) s->m_ab4DotCount[i] = 1000u * (i + 1);
         s->m_b2CyanFiregroupCount = 1;
         s->m_b2CyanStartPos = 2;
         s->m_b2FiregroupCount = 3;
         s->m_b2LeftPrintPos = 4;
         s->m_b2MagentaFiregroupCount = 5;
         s->m_b2MagentaStartPos = 6;
         s->m_b2NextLeftPrintPos = 7;
         s->m_b2NextRightPrintPos = 8;
         s->m_b2Resolution = 600;
         // The largest two-byte value; the fields below also get the largest signed 32-bit value
         // and the largest byte, so boundary values are covered.
         s->m_b2RightPrintPos = 65535;
         s->m_b2SwathNozzelByteSize = 80;
         s->m_b2YellowFiregroupCount = 9;
         s->m_b2YellowStartPos = 10;
         s->m_b4NextVertMoveBeforePrint = 2147483647u;
         s->m_b4SwathLength = 255;
         s->m_b4VertMoveBeforePrint = 9600;
         s->m_bBytesPerFireGroup = 20;
         s->m_bOverflow = 255;
         s->m_eNextPrintDirection = PD_LTOR;
         s->m_eNextPrintHead = CT_K;
         s->m_ePrintDirection = PD_RTOL;
         s->m_ePrintHead = CT_CMY;
         s->m_eCompression = tagHPECompressionType(2);
         s->m_fEmptySwath = 0;
         s->m_b2NextFiregroupCount = 11;
         s->m_b2NextCyanFiregroupCount = 12;
         s->m_b2NextMagentaFiregroupCount = 13;
         s->m_b2NextYellowFiregroupCount = 14;
         s->m_b2NextCyanStartPos = 15;
         s->m_b2NextMagentaStartPos = 16;
         s->m_b2NextYellowStartPos = 17;
         s->m_eSlotType = CL_SLOT2;
         s->m_eNextSlotType = CL_SLOT1;
         // 301 is 100 groups of three plus one byte, so the last group needs blank padding.
         s->m_b4SwathByteSize = 301;
         s->m_pbSwathStart = b.Hold(Pattern(301, 8));
         // Five bytes past the start, but the read-back side expects the start, because the
         // pointer is not recorded.
         s->m_pbSwathData = s->m_pbSwathStart + 5;
       },
       [](VCOM::QObject* sent, VCOM::QObject* received) {
         auto* a = static_cast<QSwath*>(sent);
         auto* b = static_cast<QSwath*>(received);
         for (int i = 0; i < 3; ++i) EXPECT_EQ(b->m_ab4DotCount[i], a->m_ab4DotCount[i]) << i;
         for (int i = 3; i < 6; ++i) EXPECT_EQ(b->m_ab4DotCount[i], 0u) << "not in the text form " << i;
         EXPECT_EQ(b->m_b2CyanFiregroupCount, a->m_b2CyanFiregroupCount);
         EXPECT_EQ(b->m_b2CyanStartPos, a->m_b2CyanStartPos);
         EXPECT_EQ(b->m_b2FiregroupCount, a->m_b2FiregroupCount);
         EXPECT_EQ(b->m_b2LeftPrintPos, a->m_b2LeftPrintPos);
         EXPECT_EQ(b->m_b2MagentaFiregroupCount, a->m_b2MagentaFiregroupCount);
         EXPECT_EQ(b->m_b2MagentaStartPos, a->m_b2MagentaStartPos);
         EXPECT_EQ(b->m_b2NextLeftPrintPos, a->m_b2NextLeftPrintPos);
         EXPECT_EQ(b->m_b2NextRightPrintPos, a->m_b2NextRightPrintPos);
         EXPECT_EQ(b->m_b2Resolution, a->m_b2Resolution);
         EXPECT_EQ(b->m_b2RightPrintPos, a->m_b2RightPrintPos);
         EXPECT_EQ(b->m_b2SwathNozzelByteSize, a->m_b2SwathNozzelByteSize);
         EXPECT_EQ(b->m_b2YellowFiregroupCount, a->m_b2YellowFiregroupCount);
         EXPECT_EQ(b->m_b2YellowStartPos, a->m_b2YellowStartPos);
         EXPECT_EQ(b->m_b4NextVertMoveBeforePrint, a->m_b4NextVertMoveBeforePrint);
         EXPECT_EQ(b->m_b4SwathLength, a->m_b4SwathLength);
         EXPECT_EQ(b->m_b4VertMoveBeforePrint, a->m_b4VertMoveBeforePrint);
         EXPECT_EQ(b->m_bBytesPerFireGroup, a->m_bBytesPerFireGroup);
         EXPECT_EQ(b->m_bOverflow, a->m_bOverflow);
         EXPECT_EQ(b->m_eNextPrintDirection, a->m_eNextPrintDirection);
         EXPECT_EQ(b->m_eNextPrintHead, a->m_eNextPrintHead);
         EXPECT_EQ(b->m_ePrintDirection, a->m_ePrintDirection);
         EXPECT_EQ(b->m_ePrintHead, a->m_ePrintHead);
         EXPECT_EQ(b->m_eCompression, a->m_eCompression);
         EXPECT_EQ(b->m_fEmptySwath, a->m_fEmptySwath);
         EXPECT_EQ(b->m_b4SwathByteSize, a->m_b4SwathByteSize);
         EXPECT_EQ(b->m_b2NextFiregroupCount, a->m_b2NextFiregroupCount);
         EXPECT_EQ(b->m_b2NextCyanFiregroupCount, a->m_b2NextCyanFiregroupCount);
         EXPECT_EQ(b->m_b2NextMagentaFiregroupCount, a->m_b2NextMagentaFiregroupCount);
         EXPECT_EQ(b->m_b2NextYellowFiregroupCount, a->m_b2NextYellowFiregroupCount);
         EXPECT_EQ(b->m_b2NextCyanStartPos, a->m_b2NextCyanStartPos);
         EXPECT_EQ(b->m_b2NextMagentaStartPos, a->m_b2NextMagentaStartPos);
         EXPECT_EQ(b->m_b2NextYellowStartPos, a->m_b2NextYellowStartPos);
         EXPECT_EQ(b->m_eSlotType, a->m_eSlotType);
         EXPECT_EQ(b->m_eNextSlotType, a->m_eNextSlotType);
         EXPECT_TRUE(SameBytes(b->m_pbSwathStart, a->m_pbSwathStart, a->m_b4SwathByteSize));
         // The data pointer is not recorded: a buffer with ink marks the start.
         EXPECT_EQ(b->m_pbSwathData, b->m_pbSwathStart);
       }},
      {"QStartPage", 2,
       [](VCOM::QObject* m, Buffers& b) {
         auto* p = static_cast<QStartPage*>(m);
         p->m_Properties.SetProperty("Slot1PrintDirection", 1);
         p->m_Properties.SetProperty("PrintableWidth", 4800u);
         // A value with a blank and an '=' inside, to check that the value is not split at the '='
         // sign.
         p->m_Properties.SetProperty("PrinterSerialNumber", "SN 0042=x");
         // The most negative value except one, for the signed margin.
         p->m_sb4LeftMargin = -2147483647;
         p->m_sb4TopMargin = 75;
         p->m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", 52);
         // A string value here, where the golden test uses a number for the same key.
         p->m_DescriptorBlock.SetProperty("FileType", "bin");
         // Ten bytes end on a partial group; two bytes are less than one whole group.
         p->m_pbColorCoCoData = b.Hold(Pattern(10, 2));
         p->m_b4ColorCoCoDataLength = 10;
         p->m_pbPhotoCoCoData = b.Hold(Pattern(2, 3));
         p->m_b4PhotoCoCoDataLength = 2;
       },
       [](VCOM::QObject* sent, VCOM::QObject* received) {
         auto* a = static_cast<QStartPage*>(sent);
         auto* b = static_cast<QStartPage*>(received);
         EXPECT_EQ(b->m_sb4LeftMargin, a->m_sb4LeftMargin);
         EXPECT_EQ(b->m_sb4TopMargin, a->m_sb4TopMargin);
         EXPECT_EQ(Entries(b->m_DescriptorBlock), Entries(a->m_DescriptorBlock));
         EXPECT_EQ(b->m_b4ColorCoCoDataLength, a->m_b4ColorCoCoDataLength);
         EXPECT_EQ(b->m_b4PhotoCoCoDataLength, a->m_b4PhotoCoCoDataLength);
         EXPECT_TRUE(SameBytes(b->m_pbColorCoCoData, a->m_pbColorCoCoData, a->m_b4ColorCoCoDataLength));
         EXPECT_TRUE(SameBytes(b->m_pbPhotoCoCoData, a->m_pbPhotoCoCoData, a->m_b4PhotoCoCoDataLength));
       }},
      {"QStartDoc", 1,
       [](VCOM::QObject* m, Buffers&) {
         auto* d = static_cast<QStartDoc*>(m);
         d->m_Properties.SetProperty("ColorTableFilename", "/usr/share/vsd/colour");
         d->m_Properties.SetProperty("CoCoClassName", "CoCoWrapper");
         std::vector<VCOM::ByteType> download = Pattern(7, 1);
         // Download data is a framework-allocated copy rather than a held buffer.
         d->m_pbDownloadData = static_cast<VCOM::ByteType*>(VCOM::fwmalloc(download.size()));
         std::memcpy(d->m_pbDownloadData, download.data(), download.size());
         d->m_b4LengthDownloadData = 7;
       },
       [](VCOM::QObject* sent, VCOM::QObject* received) {
         auto* a = static_cast<QStartDoc*>(sent);
         auto* b = static_cast<QStartDoc*>(received);
         EXPECT_EQ(b->m_b4LengthDownloadData, a->m_b4LengthDownloadData);
         EXPECT_TRUE(SameBytes(b->m_pbDownloadData, a->m_pbDownloadData, a->m_b4LengthDownloadData));
       }},
      {"QPrintCommand", 9,
       [](VCOM::QObject* m, Buffers& b) {
         auto* c = static_cast<QPrintCommand*>(m);
         // 256 bytes are 85 groups plus one byte.
         c->m_pbCommand = b.Hold(Pattern(256, 4));
         c->m_b4CommandByteLength = 256;
       },
       [](VCOM::QObject* sent, VCOM::QObject* received) {
         auto* a = static_cast<QPrintCommand*>(sent);
         auto* b = static_cast<QPrintCommand*>(received);
         EXPECT_EQ(b->m_b4CommandByteLength, a->m_b4CommandByteLength);
         EXPECT_TRUE(SameBytes(b->m_pbCommand, a->m_pbCommand, a->m_b4CommandByteLength));
       }},
      {"QError", 11,
       [](VCOM::QObject* m, Buffers&) {
         m->m_Properties.SetProperty("ErrorID", 13);
         m->m_Properties.SetProperty("EObjectName", "EColorInline");
         // Also mixes an '=' and blanks into a property value.
         m->m_Properties.SetProperty("ErrorString", "bad table: a=b");
       },
       NoMembers},
      {"QEndPage", 3, [](VCOM::QObject* m, Buffers&) { m->m_Properties.SetProperty("AbortFlag", 1); },
       NoMembers},
      {"QEndDoc", 4, [](VCOM::QObject* m, Buffers&) { m->m_Properties.SetProperty("AbortFlag", 0); },
       NoMembers},
      {"QDropCounts", 10,
       [](VCOM::QObject* m, Buffers&) {
         m->m_Properties.SetProperty("Slot1DropCount3", 123456);
         m->m_Properties.SetProperty("Slot2CartridgeType", 2);
       },
       NoMembers},
      {"QCMYKBinaryRaster", 7,
       [](VCOM::QObject* m, Buffers& b) {
         auto* r = static_cast<QRaster*>(m);
         r->m_eHPERasterFormatType = RF_CMYKBINARY_CMYK;
         r->m_b4XStart = 3;
         r->m_b4YStart = 4;
         r->m_b4XStartOffsetPixel = 0;
         r->m_b4XEndOffsetPixel = 16;
         r->m_b4PixelsPerRaster = 16;
         // Sixteen pixels in eight bytes; the other raster cases use three and four bytes per
         // pixel.
         r->m_b4BytesPerRaster = 8;
         r->m_pbRasterData = b.Hold(Pattern(8, 5));
       },
       nullptr},
      {"QCMYKContoneRaster", 6,
       [](VCOM::QObject* m, Buffers& b) {
         // X start and the offsets keep the values a freshly made raster has.
         auto* r = static_cast<QRaster*>(m);
         r->m_eHPERasterFormatType = RF_CMYKCONTONE_CCCMMMYYYKKK;
         r->m_b4PixelsPerRaster = 5;
         r->m_b4BytesPerRaster = 20;
         r->m_pbRasterData = b.Hold(Pattern(20, 6));
       },
       nullptr},
      {"QRGBContoneRaster", 5,
       [](VCOM::QObject* m, Buffers& b) {
         auto* r = static_cast<QRaster*>(m);
         r->m_eHPERasterFormatType = RF_RGBCONTONE_RGBRGB;
         r->m_b4XStart = 100;
         // The largest signed 32-bit value, as a Y start.
         r->m_b4YStart = 2147483647u;
         r->m_b4XStartOffsetPixel = 1;
         r->m_b4XEndOffsetPixel = 3;
         r->m_b4PixelsPerRaster = 4;
         r->m_b4BytesPerRaster = 12;
         r->m_pbRasterData = b.Hold(Pattern(12, 7));
       },
       nullptr},
      {"QSwathSize", 13,
       [](VCOM::QObject* m, Buffers&) {
         m->m_Properties.SetProperty("SwathByteSize", 6720);
         // A negative value, in a key that contains an underscore.
         m->m_Properties.SetProperty("Slot1_EvenNozzleOffsetAdjustLTOR", -3);
       },
       NoMembers},
  };
}

// Used for every case with no member comparison of its own, which are the three raster classes.
void ExpectSameRaster(VCOM::QObject* sent, VCOM::QObject* received) {
  auto* a = static_cast<QRaster*>(sent);
  auto* b = static_cast<QRaster*>(received);
  EXPECT_EQ(b->m_eHPERasterFormatType, a->m_eHPERasterFormatType);
  EXPECT_EQ(b->m_b4XStart, a->m_b4XStart);
  EXPECT_EQ(b->m_b4YStart, a->m_b4YStart);
  EXPECT_EQ(b->m_b4XStartOffsetPixel, a->m_b4XStartOffsetPixel);
  EXPECT_EQ(b->m_b4XEndOffsetPixel, a->m_b4XEndOffsetPixel);
  EXPECT_EQ(b->m_b4PixelsPerRaster, a->m_b4PixelsPerRaster);
  EXPECT_EQ(b->m_b4BytesPerRaster, a->m_b4BytesPerRaster);
  EXPECT_TRUE(SameBytes(b->m_pbRasterData, a->m_pbRasterData, a->m_b4BytesPerRaster));
  // A raster read back owns its copy; the sender's never does.
  EXPECT_EQ(b->m_fOwnsRasterData, 1u);
  EXPECT_EQ(a->m_fOwnsRasterData, 0u);
}

// Members are destroyed in reverse order, so the framework, whose entries point at the two
// factories, goes before them. SetUp installs the factories so that classes can be made by name.
class MessageRoundTrip : public testing::Test {
 protected:
  void SetUp() override { vsd::test::InstallFactories(m_framework, {&m_messages, &m_elements}); }

  FACTORY::QObjectsFactory m_messages;
  FACTORY::FWElementsFactory m_elements;
  VCOM::FRAMEWORK m_framework;
  vsd::test::ScratchDir m_dir;
};

TEST_F(MessageRoundTrip, EveryClassComesBackEqual) {
  const std::string recording = m_dir.File("recording.txt");
  Buffers buffers;
  std::vector<MessageCase> cases = Cases();
  std::vector<std::unique_ptr<VCOM::QObject>> sent;

  // Record all messages, one after another, into one file.
  {
    // The block makes the recorder's destructor close the file before playback opens it.
    std::unique_ptr<VCOM::EObject> recorder(m_framework.CreateElement("ESerialize"));
    ASSERT_NE(recorder, nullptr);
    // Filename has to be set before Initialize, which uses it to open the file.
    recorder->m_Properties.SetProperty("Filename", recording.c_str());
    ASSERT_EQ(recorder->Initialize(), 1);
    for (const MessageCase& c : cases) {
      SCOPED_TRACE(c.className);
      std::unique_ptr<VCOM::QObject> message(m_framework.CreateQObject(c.className));
      ASSERT_NE(message, nullptr);
      // Checked at creation and again after playback.
      EXPECT_EQ(message->m_b2TypeId, c.typeId);
      // Added before fill so that every class records a property; the '=' and the trailing blank
      // check that values are neither split nor trimmed.
      message->m_Properties.SetProperty("Extra", "value with = and blanks ");
      c.fill(message.get(), buffers);
      EXPECT_EQ(recorder->DataArrived(message.get(), 0), 1u);
      // Kept alive so that each played-back message can be compared with its original.
      sent.push_back(std::move(message));
    }
  }  // the recorder closes the file

  // Play them back: each Run sends exactly the next message.
  vsd::test::ElementHarness player(m_framework.CreateElement("EDeserialize"), &m_framework);
  // Filename is set before Start, as for the recorder.
  player.Element().m_Properties.SetProperty("Filename", recording.c_str());
  ASSERT_EQ(player.Start(), 1);
  std::size_t index = 0;
  // The callback finds its case by position: index moves on only after each Run, so the nth
  // message to arrive is matched with the nth case. ASSERT_LT leaves only the callback.
  player.Output(0).OnArrival([&](VCOM::QObject* received, VCOM::Byte2Type) {
    ASSERT_LT(index, cases.size());
    const MessageCase& c = cases[index];
    SCOPED_TRACE(c.className);
    VCOM::QObject* original = sent[index].get();
    EXPECT_EQ(received->m_b2TypeId, c.typeId);
    // Properties are compared in store order, including Extra.
    EXPECT_EQ(Entries(received->m_Properties), Entries(original->m_Properties));
    if (c.expectSameMembers) {
      c.expectSameMembers(original, received);
    } else {
      ExpectSameRaster(original, received);
    }
  });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Run returns 1 for each message played, and the count shows it delivered exactly one.
    EXPECT_EQ(player.Element().Run(), 1) << cases[i].className;
    ++index;
    EXPECT_EQ(player.Output(0).Count(), i + 1);
  }
  // After the last message, Run returns 0 and nothing more arrives.
  EXPECT_EQ(player.Element().Run(), 0) << "end of the recording";
  EXPECT_EQ(player.Output(0).Count(), cases.size());
}

}  // namespace
