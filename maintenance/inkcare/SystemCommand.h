// Runs another program and collects the start of its output. The program
// and its arguments go to exec as a vector, never through a shell, so a
// queue name can only ever be one argument. A wait may be bounded in time
// and ended by a stop request; a program still running then is killed, so
// no program that never ends keeps this one alive.
#pragma once

#include <atomic>
#include <string>
#include <vector>

class SystemCommand {
public:
    static constexpr int kOk = 0;
    static constexpr int kCannotStart = 1;
    static constexpr int kNoBuffer = 2;
    static constexpr int kTimedOut = 3;
    static constexpr int kStopped = 4;
    // At most this many bytes of output are read.
    static constexpr std::size_t kOutputLimit = 4096;

    enum class Streams { kStandardOutput, kBothOutputs };

    // How long to wait for the program: at most `milliseconds` (negative:
    // no limit), and only while `stop` (when given) is false.
    struct Wait {
        int milliseconds = -1;
        const std::atomic<bool>* stop = nullptr;
    };

    // argv[0] is run as found on the search path when it holds no "/".
    // 0 with the output; 1 when the program could not be started; 3 or 4
    // when the wait ran out or was stopped (the program is killed, the
    // output is empty). The program's exit status goes to `exitStatus`
    // when asked for (-1 when it did not exit normally).
    static int Execute(const std::vector<std::string>& argv, std::string& output, Streams streams,
                       int* exitStatus, Wait wait);
    // The same without a limit.
    static int Execute(const std::vector<std::string>& argv, std::string& output,
                       Streams streams = Streams::kStandardOutput, int* exitStatus = nullptr)
    {
        return Execute(argv, output, streams, exitStatus, Wait());
    }
};
