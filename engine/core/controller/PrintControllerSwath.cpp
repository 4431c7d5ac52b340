// Swath building of the print controller: one swath step per completed
// swath row. Each head whose turn it is either waits or fills the swath
// buffer nozzle by nozzle (eight nozzles per rotator call: clone the layer
// under the nozzle, shingle it, shift it, rotate it into nozzle order); the
// swath's record is closed and the record before it, which now knows the
// positions, direction and paper move of its successor, goes to the sender.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "engine/core/heads/Printhead.h"
#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"
#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerQueue.h"
#include "engine/core/swath/PrintController.h"
#include "engine/core/swath/SendSwath.h"
#include "framework/base/Properties.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;
using SwathRecord = PrinterCommand::tagPrinterCmdSwathInfo;

namespace {

constexpr Byte4Type kNoRow = static_cast<Byte4Type>(-1);

Byte4Type RoundUpOdd(Byte4Type value) {
  const std::int32_t v = static_cast<std::int32_t>(value);
  return static_cast<Byte4Type>(v - v % 2 + 1);
}

int DebugValue(VCOM::PROPERTIES* properties, const char* key) {
  int value = 0;
  if (properties != nullptr) properties->GetProperty(key, &value, 0, "ESwathBuilder");
  return value;
}

// The following-swath fields of `to` from the swath fields of `from`.
void CopyNextFields(SwathRecord& to, const SwathRecord& from) {
  to.m_b2NextLeftPrintPos = from.m_b2LeftPrintPos;
  to.m_b2NextRightPrintPos = from.m_b2RightPrintPos;
  to.m_b4NextVertMoveBeforePrint = from.m_b4VertMoveBeforePrint;
  to.m_eNextPrintHead = from.m_ePrintHead;
  to.m_eNextPrintDirection = from.m_ePrintDirection;
  to.m_b2NextFiregroupCount = from.m_b2FiregroupCount;
  to.m_b2NextCyanFiregroupCount = from.m_b2CyanFiregroupCount;
  to.m_b2NextYellowFiregroupCount = from.m_b2YellowFiregroupCount;
  to.m_b2NextMagentaFiregroupCount = from.m_b2MagentaFiregroupCount;
  to.m_b2NextCyanStartPos = from.m_b2CyanStartPos;
  to.m_b2NextMagentaStartPos = from.m_b2MagentaStartPos;
  to.m_eNextSlotType = from.m_eSlotType;
  to.m_b2NextYellowStartPos = from.m_b2YellowStartPos;
  to.m_b2NextCarriageSpeed = from.m_b2CarriageSpeed;
}

// Output bytes per column of the rotators whose writes are known exactly
// (every byte of the whole columns asked for); 0 for any other.
Byte4Type RotatorColumnBytes(const Rotator& rotator) {
  if (typeid(rotator) == typeid(Rotator8)) return 8;
  if (typeid(rotator) == typeid(Rotator4aa)) return 4;
  return 0;
}

// Whether the colours' planes, `span` bytes from each offset, share no byte.
bool PlanesApart(const Byte4Type* offsets, Byte4Type colours, std::uint64_t span) {
  for (Byte4Type i = 0; i < colours; ++i) {
    for (Byte4Type j = i + 1; j < colours; ++j) {
      const std::uint64_t a = offsets[i], b = offsets[j];
      if (a < b + span && b < a + span) return false;
    }
  }
  return true;
}

}  // namespace

void PrintController::Print() {
  PrintModeInfo& mode = *m_pPrintModeInfo;
  const ByteType ratio =
      static_cast<ByteType>(m_JobInfo[0].b2VerticalRes != 0 ? m_PrinterInfo.b2PaperAdvanceRes / m_JobInfo[0].b2VerticalRes : 0);
  const Byte4Type bottom = mode.GetBottomRasterLineNumber();
  const Byte4Type onePass = mode.GetOnePassPrinting();

  // One-pass printing moves the paper over blank rows instead of printing them.
  if (onePass != 0 && m_fEdgeToEdge == 0) {
    Byte4Type n = SkipEmptyRasters();
    if (n > 0 && m_fEndOfPage == 0 && (bottom == 0 || bottom - 1 > m_b4NextSwathRow)) {
      if (n > m_b4Advance) n = m_b4Advance / 2 * 2;
      if (bottom != 0 && n + m_b4NextSwathRow > bottom) n = (bottom - m_b4NextSwathRow) / 2 * 2;
      m_b4VerticalMove += ratio * n;
      m_b4CurrentRow += n;
      m_b4NextSwathRow += n;
      m_b4UnderfeedAdjust = 0;
      return;
    }
  }

  m_b4CurrentRow += m_b4Advance;
  if (static_cast<std::int32_t>(m_b4Advance) > 0) {
    m_b4VerticalMove += m_b4Advance * ratio;
    m_b4UnderfeedAdjust += static_cast<Byte4Type>(mode.GetUnderfeedAdjust());
  }

  for (Byte2Type h = 0; h < m_b2Heads; ++h) {
    Printhead* head = m_apPrinthead[h];
    if (head == nullptr || m_abHeadQueues[h] == 0) continue;
    ColorLayerQueue** queues = &m_apQueue[m_abHeadFirstQueue[h]];
    if (head->m_fHeadActive && mode.GetSwathTypeToBuild() == static_cast<Byte4Type>(head->GetSlotType())) {
      const ByteType count = m_abHeadQueues[h];
      if (HeadCantWait(head, queues, m_fHeadMayWait) == 0 && m_fEndOfPage == 0) {
        for (ByteType q = 0; q < count; ++q) queues[q]->FlushOldRasters();
      } else {
        Byte4Type counters[kSwathDotCounters] = {};
        BuildSwath(head, queues, counters);
        for (ByteType q = 0; q < count; ++q) queues[q]->FlushOldRasters();
        const tagHPECartridgeLocationType slot = head->GetSlotType();
        if (m_fSwathEmpty == 0) {
          ArrangeDotCounts(slot, head->GetHeadType(), counters);
          m_fHeadMayWait = 0;
          BuildSwathHeader(head, mode.GetCurrentSegmentNumber(static_cast<tagHPECartridgeLocationType>(h)), counters);
        } else {
          // The direction sequence stays in step with the swaths skipped.
          if (slot < kSlots && m_ab4AlignmentAdjust[slot] != 0) {
            mode.GetPrintDirection(static_cast<tagHPECartridgeLocationType>(h), m_fDualHead);
          }
          m_fHeadMayWait = 1;
        }
      }
      mode.IncrementSegment(static_cast<tagHPECartridgeLocationType>(h), 1);
      mode.IncrementSwathTypeToBuild();
#if defined(VSD_FAMILY_M)
      if (mode.MoveBetweenSwaths() == 1) break;
#endif
    }
  }

  m_b4Advance = mode.GetVerticalMovement(static_cast<std::int32_t>(m_b4CurrentRow));
  m_fInJumpZone = mode.InJumpZone();
  m_b4FirstDataRow = kNoRow;
  m_fEarlySwathArmed = 1;
  m_b4NextSwathRow = RoundUpOdd(m_b4Advance + m_b4CurrentRow);
}

Byte4Type PrintController::HeadCantWait(Printhead* head, ColorLayerQueue** headQueues, Byte4Type mayWait) {
  PrintModeInfo& mode = *m_pPrintModeInfo;
  const std::int32_t d = m_Descriptor.CMYKBinaryDescriptor;
  if (head->GetHeadType() != CT_K || !(d == 7 || d == 12 || d == 20 || d == 34) || mode.OneHeadPrinting(CL_SLOT2) ||
      mode.GetOnePassPrinting() == 0 || mayWait == 0) {
    return 1;
  }
  const tagHPECartridgeLocationType slot = head->GetSlotType();
  const ByteType queues = head->GetNumberOfQueuesNeeded();
  const std::int32_t v = head->GetVerticalAdjust();
  const std::int32_t n = static_cast<std::int32_t>(m_ab4RowsPerNozzle[slot < kSlots ? static_cast<int>(slot) : 0]);
  int delays[Printhead::kMaxColors] = {};
  head->GetColorDelays(delays);
  const std::int32_t minN = head->GetMinNozzleForTheMode(0);
  const std::int32_t maxN = head->GetMaxNozzleForTheMode(0);
  const std::int32_t height = head->GetTotalHeadHeight();
  if (height == 0) return 1;
  const ByteType perColour = head->GetNumberOfQueuesPerColor();
  Byte2Type m = 65535;
  for (ByteType q = 0; q < queues; ++q) {
    const ByteType bank = perColour != 0 ? static_cast<ByteType>(q / perColour) : 0;
    const std::int32_t delay = bank < Printhead::kMaxColors ? delays[bank] : 0;
    const std::int32_t row =
        (static_cast<std::int32_t>(m_b4CurrentRow) - v) + ((minN % height) - maxN - delay) * n;
    m = std::min(m, headQueues[q]->CalculateMaxMovement(head->GetCurrentHeadSize(), static_cast<Byte2Type>(minN), row));
  }
  return mode.NotOKForHeadToWait(slot, m);
}

void PrintController::ClearSwathBuffer() {
  const int b = m_bCurrentRecord;
  const Byte4Type high = std::min(m_ab4SwathDirtyHigh[b], m_ab4SwathBufferBytes[b]);
  if (m_ab4SwathDirtyLow[b] < high) std::memset(SwathBuffer() + m_ab4SwathDirtyLow[b], 0, high - m_ab4SwathDirtyLow[b]);
  m_ab4SwathDirtyLow[b] = m_ab4SwathBufferBytes[b];
  m_ab4SwathDirtyHigh[b] = 0;
}

void PrintController::ClearKnownColumns() {
  const int b = m_bCurrentRecord;
  GroupColumns& known = m_aGroupColumns[b];
  ByteType* buffer = SwathBuffer();
  // Every non-zero byte lies in the groups' columns: each colour's bytes
  // from its groups' first column to their last are cleared.
  for (Byte4Type c = 0; c < known.colours; ++c) {
    Byte4Type low = 0xFFFFFFFFu;
    Byte4Type high = 0;
    for (Byte4Type g = 0; g < known.groups; ++g) {
      if (known.low[c][g] >= known.high[c][g]) continue;
      low = std::min(low, known.low[c][g]);
      high = std::max(high, known.high[c][g]);
    }
    // The last column's bytes of groups past the last one may lie beyond
    // the buffer; none of them was written.
    const std::size_t from = known.offset[c] + std::size_t{low} * known.fireBytes;
    const std::size_t to = std::min<std::size_t>(known.offset[c] + std::size_t{high} * known.fireBytes,
                                                 m_ab4SwathBufferBytes[b]);
    if (buffer != nullptr && low < high && from < to) std::memset(buffer + from, 0, to - from);
  }
  m_ab4SwathDirtyLow[b] = m_ab4SwathBufferBytes[b];
  m_ab4SwathDirtyHigh[b] = 0;
}

void PrintController::BuildSwath(Printhead* head, ColorLayerQueue** headQueues, Byte4Type* dotCounts) {
  PrintModeInfo& mode = *m_pPrintModeInfo;
  const tagHPECartridgeLocationType slot = head->GetSlotType();
  const int s = slot < kSlots ? static_cast<int>(slot) : 0;
  const PrintModeInfo::JobInfo& job = m_JobInfo[s];
  const Byte4Type fireBytes = head->GetFiregroupByteSize();
  const Byte4Type colours = std::min<Byte4Type>(head->GetNumberOfColorsOnHead(), Printhead::kMaxColors);
  const std::int32_t v = head->GetVerticalAdjust();
  const Byte4Type drops = std::min<Byte4Type>(head->GetDrops(), 2);
  const Byte4Type multiplier = head->GetFiregroupResolutionMultiplier();
  const Byte4Type overflow = job.bMarginUnits / 2;
  // The byte columns of a colour's plane in the swath buffer: the row with
  // its spare bytes on both sides, as the record's nozzle byte size and
  // overflow tell the printer where the next plane begins.
  const std::ptrdiff_t areaColumns =
      (static_cast<std::ptrdiff_t>(job.b2UnitsPerRow) + 2 * static_cast<std::ptrdiff_t>(job.bMarginUnits)) *
      static_cast<std::ptrdiff_t>(multiplier);
  const Byte4Type queueCount = head->GetNumberOfQueuesNeeded();
  Rotator* rotator = head->GetRotator();

  const Byte4Type direction = mode.TestPrintDirection(slot, m_fDualHead);
  const Byte2Type* map = head->GetNozzleMap(static_cast<tagPrintDirection>(direction));
  const ByteType segment = mode.GetCurrentSegmentNumber(slot);
  const Byte4Type perGroup = head->GetNumberColorsInFiregroup();
  const Byte4Type groups = perGroup != 0 ? fireBytes / perGroup : 0;
  const std::int32_t n = static_cast<std::int32_t>(m_ab4RowsPerNozzle[s]);
  int delays[Printhead::kMaxColors] = {};
  head->GetColorDelays(delays);

  m_fSwathEmpty = 1;
  const Byte4Type width = job.b2BytesPerUnit != 0 ? job.b2BytesPerRow / job.b2BytesPerUnit : 0;
  m_b4SwathStart = width;
  m_b4SwathEnd = 0;
  Byte4Type offsets[Printhead::kMaxColors] = {};
  for (Byte4Type c = 0; c < colours; ++c) offsets[c] = mode.CalculateSwathStart(head, static_cast<ByteType>(c));
  // Whole fire groups written by a rotator that writes exactly the columns
  // asked for, into colour planes that share no byte: then what the buffer
  // holds is known group by group (GroupColumns), and a swath in the layout
  // of the buffer's last one clears per group instead of the whole range.
  GroupColumns& known = m_aGroupColumns[m_bCurrentRecord];
  const Byte4Type unit = rotator != nullptr && map != nullptr ? RotatorColumnBytes(*rotator) : 0;
  const bool trackable = m_fClearByGroup && unit != 0 && multiplier != 0 && 8 % multiplier == 0 &&
                         (8 / multiplier) % unit == 0 && colours <= kTrackedColours && groups <= kTrackedGroups &&
                         areaColumns >= 0 &&
                         PlanesApart(offsets, colours,
                                     std::uint64_t{fireBytes} * static_cast<std::uint64_t>(areaColumns) * 8 / multiplier);
  const bool sameLayout = trackable && known.colours == colours && known.fireBytes == fireBytes &&
                          known.groups == groups && known.multiplier == multiplier && known.unit == unit &&
                          std::equal(offsets, offsets + colours, known.offset);
  if (!sameLayout) {
    if (known.colours != 0) {
      ClearKnownColumns();
    } else {
      ClearSwathBuffer();
    }
    known = GroupColumns{};
    if (trackable) {
      known.colours = colours;
      known.fireBytes = fireBytes;
      known.groups = groups;
      known.multiplier = multiplier;
      known.unit = unit;
      std::copy(offsets, offsets + colours, known.offset);
    }
  }
  ByteType* buffer = SwathBuffer();
  const Byte2Type count = m_ab2SwathCount[s];
  Byte4Type dots = 0;
  if (rotator == nullptr || map == nullptr || multiplier == 0) return;
  ByteType* blank = m_pbBlankRow.get();
  // Group pairs need two neighbouring bytes of each fire group and a
  // rotator with a pair form: the eight-pixel one on a head that fires
  // every pixel column, the four-pixel one on a head that fires every other.
  using PairRotation = Byte4Type (*)(ByteType**, ByteType**, ByteType*, Byte4Type, Byte2Type, Byte4Type);
  PairRotation rotatePair = nullptr;
  if (multiplier == 1 && dynamic_cast<Rotator8*>(rotator) != nullptr) rotatePair = &Rotator8::RotatePair;
  if (multiplier == 2 && dynamic_cast<Rotator4aa*>(rotator) != nullptr) rotatePair = &Rotator4aa::RotatePair;
  const bool pairs = m_fPairedRotation && perGroup == 1 && fireBytes >= 2 && rotatePair != nullptr;
  // Output bytes of one byte column of a group's rows.
  const Byte4Type perColumn = 8 / multiplier;
  struct GroupRows {
    ByteType* rows[8];
    Byte4Type start;
    Byte4Type end;
    bool anyData;
  };

  for (Byte4Type c = 0; c < colours; ++c) {
    const std::int32_t maxN = head->GetMaxNozzleForTheMode(static_cast<ByteType>(c));
    Byte4Type colourStart = width;
    Byte4Type colourEnd = 0;
    const Byte4Type colourOffset = offsets[c];
    const std::int32_t adjust = static_cast<std::int8_t>(mode.AdjustRLN(static_cast<ByteType>(c), slot));
    // The rows under group g's eight nozzles, cloned, masked and shifted
    // for this pass, and the byte columns they span.
    auto prepare = [&](Byte4Type g, GroupRows& group) {
      Byte4Type& start = group.start;
      Byte4Type& end = group.end;
      bool& anyData = group.anyData;
      ByteType** rows = group.rows;
      start = width;
      end = 0;
      anyData = false;
      for (Byte4Type k = 0; k < 8; ++k) {
        const Byte2Type nozzle = static_cast<Byte2Type>(map[g * 8 + k] - 1);
        const std::int32_t row = (static_cast<std::int32_t>(m_b4CurrentRow) - v) +
                                 (static_cast<std::int32_t>(head->MapNozzleNumToRLN(nozzle)) - maxN - delays[c]) * n +
                                 adjust;
        ByteType* rowPointer[2] = {blank, blank};
        Byte4Type firstCol[2] = {width, width};
        Byte4Type endCol[2] = {0, 0};
        bool has[2] = {false, false};
        ColorLayer clones[2];
        if (!head->IsNozzleNotInRange(nozzle) && row >= 0) {
          const Byte4Type r = static_cast<Byte4Type>(row);
          std::int16_t shift = static_cast<std::int16_t>(head->GetNozzleHorzShiftAmt(static_cast<ByteType>(c), nozzle, job.b2FiringRes));
          const ByteType plane = mode.CalculateHorizontalShift(segment, static_cast<ByteType>(c), nozzle, &shift, slot);
          for (Byte4Type d = 0; d < drops; ++d) {
            const Byte2Type qd = mode.GetColorLayerQueueNumber(head, nozzle, static_cast<ByteType>(c),
                                                               static_cast<Byte2Type>(d + 1));
            // A queue number beyond the head's queues has no data to give.
            if (qd >= queueCount || qd >= kSwathDotCounters) continue;
            ColorLayerQueue* queue = headQueues[qd];
            // Cloning leaves the stored layer where it is: one look-up serves
            // both mask steps.
            ColorLayer* stored = queue->GetColorLayer(r);
            stored->InitializeShingleMask(count, nozzle, r, plane);
            // Cloned, masked for this pass and shifted into place.
            queue->ClonePass(stored, plane, clones[d], count, nozzle, &dotCounts[qd], shift);
            if (!clones[d].IsEmpty()) {
              ByteType* base;
              ByteType* first;
              ByteType* last;
              ByteType* limit;
              clones[d].GetData(&base, &first, &last, &limit);
              rowPointer[d] = base - overflow;
              // A shift past the margin moves some of the row's bytes
              // outside the colour's plane, before its first column or
              // beyond its last, where the buffer has no place for them (or
              // holds the next colour): they are dropped, and a row with
              // nothing left inside spans no column.
              const std::ptrdiff_t from = (first - base) + static_cast<std::ptrdiff_t>(overflow);
              const std::ptrdiff_t to = (last - base) + static_cast<std::ptrdiff_t>(overflow);
              if (to > 0 && from < areaColumns) {
                firstCol[d] = static_cast<Byte4Type>(std::max<std::ptrdiff_t>(from, 0));
                endCol[d] = static_cast<Byte4Type>(std::min(to, areaColumns));
              }
              has[d] = true;
              anyData = true;
            }
            stored->IncrementShingleMask(plane);
          }
          if (drops == 2) {
            if (has[0] && has[1]) {
              clones[0].OrWith(clones[1]);
              firstCol[0] = std::min(firstCol[0], firstCol[1]);
              endCol[0] = std::max(endCol[0], endCol[1]);
            } else if (has[1]) {
              rowPointer[0] = rowPointer[1];
              firstCol[0] = firstCol[1];
              endCol[0] = endCol[1];
            }
          }
          // The clones are written no more (the rotator only reads them).
          for (Byte4Type d = 0; d < drops; ++d) clones[d].NoteWrittenSpan(m_DataHeap);
          if (head->CombineRasters2To2()) {
            const Byte4Type partner = (r % 2 == 0) ? r + 1 : r - 1;
            for (Byte4Type d = 0; d < drops; ++d) {
              const Byte2Type qd = mode.GetColorLayerQueueNumber(head, nozzle, static_cast<ByteType>(c),
                                                                 static_cast<Byte2Type>(d + 1));
              if (qd >= queueCount) continue;
              ColorLayer* layer = headQueues[qd]->GetColorLayer(partner);
              layer->InitializeShingleMask(count, nozzle, r, plane);
              layer->IncrementShingleMask(plane);
            }
          }
        }
        rows[k] = rowPointer[0];
        start = std::min(start, firstCol[0]);
        end = std::max(end, endCol[0]);
      }
    };
    // Where group g's bytes go: `at` its first, whole rotator columns (eight
    // output bytes, F bytes apart) of `columns` pixels, the last one before
    // `lastByte`; false when they do not all land in the buffer, and then
    // none of the group does.
    auto place = [&](Byte4Type g, const GroupRows& group, Byte4Type* at, Byte4Type* columns) {
      *columns = group.end > group.start ? (group.end - group.start) * 8 / multiplier : 0;
      *at = colourOffset + (group.start * 8 / multiplier) * fireBytes + g;
      const Byte4Type written = (*columns + 7) / 8 * 8;
      const Byte4Type lastByte = *at + (written != 0 ? (written - 1) * fireBytes + 1 : 0);
      if (lastByte > m_b4SwathBufferSize) return false;
      MarkSwathBytes(*at, lastByte);
      return true;
    };
    // Group g wrote pixel columns [lo, hi) of this colour (none when lo ==
    // hi): the columns it wrote in the buffer's last swath and not now are
    // cleared, and these noted.
    auto settle = [&](Byte4Type g, Byte4Type lo, Byte4Type hi) {
      if (known.colours == 0) return;
      Byte4Type& oldLo = known.low[c][g];
      Byte4Type& oldHi = known.high[c][g];
      ByteType* column = buffer + colourOffset + g;
      const std::size_t step = fireBytes;
      const Byte4Type keepFrom = lo < hi ? lo : oldHi;
      const Byte4Type keepTo = lo < hi ? hi : oldHi;
      for (Byte4Type i = oldLo; i < std::min(oldHi, keepFrom); ++i) column[i * step] = 0;
      for (Byte4Type i = std::max(oldLo, keepTo); i < oldHi; ++i) column[i * step] = 0;
      oldLo = lo;
      oldHi = hi;
    };
    // The columns a placed group of `columns` pixels writes.
    auto settlePlaced = [&](Byte4Type g, const GroupRows& group, Byte4Type columns) {
      const Byte4Type lo = group.start * 8 / multiplier;
      settle(g, lo, lo + (columns + unit - 1) / (unit != 0 ? unit : 1) * unit);
    };
    // A row whose layer still owes another plane gives an empty span at its
    // column: it rotates nothing but still widens the colour's range.
    auto widen = [&](const GroupRows& group) {
      colourStart = std::min(colourStart, group.start);
      colourEnd = std::max(colourEnd, group.end);
    };
    auto emit = [&](Byte4Type g, GroupRows& group) {
      if (!group.anyData) {
        settle(g, 0, 0);
        return;
      }
      Byte4Type at = 0;
      Byte4Type columns = 0;
      if (place(g, group, &at, &columns)) {
        dots += rotator->Rotate(group.rows, 0, buffer + at, group.start, static_cast<Byte2Type>(fireBytes), columns);
        settlePlaced(g, group, columns);
      } else {
        settle(g, 0, 0);
      }
      widen(group);
    };
    // Neighbouring groups are rotated together over the byte columns both
    // span, each alone over the rest of its own; the bytes are the same.
    auto emitPair = [&](Byte4Type g, GroupRows& a, GroupRows& b) {
      Byte4Type atA = 0, atB = 0, columnsA = 0, columnsB = 0;
      const Byte4Type from = std::max(a.start, b.start);
      const Byte4Type to = std::min(a.end, b.end);
      if (!a.anyData || !b.anyData || from >= to || !place(g, a, &atA, &columnsA)) {
        emit(g, a);
        emit(g + 1, b);
        return;
      }
      if (!place(g + 1, b, &atB, &columnsB)) {
        dots += rotator->Rotate(a.rows, 0, buffer + atA, a.start, static_cast<Byte2Type>(fireBytes), columnsA);
        settlePlaced(g, a, columnsA);
        settle(g + 1, 0, 0);
        widen(a);
        widen(b);
        return;
      }
      const std::size_t column = std::size_t{perColumn} * fireBytes;
      auto alone = [&](GroupRows& group, Byte4Type at, Byte4Type first, Byte4Type end) {
        if (first >= end) return;
        dots += rotator->Rotate(group.rows, 0, buffer + at + (first - group.start) * column, first,
                                static_cast<Byte2Type>(fireBytes), (end - first) * perColumn);
      };
      alone(a, atA, a.start, from);
      alone(b, atB, b.start, from);
      dots += rotatePair(a.rows, b.rows, buffer + atA + (from - a.start) * column, from,
                         static_cast<Byte2Type>(fireBytes), (to - from) * perColumn);
      alone(a, atA, to, a.end);
      alone(b, atB, to, b.end);
      // Together the pieces write each group's whole columns.
      settlePlaced(g, a, columnsA);
      settlePlaced(g + 1, b, columnsB);
      widen(a);
      widen(b);
    };
    for (Byte4Type g = 0; g < groups;) {
      GroupRows a;
      prepare(g, a);
      if (pairs && g + 1 < groups) {
        GroupRows b;
        prepare(g + 1, b);
        emitPair(g, a, b);
        g += 2;
      } else {
        emit(g, a);
        ++g;
      }
    }
    if (dots != 0) m_fSwathEmpty = 0;
    m_b4SwathStart = std::min(m_b4SwathStart, colourStart);
    m_b4SwathEnd = std::max(m_b4SwathEnd, colourEnd);
    if (colourEnd < colourStart) colourStart = colourEnd = 0;
    m_ab4ColourStart[c] = colourStart;
    m_ab4ColourEnd[c] = colourEnd;
  }
}

void PrintController::ArrangeDotCounts(tagHPECartridgeLocationType slot, tagHPECartridgeType headType,
                                       Byte4Type* counts) {
  Byte4Type* page = &m_ab4PageDotCount[slot == CL_SLOT1 ? 0 : 6];
  auto addStraight = [&] {
    for (int i = 0; i < 6; ++i) page[i] += counts[i];
  };
  auto addReordered = [&] {
    page[0] += counts[2];
    page[1] += counts[0];
    page[2] += counts[1];
    for (int i = 3; i < 6; ++i) page[i] += counts[i];
  };
  auto sumPairs = [&](int pairs) {
    for (int i = 0; i < pairs; ++i) counts[i] = counts[2 * i] + counts[2 * i + 1];
  };
  const ByteType drops1 = m_apPrinthead[0] != nullptr ? m_apPrinthead[0]->GetDrops() : 1;
  const ByteType drops2 = m_apPrinthead[1] != nullptr ? m_apPrinthead[1]->GetDrops() : 1;
  if (headType == CT_NONE) {
    for (int i = 0; i < 6; ++i) counts[i] = 0;
    return;
  }
  if (headType == CT_K) {
    addStraight();
    return;
  }
  const bool pairedKcm = drops1 == 2 || (drops1 == 1 && drops2 == 2);
  if (headType == CT_Kcm) {
    if (pairedKcm) {
      sumPairs(3);
      for (int i = 3; i < 6; ++i) counts[i] = 0;
    }
    addReordered();
    return;
  }
  if (headType == CT_CMY && drops1 == 2) {
    sumPairs(6);
  }
  addStraight();
}

void PrintController::BuildSwathHeader(Printhead* head, ByteType segment, Byte4Type* dotCounts) {
  const tagHPECartridgeLocationType slot = head->GetSlotType();
  const int s = slot < kSlots ? static_cast<int>(slot) : 0;
  const PrintModeInfo::JobInfo& job = m_JobInfo[s];
  SwathRecord& cur = m_aSwathInfo[m_bCurrentRecord];
  SwathRecord& prev = m_aSwathInfo[m_bPreviousRecord];
  ++m_bPendingRecords;
  cur.m_fEmptySwath = 0;
  cur.m_b4SwathByteSize = m_b4SwathBufferSize;
  cur.m_b2CarriageSpeed = head->GetPrintSpeed();
  cur.m_bNumPasses = head->GetNumPasses();

  // Offset modes alternate the horizontal shift of the slot-1 swaths.
  const std::int32_t d = m_Descriptor.CMYKBinaryDescriptor;
  const int useOffsetModes = DebugValue(m_pDebugProperties, "UseOffsetModes");
  Byte2Type period = 0;
  if (slot == CL_SLOT1) {
    if (d == 76 || d == 77 || d == 78) period = 1;
    if (d == 79 || d == 83 || d == 84 || d == 109) period = 2;
    if (useOffsetModes != 0) {
      if (d == 33 || d == 34 || d == 106) period = 1;
      if (d == 52 || d == 54 || d == 108) period = 2;
    }
  }
  const tagHPECartridgeType headType = head->GetHeadType();
  const Byte4Type fireBytes = head->GetFiregroupByteSize();
  const Byte4Type perByte = head->GetFiregroupsPerByte();
  if (m_ab2SwathCount[s] == period && period != 0) {
    m_abOffsetShift[s] = m_abOffsetShift[s] != 1 ? 1 : 0;
    if (useOffsetModes != 0) {
      if (d == 52 || d == 54 || d == 108) m_abOffsetShift[s] = m_abOffsetShift[s] != 2 ? 2 : 0;
      if (d == 33 || d == 34 || d == 106) m_abOffsetShift[s] = m_abOffsetShift[s] != 4 ? 4 : 0;
    }
    m_ab2SwathCount[s] = 0;
  }
#if !defined(VSD_FAMILY_M)
  if (DebugValue(m_pDebugProperties, "PrintCyanMarker") == 1 && headType == CT_CMY) {
    MarkCyanAtSwathBottom(static_cast<ByteType>(fireBytes));
  }
#endif
  ++m_ab2SwathCount[s];

  if (slot == CL_SLOT1 || headType == CT_Kcm) {
    // Narrow colour ranges are printed at least 39 columns wide.
    for (int c = 0; c < 3; ++c) {
      Byte4Type& start = m_ab4ColourStart[c];
      Byte4Type& end = m_ab4ColourEnd[c];
      if (end > start && end - start < 39) {
        if (start < 40) {
          end = start + 39;
        } else {
          start = end - 39;
          m_b4SwathStart = std::min(m_b4SwathStart, start);
        }
      }
    }
    cur.m_b2CyanFiregroupCount = static_cast<Byte2Type>((m_ab4ColourEnd[0] - m_ab4ColourStart[0]) * 8);
    cur.m_b2YellowFiregroupCount = static_cast<Byte2Type>((m_ab4ColourEnd[2] - m_ab4ColourStart[2]) * 8);
    cur.m_b2MagentaFiregroupCount = static_cast<Byte2Type>((m_ab4ColourEnd[1] - m_ab4ColourStart[1]) * 8);
    cur.m_b2CyanStartPos = static_cast<Byte2Type>((m_ab4ColourStart[0] - m_b4SwathStart) * 8);
    cur.m_b2MagentaStartPos = static_cast<Byte2Type>((m_ab4ColourStart[1] - m_b4SwathStart) * 8);
    cur.m_b2YellowStartPos = static_cast<Byte2Type>((m_ab4ColourStart[2] - m_b4SwathStart) * 8);
  }

  ByteType* buffer = SwathBuffer();
  const std::int32_t offset = static_cast<std::int8_t>(
      static_cast<ByteType>(m_pPrintModeInfo->CalculateSwathOffset(slot, segment) + m_abOffsetShift[s]));
  const Byte4Type unit = job.b2FiringRes != 0 ? 4800 / job.b2FiringRes : 0;
  cur.m_pbSwathData = buffer + perByte * m_b4SwathStart * fireBytes;
  cur.m_pbSwathStart = buffer;
  cur.m_b2Resolution = job.b2FiringRes;
  cur.m_b2FiregroupCount = static_cast<Byte2Type>(perByte * (m_b4SwathEnd - m_b4SwathStart));
  cur.m_b2LeftPrintPos = static_cast<Byte2Type>(offset + 8 * m_b4SwathStart * unit);
  cur.m_b2RightPrintPos = static_cast<Byte2Type>(offset + 8 * m_b4SwathEnd * unit);
  for (int i = 0; i < SwathRecord::kDotCountCount; ++i) cur.m_ab4DotCount[i] = dotCounts[i];
  cur.m_b4SwathLength = 255;
  cur.m_b4VertMoveBeforePrint = m_b4UnderfeedAdjust + m_b4VerticalMove;
  cur.m_bBytesPerFireGroup = static_cast<ByteType>(fireBytes);
  cur.m_eCompression = m_eCompression;
  cur.m_ePrintHead = headType;
  cur.m_ePrintDirection = static_cast<tagPrintDirection>(m_pPrintModeInfo->GetPrintDirection(slot, m_fDualHead));
  cur.m_b2SwathNozzelByteSize = job.b2UnitsPerRow;
  cur.m_bOverflow = job.bMarginUnits;
  cur.m_eSlotType = slot;
  cur.m_b4AdvanceInSteps = m_fInJumpZone;
#if !defined(VSD_FAMILY_M)
  cur.m_bSwathParam5 = m_abSkewPattern[s];
#endif

  CopyNextFields(prev, cur);
  if (m_fFirstSwath == 0) {
    if (prev.m_fEmptySwath == 0) {
      SwathRecord copy = prev;
      if (m_pSendSwath != nullptr) m_pSendSwath->SendSwathData(&copy);
      --m_bPendingRecords;
    }
  } else {
    m_fFirstSwath = 0;
  }
  m_b4VerticalMove = 0;
  m_b4UnderfeedAdjust = 0;
  std::swap(m_bCurrentRecord, m_bPreviousRecord);
}

void PrintController::MarkCyanAtSwathBottom(ByteType firegroupBytes) {
  const Byte4Type r = m_JobInfo[0].b2FiringRes;
  if (r == 0 || m_JobInfo[0].b2BytesPerRow % r != 0) return;
  ByteType* buffer = SwathBuffer();
  const Byte4Type n = r >= 4 ? r / 4 : 0;
  for (Byte4Type i = 0; i < n; ++i) {
    const Byte4Type a = (i + 33) * firegroupBytes;
    const Byte4Type b = (i + 8 * r - n + 33) * firegroupBytes;
    // A buffer narrower than the marker's reach keeps only the marks that fit.
    if (a < m_b4SwathBufferSize) {
      buffer[a] |= 1;
      MarkSwathBytes(a, a + 1);
    }
    if (b < m_b4SwathBufferSize) {
      buffer[b] |= 1;
      MarkSwathBytes(b, b + 1);
    }
  }
  // Bytes outside the fire groups' columns: the next swath clears all.
  m_aGroupColumns[m_bCurrentRecord].colours = 0;
  m_b4SwathStart = 0;
  m_b4SwathEnd = r + 4;
  m_ab4ColourStart[0] = 0;
  m_ab4ColourEnd[0] = r + 4;
}

void PrintController::PrintLastSwath() {
  if (m_bPendingRecords == 0) return;
  SwathRecord& last = m_aSwathInfo[m_bPreviousRecord];
  const Byte2Type speed = last.m_b2NextCarriageSpeed;
  CopyNextFields(last, last);
  last.m_b2NextCarriageSpeed = speed;
  last.m_b4NextVertMoveBeforePrint = 0;
  last.m_eNextPrintDirection = last.m_ePrintDirection != PD_LTOR ? PD_LTOR : PD_RTOL;
  SwathRecord copy = last;
  if (m_pSendSwath != nullptr) m_pSendSwath->SendSwathData(&copy);
  --m_bPendingRecords;
}

Byte4Type PrintController::NotFinishedPrinting() {
  for (Byte4Type i = 0; i < m_bQueueCount; ++i) {
    if (m_apQueue[i] != nullptr && m_apQueue[i]->ContainData()) return 1;
  }
  return m_fBeforeFirstPage;
}

Byte4Type PrintController::FinishPrintingCurrentData() {
  const Byte4Type r = m_ab4RowsPerInputRow[0];
  // Stored data that the mode never brings under a nozzle would keep the
  // queues busy for ever: once more blank rows than any queue holds have
  // passed, whatever is left cannot be printed and is dropped below.
  Byte4Type limit = 64;
  for (Byte4Type i = 0; i < m_bQueueCount; ++i) {
    if (m_apQueue[i] != nullptr) limit = std::max<Byte4Type>(limit, 2u * m_apQueue[i]->GetMaximumQueueSize() + 64);
  }
  Byte4Type fed = 0;
  Byte4Type noBytes[2];
  while (r != 0 && NotFinishedPrinting() && fed <= limit) {
    const Byte4Type target = m_b4NextSwathRow / r;
    const Byte4Type before = m_b4LastInputRow;
    for (Byte4Type row = m_b4LastInputRow + 1; static_cast<std::int32_t>(row) <= static_cast<std::int32_t>(target);
         row = m_b4LastInputRow + 1) {
      noBytes[0] = noBytes[1] = 0;
      OutputRaster(nullptr, row, 0, 0, noBytes, 0);
      ++fed;
    }
    if (m_b4LastInputRow == before) break;
  }
  for (Byte4Type i = 0; i < m_bQueueCount; ++i) {
    if (m_apQueue[i] != nullptr) m_apQueue[i]->FlushQueue();
  }
  return m_b4LastInputRow;
}
