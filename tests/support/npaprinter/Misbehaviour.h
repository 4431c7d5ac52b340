// Ways in which the simulated printer misbehaves on purpose, for runs of
// whole programs against it: scripts for the model (rejecting or never
// acknowledging job data, a stray byte before its replies, a job it never
// reports completed, falling silent) and helpers that act on a running
// printer (a stream of busy alerts, vanishing or ceasing to read once part
// of the job has arrived, or at a command).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/npaprinter/NpaPrinterModel.h"
#include "tests/support/npaprinter/PrinterEndpoints.h"

namespace vsdsim {

// Every wrapped packet is rejected at once and not kept.
NpaPrinterModel::AckScript RejectEverything();
// Every wrapped packet is kept (once) and never acknowledged.
NpaPrinterModel::AckScript NeverAcknowledge();
// Sends the noise bytes, on their own, before each of the first `times`
// answers of the inner script.
NpaPrinterModel::CommandScript NoiseBeforeReplies(NpaPrinterModel::CommandScript inner, Bytes noise, int times);
// Answers as the inner script, except that the reply to a command whose id
// bytes (after the flag byte) are `id` carries `payload`.
NpaPrinterModel::CommandScript ReplacePayload(NpaPrinterModel::CommandScript inner, Bytes id, Bytes payload);
// Answers as the inner script until the first command whose id bytes are
// `id`; that command and every later one get no answer.
NpaPrinterModel::CommandScript FallSilentAt(NpaPrinterModel::CommandScript inner, Bytes id);

// Sends a busy alert every period while it lives.
class BusyStream {
 public:
  BusyStream(NpaPrinterModel& model, std::chrono::milliseconds period);
  ~BusyStream();
  BusyStream(const BusyStream&) = delete;
  BusyStream& operator=(const BusyStream&) = delete;

 private:
  std::atomic<bool> run_{true};
  std::thread thread_;
};

// Acts on the printer once (on a thread of its own) when the job stream
// holds at least `bytes`; waits at most `limit` for that.
class WhenJobBytes {
 public:
  WhenJobBytes(PrinterEndpoint& printer, std::size_t bytes, std::chrono::milliseconds limit,
               std::function<void(PrinterEndpoint&)> action);
  ~WhenJobBytes();
  WhenJobBytes(const WhenJobBytes&) = delete;
  WhenJobBytes& operator=(const WhenJobBytes&) = delete;
  bool acted() const { return acted_.load(); }

 private:
  std::atomic<bool> run_{true};
  std::atomic<bool> acted_{false};
  std::thread thread_;
};

// Takes the printer away (its end of the line is closed).
class VanishAfter : public WhenJobBytes {
 public:
  VanishAfter(PrinterEndpoint& printer, std::size_t bytes, std::chrono::milliseconds limit)
      : WhenJobBytes(printer, bytes, limit, [](PrinterEndpoint& p) { p.disconnect(); }) {}
  bool vanished() const { return acted(); }
};

// Takes the printer away once it has received a command whose id bytes
// (after the flag byte) are `id`; waits at most `limit` for that.
class VanishAtCommand {
 public:
  VanishAtCommand(PrinterEndpoint& printer, Bytes id, std::chrono::milliseconds limit);
  ~VanishAtCommand();
  VanishAtCommand(const VanishAtCommand&) = delete;
  VanishAtCommand& operator=(const VanishAtCommand&) = delete;
  bool vanished() const { return vanished_.load(); }

 private:
  std::atomic<bool> run_{true};
  std::atomic<bool> vanished_{false};
  std::thread thread_;
};

// The printer stops reading for good: the host's writes fill the line.
class StopReadingAfter : public WhenJobBytes {
 public:
  StopReadingAfter(PrinterEndpoint& printer, std::size_t bytes, std::chrono::milliseconds limit)
      : WhenJobBytes(printer, bytes, limit, [](PrinterEndpoint& p) { p.holdInput(true); }) {}
};

}  // namespace vsdsim
