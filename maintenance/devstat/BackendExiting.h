// Whether the transport has found the device pipe broken: it then sets the
// environment variable BACKEND_EXITING (any value), and waits for the
// printer end at once.
#pragma once

#include <cstdlib>

namespace devstat {

inline bool BackendExiting()
{
    return std::getenv("BACKEND_EXITING") != nullptr;
}

}  // namespace devstat
