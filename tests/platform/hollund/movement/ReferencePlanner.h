// A slow planner written straight from the written rules of the family-r
// paper movement, for comparison with HollundMovement on random set-ups.
// Everything is worked in 64 bits and cut to the stated widths by hand; the
// repetition searches count up one by one as the rules say. Valid set-ups
// only (the product refuses the others).
//
// One rule differs from the written text, as the product's does: in the
// bottom zone the jump count is held within -80..80, not only above -80.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vsd::test {

// Models the family-r paper-advance planner one rule at a time so its results can be compared move
// by move. Call Cycle first, then Bottom, then E2E if needed. After that, each move is Normal or
// EdgeToEdge followed by Underfeed. E2E reads the steps, unit, cycle entries and cycle length that
// Cycle left behind.
class ReferencePlanner {
 public:
  void Cycle(const std::vector<std::uint32_t>& steps, std::uint16_t unit, const std::uint16_t minPair[2],
             const std::uint16_t maxPair[2], std::int32_t divisor, std::uint32_t factor) {
    currentUnderfeed = 0;
    acc = 0;
    last = 0;
    bottomTravel = 0;
    topZone = 0;
    this->factor = factor;
    this->divisor = divisor;
    this->unit = unit;
    moves = 0xFFFF;
    this->steps = steps;
    std::uint32_t s = 0;
    // The step total wraps at 32 bits, as the product's does.
    for (std::uint32_t v : steps) s = static_cast<std::uint32_t>(s + v);
    std::uint64_t k = 1;
    // A list longer than 156 units is used once. Otherwise k is the largest count with k·s ≤ 312
    // units. For steps 100 and 104 at unit 2, s = 204: 3·204 = 612 ≤ 624 but 4·204 = 816 is too
    // large, so k = 3, with 6 entries and a length of 612 / 2 = 306.
    if (!(2ull * s > 312ull * unit)) {
      k = 2;
      while ((k + 1) * s <= 312ull * unit) ++k;
    }
    cycleLength = static_cast<std::uint32_t>(k * s / unit);
    cycleEntries = static_cast<std::uint32_t>(steps.size() * k);
    stepUnderfeed.clear();
    // The table is built by running Underfeed over every entry with one accumulator, so each entry
    // is the change in the rounded total at that point of the cycle.
    for (std::uint32_t i = 0; i < cycleEntries; ++i) {
      stepUnderfeed.push_back(Underfeed(steps[i % steps.size()], cycleLength));
    }
    // Building the table moved acc and last, so they are cleared for the first real move.
    last = 0;
    acc = 0;
    minNormal[0] = minPair[0];
    minNormal[1] = minPair[1];
    maxNormal[0] = maxPair[0];
    maxNormal[1] = maxPair[1];
    useE2E = false;
  }

  void Bottom(std::uint16_t bopStep, std::uint32_t zoneStart, std::uint32_t pageLength) {
    B = bopStep;
    bopZoneStart = zoneStart;
    this->pageLength = pageLength;
  }

  void E2E(std::uint32_t topEnd, std::uint32_t jumpEnd, std::uint32_t bottomStart, const std::vector<std::uint16_t>& bottom,
           const std::uint16_t e2eMinPair[2], const std::uint16_t e2eMaxPair[2], const std::vector<std::uint16_t>& top) {
    bottomTravel = 0;
    topZone = 1;
    acc = 0;
    minE2E[0] = e2eMinPair[0];
    minE2E[1] = e2eMinPair[1];
    maxE2E[0] = e2eMaxPair[0];
    maxE2E[1] = e2eMaxPair[1];
    topSteps = top;
    bottomSteps = bottom;
    std::uint64_t sb = 0;
    for (std::uint16_t v : bottom) sb += v;
    // The bottom cycle uses a strict < where the normal cycle uses ≤, and it is not divided by the
    // unit. For the list 16, 12 at unit 2, sb = 28: 11·28 = 308 < 320 but 12·28 = 336 is not, so
    // the length is 308.
    if (2 * sb >= 160ull * unit) {
      bottomCycleLength = static_cast<std::uint32_t>(sb);
    } else {
      std::uint64_t j = 1;
      while ((j + 1) * sb < 160ull * unit) ++j;
      bottomCycleLength = static_cast<std::uint32_t>(j * sb);
    }
    // The cycle length is divided by the unit a second time; at unit 2, 306 becomes 153. Normal
    // and EdgeToEdge then use this value as the current step.
    cycleLength /= unit;
    topUnderfeed.clear();
    bottomUnderfeed.clear();
    // Each table has at least as many entries as the normal cycle and wraps over its list. The
    // accumulator is not cleared between the top and bottom tables, so the bottom increments
    // continue from the top's total.
    const std::size_t nTop = std::max<std::size_t>(top.size(), cycleEntries);
    for (std::size_t i = 0; i < nTop; ++i) topUnderfeed.push_back(Underfeed(top[i % top.size()], bottomCycleLength));
    const std::size_t nBottom = std::max<std::size_t>(bottom.size(), cycleEntries);
    for (std::size_t i = 0; i < nBottom; ++i) {
      bottomUnderfeed.push_back(Underfeed(bottom[i % bottom.size()], bottomCycleLength));
    }
    e2eTopEnd = topEnd;
    e2eJumpEnd = jumpEnd;
    e2eBottomStart = bottomStart;
    stepsTo300 = 0;
    std::uint32_t total = 0;
    std::uint16_t n = 0;
    // Counts normal steps until their 16-bit total reaches 300 units. For 100 and 104 at unit 2,
    // the totals 100, 204, 304, 408, 508 and 612 reach 600 at the sixth step.
    do {
      total = (total + steps[n % steps.size()]) & 0xFFFF;
      ++n;
    } while (total < 300u * unit);
    stepsTo300 = n;
    last = 0;
    acc = 0;
  }

  std::int32_t Underfeed(std::uint32_t advance, std::uint32_t step) {
    currentStep = step;
    return Underfeed(advance);
  }

  // Adds advance × factor to a wrapping 32-bit accumulator. It rounds 3·acc / d to the nearest
  // whole value and returns the change since the last total it reported. With divisor 3 and step
  // 306, d = 408, so acc 100 gives (300 + 204) / 408 = 1.
  std::int32_t Underfeed(std::uint32_t advance) {
    acc = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc) + advance * factor);
    std::int64_t r = 0;
    if (divisor != 0) {
      // The division truncates, so when |4·step| < |divisor|, d is 0 and no correction follows.
      // For example, 1224 / 2000 = 0.
      const std::int64_t d = static_cast<std::int32_t>(4u * currentStep) / static_cast<std::int64_t>(divisor);
      const std::int64_t threeAcc = static_cast<std::int32_t>(3u * static_cast<std::uint32_t>(acc));
      if (d > 0) r = Wrap32(threeAcc + d / 2) / d;
      // A negative d gives the same magnitude as a positive one, with the divisor's sign.
      if (d < 0) r = Wrap32(-threeAcc - (-d) / 2) / (-d);
    }
    const std::int32_t change = static_cast<std::int32_t>(Wrap32(r - last));
    last = static_cast<std::int32_t>(r);
    return change;
  }

  // Adds the handed-out increment to last, so the next Underfeed reports only what lies beyond it.
  std::int32_t TakeUnderfeed() {
    last = static_cast<std::int32_t>(Wrap32(static_cast<std::int64_t>(last) + currentUnderfeed));
    return currentUnderfeed;
  }

  // The next move counts as move 0. The next Underfeed reports the whole rounded total because the
  // accumulator is kept.
  void Reset() {
    moves = 0xFFFF;
    last = 0;
  }

  // Each move takes the step at the 16-bit move count. For unit 2, step 10, last move 4, B 6, zone
  // start 507 and pos 500, the rows left are 7. That becomes 8 for parity, and since bit 1 of 4 +
  // 8 is clear, the step is 8 + 2 = 10.
  std::uint16_t Normal(std::int64_t pos) {
    moves = (moves + 1) & 0xFFFF;
    const std::uint32_t m = moves;
    currentStep = cycleLength;
    const std::uint32_t step = steps[m % steps.size()] & 0xFFFF;
    currentUnderfeed = stepUnderfeed[m % stepUnderfeed.size()];
    const std::uint32_t p = static_cast<std::uint32_t>(pos);
    std::uint32_t advance;
    // The start of the page, pos ≤ 0, and pages without a length always take the plain step.
    if (static_cast<std::uint32_t>(p + 2 * step) < bopZoneStart || pageLength == 0 || pos <= 0) {
      advance = step;
    } else if (bopZoneStart > static_cast<std::uint32_t>(p + step)) {
      // With more than one step left before the zone, the target is half the remaining rows.
      const std::uint32_t half = ((bopZoneStart - p) / 2) & 0xFFFF;
      advance = Adjust(step, std::max<std::uint32_t>(B, half));
    } else if (bopZoneStart > p) {
      advance = Adjust(step, std::max<std::uint32_t>(B, (bopZoneStart - p) & 0xFFFF));
    } else if (static_cast<std::uint32_t>(p + B) <= static_cast<std::uint32_t>(pageLength + 6)) {
      advance = B;
      if (unit == 2 && ((B + lastMove) & 2) == 0) advance = (B - 2) & 0xFFFF;
    } else {
      advance = 1;
    }
    // The last move drives the bit-1 parity choices of the next move.
    lastMove = static_cast<std::uint16_t>(advance);
    return lastMove;
  }

  std::uint16_t EdgeToEdge(std::int64_t pos) {
    moves = (moves + 1) & 0xFFFF;
    const std::uint32_t m = moves;
    const std::uint32_t top = topSteps[m % topSteps.size()];
    const std::uint32_t bottom = bottomSteps[m % bottomSteps.size()];
    // This is the bottom step that lies stepsTo300 moves further on.
    const std::uint32_t ahead = bottomSteps[(m + stepsTo300) % bottomSteps.size()];
    const std::uint32_t normal = steps[m % steps.size()] & 0xFFFF;
    const std::uint32_t p = static_cast<std::uint32_t>(pos);
    std::uint32_t advance;
    // Without a page length, none of the top branches apply and every move falls to the
    // bottom-zone branch.
    if (pos == -1 && pageLength != 0) {
      useE2E = true;
      jump = 0;
      topZone = 1;
      advance = (top + 80u * unit) & 0xFFFF;
      currentStep = bottomCycleLength;
      currentUnderfeed = topUnderfeed[m % topUnderfeed.size()];
    } else if (pageLength != 0 && static_cast<std::uint32_t>(p + top) < e2eTopEnd) {
      useE2E = true;
      jump = 0;
      topZone = 1;
      currentStep = bottomCycleLength;
      currentUnderfeed = topUnderfeed[m % topUnderfeed.size()];
      advance = top;
    } else if (pageLength != 0 && e2eTopEnd <= static_cast<std::uint32_t>(p + top) &&
               static_cast<std::uint32_t>(p + top) < e2eJumpEnd) {
      useE2E = true;
      // Each move in the jump zone widens the window by the advance rounded up to whole units. At
      // 15 rows and unit 2 that is 8, reaching 80 after ten moves.
      jump = std::min<std::int64_t>(jump + Ceil(top), 80);
      topZone = 1;
      currentStep = bottomCycleLength;
      currentUnderfeed = topUnderfeed[m % topUnderfeed.size()];
      advance = top;
    } else if (pageLength != 0 && e2eJumpEnd <= static_cast<std::uint32_t>(p + normal) &&
               static_cast<std::uint32_t>(p + normal) < e2eBottomStart) {
      useE2E = false;
      jump = 0;
      topZone = 1;
      currentStep = cycleLength;
      currentUnderfeed = stepUnderfeed[m % stepUnderfeed.size()];
      advance = normal;
    } else {
      if (topZone == 1) {
        // Entering the bottom zone past its start begins the window shrunk. At start 9280, pos
        // 9300 and unit 2, jump is −10.
        if (pos > static_cast<std::int32_t>(e2eBottomStart)) {
          jump = (static_cast<std::int32_t>(e2eBottomStart) - pos) / unit;
        }
        topZone = 0;
      }
      useE2E = false;
      // Each move shrinks the window by the normal step minus the bottom step ahead, both rounded
      // up to units.
      jump -= Ceil(normal) - Ceil(ahead);
      jump = std::clamp<std::int64_t>(jump, -80, 80);
      currentStep = cycleLength;
      currentUnderfeed = stepUnderfeed[m % stepUnderfeed.size()];
      advance = normal;
      // After 300 units of travel in the bottom zone, moves take the bottom list and its table.
      // The travel counter wraps at 16 bits.
      if (bottomTravel >= 300u * unit) {
        advance = bottom & 0xFFFF;
        currentStep = bottomCycleLength;
        currentUnderfeed = bottomUnderfeed[m % bottomUnderfeed.size()];
      }
      bottomTravel = (bottomTravel + advance) & 0xFFFF;
    }
    lastMove = static_cast<std::uint16_t>(advance);
    return lastMove;
  }

  std::uint16_t MaxNozzle(int slot) const {
    // The jump count is added and wrapped to 16 bits, so 40 − 80 gives 65496.
    return static_cast<std::uint16_t>((useE2E ? maxE2E : maxNormal)[slot] + jump);
  }
  std::uint16_t MinNozzle(int slot) const { return (useE2E ? minE2E : minNormal)[slot]; }

  std::uint32_t moves = 0;
  std::int64_t jump = 0;
  std::uint32_t cycleLength = 0;
  std::uint32_t cycleEntries = 0;
  std::uint32_t bottomCycleLength = 0;
  std::uint32_t stepsTo300 = 0;
  std::vector<std::int32_t> stepUnderfeed, topUnderfeed, bottomUnderfeed;

 private:
  // Keeps the low 32 bits as a signed value.
  static std::int64_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
  // Rounds up to whole units, so the unit must not be 0.
  std::int64_t Ceil(std::uint32_t x) const { return (static_cast<std::int64_t>(x) + unit - 1) / unit; }

  // Keeps the parity pattern of the schedule.
  std::uint32_t Adjust(std::uint32_t ref, std::uint32_t value) const {
    // The value first takes the parity of ref. At unit 2 it is moved 2 rows toward ref when bit 1
    // of the last move plus the value is clear.
    if ((ref & 1) != (value & 1)) value = (value + 1) & 0xFFFF;
    if (unit != 2) return value;
    if (((lastMove + value) & 2) != 0) return value;
    return (ref < value + 2 ? value - 2 : value + 2) & 0xFFFF;
  }

  std::vector<std::uint32_t> steps;
  std::vector<std::uint16_t> topSteps, bottomSteps;
  std::uint16_t unit = 1;
  std::int32_t divisor = 0;
  std::uint32_t factor = 0;
  std::int32_t acc = 0;
  std::int32_t last = 0;
  std::int32_t currentUnderfeed = 0;
  std::uint32_t currentStep = 0;
  std::uint32_t bottomTravel = 0;
  std::uint32_t topZone = 0;
  std::uint16_t lastMove = 0;
  std::uint16_t B = 0;
  std::uint32_t bopZoneStart = 0;
  std::uint32_t pageLength = 0;
  std::uint32_t e2eTopEnd = 0, e2eJumpEnd = 0, e2eBottomStart = 0;
  std::uint16_t minNormal[2] = {}, maxNormal[2] = {}, minE2E[2] = {}, maxE2E[2] = {};
  bool useE2E = false;
};

}  // namespace vsd::test
