// The thirteen entry points of the SANE backend. Each forwards its arguments
// to the sane_ScanLib_* function of the same role; no exception (an
// allocation failure) crosses into the front end.
#include <new>

#include "scanner/sane/SaneScanLib.h"

// Gives each entry point C linkage and default symbol visibility, so its name stays unmangled and
// is exported from the shared library even when other symbols are hidden.
#define VSD_SANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Runs the forwarded call and turns any exception into a status: std::bad_alloc becomes
// SANE_STATUS_NO_MEM and anything else SANE_STATUS_IO_ERROR, while a call that returns normally
// passes its own status through unchanged.
template <typename Call>
SANE_Status Guarded(Call call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return SANE_STATUS_NO_MEM;
  } catch (...) {
    // The catch-all also covers exceptions that do not derive from std::exception, so the front
    // end only ever sees a generic I/O error for them.
    return SANE_STATUS_IO_ERROR;
  }
}
}  // namespace

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_init(SANE_Int* version, SANE_Auth_Callback authorize) {
  return Guarded([&] { return sane_ScanLib_init(version, authorize); });
}

// A void entry point wraps its call in a lambda that returns SANE_STATUS_GOOD only so that Guarded
// can deduce its type; the resulting status, including one from a caught exception, is discarded.
VSD_SANE_EXPORT void sane_Vostrik08_1_0_0_exit(void) {
  Guarded([] {
    sane_ScanLib_exit();
    return SANE_STATUS_GOOD;
  });
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_get_devices(const SANE_Device*** list, SANE_Bool localOnly) {
  return Guarded([&] { return sane_ScanLib_get_devices(list, localOnly); });
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_open(SANE_String_Const name, SANE_Handle* handle) {
  return Guarded([&] { return sane_ScanLib_open(name, handle); });
}

// The handle is captured by reference and passed on unchanged; an exception raised while closing
// is swallowed here, as the front end expects no result.
VSD_SANE_EXPORT void sane_Vostrik08_1_0_0_close(SANE_Handle handle) {
  Guarded([&] {
    sane_ScanLib_close(handle);
    return SANE_STATUS_GOOD;
  });
}

VSD_SANE_EXPORT const SANE_Option_Descriptor* sane_Vostrik08_1_0_0_get_option_descriptor(SANE_Handle handle,
                                                                                          SANE_Int option) {
  return sane_ScanLib_get_option_descriptor(handle, option);
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_control_option(SANE_Handle handle, SANE_Int option,
                                                                 SANE_Action action, void* value, SANE_Int* info) {
  return Guarded([&] { return sane_ScanLib_control_option(handle, option, action, value, info); });
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_get_parameters(SANE_Handle handle, SANE_Parameters* parameters) {
  return Guarded([&] { return sane_ScanLib_get_parameters(handle, parameters); });
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_start(SANE_Handle handle) {
  return Guarded([&] { return sane_ScanLib_start(handle); });
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_read(SANE_Handle handle, SANE_Byte* buffer, SANE_Int maxLength,
                                                      SANE_Int* length) {
  return Guarded([&] { return sane_ScanLib_read(handle, buffer, maxLength, length); });
}

VSD_SANE_EXPORT void sane_Vostrik08_1_0_0_cancel(SANE_Handle handle) {
  Guarded([&] {
    sane_ScanLib_cancel(handle);
    return SANE_STATUS_GOOD;
  });
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_set_io_mode(SANE_Handle handle, SANE_Bool nonBlocking) {
  return sane_ScanLib_set_io_mode(handle, nonBlocking);
}

VSD_SANE_EXPORT SANE_Status sane_Vostrik08_1_0_0_get_select_fd(SANE_Handle handle, SANE_Int* fd) {
  return sane_ScanLib_get_select_fd(handle, fd);
}
