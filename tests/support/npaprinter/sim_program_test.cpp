// The simulated printer program: it names its device on the first line,
// acknowledges a wrapped packet, answers a command from its reply file, and
// writes the unwrapped job stream when its standard input closes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/framework/base/TempDir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads from fd until count bytes came or the time is up.
Bytes ReadSome(int fd, std::size_t count, int milliseconds) {
  Bytes got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (got.size() < count && std::chrono::steady_clock::now() < end) {
    pollfd watch = {fd, POLLIN, 0};
    if (::poll(&watch, 1, 50) <= 0) continue;
    unsigned char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
  }
  return got;
}

TEST(SimPrinterProgram, AcknowledgesAnswersAndRecords) {
  const char* binaryDir = std::getenv("VSD_BINARY_DIR");
  ASSERT_NE(nullptr, binaryDir);
  const std::string program = std::string(binaryDir) + "/tests/sim-npa-printer";
  vsdtest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string replyFile = dir.path() + "/reply";
  const std::string jobFile = dir.path() + "/job";
  const Bytes reply = {0xA5, 0x00, 0x07, 0x50, 0x05, 0x02, 0x00, 0x00, 0x00, 0x04};
  {
    std::ofstream out(replyFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(reply.data()), static_cast<std::streamsize>(reply.size()));
  }
  int input[2], output[2];
  ASSERT_EQ(0, ::pipe2(input, O_CLOEXEC));
  ASSERT_EQ(0, ::pipe2(output, O_CLOEXEC));
  const std::string replyArg = "0502=" + replyFile;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    ::execl(program.c_str(), program.c_str(), "--seconds", "30", "--job-out", jobFile.c_str(), "--reply", replyArg.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  std::string device;
  for (int i = 0; i < 200 && device.find('\n') == std::string::npos; ++i) {
    const Bytes more = ReadSome(output[0], 1, 50);
    device.append(more.begin(), more.end());
  }
  ASSERT_NE(std::string::npos, device.find('\n'));
  device.resize(device.find('\n'));
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << device;
  // A wrapped packet of sequence 1 (no padding, no repeat) with payload 1B 45,
  // then the command with id 05 02.
  const Bytes packet = {0xA5, 0x00, 0x0B, 0x10, 0x01, 0x83, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x1B, 0x45};
  const Bytes command = {0xA5, 0x00, 0x08, 0x50, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  ASSERT_EQ(static_cast<ssize_t>(packet.size()), ::write(fd, packet.data(), packet.size()));
  const Bytes ack = ReadSome(fd, 9, 10000);
  EXPECT_EQ((Bytes{0xA5, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01}), ack);
  ASSERT_EQ(static_cast<ssize_t>(command.size()), ::write(fd, command.data(), command.size()));
  EXPECT_EQ(reply, ReadSome(fd, reply.size(), 10000));
  ::close(fd);
  ::close(input[1]);  // the program stops and writes the job stream
  int status = 0;
  for (int i = 0; i < 400 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the program did not stop";
  }
  ::close(output[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(jobFile, std::ios::binary);
  const Bytes job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ((Bytes{0x1B, 0x45}), job);
}

}  // namespace
