// Runs another program and collects the start of its output. The program
// and its arguments go to exec as a vector, never through a shell, so a
// queue name can only ever be one argument.
#pragma once

#include <string>
#include <vector>

class SystemCommand {
public:
    static constexpr int kOk = 0;
    static constexpr int kCannotStart = 1;
    static constexpr int kNoBuffer = 2;
    // At most this many bytes of output are read.
    static constexpr std::size_t kOutputLimit = 4096;

    enum class Streams { kStandardOutput, kBothOutputs };

    // argv[0] is run as found on the search path when it holds no "/".
    // 0 with the output; 1 when the program could not be started. The
    // program's exit status goes to `exitStatus` when asked for (-1 when it
    // did not exit normally).
    static int Execute(const std::vector<std::string>& argv, std::string& output,
                       Streams streams = Streams::kStandardOutput, int* exitStatus = nullptr);
};
