// make-sample-page: writes one of the package's sample pages.
//   make-sample-page photo|gray|binary WIDTH HEIGHT OUT
// A regular file (or a path that names none yet) is written beside its
// place and replaces it only once whole; a link keeps pointing at its file;
// a device or pipe is written directly. A failure removes nothing but the
// page's own scratch file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SamplePage.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: make-sample-page photo|gray|binary WIDTH HEIGHT OUT\n", stderr);
    return 2;
  }
  samplepage::Kind kind;
  if (std::strcmp(argv[1], "photo") == 0) kind = samplepage::Kind::kPhoto;
  else if (std::strcmp(argv[1], "gray") == 0) kind = samplepage::Kind::kGray;
  else if (std::strcmp(argv[1], "binary") == 0) kind = samplepage::Kind::kBinary;
  else {
    std::fprintf(stderr, "make-sample-page: unknown kind %s\n", argv[1]);
    return 2;
  }
  char* end = nullptr;
  const unsigned long width = std::strtoul(argv[2], &end, 10);
  const bool widthOk = *end == 0 && width > 0 && width <= 65535;
  const unsigned long height = std::strtoul(argv[3], &end, 10);
  if (!widthOk || *end != 0 || height == 0 || height > 65535) {
    std::fputs("make-sample-page: width and height must be 1 to 65535\n", stderr);
    return 2;
  }
  vsdtools::OutputFile out;
  std::string error;
  if (!out.Open(argv[4], vsdtools::NonRegular::kWriteDirectly, error)) {
    std::fprintf(stderr, "make-sample-page: %s\n", error.c_str());
    return 1;
  }
  if (!samplepage::WritePage(kind, static_cast<uint32_t>(width), static_cast<uint32_t>(height), out, error) ||
      !out.Commit()) {
    if (error.empty()) error = out.Reason();
    std::fprintf(stderr, "make-sample-page: writing %s failed: %s\n", argv[4], error.c_str());
    return 1;
  }
  return 0;
}
