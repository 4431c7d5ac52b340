// Packets that the printer sent in answer to commands, in arrival order:
// filled on the transport's reader thread, taken by the thread that waits
// for a reply. The queue owns the packets until they are taken.
#pragma once

#include "transport/npa/NPAObject.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class ReplyQueue {
public:
    void Push(std::unique_ptr<NPAObject> packet)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_packets.push_back(std::move(packet));
        }
        m_arrived.notify_all();
    }
    // Takes every queued packet; waits up to `wait` for the first one when
    // none is queued. Empty when nothing came.
    std::deque<std::unique_ptr<NPAObject>> TakeAll(std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_arrived.wait_for(hold, wait, [this] { return !m_packets.empty(); });
        std::deque<std::unique_ptr<NPAObject>> taken;
        taken.swap(m_packets);
        return taken;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_packets.clear();
    }
    std::size_t Size() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_packets.size();
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<std::unique_ptr<NPAObject>> m_packets;
};
