// What the stress runs of the transport share: the misbehaving printer's
// acknowledgement script and its fault counts, a watchdog that turns a hang
// into a loud failure, the descriptor juggling that puts the CUPS chain's
// output and back channel on descriptors 1 and 3, and the sequence audit.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/npaprinter/NpaPrinterModel.h"

namespace stress {

using vsdsim::Bytes;

inline std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

inline Bytes Be32Bytes(std::uint32_t v) {
  return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(v)};
}

inline long EnvCount(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && std::atol(v) > 0 ? std::atol(v) : fallback;
}

// Aborts the run when it has not ended by its deadline: a hang fails loudly.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : thread_([this, limit] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
        std::fprintf(stderr, "transport stress run passed its deadline\n");
        std::abort();
      }
    }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

struct FaultCounts {
  std::atomic<long> rejected{0}, lost{0}, wrong{0}, doubled{0}, busy{0}, early{0};
};

// The printer's answer to one wrapped packet: faults on the first two
// arrivals of a sequence number, a plain acknowledgement from the third on,
// so no packet runs out of its five attempts.
inline vsdsim::NpaPrinterModel::AckScript FaultyAcks(std::mt19937& random, FaultCounts& counts) {
  return [&random, &counts](std::uint32_t sequence, unsigned arrival) {
    vsdsim::Response r;
    const unsigned delay = random() % 4;
    const unsigned fault = arrival <= 2 ? random() % 100 : 99;
    if (fault < 6) {
      counts.rejected++;
      r.keep = false;
      r.sends.push_back({delay, vsdsim::AckPacket(sequence, true)});
    } else if (fault < 10) {
      counts.lost++;  // kept, but the acknowledgement never comes
    } else if (fault < 15) {
      // A stale number (already acknowledged) or one far ahead: an
      // acknowledgement of a number the host may send next would be
      // indistinguishable from the real one.
      counts.wrong++;
      const std::uint32_t wrong = random() % 2 == 0 ? sequence - 1 - random() % 3 : sequence + 100000;
      r.sends.push_back({delay, vsdsim::AckPacket(wrong)});
    } else if (fault < 25) {
      counts.doubled++;
      r.sends.push_back({delay, vsdsim::AckPacket(sequence)});
      r.sends.push_back({delay + 1, vsdsim::AckPacket(sequence)});
    } else if (fault < 35) {
      counts.busy++;
      const unsigned burst = 1 + random() % 3;
      for (unsigned i = 0; i < burst; ++i) r.sends.push_back({delay + i, vsdsim::BusyAlert()});
      r.sends.push_back({delay + burst, vsdsim::AckPacket(sequence)});
    } else if (fault < 60) {
      counts.early++;
      r.sends.push_back({0, vsdsim::AckPacket(sequence)});
    } else {
      r.sends.push_back({delay, vsdsim::AckPacket(sequence)});
    }
    return r;
  };
}

// While the CUPS chain owns descriptor 1, what the test framework prints
// there goes to the simulated printer: failures are copied to standard
// error as they happen, so a failed run still says what failed.
class FailuresToStandardError : public ::testing::EmptyTestEventListener {
 public:
  static void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresToStandardError);
  }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.failed())
      std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "?",
                   result.line_number(), result.message());
  }
};

// Puts a descriptor in place of a standard one for the life of the object:
// the CUPS chain writes the job to descriptor 1 and reads the printer's
// answers from descriptor 3, as a backend run by the scheduler does.
class DescriptorSwap {
 public:
  DescriptorSwap(int replacement, int target) : target_(target) {
    FailuresToStandardError::Install();
    saved_ = ::fcntl(target, F_DUPFD_CLOEXEC, 10);
    ok_ = ::dup2(replacement, target) == target;
    ::close(replacement);
  }
  ~DescriptorSwap() {
    if (saved_ >= 0) {
      ::dup2(saved_, target_);
      ::close(saved_);
    } else {
      ::close(target_);
    }
  }
  bool ok() const { return ok_; }

 private:
  int target_;
  int saved_ = -1;
  bool ok_ = false;
};

// Moves a new descriptor above the standard ones, so that putting the back
// channel on descriptor 3 cannot close one of the printer's own ends.
inline void LiftAboveStandard(int (&pair)[2]) {
  for (int& fd : pair) {
    const int lifted = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    fd = lifted;
  }
}

// The host moved from each sequence number to the next exactly once, and
// only after the printer had really acknowledged it: doubled, stale,
// wrong-sequence and rejected acknowledgements were taken and dropped.
inline void ExpectEachSequenceAcknowledgedOnce(vsdsim::NpaPrinterModel& model) {
  const std::vector<std::string> faults = model.sequenceFaults();
  EXPECT_TRUE(faults.empty()) << faults.size() << " sequence faults, the first: " << faults.front();
}


}  // namespace stress
