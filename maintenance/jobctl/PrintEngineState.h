// The print engine's states: each state object answers every printer step
// the engine may take (power on, lock, start a job, send data, ...) with a
// PE_ErrCode: 0 go on, 1 not handled in this state, 2 run the error
// handling, 3 cancel. The four states are process-wide singletons without
// data; the engine keeps its own.
#pragma once

#include "maintenance/devstat/CommErrCode.h"
#include "maintenance/devstat/IPrintEngine.h"

class Communications;
class PrintEngine;

class PrintEngineState {
public:
    virtual int PES_EnterState(PrintEngine*, IPrintEngine::PE_States) { return 0; }
    virtual int PES_ExitState(PrintEngine*, IPrintEngine::PE_States) { return 0; }
    virtual int PES_HandleCommError(PrintEngine*, COMM_ErrCode) { return kNotHandled; }
    virtual int PES_PowerOn(PrintEngine*) { return kNotHandled; }
    virtual int PES_TestConnection(PrintEngine*) { return kNotHandled; }
    virtual int PES_GetPrinterInfo(PrintEngine*) { return kNotHandled; }
    virtual int PES_RegisterForAlerts(PrintEngine*) { return kNotHandled; }
    virtual int PES_UnregisterForAlerts(PrintEngine*) { return kNotHandled; }
    virtual int PES_QueryJobsCompleted(PrintEngine*) { return kNotHandled; }
    virtual int PES_GetPrinterStatus(PrintEngine*) { return kNotHandled; }
    virtual int PES_LockPrinter(PrintEngine*) { return kNotHandled; }
    virtual int PES_UnlockPrinter(PrintEngine*) { return kNotHandled; }
    virtual int PES_SetupJobParameters(PrintEngine*) { return kNotHandled; }
    virtual int PES_StartJob(PrintEngine*) { return kNotHandled; }
    virtual int PES_EndJob(PrintEngine*) { return kNotHandled; }
    virtual int PES_SendPrintData(PrintEngine*, unsigned char*, int) { return kNotHandled; }
    virtual int PES_QueryPaperStatus(PrintEngine*) { return kNotHandled; }
    virtual int PES_GetCoCoData(PrintEngine*) { return kNotHandled; }
    virtual int PES_ClearPaperStatus(PrintEngine*) { return kNotHandled; }
    virtual int PES_SetCacheData(PrintEngine*, unsigned char*, int) { return kNotHandled; }

    // A Communications result as a step answer: 0 stays 0, anything else
    // runs the error handling.
    static int MapRetVal(int result) { return result == 0 ? IPrintEngine::PE_SUCCESS : IPrintEngine::PE_ERROR; }

protected:
    static constexpr int kNotHandled = IPrintEngine::PE_NOT_HANDLED;
    static constexpr int kCancel = IPrintEngine::PE_CANCEL;
    static constexpr int kError = IPrintEngine::PE_ERROR;
    static Communications* Comm(PrintEngine* engine);
    ~PrintEngineState() = default;
};

// No job: the printer may be queried, locked and a job started.
class IdlePrintEngineState final : public PrintEngineState {
public:
    static IdlePrintEngineState* GetInstance();
    int PES_PowerOn(PrintEngine*) override;
    int PES_TestConnection(PrintEngine*) override;
    int PES_GetPrinterInfo(PrintEngine*) override;
    int PES_RegisterForAlerts(PrintEngine*) override;
    int PES_GetPrinterStatus(PrintEngine*) override;
    int PES_LockPrinter(PrintEngine*) override;
    int PES_UnlockPrinter(PrintEngine*) override;
    int PES_SetupJobParameters(PrintEngine*) override;
    int PES_StartJob(PrintEngine*) override;
    int PES_EndJob(PrintEngine*) override;
    int PES_QueryPaperStatus(PrintEngine*) override;
    int PES_GetCoCoData(PrintEngine*) override;
    int PES_SetCacheData(PrintEngine*, unsigned char*, int) override;
};

// A job is open: job data flows, paused while the printer asks for it.
class PrintingPrintEngineState final : public PrintEngineState {
public:
    static PrintingPrintEngineState* GetInstance();
    int PES_UnregisterForAlerts(PrintEngine*) override;
    int PES_QueryJobsCompleted(PrintEngine*) override;
    int PES_UnlockPrinter(PrintEngine*) override;
    int PES_EndJob(PrintEngine*) override;
    int PES_SendPrintData(PrintEngine*, unsigned char*, int) override;
};

// The job was cancelled: queries answer cancel, the job can only be ended.
class CancelPrintEngineState final : public PrintEngineState {
public:
    static CancelPrintEngineState* GetInstance();
    int PES_HandleCommError(PrintEngine*, COMM_ErrCode) override { return 0; }
    int PES_PowerOn(PrintEngine*) override { return kCancel; }
    int PES_TestConnection(PrintEngine*) override { return kCancel; }
    int PES_GetPrinterInfo(PrintEngine*) override { return kCancel; }
    int PES_RegisterForAlerts(PrintEngine*) override { return kCancel; }
    int PES_UnregisterForAlerts(PrintEngine*) override;
    int PES_QueryJobsCompleted(PrintEngine*) override;
    int PES_GetPrinterStatus(PrintEngine*) override { return kCancel; }
    int PES_UnlockPrinter(PrintEngine*) override;
    int PES_EndJob(PrintEngine*) override;
    int PES_SendPrintData(PrintEngine*, unsigned char*, int) override { return kCancel; }
    int PES_QueryPaperStatus(PrintEngine*) override { return kCancel; }
};

// Printer errors are being handled: drains the error queue through the
// handler chain and re-asks the printer.
class ErrorPrintEngineState final : public PrintEngineState {
public:
    static ErrorPrintEngineState* GetInstance();
    int PES_HandleCommError(PrintEngine*, COMM_ErrCode) override;
    int PES_GetPrinterInfo(PrintEngine*) override;
    int PES_QueryJobsCompleted(PrintEngine*) override;
    int PES_GetPrinterStatus(PrintEngine*) override;
    int PES_SendPrintData(PrintEngine*, unsigned char*, int) override { return kError; }
    int PES_QueryPaperStatus(PrintEngine*) override;
    int PES_ClearPaperStatus(PrintEngine*) override;
};
