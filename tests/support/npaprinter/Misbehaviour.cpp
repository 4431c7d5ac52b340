// The simulated printer's misbehaviours: see Misbehaviour.h.
#include "tests/support/npaprinter/Misbehaviour.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vsdsim {

// Each packet is answered at once with the rejected flag set and is not kept, whatever its arrival
// count.
NpaPrinterModel::AckScript RejectEverything() {
  return [](std::uint32_t sequence, unsigned) {
    Response response;
    response.keep = false;
    response.sends.push_back({0, AckPacket(sequence, true)});
    return response;
  };
}

NpaPrinterModel::AckScript NeverAcknowledge() {
  // A default Response keeps the packet but sends nothing, so its data reaches the job stream yet
  // no acknowledgement ever comes.
  return [](std::uint32_t, unsigned) { return Response(); };
}

NpaPrinterModel::CommandScript NoiseBeforeReplies(NpaPrinterModel::CommandScript inner, Bytes noise, int times) {
  // The countdown is shared by all copies of the script and keeps falling below zero; only a value
  // above zero before the decrement adds noise.
  auto left = std::make_shared<std::atomic<int>>(times);
  return [inner = std::move(inner), noise = std::move(noise), left](const Bytes& command) {
    std::vector<Bytes> replies = inner ? inner(command) : std::vector<Bytes>();
    // Empty answers leave the countdown alone, so with times 2 the first two non-empty answers
    // each start with the noise as a separate send.
    if (!replies.empty() && left->fetch_sub(1) > 0) replies.insert(replies.begin(), noise);
    return replies;
  };
}

NpaPrinterModel::CommandScript ReplacePayload(NpaPrinterModel::CommandScript inner, Bytes id, Bytes payload) {
  return [inner = std::move(inner), id = std::move(id), payload = std::move(payload)](const Bytes& command) {
    // Id bytes are compared from offset 4, after A5, the two length bytes and the flag byte; a
    // two-byte id needs a command of at least 6 bytes.
    const bool match = command.size() >= 4 + id.size() && std::equal(id.begin(), id.end(), command.begin() + 4);
    if (!match) return inner ? inner(command) : std::vector<Bytes>();
    return std::vector<Bytes>{NpaPacket(0x50, id, payload)};
  };
}

NpaPrinterModel::CommandScript FallSilentAt(NpaPrinterModel::CommandScript inner, Bytes id) {
  auto silent = std::make_shared<std::atomic<bool>>(false);
  return [inner = std::move(inner), id = std::move(id), silent](const Bytes& command) {
    // The flag latches before the answer is chosen, so the matching command already gets no reply,
    // and it never resets.
    if (command.size() >= 4 + id.size() && std::equal(id.begin(), id.end(), command.begin() + 4)) silent->store(true);
    if (silent->load() || !inner) return std::vector<Bytes>();
    return inner(command);
  };
}

// run_ is declared before thread_, so it is already true when the thread starts.
BusyStream::BusyStream(NpaPrinterModel& model, std::chrono::milliseconds period)
    : thread_([this, &model, period] {
        while (run_.load()) {
          model.sendToHost(BusyAlert());
          std::this_thread::sleep_for(period);
        }
      }) {}

BusyStream::~BusyStream() {
  run_.store(false);
  thread_.join();
}

WhenJobBytes::WhenJobBytes(PrinterEndpoint& printer, std::size_t bytes, std::chrono::milliseconds limit,
                           std::function<void(PrinterEndpoint&)> action)
    : thread_([this, &printer, bytes, limit, action = std::move(action)] {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (run_.load() && std::chrono::steady_clock::now() < end) {
          // Waiting in 20 ms slices lets the destructor's change to run_ end the wait well before
          // the limit.
          if (printer.model().waitForJobBytes(bytes, std::chrono::milliseconds(20))) {
            action(printer);
            acted_.store(true);
            return;
          }
        }
      }) {}

WhenJobBytes::~WhenJobBytes() {
  run_.store(false);
  thread_.join();
}

VanishAtCommand::VanishAtCommand(PrinterEndpoint& printer, Bytes id, std::chrono::milliseconds limit)
    : thread_([this, &printer, id = std::move(id), limit] {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (run_.load() && std::chrono::steady_clock::now() < end) {
          for (const Bytes& command : printer.model().commands()) {
            if (command.size() >= 4 + id.size() && std::equal(id.begin(), id.end(), command.begin() + 4)) {
              printer.disconnect();
              vanished_.store(true);
              return;
            }
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }) {}

VanishAtCommand::~VanishAtCommand() {
  run_.store(false);
  thread_.join();
}

}  // namespace vsdsim
