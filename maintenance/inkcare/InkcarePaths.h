// Paths the maintenance program uses outside its package directory: the
// queue's PPD folder and the USB printer device nodes. Build settings only
// so that tests can build a copy over a private tree; the delivered build
// uses the literal paths.
#pragma once

#include "maintenance/PackagePaths.h"

#ifndef VSD_CUPS_PPD_DIR
#define VSD_CUPS_PPD_DIR "/etc/cups/ppd/"
#endif
#ifndef VSD_USBLP_PREFIX
#define VSD_USBLP_PREFIX "/dev/usb/lp"
#endif
#ifndef VSD_LP_COMMAND
#define VSD_LP_COMMAND "lp"
#endif

namespace inkcare {

inline constexpr char kPpdDir[] = VSD_CUPS_PPD_DIR;
inline constexpr char kUsbDevicePrefix[] = VSD_USBLP_PREFIX;
// Found on the search path, as a shell would.
inline constexpr char kLpCommand[] = VSD_LP_COMMAND;
inline constexpr char kDeviceListing[] = "/bin/.scripts/lsusbdevice";

}  // namespace inkcare
