// In-memory text streams for tests: a writer that collects everything
// written into a string, and a reader that hands out prepared lines.
#pragma once

#include <string>
#include <vector>

#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

namespace vsdtest {

class StringWriter : public VCOM::SWrite {
 public:
  VCOM::Byte4Type WriteData(const char* data, VCOM::Byte4Type length) override {
    text.append(data, length);
    ++calls;
    return length;
  }
  std::string text;
  int calls = 0;
};

class LineReader : public VCOM::SRead {
 public:
  explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  char* ReadLine() override {
    if (next_ >= lines_.size()) return nullptr;
    current_ = lines_[next_++];
    return &current_[0];
  }
  size_t consumed() const { return next_; }

 private:
  std::vector<std::string> lines_;
  std::string current_;
  size_t next_ = 0;
};

// Splits a text form into its lines (a last line without line feed included).
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace vsdtest
