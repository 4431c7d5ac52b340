// The printer error queue of the NPA client: codes pushed by the reception
// path and the decoders, taken by the print engine's error handling. Used
// from several threads, so every operation holds the queue's own lock.
#pragma once

#include "maintenance/devstat/CommErrCode.h"

#include <deque>
#include <mutex>

class ErrorQueue {
public:
    void Push(COMM_ErrCode code)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_codes.push_back(code);
    }
    // The oldest code; 0 when the queue is empty.
    COMM_ErrCode Pop()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_codes.empty())
            return COMM_NO_ERROR;
        COMM_ErrCode code = m_codes.front();
        m_codes.pop_front();
        return code;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_codes.clear();
    }
    int Size() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return static_cast<int>(m_codes.size());
    }

private:
    mutable std::mutex m_lock;
    std::deque<COMM_ErrCode> m_codes;
};
