// The swath builder element (ESwathBuilder.h): message dispatch, document
// and page set-up of the print controller, raster intake with its checks,
// and the page's drop counts.
#include "engine/core/swathbuilder/ESwathBuilder.h"

#include <cstdint>
#include <new>

#include "engine/core/heads/Printhead.h"
#include "engine/core/interfaces/BinaryInputPlanes.h"
#include "engine/core/interfaces/Movement.h"
#include "engine/core/interfaces/PrintModeInfo.h"
#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwathSize.h"
#include "framework/base/Properties.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;
using VCOM::PROPERTIES;

namespace {

// Message type ids the element handles itself.
constexpr Byte2Type kStartDoc = 1;
constexpr Byte2Type kStartPage = 2;
constexpr Byte2Type kEndPage = 3;
constexpr Byte2Type kEndDoc = 4;
constexpr Byte2Type kBinaryRaster = 7;

constexpr Byte4Type kErrorFailed = 1;             // HPE_FAILED
constexpr Byte4Type kErrorInsufficientMemory = 8;  // HPE_INSUFFICIENT_MEMORY
constexpr Byte4Type kErrorRasterFormat = 28;       // HPE_INVALID_RASTER_FORMAT

constexpr const char* kCannotCreateObject = "Can not allocat in start document.";
constexpr const char* kCannotCreateDropCounts = "Can not create QDropCounts object in start document.";
constexpr const char* kCannotCreateController = "Can not allocate in start document.";
constexpr const char* kOutOfRange = "Incoming raster is out of range";
// A document whose objects could not all be made has nothing to print its
// pages with.
constexpr const char* kPageNotSetUp = "Can not set up the page for swath building.";
constexpr const char* kNoDocumentObjects = "Can not build swaths without the objects of start document.";

// Class names are read into buffers of this size.
constexpr Byte2Type kClassNameSize = 551;
// The element's "Name" goes into errors cut to this many characters.
constexpr Byte2Type kNameSize = 33;

constexpr Byte4Type kFamilyTorvesh = 4;  // PF_TORVESH
constexpr Byte4Type kQualityQuick = 1;   // PQ_QUICK_PRINT
constexpr Byte4Type kQualityBetter = 3;  // PQ_BETTER
constexpr Byte4Type kQualityBest = 4;    // PQ_BEST
constexpr Byte4Type kMediaPlain = 1;     // MT_PLAIN
constexpr Byte4Type kMediaGlossy = 3;    // MT_GLOSSY

// For each slot: the cartridge type at index 0, the colour order at 1, and the six drop counts at
// 2 to 7. EndPage fills the counts for slot s from counts[6 * s + i].
const char* const kDropCountKeys[2][8] = {
    {"Slot1CartridgeType", "Slot1ColorOrderDescriptor", "Slot1DropCount1", "Slot1DropCount2", "Slot1DropCount3",
     "Slot1DropCount4", "Slot1DropCount5", "Slot1DropCount6"},
    {"Slot2CartridgeType", "Slot2ColorOrderDescriptor", "Slot2DropCount1", "Slot2DropCount2", "Slot2DropCount3",
     "Slot2DropCount4", "Slot2DropCount5", "Slot2DropCount6"},
};

// The order matches the eight out-parameters of GetNozzleOffsets, so offsets[i] is stored under
// kNozzleOffsetKeys[i].
const char* const kNozzleOffsetKeys[8] = {
    "Slot1_EvenNozzleOffsetAdjustLTOR", "Slot1_EvenNozzleOffsetAdjustRTOL", "Slot1_OddNozzleOffsetAdjustLTOR",
    "Slot1_OddNozzleOffsetAdjustRTOL",  "Slot2_EvenNozzleOffsetAdjustLTOR", "Slot2_EvenNozzleOffsetAdjustRTOL",
    "Slot2_OddNozzleOffsetAdjustLTOR",  "Slot2_OddNozzleOffsetAdjustRTOL",
};

// Typed reads of one property of section "Standard" (or the given one).
std::int32_t ReadInt(const PROPERTIES& p, const char* key, std::int32_t def = 0,
                     const char* section = PROPERTIES::kDefaultSection) {
  // The variable starts at the default, which is also passed to GetProperty, so a missing key
  // returns def.
  int v = def;
  p.GetProperty(key, &v, def, section);
  return v;
}

Byte4Type ReadU32(const PROPERTIES& p, const char* key, Byte4Type def = 0,
                  const char* section = PROPERTIES::kDefaultSection) {
  unsigned int v = def;
  p.GetProperty(key, &v, def, section);
  return v;
}

// This reader has no section parameter, so it always reads the default section.
Byte2Type ReadU16(const PROPERTIES& p, const char* key, Byte2Type def = 0) {
  Byte2Type v = def;
  p.GetProperty(key, &v, def);
  return v;
}

// The vertical alignment values are kept in eighths, rounded.
Byte2Type Eighths(Byte2Type value) { return static_cast<Byte2Type>((value + 4) >> 3); }

// a * b / c + d * b / c in 32-bit unsigned arithmetic, each quotient
// truncated; 0 when the divisor is 0 (a page without its input resolution
// has no rows rather than a division by zero).
Byte4Type Scaled(Byte4Type a, Byte4Type d, Byte4Type b, Byte4Type c) {
  // For example, printable width 2400, overspray 10 + 10, slot resolution 600 and page input
  // resolution 600 give 2400 * 600 / 600 + 20 * 600 / 600 = 2420 pixels.
  if (c == 0) return 0;
  return a * b / c + d * b / c;
}

// Only the K, Kcm and CMY cartridges have a colour order; any other type, including an empty slot,
// maps to CD_NONE.
tagHPEColorOrderDescriptorType ColorOrderOf(tagHPECartridgeType type) {
  switch (type) {
    case CT_K: return CD_K;
    case CT_Kcm: return CD_Kcm;
    case CT_CMY: return CD_CMY;
    default: return CD_NONE;
  }
}

}  // namespace

// Swath building starts on (m_fBuildSwaths 1) and stays on until a start-page message sets
// BuildSwaths. All document objects start null, so a raster arriving before a start of document is
// refused.
ESwathBuilder::ESwathBuilder()
    : m_pPrintController(nullptr),
      m_pPrintModeInfo(nullptr),
      m_pMovement(nullptr),
      m_b4NextRow(0),
      m_b4RowLimit(0),
      m_pDropCounts(nullptr),
      m_ab4SlotRowBytes{0, 0, 0},
      m_aeSlotCartridge{},
      m_aeSlotColorOrder{},
      m_ePrintQuality(2),
      m_eMediaType(1),
      m_b4RowPullUp(0),
      m_pSourcePad(nullptr),
      m_pSinkPad(nullptr),
      m_fBuildSwaths(1),
      m_b4PageLineBytes(0),
      m_b4PageLineBytesRead(0),
      m_fPageReady(0) {
  // PushTypeError reads EObjectType back when it reports errors; PushNameError reads Name.
  m_Properties.SetProperty("EObjectType", "ESwathBuilder");
  m_Properties.SetProperty("Name", "ESwathBuilder");
}

ESwathBuilder::~ESwathBuilder() {
  ReleaseDocumentObjects();
  delete m_pDropCounts;
}

// The drop-count message is not released here. It is made once and reused by every document, and
// only the destructor deletes it. Clearing m_fPageReady makes rows wait for the next start of
// page.
void ESwathBuilder::ReleaseDocumentObjects() {
  delete m_pPrintController;  // also releases the buffers of an unended document
  m_pPrintController = nullptr;
  delete m_pPrintModeInfo;
  m_pPrintModeInfo = nullptr;
  delete m_pMovement;
  m_pMovement = nullptr;
  m_fPageReady = 0;
}

int ESwathBuilder::Initialize() {
  EObject::Initialize();
  // Once the source pad exists, a repeat call only re-runs the base initialisation.
  if (m_pSourcePad != nullptr) return 1;  // pads are made once
  VCOM::SOURCEPAD* source = new (std::nothrow) VCOM::SOURCEPAD(this);
  if (source == nullptr) return 0;
  // If the element does not accept the pad, the pad is deleted here. After AddSourcePad succeeds,
  // the element keeps it and the member points to it.
  if (AddSourcePad(source) == 0) {
    delete source;
    return 0;
  }
  m_pSourcePad = source;
  // The sender gets the same source pad, so swaths and the element's own messages leave through
  // one pad.
  if (m_SendSwath.Initialize(m_pSourcePad) == 0) return 0;
  VCOM::SINKPAD* sink = new (std::nothrow) VCOM::SINKPAD(this, 0);
  if (sink == nullptr) return 0;
  if (AddSinkPad(sink) == 0) {
    delete sink;
    return 0;
  }
  m_pSinkPad = sink;
  return 1;
}

Byte4Type ESwathBuilder::Push(VCOM::QObject* message) {
  if (m_pSourcePad == nullptr) {
    // Not initialised: no pad to push through, reported as a broken pipe.
    ErrorMessage("SourcePad: No sink pad (broken pipe)\n");
    return 0;
  }
  return m_pSourcePad->Push(message);
}

// EOF messages are forwarded before their type is looked at. Unknown types are forwarded and
// answer 1 whatever the push returns, and a null message is ignored with 1.
Byte4Type ESwathBuilder::DataArrived(VCOM::QObject* message, Byte2Type /*padIndex*/) {
  if (message == nullptr) return 1;
  if (message->GetEOF()) return Push(message);
  switch (message->m_b2TypeId) {
    case kStartDoc: return StartDocument(message);
    case kStartPage: return StartPage(message);
    case kEndPage: return EndPage(message);
    case kEndDoc: return EndDocument(message);
    case kBinaryRaster: return BinaryRaster(message);
    default:
      Push(message);
      return 1;
  }
}

// This reuses the member error object, so the same message object is pushed for every type error.
void ESwathBuilder::PushTypeError(Byte4Type id, const char* text) {
  char type[kClassNameSize];
  m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  m_Error.m_Properties.SetProperty("ErrorID", id);
  m_Error.m_Properties.SetProperty("EObjectName", type);
  m_Error.m_Properties.SetProperty("ErrorString", text);
  Push(&m_Error);
}

// Unlike PushTypeError, this builds a fresh error object on the stack, named by the element's Name
// rather than its type. It is pushed before the function returns.
void ESwathBuilder::PushNameError(Byte4Type id, const char* text) {
  char name[kNameSize];
  m_Properties.GetProperty("Name", name, sizeof name, "");
  QError error;
  error.m_Properties.SetProperty("EObjectName", name);
  error.m_Properties.SetProperty("ErrorID", id);
  error.m_Properties.SetProperty("ErrorString", text);
  Push(&error);
}

bool ESwathBuilder::HasDocumentObjects() const {
  return m_pPrintController != nullptr && m_pPrintModeInfo != nullptr && m_pMovement != nullptr &&
         m_pDropCounts != nullptr;
}

// The start-of-document message goes on first, so the elements that follow see it even if the
// objects below cannot be made.
Byte4Type ESwathBuilder::StartDocument(VCOM::QObject* message) {
  Push(message);
  m_b4RowPullUp = 0;
  // A second document on the same element starts from new objects; the
  // earlier ones would otherwise be lost.
  ReleaseDocumentObjects();

  char name[kClassNameSize];
  message->m_Properties.GetProperty("MovementManagerClassName", name, sizeof name, "");
  // Each failed creation is reported but does not stop the others. Without a framework the pointer
  // stays null and the same error is reported.
  if (m_pFramework != nullptr) m_pMovement = static_cast<Movement*>(m_pFramework->CreateObject(name));
  if (m_pMovement == nullptr) PushTypeError(kErrorInsufficientMemory, kCannotCreateObject);

  message->m_Properties.GetProperty("PrintModeInfoClassName", name, sizeof name, "");
  if (m_pFramework != nullptr) m_pPrintModeInfo = static_cast<PrintModeInfo*>(m_pFramework->CreateObject(name));
  if (m_pPrintModeInfo != nullptr) {
    m_pPrintModeInfo->SetDebugProperties(&m_Properties);
  } else {
    PushTypeError(kErrorInsufficientMemory, kCannotCreateObject);
  }

  // The drop-count message survives earlier documents, so it is only created when none exists yet.
  if (m_pDropCounts == nullptr && m_pFramework != nullptr) {
    VCOM::QObject* counts = m_pFramework->CreateQObject("QDropCounts");
    // Only a drop-count message can be filled as one.
    if (counts != nullptr && counts->m_b2TypeId != QDropCounts::kTypeId) {
      delete counts;
      counts = nullptr;
    }
    m_pDropCounts = counts;
  }
  if (m_pDropCounts == nullptr) PushTypeError(kErrorInsufficientMemory, kCannotCreateDropCounts);

  m_pPrintController = new (std::nothrow) PrintController;
  if (m_pPrintController == nullptr) {
    PushTypeError(kErrorInsufficientMemory, kCannotCreateController);
    return 0;
  }
  m_pPrintController->SetDebugProperties(&m_Properties);
  // Without its print mode or movement the controller cannot be started;
  // the errors above have been reported and the pages will be refused.
  if (!HasDocumentObjects()) return 0;
  // The controller gets the sender, and with it the source pad, as the path for finished swaths.
  return m_pPrintController->StartDocument(&m_SendSwath, m_pPrintModeInfo, m_pMovement);
}

// All per-page state is cleared first, so a page refused below leaves no rows, widths or pull-up
// from the previous page. m_fPageReady stays 0 until the controller accepts the page.
Byte4Type ESwathBuilder::StartPage(VCOM::QObject* message) {
  m_b4RowPullUp = 0;
  m_b4NextRow = 0;
  m_ab4SlotRowBytes[0] = m_ab4SlotRowBytes[1] = m_ab4SlotRowBytes[2] = 0;
  m_b4PageLineBytes = m_b4PageLineBytesRead = 0;
  m_fPageReady = 0;
  QStartPage* startPage = dynamic_cast<QStartPage*>(message);
  if (startPage == nullptr) {
    // Not a start of page after all: nothing to set up from it.
    Push(message);
    return 1;
  }
  if (!HasDocumentObjects()) {
    PushTypeError(kErrorInsufficientMemory, kNoDocumentObjects);
    return 0;
  }
  QSwathSize swathSize;
  const PROPERTIES& msg = startPage->m_Properties;
  const PROPERTIES& block = startPage->m_DescriptorBlock;

  // The page's print mode from the descriptor block.
  tagBinaryDescriptorInfo d{};
  // These values are read from the descriptor block, not the message's own properties; a missing
  // key reads as 0.
  d.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(ReadInt(block, "CMYKBinaryDescriptor"));
  d.FileType = ReadInt(block, "FileType");
  d.Slot1Type = static_cast<tagHPECartridgeType>(ReadInt(block, "Slot1Type"));
  d.Slot2Type = static_cast<tagHPECartridgeType>(ReadInt(block, "Slot2Type"));
  d.Slot1NumberOfPlanes = ReadU16(block, "Slot1NumberOfPlanes");
  d.Slot2NumberOfPlanes = ReadU16(block, "Slot2NumberOfPlanes");
  d.Slot1NumPasses = ReadU16(block, "Slot1NumPasses");
  d.Slot2NumPasses = ReadU16(block, "Slot2NumPasses");
  d.Slot1VerticalRes = ReadU32(block, "Slot1VerticalRes");
  d.Slot2VerticalRes = ReadU32(block, "Slot2VerticalRes");
  d.Slot1HorizontalRes = ReadU32(block, "Slot1HorizontalRes");
  d.Slot2HorizontalRes = ReadU32(block, "Slot2HorizontalRes");
  d.Slot1VerticalInputRes = ReadU32(block, "Slot1VerticalInputRes");
  d.Slot2VerticalInputRes = ReadU32(block, "Slot2VerticalInputRes");
  d.Slot1HorizontalInputRes = ReadU32(block, "Slot1HorizontalInputRes");
  d.Slot2HorizontalInputRes = ReadU32(block, "Slot2HorizontalInputRes");

  // Pre-separated lines whose planes are not the mode's would be cut into
  // the wrong planes: the page is refused before anything of it is set up
  // or passed on.
  const Byte4Type format = ReadU32(msg, "HPERasterFormat");
  if (!vsd::BinaryFormatFitsMode(format, d)) {
    char text[160];
    vsd::DescribeBinaryFormatMisfit(text, sizeof text, format, d);
    PushNameError(kErrorRasterFormat, text);
    return 0;
  }

  // The page record.
  PrintController::tagPrinterCntlPageInfo page{};
  page.ePrinterFamily = ReadInt(msg, "PrinterFamily");
  page.ePrinterSubFamily = ReadInt(msg, "PrinterSubFamily");
  const Byte4Type printableHeight = ReadU32(msg, "PrintableHeight");
  const Byte4Type printableWidth = ReadU32(msg, "PrintableWidth");
  const Byte2Type topOverSpray = ReadU16(msg, "TopOverSprayPixels");
  const Byte2Type bottomOverSpray = ReadU16(msg, "BottomOverSprayPixels");
  const Byte2Type leftOverSpray = ReadU16(msg, "LeftOverSprayPixels");
  const Byte2Type rightOverSpray = ReadU16(msg, "RightOverSprayPixels");
  page.b2TopOverSprayPixels = topOverSpray;
  page.b2BottomOverSprayPixels = bottomOverSpray;
  page.b2LeftOverSprayPixels = leftOverSpray;
  page.b2RightOverSprayPixels = rightOverSpray;
#if defined(VSD_FAMILY_M)
  page.b2Slot1SkewPattern = ReadU16(msg, "Slot1SkewPattern");
  page.b2Slot2SkewPattern = ReadU16(msg, "Slot2SkewPattern");
#else
  // The record keeps the low 8 bits.
  page.bSlot1SkewPattern = static_cast<ByteType>(ReadU16(msg, "Slot1SkewPattern"));
  page.bSlot2SkewPattern = static_cast<ByteType>(ReadU16(msg, "Slot2SkewPattern"));
#endif
  // The slot 2 skew key depends on the slot 2 cartridge type.
  page.b2Slot2SkewValue = ReadU16(msg, d.Slot2Type == CT_Kcm ? "Slot2_PhotoK_Skew" : "Slot2SkewValue");
  page.b2Slot1SkewValue = ReadU16(msg, "Slot1_Cyan_Skew");
  {
    std::int32_t compression = ReadInt(msg, "Compression");
    // The message's value is the fallback; a Compression property in the element's own section
    // "ESwathBuilder" takes precedence.
    compression = ReadInt(m_Properties, "Compression", compression, "ESwathBuilder");
    page.eCompression = compression;
  }
  // The alignment is rounded to eighths: 20 becomes (20 + 4) >> 3 = 3.
  page.b2DraftVerticalAlignment = Eighths(ReadU16(msg, "DraftVerticalAlignment"));
  page.b2NonDraftVerticalAlignment = Eighths(ReadU16(msg, "NonDraftVerticalAlignment"));
  page.fDualHeadPrinting = ReadU32(msg, "DualHeadPrinting");
  page.fEdgeToEdge = ReadU32(msg, "EdgeToEdge");
  const Byte4Type horizontalInputRes = ReadU32(msg, "HorizontalInputResolution");
  const Byte4Type verticalInputRes = ReadU32(msg, "VerticalInputResolution");
  page.b2HorizontalInputResolution = static_cast<Byte2Type>(horizontalInputRes);
  page.b2VerticalInputResolution = static_cast<Byte2Type>(verticalInputRes);
  page.fFadeKEdgeToEdge = ReadU32(msg, "FadeKEdgeToEdge");
  page.fUseAlternateModes = ReadU32(msg, "UseAlternateModes");
  page.ePaperCharacteristics = ReadInt(msg, "PaperCharacteristics");
  page.ePaperTrayLocation = ReadInt(msg, "PaperTrayLocation");
  page.eMediaType = ReadInt(msg, "MediaType");
  page.ePrintQuality = ReadInt(msg, "PrintQuality");
  page.fQuickPick = ReadU32(msg, "QuickPick");
  page.fUseBothTrays = ReadU32(msg, "UseBothTrays");
  page.b2DraftHorizontalAlignment = ReadU16(msg, "DraftHorizontalAlignment");
  page.b2NonDraftHorizontalAlignment = ReadU16(msg, "NonDraftHorizontalAlignment");
  page.b2Slot1VerticalBidi = ReadU16(msg, "Slot1_Vertical_Bidi");
  page.b2Slot2VerticalBidi = ReadU16(msg, "Slot2_Vertical_Bidi");
  page.b2PhysicalWidth = ReadU16(msg, "PhysicalWidth");
  page.b2Slot1DraftBidiAlignment = ReadU16(msg, "Slot1DraftBidiAlignment");
  page.b2Slot2DraftBidiAlignment = ReadU16(msg, "Slot2DraftBidiAlignment");
  page.b2E2EStartPosOffsetAdjust = ReadU16(msg, "E2EStartPosOffsetAdjust");
  page.sb4LeftMargin = startPage->m_sb4LeftMargin;
  page.sb4TopMargin = startPage->m_sb4TopMargin;
  page.sb4LeftMarginAdjust = ReadInt(msg, "LeftMarginAdjust");
  page.sb4TopMarginAdjust = ReadInt(msg, "TopMarginAdjust");
  page.sb4TopFormAdjust = ReadInt(msg, "TopFormAdjust");
  page.b2FrontDistAfterInd = ReadU16(msg, "FrontDistAfterInd");
  page.b2FrontDistRev = ReadU16(msg, "FrontDistRev");
  page.b2RearDistAfterInd = ReadU16(msg, "RearDistAfterInd");
  page.b2RearDistRev = ReadU16(msg, "RearDistRev");
  page.b2TopForm = ReadU16(msg, "TopForm");
  page.b4HeadToHeadOffsetKcm = ReadU32(msg, "HeadToHeadOffsetKcm");
  page.b4HeadToHeadOffsetK = ReadU32(msg, "HeadToHeadOffsetK");
  // These three come from the element's own properties. The first two are read from section
  // "EPrintCommandGenerator", with an all-ones memory limit when the key is missing.
  page.b4MaximumDualHeadMemory = ReadU32(m_Properties, "MaximumDualHeadMemory", 0xFFFFFFFFu, "EPrintCommandGenerator");
  page.bCommandType = static_cast<ByteType>(ReadU32(m_Properties, "CommandType", 44, "EPrintCommandGenerator"));
  page.bAlternateShingleMode = static_cast<ByteType>(ReadInt(m_Properties, "AlternateShingleMode", 0, "ESwathBuilder"));
  // Media type and quality are kept for the whole page: BinaryRaster uses them to decide on row
  // pull-up.
  m_eMediaType = static_cast<Byte4Type>(page.eMediaType);
  m_ePrintQuality = static_cast<Byte4Type>(page.ePrintQuality);

  // Bidirectional alignment, cyan, magenta, yellow per slot.
  const Byte4Type family = static_cast<Byte4Type>(page.ePrinterFamily);
  Byte2Type (&bidi)[2][3] = page.ab2BidiAlignment;
  Byte2Type (&far)[2][3] = page.ab2FarBidiAlignment;
  // On family-4 pages every colour of a slot gets that slot's single non-draft value.
  if (family == kFamilyTorvesh) {
    const Byte2Type s1 = ReadU16(msg, "Slot1NonDraftBidiAlignment");
    const Byte2Type s2 = ReadU16(msg, "Slot2NonDraftBidiAlignment");
    for (int c = 0; c < 3; ++c) {
      bidi[0][c] = s1;
      bidi[1][c] = s2;
    }
  } else {
    // Best alignment is used for best quality, or for better quality on glossy media. Anything
    // else uses the non-draft keys.
    const bool best = m_ePrintQuality == kQualityBest ||
                      (m_ePrintQuality == kQualityBetter && m_eMediaType == kMediaGlossy);
    static const char* const kBest[2][3] = {
        {"Slot1_Cyan_Best_Bidi", "Slot1_Magenta_Best_Bidi", "Slot1_Yellow_Best_Bidi"},
        {"Slot2_Photo_Cyan_Best_Bidi", "Slot2_PhotoK_Best_Bidi", "Slot2_Photo_Cyan_Best_Bidi"}};
    static const char* const kNonDraft[2][3] = {
        {"Slot1NonDraftBidiAlignment", "Slot1_Magenta_NonDraft_Bidi", "Slot1_Yellow_NonDraft_Bidi"},
        {"Slot2NonDraftBidiAlignment", "Slot2_Magenta_NonDraft_Bidi", "Slot2_Yellow_NonDraft_Bidi"}};
    const char* const (&keys)[2][3] = best ? kBest : kNonDraft;
    for (int s = 0; s < 2; ++s)
      for (int c = 0; c < 3; ++c) bidi[s][c] = ReadU16(msg, keys[s][c]);
    // A slot 2 K cartridge uses one non-draft value for all three entries, overriding what the
    // table loop just read.
    if (d.Slot2Type == CT_K) {
      const Byte2Type s2 = ReadU16(msg, "Slot2NonDraftBidiAlignment");
      for (int c = 0; c < 3; ++c) bidi[1][c] = s2;
    }
    page.ab2ColorPrintheadHeight[0] = ReadU16(msg, "Slot1_Color_Printhead_Height");
    page.ab2ColorPrintheadHeight[1] = ReadU16(msg, "Slot2_Color_Printhead_Height");
  }
  {
    // The far alignment starts from one value per slot; the slot loop below replaces it with the
    // near values unless that slot keeps its far value.
    const Byte2Type f1 = ReadU16(msg, "Slot1_NonDraft_Bidi_Far");
    const Byte2Type f2 = ReadU16(msg, "Slot2_NonDraft_Bidi_Far");
    for (int c = 0; c < 3; ++c) {
      far[0][c] = f1;
      far[1][c] = f2;
    }
  }

  // Per slot: cartridge, colour order, far alignment, row width and height.
  const tagHPECartridgeType types[2] = {d.Slot1Type, d.Slot2Type};
  const Byte4Type hInRes[2] = {d.Slot1HorizontalInputRes, d.Slot2HorizontalInputRes};
  const Byte4Type vRes[2] = {d.Slot1VerticalRes, d.Slot2VerticalRes};
  Byte4Type height = 0;
  for (int s = 0; s < 2; ++s) {
    m_aeSlotCartridge[s] = types[s];
    m_aeSlotColorOrder[s] = ColorOrderOf(types[s]);
    // Only family-4 slots whose colour order is not K and whose horizontal input resolution is not
    // 300 keep the far values.
    const bool keepFar = family == kFamilyTorvesh && m_aeSlotColorOrder[s] != CD_K && hInRes[s] != 300;
    if (!keepFar)
      for (int c = 0; c < 3; ++c) far[s][c] = bidi[s][c];
    const Byte4Type width =
        Scaled(printableWidth, Byte4Type{leftOverSpray} + rightOverSpray, hInRes[s], horizontalInputRes);
    (s == 0 ? page.b4Slot1RowPixels : page.b4Slot2RowPixels) = width;
    // Row bytes round up: 2420 pixels take (2420 + 7) / 8 = 303 bytes.
    m_ab4SlotRowBytes[s] = (width + 7) / 8;
    // The height is recomputed for each slot, so the page row count is slot 2's height.
    height = Scaled(printableHeight, Byte4Type{topOverSpray} + bottomOverSpray, vRes[s], verticalInputRes);
  }
  // m_b4RowLimit bounds the rows BinaryRaster accepts; a value of 0 leaves rows unbounded.
  page.b4PageRows = height;
  m_b4RowLimit = height;

  // The line the page's rows lay out: planes of slot 1, then of slot 2.
  {
    // The sums are made in 64 bits and clamped to 32. For example, 4 planes of 303 bytes plus 3
    // planes of 303 bytes gives 2121 bytes; with mode 116 the read length is 2121 - 303 = 1818.
    const std::uint64_t line = std::uint64_t{d.Slot1NumberOfPlanes} * m_ab4SlotRowBytes[0] +
                               std::uint64_t{d.Slot2NumberOfPlanes} * m_ab4SlotRowBytes[1];
    std::uint64_t read = line;
    const std::int32_t mode = static_cast<std::int32_t>(d.CMYKBinaryDescriptor);
    // These modes pass over the third plane of slot 2.
    if ((mode == 116 || mode == 118) && d.Slot2NumberOfPlanes >= 3) read -= m_ab4SlotRowBytes[1];
    m_b4PageLineBytes = line > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<Byte4Type>(line);
    m_b4PageLineBytesRead = read > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<Byte4Type>(read);
  }

  // The page is marked ready only after the controller accepts it. Until then, BinaryRaster
  // refuses every row of the page.
  if (m_pPrintController->StartPage(&page, &d) == 0) {
    // The controller could not set the page up and will ignore its lines;
    // the page is refused here rather than printed blank, with 8 when memory
    // was short.
    PushNameError(m_pPrintController->GetSetUpError(), kPageNotSetUp);
    return 0;
  }
  m_fPageReady = 1;

  // The print-head pointers are added to the start-page message before it is pushed, so the next
  // element receives them with the page.
  Printhead* heads[2] = {nullptr, nullptr};
  m_pPrintModeInfo->GetPrintheads(heads);
  startPage->m_Properties.SetProperty("Slot1PrintHead", static_cast<const void*>(heads[0]));
  startPage->m_Properties.SetProperty("Slot2PrintHead", static_cast<const void*>(heads[1]));
  Byte4Type result = Push(startPage);

  // The swath-size message carries the controller's swath byte size and the eight nozzle offsets
  // from the print mode.
  swathSize.m_Properties.SetProperty("SwathByteSize", m_pPrintController->GetSwathByteSize());
  std::int16_t offsets[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  m_pPrintModeInfo->GetNozzleOffsets(&offsets[0], &offsets[1], &offsets[2], &offsets[3], &offsets[4], &offsets[5],
                                     &offsets[6], &offsets[7]);
  for (int i = 0; i < 8; ++i) swathSize.m_Properties.SetProperty(kNozzleOffsetKeys[i], static_cast<int>(offsets[i]));

  // The current setting is the default, so a page without BuildSwaths keeps the previous page's
  // choice. When swaths are built, the result is the swath-size push's result; otherwise it is the
  // start-page push's result.
  m_fBuildSwaths = ReadU32(msg, "BuildSwaths", m_fBuildSwaths);
  if (m_fBuildSwaths == 1) result = Push(&swathSize);
  return result;
}

void ESwathBuilder::PullUpRow(Byte4Type* row) {
  *row -= m_b4RowPullUp;
  // The row is first moved up by the pull-up already in effect. A row that then follows on
  // directly needs no change.
  if (*row == m_b4NextRow) return;
  // For example, on a family-4 page with next row 100, no pull-up and an incoming row 110, the gap
  // 10 is at least 5. The pull-up becomes 2 and the row becomes 108; the next row, 111, then reads
  // as 109 and follows on.
  const Byte4Type gap = *row - m_b4NextRow;
  Byte4Type step = 0, smallest = 255, largest = 255;
  // Family 5 uses step 4 with thresholds 10 and 80; family 4 uses step 2 with 5 and 40. Other
  // families have step 0, so they never gain a pull-up.
  switch (static_cast<Byte4Type>(m_pPrintModeInfo->GetPrinterFamily())) {
    case 5: step = 4, smallest = 10, largest = 80; break;
    case kFamilyTorvesh: step = 2, smallest = 5, largest = 40; break;
    default: break;
  }
  // A gap at or above the upper threshold undoes the pull-up: the row goes back to its own number
  // and the pull-up restarts at 0. A gap below the lower threshold leaves the row as it is.
  if (gap >= largest) {
    *row += m_b4RowPullUp;
    m_b4RowPullUp = 0;
  } else if (gap >= smallest) {
    m_b4RowPullUp += step;
    *row -= step;
  }
}

bool ESwathBuilder::LineFitsPage(const QRaster& raster) const {
  // The minimum length compared below excludes any plane the mode passes over, so a line may lack
  // that plane's bytes.
  if (raster.m_pbRasterData == nullptr) return true;  // a blank line stores nothing
  // On family-4 pages the controller takes the plane width from the line
  // itself (its bytes over the queue count), so any length is the page's
  // own; the controller reads and splits nothing past the line's bytes.
  if (m_pPrintModeInfo->GetPrinterFamily() == PF_TORVESH) return true;
  // A longer line is read as far as the page needs; the controller is
  // bounded by the page's plane widths.
  return raster.m_b4BytesPerRaster >= m_b4PageLineBytesRead;
}

Byte4Type ESwathBuilder::BinaryRaster(VCOM::QObject* message) {
  QRaster* raster = dynamic_cast<QRaster*>(message);
  if (raster == nullptr) {
    Push(message);
    return 1;
  }
  if (!HasDocumentObjects()) {
    PushTypeError(kErrorInsufficientMemory, kNoDocumentObjects);
    return 0;
  }
  Byte4Type row = raster->m_b4YStart;
  // Rows are only pulled up for quick print on plain media, and the moved row is written back into
  // the raster message.
  if (m_ePrintQuality == kQualityQuick && m_eMediaType == kMediaPlain) {
    PullUpRow(&row);
    raster->m_b4YStart = row;
  }
  // With swath building off, rows pass on unchecked and the controller is bypassed; only the
  // expected next row is tracked.
  if (m_fBuildSwaths == 0) {
    m_b4NextRow = row + 1;
    return Push(raster);
  }
  // Rows out of order or past the page, and lines that do not fit the
  // page's rows, never reach the controller.
  if (m_fPageReady == 0) {
    PushNameError(kErrorFailed, kPageNotSetUp);
    return 0;
  }
  // A row equal to m_b4RowLimit is still accepted. For a limit of 0, only the order and
  // line-length checks apply.
  if (row < m_b4NextRow || (m_b4RowLimit != 0 && row > m_b4RowLimit) ||
      !LineFitsPage(*raster)) {
    PushNameError(kErrorFailed, kOutOfRange);
    return 0;
  }
  // Rows skipped between the expected row and this one are given to the controller as white space
  // before the line.
  if (row > m_b4NextRow) m_pPrintController->SkipWhiteSpace(row - m_b4NextRow);
  // Pixel offsets become byte bounds: start 17 gives byte 2, and end 30 gives (30 + 7) / 8 = 4.
  m_pPrintController->OutputRaster(raster->m_pbRasterData, row, raster->m_b4XStartOffsetPixel / 8,
                                   (raster->m_b4XEndOffsetPixel + 7) / 8, m_ab4SlotRowBytes,
                                   raster->m_b4BytesPerRaster);
  m_b4NextRow = row + 1;
  return 1;
}

// The controller ends the page before the end-page message goes on, and the counts are read after
// the push. If no page was set up, all twelve counts stay 0 and are still sent.
Byte4Type ESwathBuilder::EndPage(VCOM::QObject* message) {
  m_b4RowPullUp = 0;
  const Byte4Type abort = ReadU32(message->m_Properties, "AbortFlag");
  Byte4Type counts[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (m_fPageReady != 0) m_pPrintController->EndPage(static_cast<ByteType>(abort));
  Push(message);
  if (m_fPageReady != 0) m_pPrintController->GetDotCountsForThePage(counts);
  m_fPageReady = 0;
  // The page state is already cleared here, so a missing drop-count message only affects the
  // counts, not the next page.
  if (m_pDropCounts == nullptr) {
    // The page's counts have nowhere to go: say so rather than lose them
    // silently.
    PushTypeError(kErrorInsufficientMemory, kCannotCreateDropCounts);
    return 0;
  }
  // Every page reuses the same drop-count message, so each page overwrites the previous page's
  // values under the same keys.
  PROPERTIES& p = m_pDropCounts->m_Properties;
  for (int s = 0; s < 2; ++s) {
    p.SetProperty(kDropCountKeys[s][0], static_cast<unsigned int>(m_aeSlotCartridge[s]));
    p.SetProperty(kDropCountKeys[s][1], static_cast<unsigned int>(m_aeSlotColorOrder[s]));
    // Slot s takes counts 6 * s to 6 * s + 5; slot 2's first count is counts[6].
    for (int i = 0; i < 6; ++i) p.SetProperty(kDropCountKeys[s][2 + i], static_cast<unsigned int>(counts[6 * s + i]));
  }
  return Push(m_pDropCounts);
}

Byte4Type ESwathBuilder::EndDocument(VCOM::QObject* message) {
  const Byte4Type abort = ReadU32(message->m_Properties, "AbortFlag");
  // The controller ends only if it was made; the end-of-document message is forwarded either way.
  if (m_pPrintController != nullptr) m_pPrintController->EndDocument(static_cast<ByteType>(abort));
  // Clearing m_fPageReady makes rows after the end of the document wait for a new start of page.
  m_fPageReady = 0;
  return Push(message);
}
