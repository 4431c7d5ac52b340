// Paper movement of the Torvesh print modes: the per-swath advance from
// the normal or the edge-to-edge schedule with the heads' nozzle windows
// kept in step, the wait limit (shingle range) of a mode's swath cycle, the
// edge-to-edge step lists and zones, and the underfeed correction factor.
#include <algorithm>
#include <cstdint>

#include "PrintModeSettings.h"
#include "engine/core/interfaces/Movement.h"
#include "printmode/torvesh/TorveshPrintModeInfo.h"

namespace {

// True only for sub-families 42 through 45 inclusive. The same test decides both whether the
// edge-to-edge schedule is dropped under kAllButListed and which side of the bottom raster line
// the bottom zone starts on.
bool SplitBlackSubFamily(std::uint32_t subFamily) { return subFamily >= 42 && subFamily <= 45; }

// Linear scan of a fixed-size array, with the array size deduced from the argument. Returns false
// for a value not in the list.
template <std::size_t N>
bool Contains(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

// Points at one caller-owned 16-entry step array and its count byte, so that one BuildEdgeList can
// fill either the top list or the bottom list.
struct StepList {
  VCOM::Byte2Type* entries;  // 16 entries
  VCOM::ByteType* count;
};

// One edge-to-edge step list for a span of rows; false when the steps give
// the list no defined form (more entries than it holds, a single entry to
// spread a remainder over, or a smallest step that cannot come down to the
// quotient).
bool BuildEdgeList(StepList out, std::int64_t span, const VCOM::Byte4Type* steps, int n, std::int64_t maxStep,
                   std::int64_t minStep, std::int64_t passes, std::int64_t multiplier, std::int64_t unit) {
  // Uses the mode's own steps unchanged, narrowed to 16 bits. It refuses a schedule of more than
  // 16 steps rather than writing past the list.
  auto copy = [&] {
    if (n > 16) return false;
    for (int i = 0; i < n; ++i) out.entries[i] = static_cast<VCOM::Byte2Type>(steps[i]);
    *out.count = static_cast<VCOM::ByteType>(n);
    return true;
  };
  // A span no longer than the largest step, or a mode of at most one pass, keeps the mode's steps.
  if (span <= maxStep || passes <= 1) return copy();
  // The remainder is the part of the span beyond the largest step. Above maxStep - 2 it is
  // recomputed, for example unit 2, passes 4, n 2, multiplier 2 gives product (160/4)*2*2 = 160,
  // so rem = 160 - maxStep when that is positive, else limit.
  const std::int64_t limit = maxStep - 2;
  std::int64_t rem = span - maxStep;
  if (rem > limit) {
    const std::int64_t product = ((80 * unit) / passes) * n * multiplier;
    rem = product > maxStep ? product - maxStep : limit;
  }
  if (rem == 0) return copy();
  // The list length is n, or n*multiplier when the remainder is larger than that. Any length
  // outside 2..16 is refused.
  std::int64_t count = n;
  if (rem > n * multiplier) count = n * multiplier;
  if (count < 2 || count > 16 || rem < 0) return false;
  // The remainder is spread over count-1 gaps, for example rem 60 over count 4 gives q 20.
  const std::int64_t q = rem / (count - 1);
  const std::int64_t d = maxStep - minStep;
  std::int64_t base = q, extra = 0;
  // With unequal steps, base starts at the smallest step and drops by whole differences d until it
  // is at or below q. Going negative refuses the list. extra is how many entries get one d added
  // back, for example base 10, q 25, d 20, count 4 gives (15*4)/20 = 3. With equal steps every
  // entry is q.
  if (d != 0) {
    base = minStep;
    while (base > q) {
      base -= d;
      if (base < 0) return false;
    }
    extra = base < q ? (q - base) * count / d : (rem % (count - 1)) / d;
  }
  for (std::int64_t i = 0; i < count; ++i) out.entries[i] = static_cast<VCOM::Byte2Type>(base);
  // Extra increments go to odd entries from index 3, then even entries from index 0, round after
  // round until none are left. Index 1 is never raised here.
  while (extra > 0) {
    for (std::int64_t i = 3; i < count && extra > 0; i += 2, --extra) {
      out.entries[i] = static_cast<VCOM::Byte2Type>(out.entries[i] + d);
    }
    for (std::int64_t i = 0; i < count && extra > 0; i += 2, --extra) {
      out.entries[i] = static_cast<VCOM::Byte2Type>(out.entries[i] + d);
    }
  }
  // Entry 1 always carries the largest step, whatever the spreading gave.
  out.entries[1] = static_cast<VCOM::Byte2Type>(maxStep);
  *out.count = static_cast<VCOM::ByteType>(count);
  return true;
}

}  // namespace

// With no planner lent, the advance is 0.
VCOM::Byte2Type TorveshPrintModeInfo::GetVerticalMovement(std::int32_t position) {
  if (m_pMovement == nullptr) return 0;
  using vsd::printmode::EdgeToEdgeSchedule;
  const std::uint32_t sf = m_ePrinterSubFamily;
  bool edgeSchedule = m_fEdgeToEdge != 0;
  // A build-time setting narrows which sub-families may use the edge-to-edge schedule even on an
  // edge-to-edge page.
  switch (vsd::printmode::kEdgeToEdgeSchedule) {
    case EdgeToEdgeSchedule::kAllButListed: edgeSchedule = edgeSchedule && !SplitBlackSubFamily(sf); break;
    case EdgeToEdgeSchedule::kOnly33: edgeSchedule = edgeSchedule && sf == 33; break;
    case EdgeToEdgeSchedule::kAlways: break;
  }
  if (edgeSchedule) {
    // The jump-zone state and the heads' windows are taken from the planner after this advance is
    // asked for.
    const VCOM::Byte2Type advance = m_pMovement->GetVerticalMovementE2E(position);
    m_fInJumpZone = m_pMovement->InJumpZone();
    TakeMovementWindows();
    return advance;
  }
  // The normal schedule never reports a jump zone, so the flag is cleared.
  const VCOM::Byte2Type advance = m_pMovement->GetVerticalMovement(position);
  TakeModeWindows();
  m_fInJumpZone = 0;
  return advance;
}

// Builds the wait limit for the swath cycle. With a run of more than one swath it sums that many
// steps, cycling through the schedule, for example steps {4,6} and a run of 3 give 4+6+4 = 14.
// Otherwise it uses the single step, or the largest step when there are several.
void TorveshPrintModeInfo::CalculateShingleRange() {
  const VCOM::Byte4Type n = ShingleRunCount();
  if (n > 1 && m_bNumSteps != 0) {
    VCOM::Byte4Type sum = 0;
    for (VCOM::Byte4Type i = 0; i < n; ++i) sum += m_b4Steps[i % m_bNumSteps];
    m_b4ShingleRange = sum;
  } else if (m_bNumSteps < 2) {
    m_b4ShingleRange = m_b4Steps[0];
  } else {
    m_b4ShingleRange = *std::max_element(m_b4Steps, m_b4Steps + m_bNumSteps);
  }
}

bool TorveshPrintModeInfo::SetupEdge2Edge() {
  // A page that is not edge-to-edge needs no lists and succeeds.
  if (m_fEdgeToEdge == 0) return true;
  // A black slot 2 that needs queues raises the multiplier to 4. It becomes the reference only
  // when slot 1 needs no queues.
  int reference = CL_SLOT1;
  std::int64_t multiplier = 2;
  if (m_DescriptorInfo.Slot2Type == CT_K && m_bNumberOfQueuesNeeded[CL_SLOT2] != 0) {
    multiplier = 4;
    if (m_bNumberOfQueuesNeeded[CL_SLOT1] == 0) reference = CL_SLOT2;
  }
  const JobInfo& j = m_JobInfo[reference];
  // A zero nozzle resolution refuses the page before the division below.
  if (j.b2NozzleRes == 0) return false;
  // Rows per nozzle pitch, for example 1200/600 = 2.
  const std::int64_t unit = j.b2VerticalRes / j.b2NozzleRes;

  if (!SetEdgeToEdgeWindows()) return false;

  const int n = m_bNumSteps;
  // minStep starts at the head height, so with no steps it stays there and maxStep stays 0.
  std::int64_t maxStep = 0, minStep = m_pPrinthead[reference]->GetTotalHeadHeight();
  for (int i = 0; i < n; ++i) {
    maxStep = std::max<std::int64_t>(maxStep, m_b4Steps[i]);
    minStep = std::min<std::int64_t>(minStep, m_b4Steps[i]);
  }
  const std::int64_t passes = m_bNumPasses[reference];
  // The span is the nozzle window's length in rows, (max nozzle + 1) * unit. The bottom list is
  // built first, and either list failing refuses the page.
  if (!BuildEdgeList({m_ab2E2EBottomSteps, &m_bNumE2EBottomSteps},
                     (m_ab2E2EBottomMaxNozzle[reference] + 1) * unit, m_b4Steps, n, maxStep, minStep, passes,
                     multiplier, unit) ||
      !BuildEdgeList({m_ab2E2ETopSteps, &m_bNumE2ETopSteps}, (m_ab2E2ETopMaxNozzle[reference] + 1) * unit, m_b4Steps,
                     n, maxStep, minStep, passes, multiplier, unit)) {
    return false;
  }

  // Zones are in rows, for example unit 2 puts the top zone end at 208, the jump zone end at 688
  // and the bottom zone 720 rows before or after the bottom raster line. The bottom limit starts
  // equal to the zone start.
  const auto u = static_cast<VCOM::Byte4Type>(unit);
  m_b4E2ETopZoneEnd = 104 * u;
  m_b4E2EJumpZoneEnd = 344 * u;
  const bool after = vsd::printmode::kBottomZoneAfterPageFor42To45 && SplitBlackSubFamily(m_ePrinterSubFamily);
  m_b4E2EBottomZoneStart = after ? m_b4BottomRasterLine + 360 * u : m_b4BottomRasterLine - 360 * u;
  m_b4E2EBottomLimit = m_b4E2EBottomZoneStart;
  return true;
}

// 0 unless underfeed adjustment is enabled and the sub-family is listed. Otherwise glossy media
// gets 4 and any other media 3.
std::int32_t TorveshPrintModeInfo::CalcUnderfeedAdjustmentFactor() {
  if (!UnderfeedAdjustEnabled() || !Contains(vsd::printmode::kUnderfeedSubFamilies, m_ePrinterSubFamily)) return 0;
  return m_eMediaType == MT_GLOSSY ? 4 : 3;
}
