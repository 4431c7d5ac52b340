// A print engine for tests of the maintenance tasks: records the calls a
// task makes and answers from settings, with the job state following
// StartJob, CancelJob and EndJob as the real engine's does.
#pragma once

#include "maintenance/devstat/IPrintEngine.h"

#include <string>
#include <vector>

// Stands in for IPrintEngine. Every call except GetCurrentState and HasAlignFailedAlert appends
// its name to calls, and for data calls also the length, so a test can check the order of calls.
// Answers come from the public fields, which a test sets beforehand; methods with no field answer
// 0 through Log. Print data piles up in data_ across sends, while cache and esc keep only the last
// payload. jobState goes to 1 on a StartJob that answers 0, and to 2 on CancelJob, on the counted
// send, or at EndJob when cancelAtEndJob is set.
class FakeEngine final : public IPrintEngine {
public:
    int Initialize(PrinterDictionary*, UserIO*, CommTransport*, Communications*) override { return Log("Initialize"); }
    void ChangeState(PE_States) override { Log("ChangeState"); }
    void RevertState() override { Log("RevertState"); }
    // The comma operator logs first and then returns the code it was given, so an error passes
    // through unchanged.
    int ErrorHandler(PE_ErrCode code) override { return Log("ErrorHandler"), code; }
    int PrePrint() override { return Log("PrePrint"), prePrint; }
    int StartJob() override
    {
        Log("StartJob");
        // A StartJob that answers anything but 0 leaves jobState as it was.
        if (startJob == 0)
            jobState = 1;
        return startJob;
    }
    void StartPage() override { Log("StartPage"); }
    int SendPrintData(unsigned char* data, int length) override
    {
        Log("SendPrintData " + std::to_string(length));
        data_.insert(data_.end(), data, data + length);
        // sends counts every call. With cancelAfterSends at 3, the third call sets 2 and later
        // calls leave it there; the default -1 is never reached.
        if (++sends == cancelAfterSends)
            jobState = 2;
        return sendAnswer;
    }
    void EndPage() override { Log("EndPage"); }
    void EndJob() override
    {
        Log("EndJob");
        // Only a job in state 1 ends here, so a job already cancelled stays at 2.
        if (jobState == 1)
            jobState = cancelAtEndJob ? 2 : 0;
    }
    void PostPrint() override { Log("PostPrint"); }
    int PowerOn() override { return Log("PowerOn"); }
    int TestConnection() override { return Log("TestConnection"); }
    int GetPrinterStatus() override { return Log("GetPrinterStatus"); }
    int RegisterForAlerts() override { return Log("RegisterForAlerts"); }
    int GetPrinterInfo() override { return Log("GetPrinterInfo"); }
    void CancelJob() override
    {
        Log("CancelJob");
        jobState = 2;
    }
    void SetCancelJobPtr(bool (*)()) override { Log("SetCancelJobPtr"); }
    int GetCurrentState() override { return jobState; }
    int SetCacheData(unsigned char* data, int length) override
    {
        // assign replaces the earlier payload, unlike the appending in SendPrintData.
        cache.assign(data, data + length);
        Log("SetCacheData " + std::to_string(length));
        return cacheAnswer;
    }
    int SendESCData(unsigned char* data, int length) override
    {
        esc.assign(data, data + length);
        Log("SendESCData " + std::to_string(length));
        return escAnswer;
    }
    bool HasAlignFailedAlert() override { return alignFailed; }
    void SetFlushOnCancel(bool flush) override { Log(flush ? "SetFlushOnCancel 1" : "SetFlushOnCancel 0"); }

    int prePrint = 0;
    int startJob = 0;
    int jobState = 0;
    int cancelAfterSends = -1;
    int sends = 0;
    int sendAnswer = 0;          // what SendPrintData answers
    int escAnswer = 0;           // what SendESCData answers
    int cacheAnswer = 0;         // what SetCacheData answers
    bool cancelAtEndJob = false;  // the job cannot be ended: left cancelled
    bool alignFailed = false;
    std::vector<std::string> calls;
    std::vector<unsigned char> data_;
    std::vector<unsigned char> cache;
    std::vector<unsigned char> esc;

private:
    int Log(const std::string& call)
    {
        calls.push_back(call);
        return 0;
    }
};
