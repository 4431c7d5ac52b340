// Where the backend's SANE configuration file lives: "/etc/sane.d/" plus the
// backend name taken from the file name of the shared library the code runs
// in ("libsane-NAME.so..."), found in the symbol descriptions of the call
// stack.
#pragma once

#include <string>
#include <vector>

namespace scanconf {

constexpr const char kFallbackSaneConfPath[] = "/etc/sane.d/Vostrik08_1_0_0.conf";
constexpr const char kFallbackBackendName[] = "Vostrik08_1_0_0";
constexpr int kMaxStackFrames = 10;

// The folder the path is formed in: "/etc/sane.d/", with its final "/".
// Defined in a file of its own so that test builds of the backend can link
// a folder of their own in its place; the backend itself reads no setting
// that moves it.
std::string SaneConfFolder();

// The path for the given frame descriptions (the first one naming a
// "libsane-" library wins); the fallback path when none does. The name is
// kept whole however long it is: a cut name would point at another file.
std::string SaneConfPathFromFrames(const std::vector<std::string>& frames);

// The same for the current call stack.
std::string SaneConfPath();

}  // namespace scanconf
