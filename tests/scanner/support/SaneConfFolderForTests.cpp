// Test builds of the backend (the SANE layer test and the copy of the
// backend that scanimage loads in its test) link this in place of the
// installed folder: they read their SANE configuration file from the folder
// named by VSD_TEST_SANE_CONF_DIR, and from /etc/sane.d/ without it. The
// backend that is installed never reads that variable.
#include <cstdlib>
#include <string>

#include "scanner/config/SaneConfLocation.h"

namespace scanconf {
std::string SaneConfFolder() {
  const char* folder = std::getenv("VSD_TEST_SANE_CONF_DIR");
  if (folder == nullptr || *folder == '\0') return "/etc/sane.d/";
  return std::string(folder) + "/";
}
}  // namespace scanconf
