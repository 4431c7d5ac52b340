// The SANE layer of the backend: the option table shared by every handle,
// its value checks, the mapping of options to configuration keys, and the
// sane_ScanLib_* functions that the exported entry points forward to.
#pragma once

#include <sane/sane.h>

extern "C" {
SANE_Status sane_ScanLib_init(SANE_Int* version, SANE_Auth_Callback authorize);
void sane_ScanLib_exit(void);
SANE_Status sane_ScanLib_get_devices(const SANE_Device*** list, SANE_Bool localOnly);
SANE_Status sane_ScanLib_open(SANE_String_Const name, SANE_Handle* handle);
void sane_ScanLib_close(SANE_Handle handle);
const SANE_Option_Descriptor* sane_ScanLib_get_option_descriptor(SANE_Handle handle, SANE_Int option);
SANE_Status sane_ScanLib_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                        SANE_Int* info);
SANE_Status sane_ScanLib_get_parameters(SANE_Handle handle, SANE_Parameters* parameters);
SANE_Status sane_ScanLib_start(SANE_Handle handle);
SANE_Status sane_ScanLib_read(SANE_Handle handle, SANE_Byte* buffer, SANE_Int maxLength, SANE_Int* length);
void sane_ScanLib_cancel(SANE_Handle handle);
SANE_Status sane_ScanLib_set_io_mode(SANE_Handle handle, SANE_Bool nonBlocking);
SANE_Status sane_ScanLib_get_select_fd(SANE_Handle handle, SANE_Int* fd);
}

namespace sane_backend {
constexpr SANE_Int kVersionCode = 0x1000001;
constexpr int kOptionCount = 11;
}  // namespace sane_backend
