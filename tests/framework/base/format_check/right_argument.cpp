// Compiles cleanly with format warnings as errors: the control for
// wrong_argument.cpp, so that its failure is the format check's doing.
#include "framework/base/FwWrappers.h"

int RightArgument() {
  char buffer[16];
  return VCOM::fwsprintf(buffer, "%s=%d", "k", 42);
}
