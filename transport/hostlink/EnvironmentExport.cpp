// The environment accessors that libhostlink exports, so that code outside
// the library reads and sets the shared variables under the same lock as
// the transport's threads.
#include "transport/hostlink/Environment.h"
#include "transport/interface/SharedEnvironment.h"

extern "C" {

int HDCEnvironmentIsSet(const char* name) {
  if (name == nullptr) return 0;
  return hostlink::env::IsSet(name) ? 1 : 0;
}

void HDCEnvironmentSet(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return;
  hostlink::env::Set(name, value);
}

void HDCEnvironmentUnset(const char* name) {
  if (name == nullptr) return;
  hostlink::env::Unset(name);
}

// Async-signal-safe: a signal handler may call it (found beforehand).
void HDCRequestStop() { hostlink::env::RequestStop(); }
}  // extern "C"
