// A Communications object for tests of the print engine: every operation
// is recorded by name; its result comes from a per-operation script (0 when
// the script is empty), and an operation may queue error codes when called.
// Thread-safe: the engine's alert thread and the main thread both use it.
#pragma once

#include "maintenance/devstat/Communications.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One mutex guards the scripts, hooks, counters, call list and error queue. Hooks run after it is
// released, so a hook can push error codes without deadlocking.
class ScriptedComm : public Communications {
public:
    // The next calls of the operation answer these results in turn.
    void Script(const std::string& op, std::vector<int> results)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (int r : results)
            m_results[op].push_back(r);
    }
    // Each call of the operation runs the hook (after recording, before
    // answering); the hook may queue codes through this object.
    void OnCall(const std::string& op, std::function<void(int call)> hook)
    {
        // A later OnCall for the same operation replaces the earlier hook.
        std::lock_guard<std::mutex> hold(m_lock);
        m_hooks[op] = std::move(hook);
    }
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_calls;
    }
    // Counts exact name matches only. Error-queue operations are never recorded, so they always
    // count 0.
    int Count(const std::string& op) const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        int n = 0;
        for (const std::string& c : m_calls)
            n += c == op;
        return n;
    }
    void ClearCalls()
    {
        // Only the recorded names are cleared. m_callCount is kept, so hook indices continue from
        // before.
        std::lock_guard<std::mutex> hold(m_lock);
        m_calls.clear();
    }
    std::vector<int> Queue() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::vector<int>(m_errors.begin(), m_errors.end());
    }
    // Read without the lock. Because only a zero result is replaced, a non-zero scripted flush
    // result passes through unchanged.
    int flushResult = 4096;

    int COMM_SetTransport(CommTransport*) override { return Op("SetTransport"); }
    int COMM_SetDictionary(PrinterDictionary*) override { return Op("SetDictionary"); }
    int COMM_TestConnection() override { return Op("TestConnection"); }
    int COMM_PowerOn() override { return Op("PowerOn"); }
    int COMM_LockPrinter() override { return Op("LockPrinter"); }
    int COMM_UnlockPrinter() override { return Op("UnlockPrinter"); }
    int COMM_RegisterDSA() override { return Op("RegisterDSA"); }
    int COMM_UnregisterDSA() override { return Op("UnregisterDSA"); }
    int COMM_GetPrinterInfo() override { return Op("GetPrinterInfo"); }
    int COMM_GetPrinterStatus() override { return Op("GetPrinterStatus"); }
    int COMM_SetupJobParameters() override { return Op("SetupJobParameters"); }
    int COMM_StartJob() override { return Op("StartJob"); }
    int COMM_StartPage() override { return Op("StartPage"); }
    int COMM_SendPrintData(unsigned char*, int) override { return Op("SendPrintData"); }
    int COMM_EndPage() override { return Op("EndPage"); }
    int COMM_QueryJobsCompleted() override { return Op("QueryJobsCompleted"); }
    int COMM_EndJob() override { return Op("EndJob"); }
    int COMM_GetJobStatus() override { return Op("GetJobStatus"); }
    int COMM_QueryPaperStatus() override { return Op("QueryPaperStatus"); }
    int COMM_ClearPaperOut() override { return Op("ClearPaperOut"); }
    int COMM_GetCoCoData() override { return Op("GetCoCoData"); }
    int COMM_SetPageCount() override { return Op("SetPageCount"); }
    int COMM_SetCacheData(unsigned char*, int) override { return Op("SetCacheData"); }
    int COMM_SendESCData(unsigned char*, int) override { return Op("SendESCData"); }
    int COMM_SendFlushData(unsigned char*, int) override
    {
        // For example, the script {0, -3} makes the first flush answer 4096 and the second -3.
        int r = Op("SendFlushData");
        return r == 0 ? flushResult : r;
    }

    int COMM_ClearErrorQueue() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_errors.clear();
        return 0;
    }
    int COMM_PopErrorQueue() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // An empty queue answers 0, the same as a queued code 0. Callers can tell them apart with
        // COMM_GetErrorQueueSize.
        if (m_errors.empty())
            return 0;
        int code = m_errors.front();
        m_errors.pop_front();
        return code;
    }
    int COMM_PushErrorQueue(COMM_ErrCode code) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_errors.push_back(code);
        return 0;
    }
    int COMM_GetErrorQueueSize() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return static_cast<int>(m_errors.size());
    }

private:
    // Recording, counting, copying the hook and taking the scripted result all happen in one
    // locked step. The hook then runs unlocked with the zero-based index of this call.
    int Op(const std::string& op)
    {
        std::function<void(int)> hook;
        int call = 0;
        int result = 0;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_calls.push_back(op);
            call = m_callCount[op]++;
            // A copy is taken so that a concurrent OnCall cannot change the hook while it runs.
            // For an operation without a hook, operator[] inserts an empty function, which is then
            // skipped.
            hook = m_hooks[op];
            auto& script = m_results[op];
            if (!script.empty()) {
                result = script.front();
                script.pop_front();
            }
        }
        if (hook)
            hook(call);
        return result;
    }

    mutable std::mutex m_lock;
    std::map<std::string, std::deque<int>> m_results;
    std::map<std::string, std::function<void(int)>> m_hooks;
    // Counts calls per operation and is never reset, so each call gets the next zero-based number
    // for its hook.
    std::map<std::string, int> m_callCount;
    std::vector<std::string> m_calls;
    std::deque<int> m_errors;
};
