// Small helpers of the framework core tests: a scratch folder that removes
// itself, and capture of what a call prints on standard output and error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace vsd::test {

class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/vsdcoreXXXXXX";
    m_path.assign(pattern.begin(), pattern.end());
    m_path.push_back('\0');
    if (mkdtemp(&m_path[0]) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    m_path.pop_back();
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // Writes the bytes as they stand and returns the file's path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
  }

 private:
  std::string m_path;
};

struct Printed {
  std::string out;
  std::string err;
};

// Runs f and gives what it printed on standard output and standard error.
inline Printed Capture(const std::function<void()>& f) {
  std::fflush(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  std::fflush(nullptr);
  Printed p;
  p.err = testing::internal::GetCapturedStderr();
  p.out = testing::internal::GetCapturedStdout();
  return p;
}

// Replaces every "@KEY@" of text.
inline std::string Fill(std::string text, const std::string& key, const std::string& value) {
  const std::string marker = "@" + key + "@";
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
  return text;
}

}  // namespace vsd::test
