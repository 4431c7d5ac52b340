// The face of the printer-status library's NPA client, through which the
// print engine and its error handlers talk to the printer and reach the
// printer error queue. The object is created in one library and called from
// another, so the order of the operations is binding.
//
// Results: 0 success; -1 the printer refused or reported a condition (codes
// queued); -2 no reply within the time-out; -3 an error reply. An
// implementation that leaves an operation out answers -3 for it.
#pragma once

#include "maintenance/devstat/CommErrCode.h"

class CommTransport;
class PrinterDictionary;

class Communications {
public:
    virtual int COMM_SetTransport(CommTransport*) { return kNotImplemented; }
    virtual int COMM_SetDictionary(PrinterDictionary*) { return kNotImplemented; }
    virtual int COMM_TestConnection() { return kNotImplemented; }
    virtual int COMM_PowerOn() { return kNotImplemented; }
    virtual int COMM_LockPrinter() { return kNotImplemented; }
    virtual int COMM_UnlockPrinter() { return kNotImplemented; }
    virtual int COMM_RegisterDSA() { return kNotImplemented; }
    virtual int COMM_UnregisterDSA() { return kNotImplemented; }
    virtual int COMM_GetPrinterInfo() { return kNotImplemented; }
    virtual int COMM_GetPrinterStatus() { return kNotImplemented; }
    virtual int COMM_SetupJobParameters() { return kNotImplemented; }
    virtual int COMM_StartJob() { return kNotImplemented; }
    virtual int COMM_StartPage() { return kNotImplemented; }
    virtual int COMM_SendPrintData(unsigned char*, int) { return kNotImplemented; }
    virtual int COMM_EndPage() { return kNotImplemented; }
    virtual int COMM_QueryJobsCompleted() { return kNotImplemented; }
    virtual int COMM_EndJob() { return kNotImplemented; }
    virtual int COMM_GetJobStatus() { return kNotImplemented; }
    virtual int COMM_ClearErrorQueue() { return kNotImplemented; }
    virtual int COMM_PopErrorQueue() { return kNotImplemented; }
    virtual int COMM_PushErrorQueue(COMM_ErrCode) { return kNotImplemented; }
    virtual int COMM_GetErrorQueueSize() { return kNotImplemented; }
    virtual int COMM_QueryPaperStatus() { return kNotImplemented; }
    virtual int COMM_ClearPaperOut() { return kNotImplemented; }
    virtual int COMM_GetCoCoData() { return kNotImplemented; }
    virtual int COMM_SetPageCount() { return kNotImplemented; }
    virtual int COMM_SetCacheData(unsigned char*, int) { return kNotImplemented; }
    virtual int COMM_SendESCData(unsigned char*, int) { return kNotImplemented; }
    virtual int COMM_SendFlushData(unsigned char*, int) { return kNotImplemented; }

protected:
    static constexpr int kNotImplemented = -3;
    // The client lives as long as the process; nothing deletes it through
    // this interface.
    ~Communications() = default;
};
