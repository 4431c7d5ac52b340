// Waits and deadlines of the print engine. The delivered build uses the
// printer's own pacing; a test build (VSD_ENGINE_TEST_TIMINGS) shortens the
// pacing and the deadlines, never the order of what is sent.
#pragma once

#include <chrono>

namespace jobctl {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

#ifdef VSD_ENGINE_TEST_TIMINGS
inline constexpr milliseconds kPausePoll{1};
inline constexpr milliseconds kErrorStateRetryWait{1};
inline constexpr milliseconds kFlushPassWait{1};
// Deadlines of waits the printer alone can end.
inline constexpr milliseconds kPauseDeadline{2000};
inline constexpr milliseconds kCompletionDeadline{2000};
#else
inline constexpr milliseconds kPausePoll{100};
inline constexpr milliseconds kErrorStateRetryWait{250};
inline constexpr milliseconds kFlushPassWait{50};
// The printer holds job data back while the user clears a condition; after
// this long without it resuming, the job is cancelled.
inline constexpr milliseconds kPauseDeadline{std::chrono::minutes(10)};
// How long the end of a job waits for the printer to report it completed.
inline constexpr milliseconds kCompletionDeadline{std::chrono::minutes(5)};
#endif

// Between the tries of the connection re-check (microseconds, as stated).
inline constexpr microseconds kRecheckWait{250};
inline constexpr int kRecheckTries = 5;

inline constexpr int kFlushPasses = 1024;
inline constexpr int kFlushBlockSize = 4096;
// Once the user has asked to stop, the flush of the cancelled job goes on
// for this long at most: a printer that takes the flush data but never
// reports the drain would otherwise hold the program for every pass.
inline constexpr milliseconds kFlushStopLimit{2000};

}  // namespace jobctl
