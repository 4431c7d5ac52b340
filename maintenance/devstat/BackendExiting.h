// Whether the transport has found the device pipe broken: it then sets the
// environment variable BACKEND_EXITING (any value), and waits for the
// printer end at once. The print thread may set it while this is read, so
// the read takes the transport's environment lock.
#pragma once

#include "transport/interface/SharedEnvironment.h"

namespace devstat {

inline bool BackendExiting()
{
    return hdcenv::IsSet("BACKEND_EXITING");
}

}  // namespace devstat
