// A simulated NPA printer, without input or output of its own: it takes the
// host's bytes in any pieces, cuts them into NPA packets, unwraps wrapped
// packets into the job stream (a resent packet is kept once), acknowledges
// them by a script (delays, drops, rejections, wrong or stale sequence
// numbers, busy alerts, early or late), answers NPA commands from a script,
// and records everything it received. What it sends goes to a sink, through
// a scheduler thread that keeps the order of equal delays.
//
// It also audits the host's sequence numbers: within one run of numbers
// (from a packet with the resynchronisation bit on) each new number must be
// the last one plus 1, and the host may only move on to it once the printer
// has sent a real acknowledgement of the last one. A host that counted a
// doubled, stale, wrong or rejected acknowledgement as the one it awaits
// would move on early (or skip a number), which the audit records.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vsdsim {

using Bytes = std::vector<unsigned char>;

// Packets the printer sends.
Bytes AckPacket(std::uint32_t sequence, bool rejected = false);
Bytes BusyAlert();
// A reply or alert packet: A5, length, flags, the id bytes, the payload.
Bytes NpaPacket(unsigned char flags, const Bytes& idBytes, const Bytes& payload);

// What the printer does with one wrapped packet.
struct Response {
  struct Send {
    unsigned delayMs;
    Bytes bytes;
  };
  bool keep = true;  // false: the packet is lost (not part of the job stream)
  std::vector<Send> sends;

  static Response AckAfter(std::uint32_t sequence, unsigned delayMs = 0);
};

class NpaPrinterModel {
 public:
  using Sink = std::function<void(const Bytes&)>;
  // (sequence, how often this sequence arrived) -> what to do.
  using AckScript = std::function<Response(std::uint32_t sequence, unsigned arrival)>;
  // A command packet -> the reply packets to send (none: no answer).
  using CommandScript = std::function<std::vector<Bytes>(const Bytes& command)>;

  explicit NpaPrinterModel(Sink sink);
  ~NpaPrinterModel();
  NpaPrinterModel(const NpaPrinterModel&) = delete;
  NpaPrinterModel& operator=(const NpaPrinterModel&) = delete;

  // Bytes from the host, in any pieces.
  void fromHost(const unsigned char* bytes, std::size_t count);
  // Sends bytes to the host (an alert, a reply) after a delay.
  void sendToHost(const Bytes& bytes, unsigned delayMs = 0);

  // Scripts; set them before traffic starts. The default acknowledges every
  // wrapped packet at once and answers no command.
  void setAckScript(AckScript script);
  void setCommandScript(CommandScript script);
  // Everything the host sends is job data, not packets (unwrapped job data).
  void setRawMode(bool raw);
  // Sends are cut into pieces of at most this many bytes (0: whole).
  void setMaxPiece(std::size_t bytes);

  Bytes jobStream();
  std::vector<Bytes> commands();
  // Sequence numbers of the wrapped packets in arrival order (resends too).
  std::vector<std::uint32_t> arrivals();
  std::size_t bytesFromHost();
  // Bytes that arrived outside any packet in framed mode.
  Bytes unframed();
  // Waits until the job stream holds at least count bytes; false on time-out.
  bool waitForJobBytes(std::size_t count, std::chrono::milliseconds limit);
  bool waitForCommands(std::size_t count, std::chrono::milliseconds limit);

  // Times the host moved on from one sequence number to the next; and a
  // line for every move that broke the rules above (empty when none did).
  std::size_t sequenceAdvances();
  std::vector<std::string> sequenceFaults();

 private:
  struct Timed {
    std::chrono::steady_clock::time_point due;
    std::uint64_t order;
    Bytes bytes;
  };
  void handlePacket(const Bytes& packet);
  // Sequence audit, under the lock.
  void auditArrival(std::uint32_t sequence, bool newRun);
  void auditSend(const Bytes& bytes);
  void schedulerLoop();

  Sink sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  AckScript ackScript_;
  CommandScript commandScript_;
  bool raw_ = false;
  std::size_t maxPiece_ = 0;
  Bytes input_;
  Bytes job_;
  Bytes unframed_;
  std::vector<Bytes> commands_;
  std::vector<std::uint32_t> arrivals_;
  std::map<std::uint32_t, unsigned> seen_;
  bool haveKept_ = false;
  std::uint32_t lastKept_ = 0;
  Bytes lastKeptPacket_;
  std::size_t fromHost_ = 0;

  bool auditing_ = false;         // a run of sequence numbers has begun
  std::uint32_t current_ = 0;     // the number the host is sending now
  bool currentAcked_ = false;     // a real acknowledgement of it went out
  std::size_t advances_ = 0;
  std::vector<std::string> sequenceFaults_;

  std::vector<Timed> queue_;
  std::uint64_t order_ = 0;
  bool stop_ = false;
  std::thread scheduler_;
};

}  // namespace vsdsim
