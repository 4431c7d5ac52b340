// Command generator element (see EPrintCommandGenerator.h).
#include "printmode/command/EPrintCommandGenerator.h"

#include <cstring>
#include <new>

#include "engine/core/interfaces/BinaryInputPlanes.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwath.h"
#include "engine/core/status/HPEStatus.h"
#include "framework/base/Properties.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "printmode/command/AmbrillPrinterCommand.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::PROPERTIES;

namespace {

// Serves as the element's type and name in the constructor, as the fallback element name in error
// reports, and as the property section for the element's own settings read at the page start.
constexpr const char* kType = "EPrintCommandGenerator";

// The framework hands out any object by name without its type, so only the
// names of printer command classes are asked for: another class's object
// (the command output, a movement planner, ...) would be driven as one.
constexpr const char* kPrinterCommandClasses[] = {"AmbrillPrinterCommand"};

// Compares exactly and case-sensitively against each listed name. The empty name that
// StartDocument reads when the property is missing matches none, so no object is created for it.
bool IsPrinterCommandClass(const char* name) {
  for (const char* known : kPrinterCommandClasses)
    if (std::strcmp(known, name) == 0) return true;
  return false;
}

// Typed reads of one property (section "Standard" unless given); 0 when
// missing.
Byte4Type U32(const PROPERTIES& p, const char* key, Byte4Type def = 0, const char* section = PROPERTIES::kDefaultSection) {
  // The caller's `def` is both the starting value and the default passed to GetProperty, so a
  // missing key yields `def`. Only the element's own settings pass a default other than 0.
  unsigned int v = def;
  p.GetProperty(key, &v, def, section);
  return v;
}
std::int32_t S32(const PROPERTIES& p, const char* key) {
  int v = 0;
  p.GetProperty(key, &v, 0);
  return v;
}
// Reads straight into a 16-bit value, so no narrowing from a wider read happens here.
Byte2Type U16(const PROPERTIES& p, const char* key) {
  Byte2Type v = 0;
  p.GetProperty(key, &v, Byte2Type(0));
  return v;
}
// Fills entries 0, 1 and 2 from keys a, b and c in that order. Callers pass one key two or three
// times when those entries should share a value.
void Fill3(Byte2Type (&out)[3], const PROPERTIES& p, const char* a, const char* b, const char* c) {
  out[0] = U16(p, a);
  out[1] = U16(p, b);
  out[2] = U16(p, c);
}

}  // namespace

// Before any page the element builds swaths and holds no printer command object. That object
// exists only between a successful StartDocument and the next StartDocument or the destructor.
EPrintCommandGenerator::EPrintCommandGenerator()
    : m_fStartPagePending(0),
      m_pPrinterCommand(nullptr),
      m_pSourcePad(nullptr),
      m_pSinkPad(nullptr),
      m_fBuildSwaths(1),
      m_fHasKeptError(false),
      m_fPageRefused(false) {
  m_Properties.SetProperty("EObjectType", kType);
  m_Properties.SetProperty("Name", kType);
}

// Deletes through the PrinterCommand pointer. The pads are left to the element's pad list.
EPrintCommandGenerator::~EPrintCommandGenerator() { delete m_pPrinterCommand; }

// Every step runs even after an earlier one failed, and the result is 1 only when all three
// succeed. If the source pad could not be added, the SendCommand is initialized with a null pad.
int EPrintCommandGenerator::Initialize() {
  int result = 1;
  // The pad is deleted here only when AddSourcePad refused it. Once added, it belongs to the pad
  // list.
  m_pSourcePad = new (std::nothrow) VCOM::SOURCEPAD(this);
  if (m_pSourcePad == nullptr || !AddSourcePad(m_pSourcePad)) {
    delete m_pSourcePad;
    m_pSourcePad = nullptr;
    result = 0;
  }
  if (!m_SendCommand.Initialize(m_pSourcePad)) result = 0;
  m_pSinkPad = new (std::nothrow) VCOM::SINKPAD(this, 0);
  if (m_pSinkPad == nullptr || !AddSinkPad(m_pSinkPad)) {
    delete m_pSinkPad;
    m_pSinkPad = nullptr;
    result = 0;
  }
  return result;
}

// Every downstream push goes through here and its result is the push's result. Without a source
// pad it logs and returns 0, so callers that return the forward result also fail.
Byte4Type EPrintCommandGenerator::Forward(VCOM::QObject* message) {
  if (m_pSourcePad == nullptr) {
    ErrorMessage("SourcePad: No sink pad (broken pipe)\n");
    return 0;
  }
  return m_pSourcePad->Push(message);
}

// m_Error is one reused message. Each report overwrites its three properties, so the kept error
// replayed later is whatever was reported last.
void EPrintCommandGenerator::ReportError(Byte4Type id, const char* text) {
  char name[200];
  m_Properties.GetProperty("EObjectType", name, sizeof name, kType);
  m_Error.m_Properties.SetProperty("ErrorID", static_cast<unsigned int>(id));
  m_Error.m_Properties.SetProperty("EObjectName", name);
  m_Error.m_Properties.SetProperty("ErrorString", text);
  Forward(&m_Error);
}

// The first call after a document start that left no kept error reports the creation failure and
// marks it kept. Later calls push m_Error as it now stands.
Byte4Type EPrintCommandGenerator::AnswerWithoutObject() {
  if (!m_fHasKeptError) {
    ReportError(8, "Can not create Printer Command Object.");
    m_fHasKeptError = true;
  } else {
    Forward(&m_Error);
  }
  return 0;
}

// The sink pad index is not used. A null message counts as handled (1), and an end-of-file message
// is forwarded whatever its type id.
Byte4Type EPrintCommandGenerator::DataArrived(VCOM::QObject* message, Byte2Type) {
  if (message == nullptr) return 1;
  if (message->GetEOF()) return Forward(message);
  // Ids 5 and 7 are both raster lines. Id 7 marks binary lines, whose pixel offsets Raster may
  // rescale.
  switch (message->m_b2TypeId) {
    case 1: return StartDocument(static_cast<QStartDoc*>(message));
    case 2: return StartPage(static_cast<QStartPage*>(message));
    case 3: return EndPage(message);
    case 4: return EndDocument(message);
    case 5: return Raster(static_cast<QRaster*>(message), false);
    case 7: return Raster(static_cast<QRaster*>(message), true);
    case 8: return Swath(static_cast<QSwath*>(message));
    case 13: return SwathSize(message);
    // Unknown message types pass through unchanged, and the result is 1 whatever the push
    // returned.
    default:
      Forward(message);
      return 1;
  }
}

// When the message lacks the property, the name stays "" and no object is made.
Byte4Type EPrintCommandGenerator::StartDocument(QStartDoc* message) {
  char name[550];
  message->m_Properties.GetProperty("PrinterCommandClassName", name, sizeof name, "");
  // A second start of document replaces the object of the first.
  delete m_pPrinterCommand;
  m_pPrinterCommand = nullptr;
  // Cleared so that a failure of this document reports its own error instead of replaying a kept
  // one.
  m_fHasKeptError = false;
  // An object is requested only when a framework is attached and the name is listed. Otherwise
  // this takes the same path as a factory that returned null.
  void* made =
      m_pFramework != nullptr && IsPrinterCommandClass(name) ? m_pFramework->CreateObject(name) : nullptr;
  if (made == nullptr) {
    ReportError(8, "Can not create Printer Command Object.");
    m_fHasKeptError = true;
    Forward(message);
    return 0;
  }
  // The cast from void* yields a usable pointer only because the factory converts its object to
  // PrinterCommand* before returning it as void*.
  m_pPrinterCommand = static_cast<PrinterCommand*>(made);
  m_pPrinterCommand->SetDebugProperties(&m_Properties);
  // A result of 1 forwards the message and returns the push result, and 0 drops the object. Any
  // other value keeps the object, forwards the message and returns that value whatever the push
  // gave.
  const Byte4Type started = m_pPrinterCommand->StartDocument(&m_SendCommand);
  if (started == 1) return Forward(message);
  if (started == 0) {
    // No half-started object stays behind for later messages.
    delete m_pPrinterCommand;
    m_pPrinterCommand = nullptr;
    ReportError(8, "Can not allocat in start document.");
    m_fHasKeptError = true;
    Forward(message);
    return 0;
  }
  Forward(message);
  return started;
}

Byte4Type EPrintCommandGenerator::StartPage(QStartPage* message) {
  // The page-start message goes downstream first, so it passes even when the page is refused or no
  // object exists.
  const Byte4Type forwarded = Forward(message);
  // A refusal covers one page only and is cleared at the next page start.
  m_fPageRefused = false;
  if (m_pPrinterCommand == nullptr) return AnswerWithoutObject();
  // The page start stays pending until the swath-size message, the first raster line or the page
  // end sends it.
  m_fStartPagePending = 1;

  // m_PageInfo is reused from page to page. Every field read below is overwritten, and a missing
  // key becomes 0.
  PrinterCommand::tagPrinterCmdPageInfo& page = m_PageInfo;
  const PROPERTIES& block = message->m_DescriptorBlock;
  tagBinaryDescriptorInfo& d = page.DescriptorInfo;
  d.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(S32(block, "CMYKBinaryDescriptor"));
  d.FileType = S32(block, "FileType");
  d.Slot1NumberOfPlanes = U16(block, "Slot1NumberOfPlanes");
  d.Slot1Type = static_cast<tagHPECartridgeType>(U32(block, "Slot1Type"));
  d.Slot1VerticalRes = U32(block, "Slot1VerticalRes");
  d.Slot1VerticalInputRes = U32(block, "Slot1VerticalInputRes");
  d.Slot1HorizontalRes = U32(block, "Slot1HorizontalRes");
  d.Slot1HorizontalInputRes = U32(block, "Slot1HorizontalInputRes");
  d.Slot2NumberOfPlanes = U16(block, "Slot2NumberOfPlanes");
  d.Slot2Type = static_cast<tagHPECartridgeType>(U32(block, "Slot2Type"));
  d.Slot2VerticalRes = U32(block, "Slot2VerticalRes");
  d.Slot2VerticalInputRes = U32(block, "Slot2VerticalInputRes");
  d.Slot2HorizontalRes = U32(block, "Slot2HorizontalRes");
  d.Slot2HorizontalInputRes = U32(block, "Slot2HorizontalInputRes");

  const PROPERTIES& p = message->m_Properties;
  // Pre-separated lines whose planes are not the mode's would be divided
  // into the wrong planes: the page is refused before its page start sends
  // anything.
  const Byte4Type format = U32(p, "HPERasterFormat");
  // When this check refuses the page, the descriptor fields above already hold the new page's
  // values while the remaining fields keep the previous page's.
  if (!vsd::BinaryFormatFitsMode(format, d)) {
    char text[160];
    vsd::DescribeBinaryFormatMisfit(text, sizeof text, format, d);
    m_fStartPagePending = 0;
    m_fPageRefused = true;
    ReportError(HPE_INVALID_RASTER_FORMAT, text);
    // The printer command object is not called for a refused page. The forwarded page start has
    // already gone downstream.
    return 0;
  }
  page.HPERasterFormat = format;
  page.PageIntent = static_cast<tagHPEPageIntentType>(U32(p, "PageIntent"));
  page.PrintableHeight = U32(p, "PrintableHeight");
  page.PrintableWidth = U32(p, "PrintableWidth");
  page.HorizontalInputResolution = U16(p, "HorizontalInputResolution");
  page.VerticalInputResolution = U16(p, "VerticalInputResolution");
  page.PrintQuality = static_cast<tagHPEOutputPrintQualityType>(U32(p, "PrintQuality"));
  page.MediaType = static_cast<tagHPEMediaType>(U32(p, "MediaType"));
#if !defined(VSD_FAMILY_Q) && !defined(VSD_FAMILY_M)
  page.RawMediaType = static_cast<tagHPEMediaType>(U32(p, "RawMediaType"));
#endif
  page.PaperTrayLocation = static_cast<tagHPEPaperTrayLocationType>(U32(p, "PaperTrayLocation"));
  page.PaperCharacteristics = static_cast<tagHPEPaperCharacteristicsType>(U32(p, "PaperCharacteristics"));
  page.PhysicalWidth = U16(p, "PhysicalWidth");
  page.Compression = static_cast<tagHPECompressionType>(U32(p, "Compression"));
  page.QuickPick = U32(p, "QuickPick");
  page.UseBothTrays = U32(p, "UseBothTrays");
  page.DualHeadPrinting = U32(p, "DualHeadPrinting");
  page.EdgeToEdge = U32(p, "EdgeToEdge");
  page.PrinterFamily = static_cast<tagPrinterFamily>(U32(p, "PrinterFamily"));
  page.PrinterSubFamily = static_cast<tagPrinterSubFamily>(U32(p, "PrinterSubFamily"));
  page.Slot1_Vertical_Bidi = U16(p, "Slot1_Vertical_Bidi");
  page.Slot2_Vertical_Bidi = U16(p, "Slot2_Vertical_Bidi");
  page.DraftHorizontalAlignment = U16(p, "DraftHorizontalAlignment");
  page.NonDraftHorizontalAlignment = U16(p, "NonDraftHorizontalAlignment");
  page.DraftVerticalAlignment = U16(p, "DraftVerticalAlignment");
  page.NonDraftVerticalAlignment = U16(p, "NonDraftVerticalAlignment");
  page.Slot1DraftBidiAlignment = U16(p, "Slot1DraftBidiAlignment");
  page.Slot2DraftBidiAlignment = U16(p, "Slot2DraftBidiAlignment");
  // The overspray values are read here but applied only after all other fields are filled.
  const Byte2Type topOverSpray = U16(p, "TopOverSprayPixels");
  const Byte2Type bottomOverSpray = U16(p, "BottomOverSprayPixels");
  const Byte2Type leftOverSpray = U16(p, "LeftOverSprayPixels");
  const Byte2Type rightOverSpray = U16(p, "RightOverSprayPixels");

  // Bidirectional alignment per colour, by family, quality, media and the
  // slot-2 head.
  const bool bestQuality = page.PrintQuality == PQ_BEST || (page.PrintQuality == PQ_BETTER && page.MediaType == MT_GLOSSY);
  // Family PF_TORVESH uses one key per slot for all three entries, whatever the quality or media.
  // Best quality means PQ_BEST, or PQ_BETTER on MT_GLOSSY.
  if (page.PrinterFamily == PF_TORVESH) {
    Fill3(page.Slot1NonDraftBidi, p, "Slot1NonDraftBidiAlignment", "Slot1NonDraftBidiAlignment",
          "Slot1NonDraftBidiAlignment");
    Fill3(page.Slot2NonDraftBidi, p, "Slot2NonDraftBidiAlignment", "Slot2NonDraftBidiAlignment",
          "Slot2NonDraftBidiAlignment");
  } else if (bestQuality) {
    Fill3(page.Slot1NonDraftBidi, p, "Slot1_Cyan_Best_Bidi", "Slot1_Magenta_Best_Bidi", "Slot1_Yellow_Best_Bidi");
    // A CT_K head in slot 2 gets its single non-draft value in all three entries.
    if (d.Slot2Type == CT_K)
      Fill3(page.Slot2NonDraftBidi, p, "Slot2NonDraftBidiAlignment", "Slot2NonDraftBidiAlignment",
            "Slot2NonDraftBidiAlignment");
    else
      Fill3(page.Slot2NonDraftBidi, p, "Slot2_Photo_Cyan_Best_Bidi", "Slot2_PhotoK_Best_Bidi",
            "Slot2_Photo_Cyan_Best_Bidi");
  } else {
    Fill3(page.Slot1NonDraftBidi, p, "Slot1NonDraftBidiAlignment", "Slot1_Magenta_NonDraft_Bidi",
          "Slot1_Yellow_NonDraft_Bidi");
    if (d.Slot2Type == CT_K)
      Fill3(page.Slot2NonDraftBidi, p, "Slot2NonDraftBidiAlignment", "Slot2NonDraftBidiAlignment",
            "Slot2NonDraftBidiAlignment");
    else
      Fill3(page.Slot2NonDraftBidi, p, "Slot2NonDraftBidiAlignment", "Slot2_Magenta_NonDraft_Bidi",
            "Slot2_Yellow_NonDraft_Bidi");
  }

  // Skew.
  page.Slot2SkewValue = U16(p, "Slot2SkewValue");
  page.Slot1SkewPattern = static_cast<decltype(page.Slot1SkewPattern)>(U16(p, "Slot1SkewPattern"));
  page.Slot2SkewPattern = static_cast<decltype(page.Slot2SkewPattern)>(U16(p, "Slot2SkewPattern"));
  page.Slot1SkewValue = U16(p, "Slot1_Cyan_Skew");
  // The Slot2SkewValue read above is kept unless slot 2 holds a CT_Kcm head.
  if (d.Slot2Type == CT_Kcm) page.Slot2SkewValue = U16(p, "Slot2_PhotoK_Skew");

  Fill3(page.Slot1NonDraftBidiFar, p, "Slot1_NonDraft_Bidi_Far", "Slot1_NonDraft_Bidi_Far", "Slot1_NonDraft_Bidi_Far");
  Fill3(page.Slot2NonDraftBidiFar, p, "Slot2_NonDraft_Bidi_Far", "Slot2_NonDraft_Bidi_Far", "Slot2_NonDraft_Bidi_Far");
  page.E2EStartPosOffsetAdjust = U16(p, "E2EStartPosOffsetAdjust");
  page.LeftMarginAdjust = S32(p, "LeftMarginAdjust");
  page.TopMarginAdjust = S32(p, "TopMarginAdjust");
  page.TopFormAdjust = S32(p, "TopFormAdjust");
  page.FrontDistAfterInd = U16(p, "FrontDistAfterInd");
  page.FrontDistRev = U16(p, "FrontDistRev");
  page.RearDistAfterInd = U16(p, "RearDistAfterInd");
  page.RearDistRev = U16(p, "RearDistRev");
  page.TopForm = U16(p, "TopForm");
  page.DuplexType = static_cast<tagHPEDuplexType>(U32(p, "DuplexType"));
  page.DuplexDryTimeDelay = static_cast<tagHPEDuplexDryTimeDelayType>(U32(p, "DuplexDryTimeDelay"));
  page.HeadToHeadOffsetKcm = U32(p, "HeadToHeadOffsetKcm");
  page.HeadToHeadOffsetK = U32(p, "HeadToHeadOffsetK");
  // Both settings come from the element's own properties in section kType, not from the page
  // message. When missing they are 0xFFFFFFFF and 44.
  page.MaximumDualHeadMemory = U32(m_Properties, "MaximumDualHeadMemory", 0xFFFFFFFFu, kType);
  page.CommandType = U32(m_Properties, "CommandType", 44, kType);
  page.PrintHeadSet = U16(p, "PrintHeadSet");

  // The margins come from fields of the message, not from its properties.
  page.LeftMargin = message->m_sb4LeftMargin;
  page.TopMargin = message->m_sb4TopMargin;

  page.LeftOverSprayPixels = leftOverSpray;
  // Divides by 8, rounding to nearest with halves going up. For example, 20 gives (20+4)/8 = 3 and
  // 19 gives 23/8 = 2.
  page.NonDraftVerticalAlignment = static_cast<Byte2Type>((page.NonDraftVerticalAlignment + 4) / 8);
  page.DraftVerticalAlignment = static_cast<Byte2Type>((page.DraftVerticalAlignment + 4) / 8);
  // The printable area grows by the overspray on both sides. For example, a height of 6000 with
  // top 10 and bottom 20 becomes 6030.
  page.PrintableHeight += topOverSpray + bottomOverSpray;
  page.PrintableWidth += leftOverSpray + rightOverSpray;

  // The current value is the default, so a page without BuildSwaths keeps the previous page's
  // setting (1 before any page).
  p.GetProperty("BuildSwaths", &m_fBuildSwaths, m_fBuildSwaths);

  if (m_fBuildSwaths) return forwarded;  // the page starts at the swath-size message

  // A raster page starts at once with a swath byte size of 0. The pending flag is cleared first so
  // that RunPendingStartPage does not start the page again.
  page.SwathByteSize = 0;
  m_fStartPagePending = 0;
  const Byte4Type started = m_pPrinterCommand->StartPage(&page);
  if (started == 0) {
    ReportError(8, "Failure in PCG start page.");
    return 0;
  }
  // Returns 0 when either the page start or the forward failed, and otherwise the page start's
  // result.
  return forwarded != 0 ? started : 0;
}

// m_Error still holds the refusal text unless another report has been made since.
Byte4Type EPrintCommandGenerator::AnswerRefusedPage() {
  Forward(&m_Error);
  return 0;
}

// Adds the swath byte size and the nozzle offsets to the page record kept from StartPage, then
// sends the page start. Each offset is read as 32 bits and cut to 16.
Byte4Type EPrintCommandGenerator::SwathSize(VCOM::QObject* message) {
  const Byte4Type forwarded = Forward(message);
  if (m_pPrinterCommand == nullptr) return AnswerWithoutObject();
  if (m_fPageRefused) return AnswerRefusedPage();
  const PROPERTIES& p = message->m_Properties;
  PrinterCommand::tagPrinterCmdPageInfo& page = m_PageInfo;
  page.SwathByteSize = U32(p, "SwathByteSize");
  page.Slot1_EvenNozzleOffsetAdjustLTOR = static_cast<std::int16_t>(S32(p, "Slot1_EvenNozzleOffsetAdjustLTOR"));
  page.Slot1_EvenNozzleOffsetAdjustRTOL = static_cast<std::int16_t>(S32(p, "Slot1_EvenNozzleOffsetAdjustRTOL"));
  page.Slot1_OddNozzleOffsetAdjustLTOR = static_cast<std::int16_t>(S32(p, "Slot1_OddNozzleOffsetAdjustLTOR"));
  page.Slot1_OddNozzleOffsetAdjustRTOL = static_cast<std::int16_t>(S32(p, "Slot1_OddNozzleOffsetAdjustRTOL"));
  page.Slot2_EvenNozzleOffsetAdjustLTOR = static_cast<std::int16_t>(S32(p, "Slot2_EvenNozzleOffsetAdjustLTOR"));
  page.Slot2_EvenNozzleOffsetAdjustRTOL = static_cast<std::int16_t>(S32(p, "Slot2_EvenNozzleOffsetAdjustRTOL"));
  page.Slot2_OddNozzleOffsetAdjustLTOR = static_cast<std::int16_t>(S32(p, "Slot2_OddNozzleOffsetAdjustLTOR"));
  page.Slot2_OddNozzleOffsetAdjustRTOL = static_cast<std::int16_t>(S32(p, "Slot2_OddNozzleOffsetAdjustRTOL"));

  // The page start is called whether or not one was pending, but it counts as success only when
  // one was. Otherwise error 1 is reported and 0 returned.
  const Byte4Type started = m_pPrinterCommand->StartPage(&page);
  if (started != 0 && m_fStartPagePending) {
    m_fStartPagePending = 0;
    return forwarded != 0 ? started : 0;
  }
  ReportError(1, "Error within start page");
  m_fStartPagePending = 0;
  return 0;
}

// The pending flag is cleared before the call, so a failed start is not retried by a later line or
// by the page end.
Byte4Type EPrintCommandGenerator::RunPendingStartPage() {
  if (!m_fStartPagePending) return 1;
  m_PageInfo.SwathByteSize = 0;
  m_fStartPagePending = 0;
  const Byte4Type started = m_pPrinterCommand->StartPage(&m_PageInfo);
  if (started == 0) ReportError(8, "Failure in PCG start page.");
  return started;
}

// Without an object, the end-of-page message still goes downstream ahead of the kept error.
Byte4Type EPrintCommandGenerator::EndPage(VCOM::QObject* message) {
  if (m_pPrinterCommand == nullptr) {
    Forward(message);
    return AnswerWithoutObject();
  }
  if (m_fPageRefused) {
    // The refused page was never started: there is nothing of it to end.
    m_fPageRefused = false;
    return Forward(message);
  }
  // A missing AbortFlag is 0, and the value goes unchanged to the object's EndPage.
  unsigned int abortFlag = 0;
  message->m_Properties.GetProperty("AbortFlag", &abortFlag, 0u);
  // A page that got no lines is still started before it is ended.
  const Byte4Type started = RunPendingStartPage();
  const Byte4Type ended = m_pPrinterCommand->EndPage(abortFlag);
  if (ended == 0) ReportError(1, "Failure in PCG end page.");
  const Byte4Type forwarded = Forward(message);
  // The end-of-page message is forwarded even after a failure, but its push result is returned
  // only when both the start and the end succeeded.
  return (started != 0 && ended != 0) ? forwarded : 0;
}

Byte4Type EPrintCommandGenerator::EndDocument(VCOM::QObject* message) {
  if (m_pPrinterCommand == nullptr) {
    Forward(message);
    return AnswerWithoutObject();
  }
  // Clears any refusal left over so that it cannot reach the next document.
  m_fPageRefused = false;
  unsigned int abortFlag = 0;
  message->m_Properties.GetProperty("AbortFlag", &abortFlag, 0u);
  // The object outlives the document end. It is replaced at the next StartDocument or deleted by
  // the destructor.
  const Byte4Type ended = m_pPrinterCommand->EndDocument(abortFlag);
  if (ended == 0) ReportError(1, "Failure in PCG end document.");
  const Byte4Type forwarded = Forward(message);
  return ended != 0 ? forwarded : 0;
}

// The raster message itself is not forwarded: only what the printer command object sends through
// SendCommand goes downstream.
Byte4Type EPrintCommandGenerator::Raster(QRaster* raster, bool binary) {
  if (m_pPrinterCommand == nullptr) return AnswerWithoutObject();
  if (m_fPageRefused) return AnswerRefusedPage();
  // The first raster line of a page sends the pending page start.
  const Byte4Type started = RunPendingStartPage();
  if (started == 0) return 0;
  Byte4Type first = raster->m_b4XStartOffsetPixel;
  Byte4Type end = raster->m_b4XEndOffsetPixel;
  // Only binary lines at PQ_NORMAL are rescaled, by the integer quotient of the slot-1 and slot-2
  // horizontal input resolutions. For example, 600 over 300 gives a scale of 2, so offsets 10..100
  // become 20..200; the start position and the data are left as they are.
  if (binary && m_PageInfo.PrintQuality == PQ_NORMAL) {
    const Byte4Type slot2 = m_PageInfo.DescriptorInfo.Slot2HorizontalInputRes;
    if (slot2 == 0) {
      // No scale exists between the slots: the line cannot be placed.
      ReportError(1, "Can not scale the raster without the slot-2 input resolution.");
      return 0;
    }
    const Byte4Type scale = m_PageInfo.DescriptorInfo.Slot1HorizontalInputRes / slot2;
    first *= scale;
    end *= scale;
  }
  const Byte4Type sent =
      m_pPrinterCommand->SendRasterToPrinter(raster->m_b4XStart, raster->m_b4YStart, first, end,
                                             raster->m_b4PixelsPerRaster, raster->m_b4BytesPerRaster,
                                             raster->m_pbRasterData);
  if (sent == 0) {
    ReportError(1, "Failure in PCG raster.");
    return 0;
  }
  // Returns the page start's result (1 when none was pending), not the send's result.
  return started;
}

// No pending page start is run here, because on swath pages the start is sent at the swath-size
// message. The swath message is not forwarded.
Byte4Type EPrintCommandGenerator::Swath(QSwath* message) {
  if (m_pPrinterCommand == nullptr) return AnswerWithoutObject();
  if (m_fPageRefused) return AnswerRefusedPage();
  const QSwath& s = *message;
  // Each field is copied under its own name except where the record names it differently, such as
  // m_b4Spare into m_b4SwathFlags, m_b2PrintSpeed into m_b2CarriageSpeed and m_fInJumpZone into
  // m_b4AdvanceInSteps.
  PrinterCommand::tagPrinterCmdSwathInfo r;
  r.m_pbSwathData = s.m_pbSwathData;
  r.m_pbSwathStart = s.m_pbSwathStart;
  r.m_b2Resolution = s.m_b2Resolution;
  r.m_b2FiregroupCount = s.m_b2FiregroupCount;
  r.m_b2CyanFiregroupCount = s.m_b2CyanFiregroupCount;
  r.m_b2YellowFiregroupCount = s.m_b2YellowFiregroupCount;
  r.m_b2MagentaFiregroupCount = s.m_b2MagentaFiregroupCount;
  r.m_b2LeftPrintPos = s.m_b2LeftPrintPos;
  r.m_b2NextLeftPrintPos = s.m_b2NextLeftPrintPos;
  r.m_b2NextRightPrintPos = s.m_b2NextRightPrintPos;
  r.m_b2RightPrintPos = s.m_b2RightPrintPos;
  r.m_b2CyanStartPos = s.m_b2CyanStartPos;
  r.m_b2MagentaStartPos = s.m_b2MagentaStartPos;
  r.m_b2YellowStartPos = s.m_b2YellowStartPos;
  for (int i = 0; i < QSwath::kDotCountCount; ++i) r.m_ab4DotCount[i] = s.m_ab4DotCount[i];
  r.m_b4NextVertMoveBeforePrint = s.m_b4NextVertMoveBeforePrint;
  r.m_b4SwathLength = s.m_b4SwathLength;
  r.m_b4VertMoveBeforePrint = s.m_b4VertMoveBeforePrint;
  r.m_bBytesPerFireGroup = s.m_bBytesPerFireGroup;
  r.m_eCompression = s.m_eCompression;
  r.m_fEmptySwath = s.m_fEmptySwath;
  r.m_ePrintHead = s.m_ePrintHead;
  r.m_eNextPrintHead = s.m_eNextPrintHead;
  r.m_ePrintDirection = s.m_ePrintDirection;
  r.m_eNextPrintDirection = s.m_eNextPrintDirection;
  r.m_b4SwathFlags = s.m_b4Spare;
  r.m_b2SwathNozzelByteSize = s.m_b2SwathNozzelByteSize;
  r.m_bOverflow = s.m_bOverflow;
  r.m_b4SwathByteSize = s.m_b4SwathByteSize;
  r.m_b2NextFiregroupCount = s.m_b2NextFiregroupCount;
  r.m_b2NextCyanFiregroupCount = s.m_b2NextCyanFiregroupCount;
  r.m_b2NextYellowFiregroupCount = s.m_b2NextYellowFiregroupCount;
  r.m_b2NextMagentaFiregroupCount = s.m_b2NextMagentaFiregroupCount;
  r.m_b2NextCyanStartPos = s.m_b2NextCyanStartPos;
  r.m_b2NextMagentaStartPos = s.m_b2NextMagentaStartPos;
  r.m_eSlotType = s.m_eSlotType;
  r.m_eNextSlotType = s.m_eNextSlotType;
  r.m_b2NextYellowStartPos = s.m_b2NextYellowStartPos;
  r.m_b2CarriageSpeed = s.m_b2PrintSpeed;
  r.m_b2NextCarriageSpeed = s.m_b2NextPrintSpeed;
  r.m_bNumPasses = s.m_bNumPasses;
  r.m_b4AdvanceInSteps = s.m_fInJumpZone;
#if !defined(VSD_FAMILY_M)
  // The skew pattern is copied in every build except VSD_FAMILY_M.
  r.m_bSwathParam5 = s.m_bSkewPattern;
#endif
  if (m_pPrinterCommand->PrintSwath(&r) == 0) {
    ReportError(1, "Failure in PCG print swath.");
    return 0;
  }
  // The result is 1 on success and does not depend on any push.
  return 1;
}

namespace FACTORY {

// Both lists are null-ended. FindClass's index selects the case in the matching switch below, so
// list order and case numbers must stay in step.
const char* const PCGAmbrillFactory::pchElementNames[] = {"EPrintCommandGenerator", nullptr};
const char* const PCGAmbrillFactory::pchObjectNames[] = {"SendCommand", "AmbrillPrinterCommand", nullptr};

VCOM::EObject* PCGAmbrillFactory::CreateElement(const char* className) {
  switch (FindClass(pchElementNames, className)) {
    case 0: return new (std::nothrow) EPrintCommandGenerator;
    default: return nullptr;
  }
}

void* PCGAmbrillFactory::CreateObject(const char* className) {
  switch (FindClass(pchObjectNames, className)) {
    case 0: return new (std::nothrow) SendCommand;
    // Converting to PrinterCommand* before void* makes StartDocument's static_cast back from void*
    // reach the right base-class address. A void* made directly from the derived pointer would not
    // guarantee that.
    case 1: return static_cast<PrinterCommand*>(new (std::nothrow) AmbrillPrinterCommand);
    default: return nullptr;
  }
}

}  // namespace FACTORY
