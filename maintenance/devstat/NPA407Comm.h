// The printer-status library's client of the printer's NPA command set: it
// builds each command as an NPA packet, writes it through the transport,
// waits for the printer's reply and turns replies into dictionary values
// and printer error codes. Everything the printer sends arrives through the
// transport's read callback on the transport's reader thread, which only
// decodes and queues: replies go to the reply queue, alert codes to the
// error queue and to a notification queue whose own thread runs the
// observers. So an error handler started by an alert can send commands and
// receive their replies, and a prompt to the user never stalls reception.
//
// One client per process (create_NPA407Comm); the print-engine library's
// build of this class binds to this library's definitions.
#pragma once

#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/ErrorQueue.h"
#include "maintenance/devstat/ReplyQueue.h"
#include "transport/npa/NPAObject.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

class AlertObject;

class NPA407Comm : public Communications {
public:
    // Command indexes of the NPA id list.
    enum CommandIndex : int {
        kTestConnection = 1,
        kLockRequest = 2,
        kAlertPlain = 3,
        kAlertDeviceStatus = 4,
        kAlertPlainHigh = 5,
        kWrappedData = 6,
        kStartJob = 7,
        kEndJob = 8,
        kJobsCompleted = 9,
        kDeviceStatusRegistration = 10,
        kSetCacheData = 12,
        kPrinterStatus = 13,
        kPaperStatus = 14,
        kClearPaperOut = 15,
        kSetPageCount = 19,
        kPrinterInfo = 21,
        kLock = 22,
        kUnlock = 23,
        kPowerOn = 25,
        kJobParameters = 26,
        kCoCoData = 27,
    };

    static constexpr unsigned kCommandFlag = 0x50;
    static constexpr unsigned kMoreFragmentsFlag = 0x20;
    static constexpr unsigned kErrorReplyFlag = 0xD4;
    static constexpr int kReplySeconds = 5;
    static constexpr int kPowerOnSeconds = 15;
    static constexpr int kPollMilliseconds = 250;

    static NPA407Comm* GetInstance();

    int COMM_SetTransport(CommTransport* transport) override;
    int COMM_SetDictionary(PrinterDictionary* dictionary) override;
    int COMM_TestConnection() override;
    int COMM_PowerOn() override;
    int COMM_LockPrinter() override;
    int COMM_UnlockPrinter() override;
    int COMM_RegisterDSA() override;
    int COMM_UnregisterDSA() override;
    int COMM_GetPrinterInfo() override;
    int COMM_GetPrinterStatus() override;
    int COMM_SetupJobParameters() override;
    int COMM_StartJob() override;
    int COMM_StartPage() override;
    int COMM_SendPrintData(unsigned char* data, int length) override;
    int COMM_EndPage() override;
    int COMM_QueryJobsCompleted() override;
    int COMM_EndJob() override;
    int COMM_GetJobStatus() override;
    int COMM_ClearErrorQueue() override;
    int COMM_PopErrorQueue() override;
    int COMM_PushErrorQueue(COMM_ErrCode code) override;
    int COMM_GetErrorQueueSize() override;
    int COMM_QueryPaperStatus() override;
    int COMM_ClearPaperOut() override;
    int COMM_GetCoCoData() override;
    int COMM_SetPageCount() override;
    // Sends the triplet list: 0 when the printer answered, else the
    // exchange's failure (-2 no reply, -3 an error reply, -5 not sent).
    int COMM_SetCacheData(unsigned char* data, int length) override;
    int COMM_SendESCData(unsigned char* data, int length) override;
    int COMM_SendFlushData(unsigned char* data, int length) override;

    // Sends the device status registration with the given byte.
    int COMM_RegisterDSA(unsigned value);
    int COMM_SendNPACommand(NPAObject* command);
    // Waits for the reply to the command last sent (the first packet with
    // its id, joined with its continuations) and loads it into reply: 0, -2
    // no reply, -3 an error reply. A poll that finds nothing ends the wait
    // once the transport has lost the device or a stop was requested
    // (StopRequest.h).
    int COMM_GetNPAResponse(NPAObject* reply, int seconds, int pollMilliseconds);
    // The transport's read callback (reader thread).
    static int COMM_GetRawData(unsigned char* data, int length);
    int COMM_GetRawData1(unsigned char* data, int length);
    COMM_ErrCode COMM_ProcessAlerts(NPAObject* alert);
    void COMM_InitNPAIDArray();

    // Job-data writers that nothing in the system calls.
    int COMM_WrapPrintDataV0(unsigned char* data, int length);
    int COMM_WrapPrintDataV1(unsigned char* data, int length);
    int COMM_WrapPrintDataV2(unsigned char* data, int length);
    int COMM_WrapPrintDataV3(unsigned char* data, int length);

    // Waits until every alert received so far has been passed to the
    // observers; false when that takes longer than `milliseconds`.
    bool COMM_WaitAlertsHandled(int milliseconds);
    // Drops replies that nobody asked for.
    void COMM_ClearReplyQueue();
    // The reply of the last command (valid after a result of 0).
    const NPAObject& LastReply() const { return m_reply; }

    static NPA407Comm* m_Instance;
    static std::once_flag s_created;
    static std::uint32_t sequenceNum;

private:
    NPA407Comm();

    // Sends the command of the index with the payload and waits for its
    // reply; the caller holds m_exchangeLock.
    int Exchange(int index, const unsigned char* payload, unsigned size,
                 int seconds = kReplySeconds);
    int Write(unsigned char* data, int length, unsigned long type);
    std::vector<unsigned char> ReplyPayload() const;
    bool FetchKey(int key, int& value);
    int NoReply(int result);  // marks the printer as not communicating
    void NotifyLater(COMM_ErrCode code);
    void DispatchAlerts();

    std::map<int, int> m_ids;
    NPAObject m_command;
    NPAObject m_reply;
    AlertObject* m_alerts;
    ReplyQueue m_replies;
    ErrorQueue m_errors;
    std::atomic<CommTransport*> m_transport{nullptr};
    std::atomic<PrinterDictionary*> m_dictionary{nullptr};
    // Id of the command last sent: only a reply with this id answers it.
    std::atomic<unsigned> m_expectedId{0};

    // One command exchange (send and wait) at a time, whichever thread asks.
    std::mutex m_exchangeLock;
    // The transport takes one write at a time.
    std::mutex m_writeLock;

    // Alert codes waiting for the observers, and the thread that runs them.
    std::mutex m_alertLock;
    std::condition_variable m_alertArrived;
    std::condition_variable m_alertsDone;
    struct PendingAlert {
        COMM_ErrCode code;
        bool handlingWasOn;  // the alert handler's switch at arrival
    };
    std::deque<PendingAlert> m_pendingAlerts;
    bool m_dispatching = false;
    bool m_dispatcherStarted = false;
};

extern "C" {
Communications* create_NPA407Comm();
// The client lives to the end of the process; this frees nothing.
int destroy_NPA407Comm(Communications* client);
}
