// Running another program: see SystemCommand.h.
#include "maintenance/inkcare/SystemCommand.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the stop request and the clock.
constexpr int kSliceMs = 50;

void CloseBoth(int fds[2])
{
    close(fds[0]);
    close(fds[1]);
}

// Why a wait must end now: kOk while it may go on.
class Deadline {
public:
    explicit Deadline(SystemCommand::Wait wait)
        : m_wait(wait), m_end(Clock::now() + std::chrono::milliseconds(wait.milliseconds < 0 ? 0 : wait.milliseconds))
    {
    }
    int Reason() const
    {
        if (m_wait.stop && m_wait.stop->load())
            return SystemCommand::kStopped;
        if (m_wait.milliseconds >= 0 && Clock::now() >= m_end)
            return SystemCommand::kTimedOut;
        return SystemCommand::kOk;
    }
    // Milliseconds a poll may block before the next look.
    int Slice() const
    {
        if (m_wait.milliseconds < 0 && !m_wait.stop)
            return -1;
        if (m_wait.milliseconds < 0)
            return kSliceMs;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left <= 0 ? 0 : left < kSliceMs ? static_cast<int>(left) : kSliceMs;
    }

private:
    SystemCommand::Wait m_wait;
    Clock::time_point m_end;
};

// Waits for the child; kOk once it was reaped, else why the wait ended.
int Reap(pid_t child, int& childStatus, const Deadline& deadline)
{
    for (;;) {
        const pid_t done = waitpid(child, &childStatus, deadline.Slice() < 0 ? 0 : WNOHANG);
        if (done == child)
            return SystemCommand::kOk;
        if (done < 0 && errno != EINTR)
            return SystemCommand::kOk;  // nothing left to wait for
        if (int reason = deadline.Reason())
            return reason;
        if (done == 0)
            poll(nullptr, 0, deadline.Slice());
    }
}

void Kill(pid_t child)
{
    kill(child, SIGKILL);
    int ignored = 0;
    while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

int SystemCommand::Execute(const std::vector<std::string>& argv, std::string& output, Streams streams,
                           int* exitStatus, Wait wait)
{
    output.clear();
    if (exitStatus)
        *exitStatus = -1;
    if (argv.empty())
        return kCannotStart;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int out[2];
    int status[2];  // reports a failed exec to the parent
    if (pipe2(out, O_CLOEXEC) != 0)
        return kCannotStart;
    if (pipe2(status, O_CLOEXEC) != 0) {
        CloseBoth(out);
        return kCannotStart;
    }
    const Deadline deadline(wait);
    pid_t child = fork();
    if (child < 0) {
        CloseBoth(out);
        CloseBoth(status);
        return kCannotStart;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (streams == Streams::kBothOutputs)
            dup2(out[1], STDERR_FILENO);
        execvp(args[0], args.data());
        int error = errno;
        ssize_t ignored = write(status[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(out[1]);
    close(status[1]);

    // The output is read as it comes; a poll that returns for a signal or
    // its slice looks at the stop request and the clock.
    char buffer[kOutputLimit];
    std::size_t got = 0;
    int ended = kOk;
    while (got < sizeof buffer) {
        pollfd ready = {out[0], POLLIN, 0};
        const int n = poll(&ready, 1, deadline.Slice());
        if (n < 0 && errno != EINTR)
            break;
        if (n <= 0) {
            if ((ended = deadline.Reason()) != kOk)
                break;
            continue;
        }
        ssize_t r = read(out[0], buffer + got, sizeof buffer - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    // Closing our end lets a program with more to say end on a broken pipe.
    close(out[0]);

    int childStatus = 0;
    if (ended == kOk)
        ended = Reap(child, childStatus, deadline);
    if (ended != kOk) {
        Kill(child);
        close(status[0]);
        return ended;
    }
    // The child has ended: its end of the status pipe is closed.
    int execError = 0;
    ssize_t n;
    do {
        n = read(status[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    close(status[0]);
    if (n == static_cast<ssize_t>(sizeof execError))
        return kCannotStart;
    if (exitStatus && WIFEXITED(childStatus))
        *exitStatus = WEXITSTATUS(childStatus);
    output.assign(buffer, got);
    return kOk;
}
