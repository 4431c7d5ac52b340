// The error-handler chain: the Error state hands each printer error code it
// drains to a chain of links; a link takes the codes it knows, tells the
// user through the user interface and answers what the engine does next
// (go on, keep draining, cancel), or passes the code to its successor.
// Chain: base -> fatal -> recoverable -> warning; the end answers 0.
#pragma once

#include "maintenance/devstat/CommErrCode.h"

class PrintEngine;

class ErrorHandler {
public:
    ErrorHandler() = default;
    explicit ErrorHandler(ErrorHandler* successor) : m_successor(successor) {}
    // Links are owned by whoever builds the chain; a link does not own its
    // successor.
    virtual ~ErrorHandler() = default;

    // 0 go on, 2 handled (keep draining), 3 cancel the job. The base passes
    // every code on.
    virtual int HandleErrors(PrintEngine* engine, COMM_ErrCode code);

    void SetSuccessor(ErrorHandler* successor) { m_successor = successor; }
    // The user message for the code, -1 when it has none.
    int MapUIOError(PrintEngine* engine, COMM_ErrCode code);

protected:
    int PassOn(PrintEngine* engine, COMM_ErrCode code);

private:
    ErrorHandler* m_successor = nullptr;
};

// Conditions that end the job: shown as fatal, answer cancel.
class FatalErrorHandler : public ErrorHandler {
public:
    using ErrorHandler::ErrorHandler;
    int HandleErrors(PrintEngine* engine, COMM_ErrCode code) override;

private:
    int RecheckConnection(PrintEngine* engine);
};

// Conditions the user may clear: asked to go on or cancel.
class RecoverableErrorHandler : public ErrorHandler {
public:
    using ErrorHandler::ErrorHandler;
    int HandleErrors(PrintEngine* engine, COMM_ErrCode code) override;
};

// Low-ink conditions: shown as warnings, the job goes on.
class WarningErrorHandler : public ErrorHandler {
public:
    using ErrorHandler::ErrorHandler;
    int HandleErrors(PrintEngine* engine, COMM_ErrCode code) override;
};
