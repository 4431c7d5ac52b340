// Must not compile with format warnings as errors: an int formatted as a
// string is the kind of slip the format check exists to catch.
#include "framework/base/FwWrappers.h"

int WrongArgument() {
  char buffer[16];
  return VCOM::fwsprintf(buffer, "%s", 42);
}
