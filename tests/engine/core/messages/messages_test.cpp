// Message classes: type ids and default properties in creation order (the
// order of the text form), what Duplicate and Copy carry, who frees which
// buffer, the factory's names, the asciized blocks on every byte value and
// length, and refusal of malformed text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/messages/MessageText.h"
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
#include "framework/base/FwWrappers.h"
#include "tests/engine/core/messages/MessageTestSupport.h"

namespace {

using Entry = std::pair<std::string, std::string>;
using vsd::test::Entries;
using vsd::test::StringReader;
using vsd::test::StringWriter;

// Builds the expected key order of a new start-of-page message. With VSD_FAMILY_M defined,
// SmartCopy is absent and GrayscaleOutput sits after ImageSharpeningLevel; otherwise SmartCopy and
// GrayscaleOutput follow PaperCharacteristics.
std::vector<std::string> StartPageKeys() {
  std::vector<std::string> keys = {
      "QObjectType", "BinaryCMYKDescriptor", "Slot1PrintDirection", "Slot2PrintDirection",
      "Slot1CartridgeFamily", "Slot2CartridgeFamily", "TopOverSprayPixels", "LeftOverSprayPixels",
      "BottomOverSprayPixels", "RightOverSprayPixels", "PrinterFamily", "PrinterSubFamily",
      "DualHeadPrinting", "Compression", "HorizontalInputResolution", "VerticalInputResolution",
      "PrintQuality", "ColorPreference", "HPERasterFormat", "HalftoneAlgorithm", "PageIntent",
      "PrintableWidth", "PrintableHeight", "PhysicalWidth", "MediaType", "MediaSubType",
      "PaperTrayLocation", "PaperCharacteristics"};
#if !defined(VSD_FAMILY_M)
  keys.push_back("SmartCopy");
  keys.push_back("GrayscaleOutput");
#endif
  // These 31 alignment, skew and cartridge keys come between the media keys and the tray and edge
  // flags in both builds.
  for (const char* k :
       {"DraftHorizontalAlignment", "NonDraftHorizontalAlignment", "DraftVerticalAlignment",
        "NonDraftVerticalAlignment", "Slot1DraftBidiAlignment", "Slot2DraftBidiAlignment",
        "Slot1NonDraftBidiAlignment", "Slot1_Magenta_NonDraft_Bidi", "Slot1_Yellow_NonDraft_Bidi",
        "Slot1_Cyan_Best_Bidi", "Slot1_Magenta_Best_Bidi", "Slot1_Yellow_Best_Bidi",
        "Slot2NonDraftBidiAlignment", "Slot2_Magenta_NonDraft_Bidi", "Slot2_Yellow_NonDraft_Bidi",
        "Slot2_Cyan_Best_Bidi", "Slot2_Magenta_Best_Bidi", "Slot2_Yellow_Best_Bidi", "Slot1SkewValue",
        "Slot2SkewValue", "Slot1SkewPattern", "Slot2SkewPattern", "Slot1_Cyan_Skew", "Slot2_Cyan_Skew",
        "Slot1_PhotoK_Skew", "Slot2_PhotoK_Skew", "Slot1CartridgeType", "Slot1UseCartridge",
        "Slot2CartridgeType", "Slot2UseCartridge", "ImageSharpeningLevel"}) {
    keys.push_back(k);
  }
#if defined(VSD_FAMILY_M)
  keys.push_back("GrayscaleOutput");
#endif
  for (const char* k : {"UseBothTrays", "EdgeDetection", "QuickPick", "EdgeToEdge"}) keys.push_back(k);
  return keys;
}

// The key list is compared as an ordered vector, so a property created out of order fails here
// even when the set of keys is right.
TEST(MessageDefaults, StartPageHasItsPropertiesInCreationOrder) {
  QStartPage page;
  EXPECT_EQ(page.m_b2TypeId, 2);
  EXPECT_EQ(vsd::test::Keys(page.m_Properties), StartPageKeys());
#if defined(VSD_FAMILY_M)
  // Worked count for family M: 28 leading keys, 31 alignment keys, GrayscaleOutput and 4 trailing
  // keys make 64, which is QObjectType plus 63.
  EXPECT_EQ(page.m_Properties.GetNumberOfProperties(), 1 + 63);
#else
  // Without family M, SmartCopy joins GrayscaleOutput, giving 28 + 2 + 31 + 4 = 65 keys, which is
  // QObjectType plus 64.
  EXPECT_EQ(page.m_Properties.GetNumberOfProperties(), 1 + 64);
#endif
  // "not set" defaults are the text of -1, print directions 3, the rest 0.
  for (const Entry& e : Entries(page.m_Properties)) {
    // QObjectType holds the class name rather than a numeric default, so it is left out of the
    // value check.
    if (e.first == "QObjectType") continue;
    std::string expected = "0";
    if (e.first == "Slot1PrintDirection" || e.first == "Slot2PrintDirection") expected = "3";
    // Substring matching sorts the keys: for example, Slot1SkewPattern matches "Skew" and
    // Slot2_Yellow_Best_Bidi matches "_Bidi", so both expect "-1", while Slot1CartridgeType
    // matches none of the three and expects "0".
    const bool alignment = e.first.find("Alignment") != std::string::npos || e.first.find("_Bidi") != std::string::npos ||
                           e.first.find("Skew") != std::string::npos;
    if (alignment || e.first == "PrintableWidth" || e.first == "PrintableHeight" || e.first == "PhysicalWidth") {
      expected = "-1";
    }
    EXPECT_EQ(e.second, expected) << e.first;
  }
  EXPECT_EQ(page.m_sb4LeftMargin, 0);
  EXPECT_EQ(page.m_sb4TopMargin, 0);
  // The descriptor block and both colour-correction pointers start empty, so a new page owns no
  // buffers.
  EXPECT_EQ(page.m_DescriptorBlock.GetNumberOfProperties(), 0);
  EXPECT_EQ(page.m_pbColorCoCoData, nullptr);
  EXPECT_EQ(page.m_pbPhotoCoCoData, nullptr);
}

TEST(MessageDefaults, PropertyMessagesStartWithTheirDefaults) {
  // Each case pairs a new message with its expected type id and its full ordered property list,
  // value text included.
  struct Case {
    std::unique_ptr<VCOM::QObject> message;
    VCOM::Byte2Type typeId;
    std::vector<Entry> entries;
  };
  // The drop-count list is QObjectType followed by 8 entries per slot: the cartridge type
  // defaulting to "1", the colour order and six drop counts. That makes 1 + 2 * 8 = 17 entries.
  std::vector<Entry> drops = {{"QObjectType", "QDropCounts"}};
  for (const char* slot : {"Slot1", "Slot2"}) {
    drops.emplace_back(std::string(slot) + "CartridgeType", "1");
    drops.emplace_back(std::string(slot) + "ColorOrderDescriptor", "0");
    for (int i = 1; i <= 6; ++i) drops.emplace_back(std::string(slot) + "DropCount" + std::to_string(i), "0");
  }
  // The type ids run from 1 to 13, skipping 2 and 12; 2 belongs to QStartPage and is checked in
  // the test above.
  Case cases[] = {
      {std::make_unique<QStartDoc>(), 1,
       {{"QObjectType", "QStartDoc"}, {"SendCommand", ""}, {"ColorTableFileName", ""}, {"UserContext", ""},
        {"CommonFileName", ""}, {"MovementManagerClassName", ""}, {"PrintModeInfoClassName", ""},
        {"PrinterCommandClassName", ""}, {"DotManagementClassName", ""}}},
      {std::make_unique<QEndPage>(), 3, {{"QObjectType", "QEndPage"}, {"AbortFlag", "0"}}},
      {std::make_unique<QEndDoc>(), 4, {{"QObjectType", "QEndDoc"}, {"AbortFlag", "0"}}},
      {std::make_unique<QSwath>(), 8, {{"QObjectType", "QSwath"}}},
      {std::make_unique<QPrintCommand>(), 9, {{"QObjectType", "QPrintCommand"}}},
      {std::make_unique<QDropCounts>(), 10, drops},
      {std::make_unique<QError>(), 11,
       {{"QObjectType", "QError"}, {"ErrorID", "0"}, {"EObjectName", ""}, {"ErrorString", ""}}},
      {std::make_unique<QSwathSize>(), 13, {{"QObjectType", "QSwathSize"}, {"SwathByteSize", "-1"}}},
      {std::make_unique<QRGBContoneRaster>(), 5, {{"QObjectType", "QRGBContoneRaster"}}},
      {std::make_unique<QCMYKContoneRaster>(), 6, {{"QObjectType", "QCMYKContoneRaster"}}},
      {std::make_unique<QCMYKBinaryRaster>(), 7, {{"QObjectType", "QCMYKBinaryRaster"}}},
  };
  for (const Case& c : cases) {
    // The first entry's value is the class name, which labels any failure with the message it came
    // from.
    SCOPED_TRACE(c.entries[0].second);
    EXPECT_EQ(c.message->m_b2TypeId, c.typeId);
    // The entries are compared as ordered pairs, so both the property order and each default's
    // text must match.
    EXPECT_EQ(Entries(c.message->m_Properties), c.entries);
  }
  // The abstract rasters keep type id 0 and their own class name.
  QContoneRaster contone;
  QBinaryRaster binary;
  QRaster raster;
  EXPECT_EQ(contone.m_b2TypeId, 0);
  EXPECT_EQ(Entries(contone.m_Properties), (std::vector<Entry>{{"QObjectType", "QContoneRaster"}}));
  EXPECT_EQ(Entries(binary.m_Properties), (std::vector<Entry>{{"QObjectType", "QBinaryRaster"}}));
  EXPECT_EQ(Entries(raster.m_Properties), (std::vector<Entry>{{"QObjectType", "QRaster"}}));
}

// The factory must produce all 12 concrete class names and nothing else.
TEST(MessageFactory, MakesExactlyTheConcreteClasses) {
  FACTORY::QObjectsFactory factory;
  const char* known[] = {"QSwath",      "QStartPage",        "QStartDoc",          "QPrintCommand",
                         "QError",      "QEndPage",          "QEndDoc",            "QDropCounts",
                         "QCMYKBinaryRaster", "QCMYKContoneRaster", "QRGBContoneRaster", "QSwathSize"};
  for (const char* name : known) {
    std::unique_ptr<VCOM::QObject> m(factory.CreateQObject(name));
    ASSERT_NE(m, nullptr) << name;
    // 32 bytes leaves room for the longest name, QCMYKContoneRaster, which has 18 characters plus
    // its terminator.
    char type[32];
    // Each created message must report its own class name as QObjectType, so the factory cannot
    // map a name to the wrong class.
    m->m_Properties.GetProperty("QObjectType", type, sizeof type, "");
    EXPECT_STREQ(type, name);
  }
  // Abstract bases, a wrong-case name, the root class, an empty name and a name with a trailing
  // space must all give null, so the lookup is exact.
  for (const char* name : {"QRaster", "QBinaryRaster", "QContoneRaster", "qswath", "QObject", "", "QSwath "}) {
    EXPECT_EQ(factory.CreateQObject(name), nullptr) << name;
  }
  EXPECT_EQ(factory.CreateQObject(nullptr), nullptr);
  // CreateElement gives null even for a message name that CreateQObject accepts.
  EXPECT_EQ(factory.CreateElement("QSwath"), nullptr);
}

TEST(MessageDuplicate, CarriesPropertiesOnly) {
  VCOM::ByteType block[4] = {1, 2, 3, 4};
  QStartPage page;
  // PrinterSerialNumber is not one of the defaults, so seeing it in the copy shows that added
  // properties travel as well.
  page.m_Properties.SetProperty("PrinterSerialNumber", "X1");
  page.m_sb4LeftMargin = 5;
  page.m_DescriptorBlock.SetProperty("FileType", "1");
  // The block lives on the stack, so a duplicate that kept this pointer would be pointing at a
  // buffer it does not own.
  page.m_pbColorCoCoData = block;
  page.m_b4ColorCoCoDataLength = 4;
  std::unique_ptr<VCOM::QObject> copy(page.Duplicate());
  auto* p = dynamic_cast<QStartPage*>(copy.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_b2TypeId, 2);
  EXPECT_EQ(Entries(p->m_Properties), Entries(page.m_Properties));
  // Only the type id and property list cross over: the margins, descriptor block and
  // colour-correction block and length are back at their defaults in the copy.
  EXPECT_EQ(p->m_sb4LeftMargin, 0);
  EXPECT_EQ(p->m_DescriptorBlock.GetNumberOfProperties(), 0);
  EXPECT_EQ(p->m_pbColorCoCoData, nullptr);
  EXPECT_EQ(p->m_b4ColorCoCoDataLength, 0u);

  QRGBContoneRaster raster;
  raster.m_pbRasterData = block;
  raster.m_b4PixelsPerRaster = 1;
  std::unique_ptr<VCOM::QObject> rasterCopy(raster.Duplicate());
  auto* r = dynamic_cast<QRGBContoneRaster*>(rasterCopy.get());
  ASSERT_NE(r, nullptr);
  // The raster's data pointer and pixel count are not carried over either.
  EXPECT_EQ(r->m_pbRasterData, nullptr);
  EXPECT_EQ(r->m_b4PixelsPerRaster, 0u);

  QSwath swath;
  swath.m_b2Resolution = 600;
  std::unique_ptr<VCOM::QObject> swathCopy(swath.Duplicate());
  // The swath's resolution member is dropped by Duplicate as well.
  EXPECT_EQ(dynamic_cast<QSwath*>(swathCopy.get())->m_b2Resolution, 0);

  // Each raw new is handed straight to a unique_ptr, so every original and every duplicate is
  // deleted when its iteration ends.
  for (VCOM::QObject* m : std::initializer_list<VCOM::QObject*>{new QEndPage, new QEndDoc, new QError,
                                                                new QDropCounts, new QSwathSize, new QStartDoc,
                                                                new QCMYKContoneRaster, new QCMYKBinaryRaster}) {
    std::unique_ptr<VCOM::QObject> original(m);
    std::unique_ptr<VCOM::QObject> d(original->Duplicate());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_b2TypeId, original->m_b2TypeId);
    EXPECT_EQ(Entries(d->m_Properties), Entries(original->m_Properties));
  }
}

// QPrintCommand is the exception: its Duplicate also carries the command bytes, held in a separate
// buffer.
TEST(MessagePrintCommand, DuplicateCopiesTheBytesIntoItsOwnBuffer) {
  VCOM::ByteType bytes[3] = {0x1B, 0x2A, 0x00};
  QPrintCommand command;
  command.m_Properties.SetProperty("Tag", "t");
  command.m_pbCommand = bytes;
  command.m_b4CommandByteLength = 3;
  std::unique_ptr<VCOM::QObject> copy(command.Duplicate());
  auto* c = dynamic_cast<QPrintCommand*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Entries(c->m_Properties), Entries(command.m_Properties));
  ASSERT_EQ(c->m_b4CommandByteLength, 3u);
  // A different pointer with equal contents shows the bytes were copied rather than shared with
  // the caller's array.
  ASSERT_NE(c->m_pbCommand, bytes);
  EXPECT_EQ(std::memcmp(c->m_pbCommand, bytes, 3), 0);

  QPrintCommand empty;
  // With a length of 0, the copy gets no buffer at all and does not inherit the stale pointer.
  empty.m_pbCommand = bytes;  // a pointer with length 0
  std::unique_ptr<VCOM::QObject> emptyCopy(empty.Duplicate());
  auto* e = dynamic_cast<QPrintCommand*>(emptyCopy.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_pbCommand, nullptr);
  EXPECT_EQ(e->m_b4CommandByteLength, 0u);

  // Copying again replaces (and frees) the buffer of the first copy.
  EXPECT_EQ(c->Copy(&command), 1);
  // A copy from itself must still leave the same three bytes in place afterwards.
  EXPECT_EQ(c->Copy(c), 1);
  EXPECT_EQ(std::memcmp(c->m_pbCommand, bytes, 3), 0);
}

// Writes the message, then reads it back into a fresh one of the class.
template <typename Message>
std::unique_ptr<Message> Reread(Message& message, int* result = nullptr) {
  // The round trip expects Serialize to return 1 and Deserialize to consume exactly the lines
  // Serialize wrote, with none left in the reader.
  StringWriter writer;
  EXPECT_EQ(message.Serialize(&writer), 1);
  StringReader reader(writer.text);
  // The first line written is the class-name line. Deserialize starts after it, just as a reader
  // would after choosing the class through the factory.
  EXPECT_NE(reader.ReadLine(), nullptr);
  auto back = std::make_unique<Message>();
  const int r = back->Deserialize(&reader);
  if (result != nullptr) *result = r;
  EXPECT_TRUE(reader.AtEnd());
  return back;
}

// Asciized blocks: every byte value, at every length mod 3, through a
// message's own block member.
TEST(MessageBlocks, EveryByteValueAndLengthSurvive) {
  // A 256-byte table holding every byte value once.
  std::vector<VCOM::ByteType> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<VCOM::ByteType>(i);
  // The lengths cover every remainder mod 3, both short and long blocks. The offsets shift each
  // byte to a different place within the 3-byte groups.
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 254u, 255u, 256u}) {
    for (std::size_t offset : {0u, 1u, 2u}) {
      // Slices running past the table are skipped, for example 256 bytes from offset 1, or 255
      // bytes from offset 2.
      if (offset + length > all.size()) continue;
      SCOPED_TRACE(std::to_string(length) + " bytes from " + std::to_string(offset));
      QPrintCommand command;
      command.m_pbCommand = all.data() + offset;
      command.m_b4CommandByteLength = static_cast<VCOM::Byte4Type>(length);
      StringWriter writer;
      command.Serialize(&writer);
      // The block line holds 4 * ceil(n / 3) characters, each 0x20..0x5F.
      const std::string key = "m_pbCommand=";
      // rfind finds the last occurrence of the key, which is the block line. The substring then
      // drops the key and the trailing newline.
      const std::size_t at = writer.text.rfind(key);
      ASSERT_NE(at, std::string::npos);
      const std::string data = writer.text.substr(at + key.size(), writer.text.size() - at - key.size() - 1);
      // Worked sizes: 1, 2 or 3 bytes give 4 characters; 4 bytes give 8; 256 bytes give 4 * 86 =
      // 344 characters; 0 bytes give an empty line.
      EXPECT_EQ(data.size(), 4 * ((length + 2) / 3));
      // 0x20 to 0x5F spans exactly 64 characters, so each character carries 6 bits, and 4
      // characters hold 3 bytes.
      for (char ch : data) {
        EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
        EXPECT_LE(static_cast<unsigned char>(ch), 0x5F);
      }
      int result = 0;
      std::unique_ptr<QPrintCommand> back = Reread(command, &result);
      EXPECT_EQ(result, 1);
      ASSERT_EQ(back->m_b4CommandByteLength, length);
      // An empty block reads back as a null pointer, not as a zero-length buffer.
      if (length != 0) {
        EXPECT_EQ(std::memcmp(back->m_pbCommand, all.data() + offset, length), 0);
      } else {
        EXPECT_EQ(back->m_pbCommand, nullptr);
      }
    }
  }
}

// A start-of-page message read back owns its blocks (the leak checker
// would report them otherwise); one built by the engine does not.
TEST(MessageOwnership, ReadBackMessagesFreeWhatTheyAllocated) {
  VCOM::ByteType color[5] = {9, 8, 7, 6, 5};
  {
    QStartPage page;
    page.m_pbColorCoCoData = color;  // the engine's block: must survive the message
    page.m_b4ColorCoCoDataLength = 5;
    int result = 0;
    // The read-back page holds its own copy of the 5 bytes, not the pointer to the stack array.
    std::unique_ptr<QStartPage> back = Reread(page, &result);
    EXPECT_EQ(result, 1);
    ASSERT_NE(back->m_pbColorCoCoData, nullptr);
    EXPECT_EQ(std::memcmp(back->m_pbColorCoCoData, color, 5), 0);
    // A block of length 0 on the sending side reads back as null.
    EXPECT_EQ(back->m_pbPhotoCoCoData, nullptr);
    // A sender repoints a member at its own block: the message still frees
    // only its own buffer.
    back->m_pbColorCoCoData = color;
  }
  // The stack array is still intact after the read-back page is destroyed, even though its member
  // was pointing there.
  EXPECT_EQ(color[0], 9);

  // An all-zero swath keeps the data pointer it had; ink points it at the buffer.
  VCOM::ByteType zero[6] = {};
  QSwath swath;
  // Six zero bytes make a swath with no ink.
  swath.m_pbSwathStart = zero;
  swath.m_b4SwathByteSize = 6;
  StringWriter writer;
  swath.Serialize(&writer);
  QSwath target;
  VCOM::ByteType marker = 0;
  // The data pointer is preset to a marker, so the test can tell whether Deserialize changed it.
  target.m_pbSwathData = &marker;
  StringReader reader(writer.text);
  reader.ReadLine();
  EXPECT_EQ(target.Deserialize(&reader), 1);
  EXPECT_EQ(target.m_pbSwathData, &marker);
  // Even for an all-zero swath, the byte block itself is allocated on reading.
  ASSERT_NE(target.m_pbSwathStart, nullptr);

  // A single non-zero byte is enough to count as ink. Reading into the same target again then
  // repoints its data pointer at the block just read.
  zero[5] = 1;
  StringWriter inked;
  swath.Serialize(&inked);
  StringReader reader2(inked.text);
  reader2.ReadLine();
  EXPECT_EQ(target.Deserialize(&reader2), 1);
  EXPECT_EQ(target.m_pbSwathData, target.m_pbSwathStart);
}

// Malformed text: every case is refused with 0, nothing is written past a
// buffer (the sanitizers watch), and the message is left without data that
// its counts would claim.
TEST(MessageBadInput, MalformedTextIsRefused) {
  // This prefix is a valid header up to the member line, so the cases built on it fail only in
  // their member lines.
  const std::string pc = "m_b2PropertyCount=1\nQObjectType=QPrintCommand\nMember Variables\n";
  // This raster prefix supplies the format and position members, so the cases built on it fail
  // only at the pixel count, byte count or block.
  const std::string raster =
      "m_b2PropertyCount=1\nQObjectType=QRGBContoneRaster\nMember Variables\n"
      "m_eHPERasterFormatType=1\nm_b4XStart=0\nm_b4YStart=0\nm_b4XStartOffsetPixel=0\n"
      "m_b4XEndOffsetPixel=0\n";
  // Each case names the class to create and the text to read, starting just after the type line.
  struct Case {
    const char* what;
    const char* className;
    std::string text;
  } cases[] = {
      {"no property count", "QPrintCommand", "garbage\n"},
      {"fewer property lines than counted", "QPrintCommand", "m_b2PropertyCount=3\nQObjectType=QPrintCommand\n"},
      {"no member line", "QPrintCommand", "m_b2PropertyCount=1\nQObjectType=QPrintCommand\n"},
      {"no length", "QPrintCommand", pc},
      {"length line without =", "QPrintCommand", pc + "m_b4CommandByteLength 3\nm_pbCommand=A2;8\n"},
      {"block shorter than its length", "QPrintCommand", pc + "m_b4CommandByteLength=10\nm_pbCommand=A2;8\n"},
      {"block with characters outside the alphabet", "QPrintCommand",
       pc + "m_b4CommandByteLength=3\nm_pbCommand=a2;8\n"},
      {"length beyond any line", "QPrintCommand", pc + "m_b4CommandByteLength=4294967295\nm_pbCommand=A2;8\n"},
      {"block line missing", "QPrintCommand", pc + "m_b4CommandByteLength=3\n"},
      {"download longer than its block", "QStartDoc",
       "m_b2PropertyCount=0\nMember Variables\nm_b4LengthDownloadData=200000\nm_pbDownloadData=\n"},
      {"raster bytes beyond any line", "QRGBContoneRaster",
       raster + "m_b4PixelsPerRaster=1\nm_b4BytesPerRaster=2000000000\nm_pbRasterData=____\n"},
      {"raster block short", "QRGBContoneRaster",
       raster + "m_b4PixelsPerRaster=2\nm_b4BytesPerRaster=6\nm_pbRasterData=____\n"},
      {"raster numbers missing", "QRGBContoneRaster", raster},
      {"start page block short", "QStartPage",
       "m_b2PropertyCount=0\nMember Variables\nm_b2PropertyCount=0\nm_sb4LeftMargin=1\nm_sb4TopMargin=2\n"
       "m_b4ColorCoCoDataLength=0\nm_b4PhotoCoCoDataLength=9\nm_pbColorCoCoData=\nm_pbPhotoCoCoData=____\n"},
      {"swath without its size", "QSwath", "m_b2PropertyCount=0\nMember Variables\n"},
  };
  // Each class comes from the factory, so every case reads through the same path a real reader
  // uses.
  FACTORY::QObjectsFactory factory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<VCOM::QObject> m(factory.CreateQObject(c.className));
    ASSERT_NE(m, nullptr);
    StringReader reader(c.text);
    EXPECT_EQ(m->Deserialize(&reader), 0);
    // After a refusal, each class's block pointer is null and its length is 0, so no count claims
    // bytes that were never read. The QRaster check covers all three concrete raster classes.
    if (auto* command = dynamic_cast<QPrintCommand*>(m.get())) {
      EXPECT_EQ(command->m_pbCommand, nullptr);
      EXPECT_EQ(command->m_b4CommandByteLength, 0u);
    }
    if (auto* doc = dynamic_cast<QStartDoc*>(m.get())) {
      EXPECT_EQ(doc->m_pbDownloadData, nullptr);
      EXPECT_EQ(doc->m_b4LengthDownloadData, 0u);
    }
    if (auto* r = dynamic_cast<QRaster*>(m.get())) {
      EXPECT_EQ(r->m_pbRasterData, nullptr);
      EXPECT_EQ(r->m_b4BytesPerRaster, 0u);
      EXPECT_EQ(r->m_b4PixelsPerRaster, 0u);
    }
    if (auto* page = dynamic_cast<QStartPage*>(m.get())) {
      EXPECT_EQ(page->m_pbPhotoCoCoData, nullptr);
      EXPECT_EQ(page->m_b4PhotoCoCoDataLength, 0u);
    }
    if (auto* swath = dynamic_cast<QSwath*>(m.get())) {
      EXPECT_EQ(swath->m_pbSwathStart, nullptr);
      EXPECT_EQ(swath->m_b4SwathByteSize, 0u);
    }
  }
  // The largest block a line can carry is still accepted.
  EXPECT_EQ(vsd::messages::kMaxTextBlockBytes, 196605u);
}

// A block refused for its length takes its line with it, so the reader
// goes on at the next message's type line rather than reading the block
// line as one.
TEST(MessageBadInput, ARefusedBlockTakesItsLine) {
  // The first case asks for one byte more than kMaxTextBlockBytes. The second asks for the largest
  // value a four-byte count can hold.
  struct Case {
    const char* className;
    std::string text;
  } cases[] = {
      {"QPrintCommand",
       "m_b2PropertyCount=1\nQObjectType=QPrintCommand\nMember Variables\nm_b4CommandByteLength=196606\n"
       "m_pbCommand=A2;8\n"},
      {"QStartDoc", "m_b2PropertyCount=0\nMember Variables\nm_b4LengthDownloadData=4294967295\nm_pbDownloadData=\n"},
  };
  FACTORY::QObjectsFactory factory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    std::unique_ptr<VCOM::QObject> m(factory.CreateQObject(c.className));
    ASSERT_NE(m, nullptr);
    // The appended QEndDoc line stands in for the next message's type line that follows a block in
    // a stream.
    StringReader reader(c.text + "QEndDoc\n");
    EXPECT_EQ(m->Deserialize(&reader), 0);
    // Had the refused block's line been left unread, this read would return the block line instead
    // of QEndDoc.
    const char* next = reader.ReadLine();
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "QEndDoc");
  }
}

// The binary CMYK raster seed of the reader's fuzz target is a message the
// reader takes whole, so the fuzzer starts from a working binary line.
TEST(MessageReaderSeeds, BinaryRasterSeedReadsBack) {
  // The test fails at once unless VSD_TEST_DATA names the data directory that holds reader_corpus.
  const char* dir = std::getenv("VSD_TEST_DATA");
  ASSERT_NE(dir, nullptr);
  // The file is opened in binary mode so its bytes reach the reader unchanged.
  std::ifstream in(std::string(dir) + "/reader_corpus/binary-raster.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  StringReader reader(text.str());
  const char* type = reader.ReadLine();
  ASSERT_NE(type, nullptr);
  // The seed begins with its type line, which is consumed here so that Deserialize starts just
  // after it, as in Reread.
  ASSERT_STREQ(type, "QCMYKBinaryRaster");
  FACTORY::QObjectsFactory factory;
  std::unique_ptr<VCOM::QObject> m(factory.CreateQObject(type));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->Deserialize(&reader), 1);
  auto* raster = dynamic_cast<QRaster*>(m.get());
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->m_eHPERasterFormatType, RF_CMYKBINARY_CMY);
  // The seed carries 6 raster bytes, and all 6 are compared exactly.
  ASSERT_EQ(raster->m_b4BytesPerRaster, 6u);
  EXPECT_EQ(std::vector<VCOM::ByteType>(raster->m_pbRasterData, raster->m_pbRasterData + 6),
            (std::vector<VCOM::ByteType>{0xF0, 0x0F, 0x00, 0x00, 0x80, 0x01}));
}

}  // namespace
