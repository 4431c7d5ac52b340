// Running another program: see SystemCommand.h.
#include "maintenance/inkcare/SystemCommand.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void CloseBoth(int fds[2])
{
    close(fds[0]);
    close(fds[1]);
}

}  // namespace

int SystemCommand::Execute(const std::vector<std::string>& argv, std::string& output, Streams streams,
                           int* exitStatus)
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

    char buffer[kOutputLimit];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        ssize_t n = read(out[0], buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Closing our end lets a program with more to say end on a broken pipe.
    close(out[0]);

    int execError = 0;
    ssize_t n;
    do {
        n = read(status[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    close(status[0]);

    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof execError))
        return kCannotStart;
    if (exitStatus && WIFEXITED(childStatus))
        *exitStatus = WEXITSTATUS(childStatus);
    output.assign(buffer, got);
    return kOk;
}
