// When the bytes that the NPA stream cutter holds arrived, on its clock of
// time spent waiting for the line: one entry per read, from the offset of
// the read's first byte on. The cutter gives held bytes up by the time they
// arrived, not by the time they came to the front, so that one age-out
// gives up all noise older than its bound at once and every chain of
// fragments ages from its first byte.
//
// The entries are few and fixed: once all are in use, the two neighbours
// that together span the least time become one, dated by the later of
// them. A byte may then look younger than it is, never older, so noise may
// be given up a little late but a packet never early.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace hostlink {

class ArrivalTimes {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // `count` bytes arrived at `at` (never before the last), after those held.
  void add(std::size_t count, Duration at);
  // The first `count` held bytes are held no longer.
  void drop(std::size_t count);
  // Nothing is held.
  void clear();

  // Offsets count from the first held byte. The byte at `offset` arrived
  // at the earliest and at the latest at these times (the same unless its
  // read was merged with others).
  Duration earliest(std::size_t offset) const;
  Duration latest(std::size_t offset) const;
  // How many held bytes, from the first on, had arrived by `time`.
  std::size_t arrivedBy(Duration time) const;
  // Where the read that brought the byte at `offset` ends.
  std::size_t readEnd(std::size_t offset) const;
  // The byte at `offset` was the first of its read.
  bool beginsRead(std::size_t offset) const;

  static constexpr std::size_t kReads = 32;

 private:
  struct Read {
    std::uint64_t from;  // the offset of its first byte in all bytes ever held
    Duration first;      // when it arrived (the earliest, once merged)
    Duration last;       // the time its bytes count as arrived (the latest)
  };
  // The entry of the read that brought the byte at this offset of all bytes
  // ever held.
  std::size_t find(std::uint64_t position) const;
  void mergeClosest();

  std::array<Read, kReads> reads_{};
  std::size_t count_ = 0;
  std::uint64_t front_ = 0;  // the first held byte, in all bytes ever held
  std::uint64_t end_ = 0;    // after the last held byte
};

}  // namespace hostlink
