// SANE option values through the backend's control_option entry point, as a
// front end hands them over: a device opened once (the simulated scanner
// behind the stand-in libusb, configured like the SANE layer tests) keeps
// its options from input to input, as a front end's session does; each
// input is any sequence of option numbers, actions and values, each value
// in a buffer of the size the option's descriptor gives (a text
// NUL-terminated within it, as SANE requires of a front end), the scan
// parameters read after each.
//
// Input: records of an option byte, an action byte and the value's bytes
// (as many as the option's size, fewer at the end of the input).
#include <sane/sane.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/config/Scrambling.h"
#include "tests/scanner/standins/usbsim/ScannerSim.h"

extern "C" {
SANE_Status sane_Vostrik08_1_0_0_init(SANE_Int* version, SANE_Auth_Callback authorize);
SANE_Status sane_Vostrik08_1_0_0_open(SANE_String_Const name, SANE_Handle* handle);
void sane_Vostrik08_1_0_0_close(SANE_Handle handle);
const SANE_Option_Descriptor* sane_Vostrik08_1_0_0_get_option_descriptor(SANE_Handle handle, SANE_Int option);
SANE_Status sane_Vostrik08_1_0_0_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action,
                                                 void* value, SANE_Int* info);
SANE_Status sane_Vostrik08_1_0_0_get_parameters(SANE_Handle handle, SANE_Parameters* parameters);
}

namespace {

bool WriteScrambled(const std::string& path, const std::string& plain) {
  std::string stored;
  if (!scanconf::Scramble(plain, stored)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(stored.data(), 1, stored.size(), f) == stored.size();
  return std::fclose(f) == 0 && ok;
}

std::string& Folder() {
  static std::string dir;
  return dir;
}

SANE_Handle g_handle = nullptr;

void RemoveFolder() {
  for (const char* f : {"/Vostrik08_1_0_0.conf", "/Vostrik08.conf", "/model.ftr"}) ::unlink((Folder() + f).c_str());
  ::rmdir(Folder().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/sane-option-fuzz-XXXXXX";
  if (::mkdtemp(dir) == nullptr) return 0;
  Folder() = dir;
  std::atexit(RemoveFolder);
  ::setenv("VSD_TEST_SANE_CONF_DIR", dir, 1);
  const std::string features =
      "[INTEGERS]\nCOMMANDVERSION=326\nENABLE_NPA=0\nCOMPRESSION=1\nCOMPRESSIONLEVEL=80\n"
      "CURRENTDPI=300\nCOLORDEPTH=3\nADFPREVIEW=0\n"
      "[DOUBLES]\nTOPLEFTX=0\nTOPLEFTY=0\nBOTTOMRIGHTX=216\nBOTTOMRIGHTY=297\n"
      "CURRENTTLX=0\nCURRENTTLY=0\nCURRENTBRX=30\nCURRENTBRY=30\n";
  const std::string conf = "usb 0x1a2b 0x3c " + Folder() + "/model.ftr\n";
  WriteScrambled(Folder() + "/model.ftr", features);
  WriteScrambled(Folder() + "/Vostrik08_1_0_0.conf", conf);
  WriteScrambled(Folder() + "/Vostrik08.conf", conf);
  scansim::Model model;
  model.sources.push_back(scansim::Source{});
  model.sources.back().type = 2;  // an edge-aligned feeder too: the source option has a choice
  scansim::Reset(model);
  sane_Vostrik08_1_0_0_init(nullptr, nullptr);
  if (sane_Vostrik08_1_0_0_open("libusb/003/007", &g_handle) != SANE_STATUS_GOOD || g_handle == nullptr) {
    __builtin_trap();  // the simulated scanner is always there
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SANE_Handle h = g_handle;
  size_t at = 0;
  while (at + 2 <= size) {
    const SANE_Int option = static_cast<int8_t>(data[at]);
    const SANE_Action action = static_cast<SANE_Action>(data[at + 1] % 3);
    at += 2;
    const SANE_Option_Descriptor* d = sane_Vostrik08_1_0_0_get_option_descriptor(h, option);
    const size_t bytes = d != nullptr && d->size > 0 && d->size <= 4096 ? static_cast<size_t>(d->size) : 4;
    std::vector<uint8_t> value(bytes, 0);
    const size_t n = size - at < bytes ? size - at : bytes;
    if (n != 0) std::memcpy(value.data(), data + at, n);
    at += n;
    if (d != nullptr && d->type == SANE_TYPE_STRING) value.back() = 0;
    SANE_Int info = 0;
    sane_Vostrik08_1_0_0_control_option(h, option, action, value.data(), &info);
    SANE_Parameters p{};
    sane_Vostrik08_1_0_0_get_parameters(h, &p);
  }
  return 0;
}
