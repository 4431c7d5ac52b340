// Printer command object: the swath queue (see AmbrillPrinterCommand.h).
//
// Swaths are held back one at a time so that each swath's header can name
// the swath that follows it; with dual-head printing a swath of the other
// head printed in the same carriage pass is held with it and the two go out
// as a pair. Every plane a swath stores is bounded twice: its bytes must lie
// inside the swath buffer the record names, and its coding inside the
// buffer it is written to; a swath that breaks either fails the page.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/SwathCoders.h"

namespace {

bool IsColourHead(tagHPECartridgeType head) { return head == CT_CMY || head == CT_CMY_PIGMENTED; }

// The next swath follows in the same pass on the other head, with no paper
// move between.
bool StartsAPair(const PrinterCommand::tagPrinterCmdSwathInfo& s) {
  return s.m_eSlotType != s.m_eNextSlotType && s.m_ePrintDirection == s.m_eNextPrintDirection &&
         s.m_b4NextVertMoveBeforePrint == 0;
}

}  // namespace

void AmbrillPrinterCommand::ResetSwath(tagSWATH& slot) {
  slot.m_fFree = 1;
  SwathInfo& s = slot.m_SwathInfo;
  s.m_pbSwathData = nullptr;
  s.m_pbSwathStart = nullptr;
  s.m_b2Resolution = s.m_b2FiregroupCount = s.m_b2CyanFiregroupCount = s.m_b2YellowFiregroupCount =
      s.m_b2MagentaFiregroupCount = 0;
  s.m_b2LeftPrintPos = s.m_b2NextLeftPrintPos = s.m_b2NextRightPrintPos = s.m_b2RightPrintPos = 0;
  s.m_b2CyanStartPos = s.m_b2MagentaStartPos = s.m_b2YellowStartPos = 0;
  for (Byte4& count : s.m_ab4DotCount) count = 0;
  s.m_b4NextVertMoveBeforePrint = s.m_b4SwathLength = s.m_b4VertMoveBeforePrint = 0;
  s.m_bBytesPerFireGroup = 0;
  s.m_eCompression = tagHPECompressionType(3);
  s.m_fEmptySwath = 1;
  s.m_eNextPrintHead = CT_CMY;
  s.m_ePrintDirection = PD_LTOR;
  s.m_eNextPrintDirection = PD_LTOR;
  s.m_b4SwathFlags = 0;
  slot.m_eHeadType = CT_CMY;
  for (tagSEGMENTHEADER& segment : slot.m_aSegment) {
    segment.m_b4Size = 0;
    segment.m_b4DataSize = 0;
    segment.m_eCompression = tagHPECompressionType(1);
  }
  for (int c = 0; c < 3; ++c) {
    slot.m_ab2FiregroupCount[c] = 0;
    slot.m_abSegmentCount[c] = 0;
  }
  for (Byte& color : slot.m_abSegmentColor) color = 0xFF;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::PrintSwath(SwathInfo* swath) {
  if (swath == nullptr) return 0;
  m_fSendOk = 1;
  m_fSwathOk = 1;
  SwathInfo& s = *swath;
  if (s.m_ePrintHead == CT_NONE) s.m_ePrintHead = s.m_bBytesPerFireGroup == 80 ? CT_K : CT_CMY;
  if (s.m_eCompression == 2) {
    auto up = [](Byte2& v, unsigned m) { v = static_cast<Byte2>((v + m - 1) / m * m); };
    if (s.m_eNextPrintHead == CT_CMY || s.m_eNextPrintHead == CT_Kcm) {
      up(s.m_b2CyanFiregroupCount, 6);
      up(s.m_b2MagentaFiregroupCount, 6);
      up(s.m_b2YellowFiregroupCount, 6);
    } else {
      up(s.m_b2FiregroupCount, 3);
    }
  }
  EnqueueSwath(swath, s.m_b2SwathNozzelByteSize, s.m_bOverflow, 0);
  return (m_fSendOk && m_fSwathOk) ? 1 : 0;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::EnqueueSwath(SwathInfo* swath, Byte2 nozzleByteSize, Byte overflow,
                                                                 Byte4) {
  SwathInfo& s = *swath;

  // What the record tells of the next swath, with the same corrections.
  SwathInfo n;
  n.m_b2LeftPrintPos = n.m_b2NextLeftPrintPos = s.m_b2NextLeftPrintPos;
  n.m_b2RightPrintPos = n.m_b2NextRightPrintPos = s.m_b2NextRightPrintPos;
  n.m_b2FiregroupCount = s.m_b2NextFiregroupCount;
  n.m_b2CyanFiregroupCount = s.m_b2NextCyanFiregroupCount;
  n.m_b2MagentaFiregroupCount = s.m_b2NextMagentaFiregroupCount;
  n.m_b2YellowFiregroupCount = s.m_b2NextYellowFiregroupCount;
  n.m_b2CyanStartPos = s.m_b2NextCyanStartPos;
  n.m_b2MagentaStartPos = s.m_b2NextMagentaStartPos;
  n.m_b2YellowStartPos = s.m_b2NextYellowStartPos;
  n.m_ePrintHead = n.m_eNextPrintHead = s.m_eNextPrintHead;
  n.m_eSlotType = n.m_eNextSlotType = s.m_eNextSlotType;
  n.m_ePrintDirection = n.m_eNextPrintDirection = s.m_eNextPrintDirection;
#if !defined(VSD_FAMILY_M)
  if (s.m_eSlotType == CL_SLOT2) m_bSlot2SwathParam = s.m_bSwathParam5;
#endif
  AdjustForHorizontalOffset(&n);
  AdjustForBidiAlign(&n);
  n.m_b2RightPrintPos = static_cast<Byte2>(n.m_b2LeftPrintPos + AdjustSwathEndPosition(&n));

  if (m_b2ResolutionFactor == 2) {
    if (s.m_b4VertMoveBeforePrint > 4799)
      s.m_b4VertMoveBeforePrint -= 8;
    else if (s.m_b4VertMoveBeforePrint > 2399)
      s.m_b4VertMoveBeforePrint -= 4;
  }
  AdjustForHorizontalOffset(&s);
  AdjustForBidiAlign(&s);
  s.m_b2RightPrintPos = static_cast<Byte2>(s.m_b2LeftPrintPos + AdjustSwathEndPosition(&s));

  // Pairing and flush.
  if (m_fDualHeadPrinting != 0 && s.m_eSlotType != s.m_eNextSlotType &&
      s.m_ePrintDirection == s.m_eNextPrintDirection) {
    s.m_b2NextLeftPrintPos = n.m_b2LeftPrintPos;
    s.m_b2NextRightPrintPos = n.m_b2RightPrintPos;
  }
  if (m_fDualHeadPrinting == 0) {
    SendSwathsToPrinter(&s);
  } else {
    const bool held0 = !m_aSwath[0].m_fFree, held1 = !m_aSwath[1].m_fFree;
    if (held0 && held1) {
      SendSwathsToPrinter(&s);
    } else if (held0 || held1) {
      const tagSWATH& h = held0 ? m_aSwath[0] : m_aSwath[1];
      const bool pairs = s.m_ePrintHead != h.m_eHeadType && s.m_ePrintDirection == h.m_SwathInfo.m_ePrintDirection &&
                         s.m_b4VertMoveBeforePrint == 0;
      if (!pairs) SendSwathsToPrinter(&s);
    }
  }

  tagSWATH& slot = m_aSwath[0].m_fFree ? m_aSwath[0] : m_aSwath[1];
  slot.m_eHeadType = s.m_ePrintHead;
  slot.m_fFree = 0;

  // Planes: where each colour's data start, its start position and count.
  const Byte4 b = s.m_bBytesPerFireGroup;
  const Byte4 z = (static_cast<Byte4>(nozzleByteSize) + 2u * overflow) * 8u * b;
  const Byte4 d = (m_ePrinterFamily == 5 && m_b2ResolutionFactor == 2) ? 4 : m_b2ResolutionFactor;
  const Byte* planeData[3] = {nullptr, nullptr, nullptr};
  // Where each colour plane ends in the swath buffer (plane p spans Z bytes
  // from p x Z); 0 for planes read within their own count.
  std::uint64_t planeEnd[3] = {0, 0, 0};
  const tagHPECartridgeType head = s.m_ePrintHead;
  if (IsColourHead(head) || head == CT_Kcm) {
    const bool photo = head == CT_Kcm;
    Byte2* counts[3] = {&s.m_b2CyanFiregroupCount, photo ? &s.m_b2YellowFiregroupCount : &s.m_b2MagentaFiregroupCount,
                        photo ? &s.m_b2MagentaFiregroupCount : &s.m_b2YellowFiregroupCount};
    const Byte2 starts[3] = {s.m_b2CyanStartPos, photo ? s.m_b2YellowStartPos : s.m_b2MagentaStartPos,
                             photo ? s.m_b2MagentaStartPos : s.m_b2YellowStartPos};
    const Byte4 planes[3] = {0, photo ? 2u : 1u, photo ? 1u : 2u};
    Byte2* startPos = photo ? m_ab2KcmStartPos : m_ab2CmyStartPos;
    for (int c = 0; c < 3; ++c) {
      if (*counts[c] == 0) {
        startPos[c] = 0;
        slot.m_ab2FiregroupCount[c] = 0;
        continue;
      }
      planeData[c] = s.m_pbSwathData + planes[c] * z + static_cast<Byte4>(starts[c]) * b;
      planeEnd[c] = (static_cast<std::uint64_t>(planes[c]) + 1) * z;
      startPos[c] = static_cast<Byte2>(m_ab2ColorOffset[0][c] / d + starts[c]);
      if (*counts[c] < 60) *counts[c] = 60;
      slot.m_ab2FiregroupCount[c] = *counts[c];
    }
  } else {
    slot.m_ab2FiregroupCount[0] = s.m_b2FiregroupCount;
    planeData[0] = s.m_pbSwathData;
    if (m_ePrinterFamily == 5 || m_ePrinterFamily == 6) {
      slot.m_ab2FiregroupCount[1] = s.m_b2FiregroupCount;
      planeData[1] = s.m_pbSwathData + z;
    }
  }
  PopulateCurrentSwathInformation(&s, slot.m_SwathInfo);

  // Segments, one per colour with fire groups.
  const Byte direction = static_cast<Byte>(s.m_ePrintDirection);
  int segment = 0;
  for (int c = 0; c < 3; ++c) {
    const Byte2 count = slot.m_ab2FiregroupCount[c];
    if (count == 0) continue;
    const Byte4 size = count * b;
    // A count raised past the plane's end reads blank there (OwnPlaneBytes),
    // also for the last plane, which may end where the swath buffer ends:
    // a plane whose data start inside it needs only its own bytes inside
    // the swath.
    Byte4 own = 0;
    if (planeEnd[c] != 0 && planeData[c] >= s.m_pbSwathStart) {
      const std::uint64_t from = static_cast<std::uint64_t>(planeData[c] - s.m_pbSwathStart);
      if (from < planeEnd[c]) own = static_cast<Byte4>(std::min<std::uint64_t>(size, planeEnd[c] - from));
    }
    if (!PlaneInsideSwath(s, planeData[c], size) && (own == 0 || !PlaneInsideSwath(s, planeData[c], own))) {
      m_fSwathOk = 0;
      slot.m_ab2FiregroupCount[c] = 0;
      continue;
    }
    const Byte* data = OwnPlaneBytes(s, planeData[c], size, planeEnd[c]);
    if (data == nullptr) {
      m_fSwathOk = 0;
      slot.m_ab2FiregroupCount[c] = 0;
      continue;
    }
    tagSEGMENTHEADER& seg = slot.m_aSegment[segment];
    if (s.m_eCompression != 3) {
      if (!PopulateSegment(data, seg, size, s.m_eCompression, direction, static_cast<Byte>(b))) {
        m_fSwathOk = 0;
        slot.m_ab2FiregroupCount[c] = 0;
        continue;
      }
      slot.m_abSegmentCount[c] = 1;
      ++segment;
      continue;
    }
    Byte4 r;
    const std::uint64_t worst = m_ePrinterFamily == 4 ? swath_coders::UnitCodeAWorstCase(size, static_cast<Byte>(b))
                                                      : swath_coders::UnitCodeBWorstCase(count, static_cast<Byte>(b));
    if (m_pbCompressBuffer == nullptr || worst > m_b4CompressBufferSize) {
      m_fSwathOk = 0;
      slot.m_ab2FiregroupCount[c] = 0;
      continue;
    }
    // The coding goes straight into the segment's buffer when that can hold
    // the worst case (it always can once the page has set its buffers up),
    // saving a copy of every coded plane.
    Byte* coded = seg.m_pbData != nullptr && worst <= seg.m_b4Capacity ? seg.m_pbData : m_pbCompressBuffer;
    if (m_ePrinterFamily == 4)
      r = Compress(coded, data, size, direction, static_cast<Byte>(b), 0);
    else
      r = Compress(coded, data, slot.m_ab2FiregroupCount[c], static_cast<Byte>(b), direction);
    m_b4CompressedBytes += r;
    if (r == 0) {
      slot.m_abSegmentCount[c] = 0;
      continue;
    }
    if (!PopulateSegment(coded, seg, r, tagHPECompressionType(3), direction, static_cast<Byte>(b))) {
      m_fSwathOk = 0;
      continue;
    }
    slot.m_abSegmentCount[c] = 1;
    ++segment;
  }

  if (m_b4MaximumDualHeadMemory < m_b4CompressedBytes) m_b4PairingAllowed = 0;
  return 0;
}

bool AmbrillPrinterCommand::PlaneInsideSwath(const SwathInfo& s, const Byte* data, Byte4 size) const {
  const Byte* start = s.m_pbSwathStart;
  if (start == nullptr || data == nullptr || data < start) return false;
  const std::uint64_t from = static_cast<std::uint64_t>(data - start);
  return from + size <= s.m_b4SwathByteSize;
}

// A colour's count may be raised past what its plane holds (to the 60 fire
// groups the printer takes at least, and by the swath builder's widening of
// narrow colour ranges); on a narrow page the count then runs past the end
// of the plane into the next colour's plane. Those fire groups are not this
// colour's: they go out blank, from a copy in the spare swath-sized buffer,
// instead of printing the next colour's dots in this colour.
const AmbrillPrinterCommand::Byte* AmbrillPrinterCommand::OwnPlaneBytes(const SwathInfo& s, const Byte* data, Byte4 size,
                                                                        std::uint64_t planeEnd) {
  const std::uint64_t from = static_cast<std::uint64_t>(data - s.m_pbSwathStart);
  if (planeEnd == 0 || from + size <= planeEnd) return data;
  if (m_pbSplitSwath == nullptr || size > m_b4SplitSwathCapacity) return nullptr;
  const std::uint64_t own = from < planeEnd ? planeEnd - from : 0;
  std::memcpy(m_pbSplitSwath, data, own);
  std::memset(m_pbSplitSwath + own, 0, size - own);
  return m_pbSplitSwath;
}

bool AmbrillPrinterCommand::PopulateSegment(const Byte* data, tagSEGMENTHEADER& segment, Byte4 size,
                                            tagHPECompressionType compression, Byte direction, Byte) {
  if (segment.m_pbData == nullptr || size > segment.m_b4Capacity) return false;
  segment.m_eCompression = compression;
  segment.m_b4Size = size;
  segment.m_b4DataSize = size;
  if (compression == 2) {
    const Byte4 r = Compress(segment.m_pbData, data, size, direction);
    if (r != 0) {
      segment.m_b4DataSize = r;
      return true;
    }
    segment.m_eCompression = tagHPECompressionType(1);
  }
  if (data != segment.m_pbData) std::memcpy(segment.m_pbData, data, size);
  return true;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::Compress(Byte* out, const Byte* in, Byte4 size, Byte direction,
                                                             Byte bytesPerFireGroup, Byte) {
  return swath_coders::UnitCodeA(out, in, size, direction, bytesPerFireGroup);
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::Compress(Byte* out, const Byte* in, Byte2& firegroupCount,
                                                             Byte bytesPerFireGroup, Byte direction) {
  return swath_coders::UnitCodeB(out, in, firegroupCount, bytesPerFireGroup, direction);
}

void AmbrillPrinterCommand::CreateCompressionUnit(Byte4 header, Byte* out, Byte size) {
  swath_coders::PaddingUnit(header, out, size);
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::Compress(Byte* out, const Byte* in, Byte4 size, Byte direction) {
  return swath_coders::WordCode(out, in, size, direction);
}

void AmbrillPrinterCommand::PopulateCurrentSwathInformation(const SwathInfo* from, SwathInfo& to) {
  const SwathInfo& f = *from;
  to.m_pbSwathData = f.m_pbSwathData;
  to.m_pbSwathStart = f.m_pbSwathStart;
  to.m_b2Resolution = f.m_b2Resolution;
  to.m_b2FiregroupCount = f.m_b2FiregroupCount;
  to.m_b2CyanFiregroupCount = f.m_b2CyanFiregroupCount;
  to.m_b2YellowFiregroupCount = f.m_b2YellowFiregroupCount;
  to.m_b2MagentaFiregroupCount = f.m_b2MagentaFiregroupCount;
  to.m_b2LeftPrintPos = f.m_b2LeftPrintPos;
  to.m_b2NextLeftPrintPos = f.m_b2NextLeftPrintPos;
  to.m_b2NextRightPrintPos = f.m_b2NextRightPrintPos;
  to.m_b2RightPrintPos = f.m_b2RightPrintPos;
  to.m_b2CyanStartPos = f.m_b2CyanStartPos;
  to.m_b2MagentaStartPos = f.m_b2MagentaStartPos;
  to.m_b2YellowStartPos = f.m_b2YellowStartPos;
  std::copy(std::begin(f.m_ab4DotCount), std::end(f.m_ab4DotCount), to.m_ab4DotCount);
  to.m_b4NextVertMoveBeforePrint = f.m_b4NextVertMoveBeforePrint;
  to.m_b4SwathLength = f.m_b4SwathLength;
  to.m_b4VertMoveBeforePrint = f.m_b4VertMoveBeforePrint;
  to.m_bBytesPerFireGroup = f.m_bBytesPerFireGroup;
  to.m_eCompression = f.m_eCompression;
  to.m_fEmptySwath = f.m_fEmptySwath;
  to.m_ePrintHead = f.m_ePrintHead;
  to.m_eNextPrintHead = f.m_eNextPrintHead;
  to.m_ePrintDirection = f.m_ePrintDirection;
  to.m_eNextPrintDirection = f.m_eNextPrintDirection;
  to.m_b4SwathFlags = f.m_b4SwathFlags;
  to.m_eSlotType = f.m_eSlotType;
  to.m_eNextSlotType = f.m_eNextSlotType;
  to.m_b2CarriageSpeed = f.m_b2CarriageSpeed;
  to.m_b2NextCarriageSpeed = f.m_b2NextCarriageSpeed;
  to.m_bNumPasses = f.m_bNumPasses;
  to.m_b4AdvanceInSteps = f.m_b4AdvanceInSteps;
}

void AmbrillPrinterCommand::PopulateNextSwathInformation(SwathInfo& swath, Byte4, const SwathInfo* next) {
  const SwathInfo& nx = *next;
  swath.m_eNextPrintHead = nx.m_ePrintHead;
  swath.m_eNextPrintDirection = nx.m_ePrintDirection;
  Byte2 left = nx.m_b2LeftPrintPos, right = nx.m_b2RightPrintPos;
  if (m_fDualHeadPrinting == 1 && StartsAPair(nx)) {
    left = std::min(left, nx.m_b2NextLeftPrintPos);
    right = std::max(right, nx.m_b2NextRightPrintPos);
  }
  swath.m_b2NextLeftPrintPos = left;
  swath.m_b2NextRightPrintPos = right;
}

void AmbrillPrinterCommand::SendSwathsToPrinter(SwathInfo* next) {
  if (next == nullptr) next = &m_aSwath[0].m_SwathInfo;
  for (int i = 0; i < 2; ++i) {
    tagSWATH& slot = m_aSwath[i];
    if (slot.m_fFree) continue;
    FormFeed(slot.m_SwathInfo);
    PopulateNextSwathInformation(slot.m_SwathInfo, 0, next);
    BuildPrintCommandHeader(&slot.m_SwathInfo, slot.m_ab2FiregroupCount, slot.m_abSegmentCount, m_bSlot2SwathParam,
                            slot.m_abSegmentColor, next);
    SendSegmentsToPrinter(slot);
    const bool paired = m_fDualHeadPrinting != 0 && i == 0 && !m_aSwath[1].m_fFree && m_b4PairingAllowed == 1;
    EndPrintCmd(paired ? 1 : 0);
  }
  m_b4CompressedBytes = 0;
  m_b4PairingAllowed = m_fDualHeadPrinting;
  ResetSwath(m_aSwath[0]);
  ResetSwath(m_aSwath[1]);
}

bool AmbrillPrinterCommand::IsPairStart(const SwathInfo& s) const { return StartsAPair(s); }
