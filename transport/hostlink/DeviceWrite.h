// One write to a descriptor that reports a reader that has gone as EPIPE
// instead of killing the process with SIGPIPE.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace hostlink {

// The result of write(2); errno as write left it.
ssize_t WriteWithoutSigpipe(int fd, const void* bytes, std::size_t count);

}  // namespace hostlink
