// Whether the program that drives the printer has been asked to stop (the
// user's interrupt, SIGTERM or hang-up). The status library has no signal
// handling of its own: the print engine hands it the program's cancel
// callback, and the NPA client's waits for the printer give up once that
// answers true, as they do when the transport finds the device gone. Both
// maintenance libraries carry this code; their calls bind to libdevstat's
// definitions, so the process has one check.
#pragma once

namespace devstat {

// The function that tells whether a stop was requested; none: never.
void SetStopCheck(bool (*check)());
// Takes the check away when it is still this one (its owner is going).
void ClearStopCheck(bool (*check)());
bool StopRequested();

}  // namespace devstat
