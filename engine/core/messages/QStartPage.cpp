// Start-of-page message.
#include "engine/core/messages/QStartPage.h"

#include <new>

#include "FamilySettings.h"
#include "engine/core/messages/MessageText.h"
#include "framework/base/FwWrappers.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

namespace {

// One page property: its name and its starting value.
struct PageProperty {
  const char* name;
  int defaultValue;  // stored as signed decimal text, -1 for "not set"
};

// In creation order, which is also the order of the text form. The family
// decides whether "SmartCopy" exists and where "GrayscaleOutput" stands.
const PageProperty kPageProperties[] = {
    {"BinaryCMYKDescriptor", 0},
    {"Slot1PrintDirection", 3},
    {"Slot2PrintDirection", 3},
    {"Slot1CartridgeFamily", 0},
    {"Slot2CartridgeFamily", 0},
    {"TopOverSprayPixels", 0},
    {"LeftOverSprayPixels", 0},
    {"BottomOverSprayPixels", 0},
    {"RightOverSprayPixels", 0},
    {"PrinterFamily", 0},
    {"PrinterSubFamily", 0},
    {"DualHeadPrinting", 0},
    {"Compression", 0},
    {"HorizontalInputResolution", 0},
    {"VerticalInputResolution", 0},
    {"PrintQuality", 0},
    {"ColorPreference", 0},
    {"HPERasterFormat", 0},
    {"HalftoneAlgorithm", 0},
    {"PageIntent", 0},
    {"PrintableWidth", -1},
    {"PrintableHeight", -1},
    {"PhysicalWidth", -1},
    {"MediaType", 0},
    {"MediaSubType", 0},
    {"PaperTrayLocation", 0},
    {"PaperCharacteristics", 0},
    {"SmartCopy", 0},
    {"GrayscaleOutput", 0},
    {"DraftHorizontalAlignment", -1},
    {"NonDraftHorizontalAlignment", -1},
    {"DraftVerticalAlignment", -1},
    {"NonDraftVerticalAlignment", -1},
    {"Slot1DraftBidiAlignment", -1},
    {"Slot2DraftBidiAlignment", -1},
    {"Slot1NonDraftBidiAlignment", -1},
    {"Slot1_Magenta_NonDraft_Bidi", -1},
    {"Slot1_Yellow_NonDraft_Bidi", -1},
    {"Slot1_Cyan_Best_Bidi", -1},
    {"Slot1_Magenta_Best_Bidi", -1},
    {"Slot1_Yellow_Best_Bidi", -1},
    {"Slot2NonDraftBidiAlignment", -1},
    {"Slot2_Magenta_NonDraft_Bidi", -1},
    {"Slot2_Yellow_NonDraft_Bidi", -1},
    {"Slot2_Cyan_Best_Bidi", -1},
    {"Slot2_Magenta_Best_Bidi", -1},
    {"Slot2_Yellow_Best_Bidi", -1},
    {"Slot1SkewValue", -1},
    {"Slot2SkewValue", -1},
    {"Slot1SkewPattern", -1},
    {"Slot2SkewPattern", -1},
    {"Slot1_Cyan_Skew", -1},
    {"Slot2_Cyan_Skew", -1},
    {"Slot1_PhotoK_Skew", -1},
    {"Slot2_PhotoK_Skew", -1},
    {"Slot1CartridgeType", 0},
    {"Slot1UseCartridge", 0},
    {"Slot2CartridgeType", 0},
    {"Slot2UseCartridge", 0},
    {"ImageSharpeningLevel", 0},
    {"UseBothTrays", 0},
    {"EdgeDetection", 0},
    {"QuickPick", 0},
    {"EdgeToEdge", 0},
};

// An exact, case-sensitive comparison through fwstrcmp.
bool Is(const char* a, const char* b) { return VCOM::fwstrcmp(a, b) == 0; }

}  // namespace

// Both colour-correction blocks start null, and the message owns neither.
QStartPage::QStartPage()
    : m_sb4LeftMargin(0),
      m_sb4TopMargin(0),
      m_pbColorCoCoData(nullptr),
      m_b4ColorCoCoDataLength(0),
      m_pbPhotoCoCoData(nullptr),
      m_b4PhotoCoCoDataLength(0),
      m_pbOwnedColorCoCoData(nullptr),
      m_pbOwnedPhotoCoCoData(nullptr)
{
  m_Properties.SetProperty("QObjectType", "QStartPage");
  m_b2TypeId = kTypeId;
  // Properties are created in table order, which sets their order in the text form. When the
  // family has no SmartCopy, that entry is skipped. With kStartPageGrayscaleAfterSharpening,
  // GrayscaleOutput is skipped at its own place and created right after ImageSharpeningLevel, so
  // it moves near the end.
  for (const PageProperty& p : kPageProperties) {
    if (Is(p.name, "SmartCopy") && !vsd::family::kHasSmartCopy) continue;
    if (Is(p.name, "GrayscaleOutput") && vsd::family::kStartPageGrayscaleAfterSharpening) continue;
    m_Properties.SetProperty(p.name, p.defaultValue);
    if (Is(p.name, "ImageSharpeningLevel") && vsd::family::kStartPageGrayscaleAfterSharpening) {
      m_Properties.SetProperty("GrayscaleOutput", 0);
    }
  }
}

QStartPage::~QStartPage() { ReleaseOwned(); }

// A public pointer is cleared only when it aliases an owned block. A pointer into the engine's
// cartridge record is left as it is and never freed.
void QStartPage::ReleaseOwned()
{
  if (m_pbColorCoCoData == m_pbOwnedColorCoCoData) m_pbColorCoCoData = nullptr;
  if (m_pbPhotoCoCoData == m_pbOwnedPhotoCoCoData) m_pbPhotoCoCoData = nullptr;
  VCOM::fwfree(m_pbOwnedColorCoCoData);
  VCOM::fwfree(m_pbOwnedPhotoCoCoData);
  m_pbOwnedColorCoCoData = nullptr;
  m_pbOwnedPhotoCoCoData = nullptr;
}

VCOM::QObject* QStartPage::Duplicate()
{
  QStartPage* copy = new (std::nothrow) QStartPage;
  // The result of Copy is not checked.
  if (copy != nullptr) copy->Copy(this);
  return copy;
}

int QStartPage::Serialize(VCOM::SWrite* writer)
{
  if (!VCOM::QObject::Serialize(writer)) return 0;
  vsd::messages::WriteMemberVariablesLine(writer);
  // The descriptor block sits between the member line and the margins; Deserialize reads it at the
  // same place.
  m_DescriptorBlock.Serialize(writer);
  writer->Serialize("m_sb4LeftMargin", static_cast<int>(m_sb4LeftMargin));
  writer->Serialize("m_sb4TopMargin", static_cast<int>(m_sb4TopMargin));
  writer->Serialize("m_b4ColorCoCoDataLength", static_cast<unsigned int>(m_b4ColorCoCoDataLength));
  writer->Serialize("m_b4PhotoCoCoDataLength", static_cast<unsigned int>(m_b4PhotoCoCoDataLength));
  // A null block is written empty, while its length line above still carries the stored length.
  writer->SerializeBlock("m_pbColorCoCoData", m_pbColorCoCoData,
                         m_pbColorCoCoData != nullptr ? static_cast<int>(m_b4ColorCoCoDataLength) : 0);
  writer->SerializeBlock("m_pbPhotoCoCoData", m_pbPhotoCoCoData,
                         m_pbPhotoCoCoData != nullptr ? static_cast<int>(m_b4PhotoCoCoDataLength) : 0);
  return 1;
}

int QStartPage::Deserialize(VCOM::SRead* reader)
{
  if (!vsd::messages::ReadBasePart(&m_Properties, reader)) return 0;
  if (!vsd::messages::SkipMemberVariablesLine(reader)) return 0;
  // The descriptor block's result is not checked, so a bad block does not stop the read.
  m_DescriptorBlock.Deserialize(reader);
  int left = 0;
  int top = 0;
  unsigned int colorLength = 0;
  unsigned int photoLength = 0;
  // The margins and both lengths are read before anything changes, so a failure here leaves the
  // message as it was.
  if (!reader->Deserialize(&left) || !reader->Deserialize(&top) || !reader->Deserialize(&colorLength) ||
      !reader->Deserialize(&photoLength)) {
    return 0;
  }
  // The margins are set before the blocks are read, so they stay set even if a block read fails
  // below.
  m_sb4LeftMargin = left;
  m_sb4TopMargin = top;
  // The owned blocks are freed, and pointers into the engine's record are dropped without being
  // freed.
  ReleaseOwned();
  m_pbColorCoCoData = nullptr;
  m_b4ColorCoCoDataLength = 0;
  m_pbPhotoCoCoData = nullptr;
  m_b4PhotoCoCoDataLength = 0;

  VCOM::ByteType* color = nullptr;
  // The colour block is read first, as it was written. If the photo block fails afterwards, the
  // colour block stays set and owned, while the photo block is null with length 0.
  if (!vsd::messages::ReadNewBlock(reader, colorLength, &color)) return 0;
  m_pbOwnedColorCoCoData = color;
  m_pbColorCoCoData = color;
  m_b4ColorCoCoDataLength = colorLength;

  VCOM::ByteType* photo = nullptr;
  if (!vsd::messages::ReadNewBlock(reader, photoLength, &photo)) return 0;
  m_pbOwnedPhotoCoCoData = photo;
  m_pbPhotoCoCoData = photo;
  m_b4PhotoCoCoDataLength = photoLength;
  return 1;
}

int QStartPage::Write(VCOM::SWrite* writer) { return 1; }
