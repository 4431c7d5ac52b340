// Arrival times of held bytes: see ArrivalTimes.h.
#include "transport/hostlink/ArrivalTimes.h"

#include <algorithm>
#include <cassert>

namespace hostlink {

void ArrivalTimes::add(std::size_t count, Duration at) {
  // An empty read adds no entry, so every entry covers at least one byte.
  if (count == 0) return;
  assert(count_ == 0 || at >= reads_[count_ - 1].last);
  // Merging happens before the new read is stored, so the newest read always keeps its exact time.
  if (count_ == kReads) mergeClosest();
  reads_[count_++] = {end_, at, at};
  end_ += count;
}

void ArrivalTimes::mergeClosest() {
  std::size_t best = 0;
  // Compares every neighbouring pair by the span from the earlier first to the later last. On a
  // tie the earlier pair wins.
  for (std::size_t i = 1; i + 1 < count_; ++i) {
    if (reads_[i + 1].last - reads_[i].first < reads_[best + 1].last - reads_[best].first) best = i;
  }
  reads_[best].last = reads_[best + 1].last;
  for (std::size_t i = best + 1; i + 1 < count_; ++i) reads_[i] = reads_[i + 1];
  --count_;
}

void ArrivalTimes::drop(std::size_t count) {
  front_ += count;
  // Dropping everything resets the table but keeps end_, so positions keep counting.
  if (front_ >= end_) {
    clear();
    return;
  }
  std::size_t gone = 0;
  while (gone + 1 < count_ && reads_[gone + 1].from <= front_) ++gone;
  if (gone == 0) return;
  for (std::size_t i = gone; i < count_; ++i) reads_[i - gone] = reads_[i];
  count_ -= gone;
}

void ArrivalTimes::clear() {
  count_ = 0;
  front_ = end_;
}

std::size_t ArrivalTimes::find(std::uint64_t position) const {
  // Scans back from the newest entry. It needs count_ != 0, and a position before the first from
  // falls to entry 0.
  std::size_t i = count_ - 1;
  while (i > 0 && reads_[i].from > position) --i;
  return i;
}

ArrivalTimes::Duration ArrivalTimes::earliest(std::size_t offset) const {
  assert(count_ != 0);
  return reads_[find(front_ + offset)].first;
}

ArrivalTimes::Duration ArrivalTimes::latest(std::size_t offset) const {
  assert(count_ != 0);
  return reads_[find(front_ + offset)].last;
}

std::size_t ArrivalTimes::arrivedBy(Duration time) const {
  for (std::size_t i = 0; i < count_; ++i) {
    // For example, with front 100 and entries from 90 (last 5) and 150 (last 9), arrivedBy(7)
    // returns 50.
    if (reads_[i].last > time) return static_cast<std::size_t>(std::max(reads_[i].from, front_) - front_);
  }
  return static_cast<std::size_t>(end_ - front_);
}

std::size_t ArrivalTimes::readEnd(std::size_t offset) const {
  assert(count_ != 0);
  const std::size_t i = find(front_ + offset);
  return static_cast<std::size_t>((i + 1 < count_ ? reads_[i + 1].from : end_) - front_);
}

bool ArrivalTimes::beginsRead(std::size_t offset) const {
  return count_ != 0 && reads_[find(front_ + offset)].from == front_ + offset;
}

}  // namespace hostlink
