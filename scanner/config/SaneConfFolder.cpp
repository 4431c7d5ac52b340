// The folder of the backend's SANE configuration file (see
// SaneConfLocation.h): where SANE installations keep backend configuration.
#include "scanner/config/SaneConfLocation.h"

namespace scanconf {
std::string SaneConfFolder() { return "/etc/sane.d/"; }
}  // namespace scanconf
