// The process environment as the transport's layers share it: the
// factories set the layer settings, the print thread sets BACKEND_EXITING
// while other threads read it. Every access from the transport goes through
// one lock, so no reader sees the environment while it is being changed.
#pragma once

#include <string>

namespace hostlink {
namespace env {

bool IsSet(const char* name);
// The value, or an empty text when the variable is absent.
std::string Get(const char* name);
// The value parsed as unsigned decimal; 0 when it does not parse, fallback
// when the variable is absent.
unsigned GetUnsigned(const char* name, unsigned fallback);
// True when the variable is set and its first character is '1'.
bool FirstCharIsOne(const char* name);
void Set(const char* name, const char* value);
// Unsetting END_OF_JOB_STOP_IT also withdraws a stop request (below).
void Unset(const char* name);

// A stop request from a signal handler, which cannot touch the environment:
// only a lock-free flag is set. It counts as END_OF_JOB_STOP_IT.
void RequestStop();
// True when END_OF_JOB_STOP_IT is set or a stop was requested: the waits of
// the chain that only the printer could end give up then.
bool StopRequested();

}  // namespace env
}  // namespace hostlink
