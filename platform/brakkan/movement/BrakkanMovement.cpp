// BrakkanMovement: set-up, the two schedules and the underfeed arithmetic.
#include "platform/brakkan/movement/BrakkanMovement.h"

#include <algorithm>
#include <cstdint>
#include <new>

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// One head height, in nozzle pitches, that the step cycle fills.
constexpr std::uint64_t kCyclePitches = 160;
// The edge-to-edge window is this many nozzle pitches shorter than the head.
constexpr int kEdgeNozzles = 80;
// Nozzle pitches advanced in the bottom zone before the bottom steps take over.
constexpr std::uint32_t kBottomLeadPitches = 154;
// Extra rows below the bottom raster line that the bottom-of-page step may reach.
constexpr std::uint32_t kBottomSlack = 6;

// Entry i of a table of n entries taken cyclically; 0 for an empty table,
// so a schedule asked without its set-up never divides by zero.
inline Byte4Type Cyclic(Byte4Type i, Byte4Type n) { return n != 0 ? i % n : 0; }

// The planner's arithmetic is 32-bit with wrap-around; these keep it so
// without signed overflow.
inline std::int32_t AsSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }
inline std::uint32_t AsUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

}  // namespace

BrakkanMovement::BrakkanMovement()
    : m_b2LastMove(0),
      m_b2MovesThisPage(0),
      m_b2MovesSinceLastSkip(0),
      m_ab4Steps{},
      m_ab4StepUnderfeed{},
      m_ab4TopUnderfeed{},
      m_ab4BottomUnderfeed{},
      m_b4BottomRasterLine(0),
      m_ab2BOPSteps{},
      m_b4BOPZoneStart(0),
      m_bNumSteps(0),
      m_bNumBOPSteps(0),
      m_b2Unit(0),
      m_b2BottomDistance(0),
      m_b4BottomZoneStart(0),
      m_pb2CurrentMinNozzles(m_ab2MinNozzles),
      m_pb2CurrentMaxNozzles(m_ab2MaxNozzles),
      m_ab2MinNozzles{},
      m_ab2MaxNozzles{},
      m_b4TopZoneEnd(0),
      m_b4JumpZoneEnd(0),
      m_ab2TopMinNozzles{},
      m_ab2TopMaxNozzles{},
      m_bNumTopSteps(0),
      m_ab4TopSteps{},
      m_bNumBottomSteps(0),
      m_ab4BottomSteps{},
      m_sb4JumpShift(0),
      m_fBottomEntryPending(0),
      m_b2BottomLead(0),
      m_sb4UnderfeedDivisor(0),
      m_b4UnderfeedAccumulator(0),
      m_b4EdgeCycleLength(0),
      m_b4CycleLength(0),
      m_b4NumCycleSteps(0),
      m_b4CurrentCycleLength(0),
      m_sb4LastUnderfeedTotal(0),
      m_b4UnderfeedFactor(0),
      m_sb4CurrentUnderfeed(0),
      m_b4NumStepUnderfeed(0),
      m_b4NumBottomUnderfeed(0),
      m_b4NumTopUnderfeed(0),
      m_fInJumpZone(0),
      m_fMainValid(0),
      m_fEdgeValid(1) {}

void BrakkanMovement::InitializeMovement(unsigned int* steps, unsigned char numSteps, unsigned short unit,
                                         unsigned short* minNozzles, unsigned short* maxNozzles,
                                         int underfeedDivisor, unsigned int underfeedFactor) {
  m_sb4CurrentUnderfeed = 0;
  m_b4NumStepUnderfeed = m_b4NumTopUnderfeed = m_b4NumBottomUnderfeed = 0;
  m_b4UnderfeedAccumulator = 0;
  m_sb4LastUnderfeedTotal = 0;
  m_b2BottomDistance = 0;
  m_fBottomEntryPending = 0;
  m_sb4UnderfeedDivisor = underfeedDivisor;
  m_b4UnderfeedFactor = underfeedFactor;
  m_b2Unit = unit;
  m_b2MovesThisPage = 0xFFFF;
  m_b2MovesSinceLastSkip = 0xFFFF;
  // Edge-to-edge pages set up their own lists after this; until then a
  // schedule that was valid before stays so.
  m_fEdgeValid = 1;
  m_fMainValid = 0;
  m_bNumSteps = 0;
  if (steps == nullptr || numSteps == 0 || numSteps > kMaxSteps || unit == 0) return;

  m_bNumSteps = numSteps;
  std::uint64_t total = 0;
  for (int i = 0; i < numSteps; ++i) {
    m_ab4Steps[i] = steps[i];
    total += steps[i];
  }
  if (total == 0) return;

  // Repeat the list to fill one head height; the underfeed table then
  // covers one list more than the cycle.
  const std::uint64_t head = kCyclePitches * unit;
  const std::uint64_t repeats = 2 * total > head ? 1 : head / total;
  m_b4CycleLength = static_cast<Byte4Type>(repeats * total / unit);
  const std::uint64_t entries = repeats == 1 ? numSteps : (repeats + 1) * numSteps;
  if (entries > kMaxUnderfeed) return;
  m_b4NumCycleSteps = static_cast<Byte4Type>(entries);

  for (Byte4Type i = 0; i < m_b4NumCycleSteps; ++i) {
    m_ab4StepUnderfeed[i] = CalculateUnderfeedAdjust(m_ab4Steps[i % numSteps], m_b4CycleLength);
  }
  m_b4NumStepUnderfeed = m_b4NumCycleSteps;
  m_sb4LastUnderfeedTotal = 0;
  m_b4UnderfeedAccumulator = 0;

  if (minNozzles != nullptr && maxNozzles != nullptr) {
    m_ab2MinNozzles[0] = minNozzles[0];
    m_ab2MinNozzles[1] = minNozzles[1];
    m_ab2MaxNozzles[0] = maxNozzles[0];
    m_ab2MaxNozzles[1] = maxNozzles[1];
  }
  m_fMainValid = 1;
}

void BrakkanMovement::InitializeBOPMovement(unsigned short* bopSteps, unsigned char numBOPSteps, unsigned int,
                                            unsigned char, unsigned int bopZoneStart,
                                            unsigned int bottomRasterLine) {
  // Only the first entry is used; a longer list is kept as far as it fits.
  m_bNumBOPSteps = static_cast<ByteType>(std::min<int>(numBOPSteps, kMaxSteps));
  for (int i = 0; i < m_bNumBOPSteps && bopSteps != nullptr; ++i) m_ab2BOPSteps[i] = bopSteps[i];
  m_b4BOPZoneStart = bopZoneStart;
  m_b4BottomRasterLine = bottomRasterLine;
}

void BrakkanMovement::InitializeE2EMovement(unsigned int topZoneEnd, unsigned int jumpZoneEnd, unsigned int,
                                            unsigned int bottomZoneStart, unsigned short*, unsigned short*,
                                            unsigned char numBottomSteps, unsigned short* bottomSteps,
                                            unsigned short* topMinNozzles, unsigned short* topMaxNozzles,
                                            unsigned char numTopSteps, unsigned short* topSteps) {
  m_b2BottomDistance = 0;
  m_fBottomEntryPending = 1;
  m_b4UnderfeedAccumulator = 0;
  m_fEdgeValid = 0;
  if (!m_fMainValid || numTopSteps == 0 || numTopSteps > kMaxEdgeSteps || numBottomSteps == 0 ||
      numBottomSteps > kMaxEdgeSteps || topSteps == nullptr || bottomSteps == nullptr) {
    return;
  }

  if (topMinNozzles != nullptr && topMaxNozzles != nullptr) {
    m_ab2TopMinNozzles[0] = topMinNozzles[0];
    m_ab2TopMinNozzles[1] = topMinNozzles[1];
    m_ab2TopMaxNozzles[0] = topMaxNozzles[0];
    m_ab2TopMaxNozzles[1] = topMaxNozzles[1];
  }
  m_bNumTopSteps = numTopSteps;
  m_bNumBottomSteps = numBottomSteps;
  std::uint64_t topTotal = 0;
  std::uint64_t bottomTotal = 0;
  for (int i = 0; i < numTopSteps; ++i) {
    m_ab4TopSteps[i] = topSteps[i];
    topTotal += topSteps[i];
  }
  for (int i = 0; i < numBottomSteps; ++i) {
    m_ab4BottomSteps[i] = bottomSteps[i];
    bottomTotal += bottomSteps[i];
  }
  // Lists that never advance would keep the page in its zone for ever.
  if (topTotal == 0 || bottomTotal == 0) return;

  // The edge cycle counts rows, and stays strictly below one head height.
  const std::uint64_t head = kCyclePitches * m_b2Unit;
  m_b4EdgeCycleLength = static_cast<Byte4Type>(2 * bottomTotal >= head ? bottomTotal
                                                                       : (head - 1) / bottomTotal * bottomTotal);

  m_b4NumTopUnderfeed = std::max<Byte4Type>(numTopSteps, m_b4NumCycleSteps);
  for (Byte4Type i = 0; i < m_b4NumTopUnderfeed; ++i) {
    m_ab4TopUnderfeed[i] = CalculateUnderfeedAdjust(m_ab4TopSteps[i % numTopSteps], m_b4EdgeCycleLength);
  }
  // The bottom table continues from the total the top table reached.
  m_b4UnderfeedAccumulator = 0;
  m_b4NumBottomUnderfeed = std::max<Byte4Type>(numBottomSteps, m_b4NumCycleSteps);
  for (Byte4Type i = 0; i < m_b4NumBottomUnderfeed; ++i) {
    m_ab4BottomUnderfeed[i] =
        CalculateUnderfeedAdjust(m_ab4BottomSteps[i % numBottomSteps], m_b4EdgeCycleLength);
  }

  m_b4TopZoneEnd = topZoneEnd;
  m_b4JumpZoneEnd = jumpZoneEnd;
  m_b4BottomZoneStart = bottomZoneStart;

  // The number of steps that cover the bottom lead, summed in 16 bits as
  // the schedule counts its bottom distance. A sum that can never get there
  // (steps whose low 16 bits are 0, a lead beyond 16 bits) fails the set-up
  // instead of searching for ever.
  const std::uint32_t lead = kBottomLeadPitches * m_b2Unit;
  m_b2BottomLead = 0;
  if (lead != 0) {
    Byte2Type sum = 0;
    Byte4Type n = 0;
    while (sum < lead) {
      if (n == 0xFFFF) return;
      sum = static_cast<Byte2Type>(sum + m_ab4Steps[n % m_bNumSteps]);
      ++n;
    }
    m_b2BottomLead = static_cast<Byte2Type>(n);
  }

  m_sb4LastUnderfeedTotal = 0;
  m_b4UnderfeedAccumulator = 0;
  m_fEdgeValid = 1;
}

void BrakkanMovement::ResetPrinter() {
  m_b2MovesThisPage = 0xFFFF;
  m_sb4LastUnderfeedTotal = 0;
}

Byte2Type BrakkanMovement::GetMaxNozzle(tagHPECartridgeLocationType slot) {
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return 0;
  return static_cast<Byte2Type>(m_pb2CurrentMaxNozzles[slot] + AsUnsigned(m_sb4JumpShift));
}

Byte2Type BrakkanMovement::GetMinNozzle(tagHPECartridgeLocationType slot) {
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return 0;
  return m_pb2CurrentMinNozzles[slot];
}

int BrakkanMovement::CalculateUnderfeedAdjust(unsigned int advance) {
  m_b4UnderfeedAccumulator += advance * m_b4UnderfeedFactor;
  std::int32_t total = 0;
  if (m_sb4UnderfeedDivisor != 0) {
    const std::int64_t cycle = AsSigned(12u * m_b4CurrentCycleLength);
    const std::int32_t d = static_cast<std::int32_t>(cycle / m_sb4UnderfeedDivisor);
    const std::uint32_t acc = m_b4UnderfeedAccumulator;
    if (d > 0) {
      total = static_cast<std::int32_t>(AsSigned(3u * acc + AsUnsigned(d >> 1)) / static_cast<std::int64_t>(d));
    } else if (d < 0) {
      const std::int64_t nd = -static_cast<std::int64_t>(d);
      const std::uint32_t num = 0u - 3u * acc - static_cast<std::uint32_t>(nd >> 1);
      total = static_cast<std::int32_t>(AsSigned(num) / nd);
    }
  }
  const std::int32_t change = AsSigned(AsUnsigned(total) - AsUnsigned(m_sb4LastUnderfeedTotal));
  m_sb4LastUnderfeedTotal = total;
  return change;
}

int BrakkanMovement::CalculateUnderfeedAdjust(unsigned int advance, unsigned int cycleLength) {
  m_b4CurrentCycleLength = cycleLength;
  // Through the interface, as a derived planner may change the arithmetic.
  Movement& self = *this;
  return self.CalculateUnderfeedAdjust(advance);
}

int BrakkanMovement::GetUnderfeedAdjust() {
  m_sb4LastUnderfeedTotal = AsSigned(AsUnsigned(m_sb4LastUnderfeedTotal) + AsUnsigned(m_sb4CurrentUnderfeed));
  return m_sb4CurrentUnderfeed;
}

std::int32_t BrakkanMovement::CeilPitches(Byte2Type rows) const {
  return (static_cast<std::int32_t>(rows) + m_b2Unit - 1) / m_b2Unit;
}

Byte2Type BrakkanMovement::AdjustMovement(Byte2Type ref, Byte2Type value) const {
  int v = value;
  if ((ref ^ v) & 1) ++v;
  // With two rows per pitch the advances alternate the pitch phase: bit 1 of
  // the last and the new advance together stays set.
  if (m_b2Unit == 2 && ((m_b2LastMove + v) & 2) == 0) v = ref < v + 2 ? v - 2 : v + 2;
  return static_cast<Byte2Type>(v);
}

Byte2Type BrakkanMovement::BOPInZone() const {
  int v = m_ab2BOPSteps[0];
  if (m_b2Unit == 2 && ((m_b2LastMove + v) & 2) == 0) v -= 2;
  return static_cast<Byte2Type>(v);
}

Byte2Type BrakkanMovement::GetVerticalMovement(int position) {
  const Byte2Type m = ++m_b2MovesThisPage;
  ++m_b2MovesSinceLastSkip;
  m_b4CurrentCycleLength = m_b4CycleLength;
  if (!m_fMainValid) {
    m_sb4CurrentUnderfeed = 0;
    m_b2LastMove = 1;
    return 1;
  }
  const Byte2Type s = static_cast<Byte2Type>(m_ab4Steps[m % m_bNumSteps]);
  m_sb4CurrentUnderfeed = m_ab4StepUnderfeed[Cyclic(m, m_b4NumStepUnderfeed)];

  const std::uint32_t p = AsUnsigned(position);
  const std::uint32_t zone = m_b4BOPZoneStart;
  const Byte2Type bop = m_ab2BOPSteps[0];
  Byte2Type advance;
  if (p + 2u * s < zone || m_b4BottomRasterLine == 0 || position <= 0) {
    advance = s;
  } else if (p + s < zone) {
    // Two equal moves reach the zone.
    const Byte2Type half = static_cast<Byte2Type>((zone - p) / 2);
    advance = AdjustMovement(s, std::max(half, bop));
  } else if (p < zone) {
    const Byte2Type rest = static_cast<Byte2Type>(zone - p);
    advance = AdjustMovement(s, std::max(rest, bop));
  } else if (bop + p <= m_b4BottomRasterLine + kBottomSlack) {
    advance = BOPInZone();
  } else {
    advance = 1;
  }
  m_b2LastMove = advance;
  return advance;
}

Byte2Type BrakkanMovement::GetVerticalMovementE2E(int position) {
  m_fInJumpZone = 0;
  const Byte2Type m = ++m_b2MovesThisPage;
  if (!IsScheduleValid() || m_bNumTopSteps == 0 || m_bNumBottomSteps == 0) {
    m_sb4CurrentUnderfeed = 0;
    m_b2LastMove = 1;
    return 1;
  }
  const Byte2Type t = static_cast<Byte2Type>(m_ab4TopSteps[m % m_bNumTopSteps]);
  const Byte2Type s = static_cast<Byte2Type>(m_ab4Steps[m % m_bNumSteps]);
  const Byte2Type lead = static_cast<Byte2Type>(m_ab4BottomSteps[(m_b2BottomLead + m) % m_bNumBottomSteps]);
  const Byte2Type bottom = static_cast<Byte2Type>(m_ab4BottomSteps[m % m_bNumBottomSteps]);
  const std::uint32_t p = AsUnsigned(position);
  const bool zones = m_b4BottomRasterLine != 0;

  Byte2Type advance;
  if (zones && position == -1) {
    // Start of page: the top window, moved past the part of the head that
    // hangs over the top edge; the count restarts.
    m_pb2CurrentMinNozzles = m_ab2TopMinNozzles;
    m_pb2CurrentMaxNozzles = m_ab2TopMaxNozzles;
    m_sb4JumpShift = 0;
    advance = static_cast<Byte2Type>(t + kEdgeNozzles * m_b2Unit);
    m_b2MovesThisPage = 0xFFFF;
    m_fBottomEntryPending = 1;
    m_b4CurrentCycleLength = m_b4EdgeCycleLength;
    m_sb4CurrentUnderfeed = m_ab4TopUnderfeed[Cyclic(65535, m_b4NumTopUnderfeed)];
  } else if (zones && (p + t < m_b4TopZoneEnd || p + t < m_b4JumpZoneEnd)) {
    m_pb2CurrentMinNozzles = m_ab2TopMinNozzles;
    m_pb2CurrentMaxNozzles = m_ab2TopMaxNozzles;
    if (p + t < m_b4TopZoneEnd) {
      m_sb4JumpShift = 0;
    } else {
      // The jump zone: the window grows back by the advance, up to the head.
      m_sb4JumpShift = std::min(m_sb4JumpShift + CeilPitches(t), kEdgeNozzles);
    }
    advance = t;
    m_fBottomEntryPending = 1;
    m_b4CurrentCycleLength = m_b4EdgeCycleLength;
    m_sb4CurrentUnderfeed = m_ab4TopUnderfeed[Cyclic(m, m_b4NumTopUnderfeed)];
  } else if (zones && m_b4JumpZoneEnd <= p + s && p + s < m_b4BottomZoneStart) {
    m_pb2CurrentMinNozzles = m_ab2MinNozzles;
    m_pb2CurrentMaxNozzles = m_ab2MaxNozzles;
    m_sb4JumpShift = 0;
    advance = s;
    m_fBottomEntryPending = 1;
    m_b4CurrentCycleLength = m_b4CycleLength;
    m_sb4CurrentUnderfeed = m_ab4StepUnderfeed[Cyclic(m, m_b4NumStepUnderfeed)];
  } else {
    advance = BottomMove(position, s, lead, bottom, m);
  }
  m_b2LastMove = advance;
  return advance;
}

Byte2Type BrakkanMovement::BottomMove(int position, Byte2Type step, Byte2Type leadStep, Byte2Type bottomStep,
                                      Byte2Type m) {
  m_pb2CurrentMinNozzles = m_ab2MinNozzles;
  m_pb2CurrentMaxNozzles = m_ab2MaxNozzles;
  // The shift is worked out in 64 bits and kept within the edge window
  // either way: rows between a far zone start and the position need not fit
  // 32 signed bits, and a bottom list of larger steps than the normal ones
  // must not widen the window past the head.
  std::int64_t shift = m_sb4JumpShift;
  if (m_fBottomEntryPending && position > AsSigned(m_b4BottomZoneStart)) {
    // Entering the zone late: the window starts already shrunk by the rows
    // printed past the zone start.
    shift = (static_cast<std::int64_t>(AsSigned(m_b4BottomZoneStart)) - position) / m_b2Unit;
  }
  m_fBottomEntryPending = 0;
  // The window shrinks by the difference between the normal step and the
  // bottom step that lies the bottom lead ahead.
  shift -= CeilPitches(step) - CeilPitches(leadStep);
  m_sb4JumpShift = static_cast<std::int32_t>(std::clamp<std::int64_t>(shift, -kEdgeNozzles, kEdgeNozzles));

  Byte2Type advance;
  if (m_b2BottomDistance >= kBottomLeadPitches * m_b2Unit) {
    advance = bottomStep;
    m_b4CurrentCycleLength = m_b4EdgeCycleLength;
    m_sb4CurrentUnderfeed = m_ab4BottomUnderfeed[Cyclic(m, m_b4NumBottomUnderfeed)];
  } else {
    advance = step;
    m_b4CurrentCycleLength = m_b4CycleLength;
    m_sb4CurrentUnderfeed = m_ab4StepUnderfeed[Cyclic(m, m_b4NumStepUnderfeed)];
  }
  m_b2BottomDistance = static_cast<Byte2Type>(m_b2BottomDistance + advance);
  return advance;
}

namespace FACTORY {

const char* const MovementBrakkanFactory::kClassNames[] = {"BrakkanMovement", nullptr};

void* MovementBrakkanFactory::CreateObject(const char* className) {
  switch (FindClass(kClassNames, className)) {
    case 0: return static_cast<Movement*>(new (std::nothrow) BrakkanMovement);
    default: return nullptr;
  }
}

}  // namespace FACTORY
