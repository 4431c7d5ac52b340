// The hpe-decode program run in a child process for the tests that look at
// what a run costs and leaves behind: its input from a file or fed through
// a pipe chunk by chunk (a stream too large to hold, or one that a run
// must not read to its end), under a CPU-time limit so that a run that
// would go on for ever is stopped, and optionally under a file-size limit
// (a full disk that fails writes). The run's exit, its peak resident memory
// and what it wrote to standard output and standard error come back.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hpedecode::testing {

struct ProgramRun {
  int status = -1;       // as wait returns it
  long peakKb = 0;       // the child's peak resident memory
  std::string out, err;  // its standard output and error

  bool Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool Signalled(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
};

// Gives the next chunk of a fed stream into `chunk`; false when the stream
// has ended.
using Feed = std::function<bool(std::vector<uint8_t>& chunk)>;

struct RunLimits {
  rlim_t cpuSeconds = 30;
  rlim_t fileBytes = RLIM_INFINITY;  // below infinity: writes past it fail
  std::string output;                // where standard output goes, if not to a file of `dir`
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program with `args`; with `feed`, its standard input is a pipe
// fed from it (write failures end the feeding: the child may stop reading).
// `dir` holds the child's output files. ASan keeps freed blocks out of use
// for a while, which would count a page already let go as still held: the
// child runs without that quarantine, so its peak is its own.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const Feed& feed,
                             const std::string& dir, RunLimits limits = {}) {
  ProgramRun run;
  const std::string outPath = limits.output.empty() ? dir + "/run.out" : limits.output;
  const std::string errPath = dir + "/run.err";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (std::string& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=quarantine_size_mb=0";
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) asan = std::string(*e) + ":quarantine_size_mb=0";
    else env.emplace_back(*e);
  }
  env.push_back(asan);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2] = {-1, -1};
  if (feed && ::pipe(in) != 0) return run;
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | (limits.output.empty() ? O_TRUNC : 0), 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (feed) {
      ::dup2(in[0], 0);
      ::close(in[0]);
      ::close(in[1]);
    }
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::signal(SIGPIPE, SIG_DFL);
    const rlimit cpu = {limits.cpuSeconds, limits.cpuSeconds + 5};
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (limits.fileBytes != RLIM_INFINITY) {
      // A write past the limit then fails instead of ending the program.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit size = {limits.fileBytes, limits.fileBytes};
      ::setrlimit(RLIMIT_FSIZE, &size);
    }
    ::execve(program.c_str(), argp.data(), envp.data());
    ::_exit(127);
  }
  ::close(out);
  ::close(err);
  if (feed) {
    ::close(in[0]);
    // The child may stop reading at any point: writing to its closed pipe
    // then fails, and must not end the test.
    struct sigaction ignore = {}, was = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &was);
    std::thread feeder([&] {
      std::vector<uint8_t> chunk;
      while (feed(chunk)) {
        const uint8_t* at = chunk.data();
        size_t left = chunk.size();
        while (left > 0) {
          const ssize_t n = ::write(in[1], at, left);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return;
          at += n;
          left -= static_cast<size_t>(n);
        }
      }
    });
    feeder.join();
    ::close(in[1]);
    ::sigaction(SIGPIPE, &was, nullptr);
  }
  rusage usage = {};
  if (pid > 0 && ::wait4(pid, &run.status, 0, &usage) == pid) run.peakKb = usage.ru_maxrss;
  if (limits.output.empty()) run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  return run;
}

// A feed of `bytes` once.
inline Feed FeedOnce(std::vector<uint8_t> bytes) {
  auto done = std::make_shared<bool>(false);
  auto held = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  return [done, held](std::vector<uint8_t>& chunk) {
    if (*done) return false;
    *done = true;
    chunk = *held;
    return true;
  };
}

}  // namespace hpedecode::testing
