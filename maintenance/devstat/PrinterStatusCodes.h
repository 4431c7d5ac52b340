// Results of the Communications operations and the printer-status values
// the status library stores, shared by the status and print-engine
// libraries.
#pragma once

namespace devstat {

constexpr int kCommOk = 0;
constexpr int kCommRefused = -1;       // printer refused or reported a condition (codes queued)
constexpr int kCommNoReply = -2;       // no reply within the time-out
constexpr int kCommErrorReply = -3;    // reply flagged as an error, or operation not implemented
constexpr int kCommCartridgeIssue = -4; // printer information decoded, cartridge conditions queued
constexpr int kCommNotSent = -5;       // the transport could not send the command (no reply awaited)

// Dictionary value of key 0 when the printer does not communicate.
constexpr int kPrinterNotCommunicating = 5;

}  // namespace devstat
