// Links for testing one layer alone: a Recorder above it keeps every record
// that comes up, a ScriptedLower below it records every write and answers
// by a script (bytes taken per write, errors, upward replies from the test
// or from a thread of its own).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "transport/hostlink/Connectable.h"

namespace vsdtest {

using Bytes = std::vector<unsigned char>;

inline Bytes BytesOf(const hostlink::Data& data) {
  const unsigned char* p = data.get();
  return p == nullptr ? Bytes() : Bytes(p, p + data.getSize());
}

struct Record {
  unsigned type;
  Bytes bytes;
  bool operator==(const Record& o) const { return type == o.type && bytes == o.bytes; }
};

inline std::ostream& operator<<(std::ostream& os, const Record& r) {
  os << "type " << r.type << ":";
  for (unsigned char b : r.bytes) os << ' ' << std::hex << static_cast<int>(b) << std::dec;
  return os;
}

// An adapter passes an empty read up whenever its line is idle: those are
// counted, not kept.
class Recorder : public hostlink::Connectable {
 public:
  std::vector<Record> records() {
    std::lock_guard<std::mutex> guard(mutex_);
    return records_;
  }
  std::size_t emptyReads() {
    std::lock_guard<std::mutex> guard(mutex_);
    return emptyReads_;
  }

 protected:
  void doAccept(hostlink::Data& data) override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (data.getSize() == 0) {
      ++emptyReads_;
      return;
    }
    records_.push_back({data.getType(), BytesOf(data)});
    data.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<Record> records_;
  std::size_t emptyReads_ = 0;
};

class ScriptedLower : public hostlink::Connectable {
 public:
  // Called after each write with the bytes of that write; may call into the
  // layer above (an early answer) or start a thread with later().
  std::function<void(const Bytes&)> onWrite;
  // Bytes taken per write (0: all) and an error to set (0: none); a script
  // may change them between writes.
  std::atomic<std::size_t> takePerWrite{0};
  std::atomic<int> failWith{0};
  std::atomic<int> failCount{0};  // how many writes fail with failWith; -1 for all

  ~ScriptedLower() override { joinAll(); }

  std::vector<Bytes> writes() {
    std::lock_guard<std::mutex> guard(mutex_);
    return writes_;
  }

  // Hands bytes up to the layer above, typed, as the reader thread would.
  void sendUp(const Bytes& bytes, unsigned type) {
    hostlink::Data data(bytes.data(), bytes.size());
    data.setType(type);
    getSide(hostlink::SIDE_ABOVE)->accept(data);
  }

  // Runs fn on a thread of its own after a pause.
  void later(std::chrono::milliseconds pause, std::function<void()> fn) {
    std::lock_guard<std::mutex> guard(mutex_);
    threads_.emplace_back([pause, fn] {
      std::this_thread::sleep_for(pause);
      fn();
    });
  }

  void joinAll() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
  }

 protected:
  void doWrite(hostlink::Data& data) override {
    if (failWith.load() != 0 && failCount.load() != 0) {
      if (failCount.load() > 0) --failCount;
      data.setErrorCode(failWith);
      return;
    }
    std::size_t take = data.getSize();
    if (takePerWrite != 0 && takePerWrite < take) take = takePerWrite;
    Bytes written(data.get(), data.get() + take);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      writes_.push_back(written);
    }
    data.setBytesWritten(static_cast<unsigned>(take));
    if (onWrite) onWrite(written);
  }

 private:
  std::mutex mutex_;
  std::vector<Bytes> writes_;
  std::vector<std::thread> threads_;
};

// Links an upper and a lower link both ways.
inline void Link(hostlink::Connectable& upper, hostlink::Connectable& lower) {
  upper.setSide(hostlink::SIDE_BELOW, lower);
  lower.setSide(hostlink::SIDE_ABOVE, upper);
}

}  // namespace vsdtest
