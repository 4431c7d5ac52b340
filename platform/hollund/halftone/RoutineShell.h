// The body of a named family-r routine class over the sweep engine: its
// Convert runs the routine's recipe (recipes::k<name>) on a row, its
// Initialize asks for error rows of the routine's length. Included by the
// .cpp files that define the routine classes, after RoutineRecipes.h and
// SweepEngine.h.
#pragma once

// `length`: error-row entries asked for (the base adds the guards), an
// expression of the routine's fields. `repeatOne`: the routine works at
// repeat 1 from its first row on.
#define HOLLUND_ROUTINE_BODY(name, length, repeatOne)                                                        \
  void name::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row,             \
                     std::uint32_t first, std::uint32_t end) {                                              \
    if (repeatOne) mPixelRepeat = 1;                                                                         \
    RunRow<recipes::k##name>(*this, contoneRow, outPlanes, row, first, end);                                 \
  }                                                                                                          \
  int name::Initialize() {                                                                                   \
    const std::uint32_t n = (length);                                                                        \
    return AllocateErrorBuffers(n, n);                                                                       \
  }
