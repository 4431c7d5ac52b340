// A scriptable transport for tests of the NPA client: it records every
// write with its type, answers each command packet through a responder
// function, and delivers answers and injected packets to the registered
// read callback on a reader thread of its own, as a real transport does.
#pragma once

#include "transport/interface/CommTransport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using Bytes = std::vector<unsigned char>;

// An NPA packet written from the format: A5, big-endian length of the rest,
// flag, the id in the fewest bytes that hold it, payload.
inline Bytes NpaPacket(std::uint32_t id, unsigned flag, const Bytes& payload = {})
{
    int width = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    std::size_t length = 1 + static_cast<std::size_t>(width) + payload.size();
    Bytes b = {0xA5, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length),
               static_cast<unsigned char>(flag)};
    for (int i = width - 1; i >= 0; --i)
        b.push_back(static_cast<unsigned char>(id >> (8 * i)));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

class FakeTransport : public CommTransport {
public:
    struct Write {
        Bytes bytes;
        unsigned long type;
    };
    // Given a command packet (type 1 write), the packets to send back.
    using Responder = std::function<std::vector<Bytes>(const Bytes& command)>;
    // Sees every write, of any type, after it was recorded.
    using WriteHook = std::function<void(const Bytes& bytes, unsigned long type)>;

    FakeTransport() = default;
    ~FakeTransport()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_reader.joinable())
            m_reader.join();
    }

    int CT_Open(char*) override { return 0; }
    int CT_Close() override { return 0; }
    int CT_Read(unsigned char*, unsigned long) override { return 0; }
    int CT_Write(unsigned char* data, unsigned long length, unsigned long type) override
    {
        Bytes bytes(data, data + length);
        Responder responder;
        WriteHook hook;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_writes.push_back({bytes, type});
            responder = m_responder;
            hook = m_writeHook;
        }
        if (hook)
            hook(bytes, type);
        if (refuseWrites.load())
            return -1;
        if (type == 1 && responder) {
            for (Bytes& packet : responder(bytes))
                Inject(std::move(packet));
        }
        return static_cast<int>(length);
    }
    int CT_RegisterReadCallback(ReadCallback callback) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_callback = callback;
        if (!m_reader.joinable())
            m_reader = std::thread(&FakeTransport::ReaderLoop, this);
        return 0;
    }

    // Every write fails (after it was recorded), as with a printer whose
    // earlier job data never arrived.
    std::atomic<bool> refuseWrites{false};

    void SetResponder(Responder responder)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_responder = std::move(responder);
    }
    void SetWriteHook(WriteHook hook)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_writeHook = std::move(hook);
    }
    // Delivers a packet on the reader thread.
    void Inject(Bytes packet)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_incoming.push_back(std::move(packet));
        }
        m_wake.notify_all();
    }
    // Waits until every injected packet has passed the callback.
    bool WaitDelivered(std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_idle.wait_for(hold, limit, [this] { return m_incoming.empty() && !m_delivering; });
    }
    std::vector<Write> Writes() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_writes;
    }
    std::vector<Bytes> Commands() const
    {
        std::vector<Bytes> commands;
        for (const Write& w : Writes()) {
            if (w.type == 1)
                commands.push_back(w.bytes);
        }
        return commands;
    }
    void ClearWrites()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_writes.clear();
    }
    std::thread::id ReaderThread() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_reader.get_id();
    }

private:
    void ReaderLoop()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_stop || !m_incoming.empty(); });
            if (m_stop)
                return;
            Bytes packet = std::move(m_incoming.front());
            m_incoming.pop_front();
            ReadCallback callback = m_callback;
            m_delivering = true;
            hold.unlock();
            if (callback)
                callback(packet.data(), static_cast<int>(packet.size()));
            hold.lock();
            m_delivering = false;
            if (m_incoming.empty())
                m_idle.notify_all();
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Bytes> m_incoming;
    std::vector<Write> m_writes;
    Responder m_responder;
    WriteHook m_writeHook;
    ReadCallback m_callback = nullptr;
    bool m_delivering = false;
    bool m_stop = false;
    std::thread m_reader;
};
