// A Communications object that only keeps the printer error queue, for
// tests of code that queues and takes error codes.
#pragma once

#include "maintenance/devstat/Communications.h"

#include <deque>
#include <vector>

class FakeErrorQueue : public Communications {
public:
    int COMM_ClearErrorQueue() override
    {
        codes.clear();
        return 0;
    }
    int COMM_PopErrorQueue() override
    {
        if (codes.empty())
            return 0;
        int code = codes.front();
        codes.pop_front();
        return code;
    }
    int COMM_PushErrorQueue(COMM_ErrCode code) override
    {
        codes.push_back(code);
        return 0;
    }
    int COMM_GetErrorQueueSize() override { return static_cast<int>(codes.size()); }

    std::vector<int> Codes() const { return std::vector<int>(codes.begin(), codes.end()); }

    std::deque<int> codes;
};
