// The face of the maintenance print engine: the maintenance program runs
// its jobs through it and the alert handler starts the error handling
// through it. The object is created in one library and called from others,
// so the order of the operations is binding.
#pragma once

class CommTransport;
class Communications;
class PrinterDictionary;
class UserIO;

class IPrintEngine {
public:
    enum PE_States : int { Idle = 0, Printing = 1, Cancel = 2, Error = 3 };
    // What a job step answers: go on, stop (not handled in this state), run
    // the error handling, or cancel the job.
    enum PE_ErrCode : int { PE_SUCCESS = 0, PE_NOT_HANDLED = 1, PE_ERROR = 2, PE_CANCEL = 3 };

    virtual int Initialize(PrinterDictionary*, UserIO*, CommTransport*, Communications*) = 0;
    virtual void ChangeState(PE_States) = 0;
    virtual void RevertState() = 0;
    virtual int ErrorHandler(PE_ErrCode) = 0;
    virtual int PrePrint() = 0;
    virtual int StartJob() = 0;
    virtual void StartPage() = 0;
    virtual int SendPrintData(unsigned char* data, int length) = 0;
    virtual void EndPage() = 0;
    virtual void EndJob() = 0;
    virtual void PostPrint() = 0;
    virtual int PowerOn() = 0;
    virtual int TestConnection() = 0;
    virtual int GetPrinterStatus() = 0;
    virtual int RegisterForAlerts() = 0;
    virtual int GetPrinterInfo() = 0;
    virtual void CancelJob() = 0;
    virtual void SetCancelJobPtr(bool (*)()) = 0;
    virtual int GetCurrentState() = 0;
    virtual int SetCacheData(unsigned char* data, int length) = 0;
    virtual int SendESCData(unsigned char* data, int length) = 0;
    virtual bool HasAlignFailedAlert() = 0;
    virtual void SetFlushOnCancel(bool) = 0;

protected:
    // Engines are deleted through destroy_PrintEngine, which knows the type.
    ~IPrintEngine() = default;
};
