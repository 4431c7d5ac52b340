// Work buffers of the colour-correction stages: allocated per call, and a
// failed allocation is a 0 result of the stage, never an exception.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

template <class T>
std::unique_ptr<T[]> TryAllocate(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}
