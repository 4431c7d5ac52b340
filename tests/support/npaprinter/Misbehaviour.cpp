// The simulated printer's misbehaviours: see Misbehaviour.h.
#include "tests/support/npaprinter/Misbehaviour.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vsdsim {

NpaPrinterModel::AckScript RejectEverything() {
  return [](std::uint32_t sequence, unsigned) {
    Response response;
    response.keep = false;
    response.sends.push_back({0, AckPacket(sequence, true)});
    return response;
  };
}

NpaPrinterModel::AckScript NeverAcknowledge() {
  return [](std::uint32_t, unsigned) { return Response(); };
}

NpaPrinterModel::CommandScript NoiseBeforeReplies(NpaPrinterModel::CommandScript inner, Bytes noise, int times) {
  auto left = std::make_shared<std::atomic<int>>(times);
  return [inner = std::move(inner), noise = std::move(noise), left](const Bytes& command) {
    std::vector<Bytes> replies = inner ? inner(command) : std::vector<Bytes>();
    if (!replies.empty() && left->fetch_sub(1) > 0) replies.insert(replies.begin(), noise);
    return replies;
  };
}

NpaPrinterModel::CommandScript ReplacePayload(NpaPrinterModel::CommandScript inner, Bytes id, Bytes payload) {
  return [inner = std::move(inner), id = std::move(id), payload = std::move(payload)](const Bytes& command) {
    const bool match = command.size() >= 4 + id.size() && std::equal(id.begin(), id.end(), command.begin() + 4);
    if (!match) return inner ? inner(command) : std::vector<Bytes>();
    return std::vector<Bytes>{NpaPacket(0x50, id, payload)};
  };
}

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

VanishAfter::VanishAfter(PrinterEndpoint& printer, std::size_t bytes, std::chrono::milliseconds limit)
    : thread_([this, &printer, bytes, limit] {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (run_.load() && std::chrono::steady_clock::now() < end) {
          if (printer.model().waitForJobBytes(bytes, std::chrono::milliseconds(20))) {
            printer.disconnect();
            vanished_.store(true);
            return;
          }
        }
      }) {}

VanishAfter::~VanishAfter() {
  run_.store(false);
  thread_.join();
}

}  // namespace vsdsim
