// Where the package's files stand: the install root, the package
// directory, and its "/etc/" and "/lib/" folders. The root is a build
// setting only so that tests can build a copy of a component over a private
// tree; the delivered build uses the literal root.
#pragma once

#ifndef VSD_INSTALL_ROOT
#define VSD_INSTALL_ROOT "/usr/derivazuv/"
#endif

namespace maintenance {

inline constexpr char kInstallRoot[] = VSD_INSTALL_ROOT;
inline constexpr char kPackageName[] = "k4tide";
inline constexpr char kEtcDir[] = "/etc/";
inline constexpr char kLibDir[] = "/lib/";

}  // namespace maintenance
