// Every family's engine core exports the interface with C linkage: each
// function is found by its plain name, as a print filter looks it up; family
// m has no smart-copy pair.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The names a print filter resolves with dlsym; each must be found in every family's core library.
// The smart-copy pair is left out here because whether it exists depends on the family.
const char* const kFunctions[] = {
    "CreateHostPrintEngine", "DestroyHostPrintEngine", "HPEInitialize", "HPEStartDoc", "HPEStartPage",
    "HPESendBand", "HPEEndPage", "HPEEndDoc", "ValidateProperties", "GetDropCounts", "SetPipefilePath",
    "SetCocoBinPathName", "GetCocoBinPathName", "SetDuplexType", "GetDuplexType", "SetDuplexDryTimeDelay",
    "GetDuplexDryTimeDelay", "SetPaperSize", "GetPaperSize", "SetImageSharpeningLevel", "GetImageSharpeningLevel",
    "SetPageCharacteristics", "GetPageCharacteristics", "SetGrayscaleOutput", "GetGrayscaleOutput",
    "SetPaperCharacteristics", "GetPaperCharacteristics", "SetPaperTray", "GetPaperTray", "SetMediaType",
    "GetMediaType", "SetPhysicalWidth", "GetPhysicalWidth", "SetPrintableWidth", "GetPrintableWidth",
    "SetPrintableHeight", "GetPrintableHeight", "SetTopMargin", "GetTopMargin", "SetLeftMargin", "GetLeftMargin",
    "SetPageIntent", "GetPageIntent", "SetColorContent", "GetColorContent", "SetHalftoneAlgorithm",
    "GetHalftoneAlgorithm", "SetPrintMaximumResolution", "GetPrintMaximumResolution", "SetHPERasterFormat",
    "GetHPERasterFormat", "SetColorPreference", "GetColorPreference", "SetOutputPrintQuality",
    "GetOutputPrintQuality", "SetEdgeToEdge", "GetEdgeToEdge", "SetQuickPick", "GetQuickPick", "SetEdgeDetection",
    "GetEdgeDetection", "SetUseBothTrays", "GetUseBothTrays", "SetInputResolution", "GetInputResolution",
    "SetAlignmentInformation", "GetAlignmentInformation", "SetInstalledCartridge", "GetInstalledCartridge",
    "SetPrintheadCoCoData", "GetPrintheadCoCoData", "SetPrinterSerialNumber", "GetPrinterSerialNumber",
    "HPEStatusStrings", "GetFactory",
};

// VSD_LIB_DIR must name the folder that holds libvsd<family>hpec.so for all four families, the
// same variable the fixture reads.
TEST(EngineExports, EveryFamilyExportsTheInterfaceByPlainName) {
  const std::string lib = std::getenv("VSD_LIB_DIR");
  // Four families are checked in turn; for 'm' the path becomes libvsdmhpec.so.
  for (char f : {'r', 'q', 'u', 'm'}) {
    SCOPED_TRACE(f);
    const std::string path = lib + "/libvsd" + f + "hpec.so";
    // RTLD_NOW resolves the library's own undefined symbols when it is opened, so a core with an
    // unresolved dependency fails here and not at its first call. RTLD_LOCAL keeps one family's
    // symbols out of the global scope used by later loads.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << ::dlerror();
    // dlsym finds only unmangled names, so a function compiled with C++ linkage is reported here
    // under its streamed name.
    for (const char* name : kFunctions) EXPECT_NE(::dlsym(h, name), nullptr) << name;
    // The pair counts only if both functions are present, so a family that exports just one of
    // them counts as lacking it.
    const bool smartCopy = ::dlsym(h, "SetSmartCopy") != nullptr && ::dlsym(h, "GetSmartCopy") != nullptr;
    // Expected true for r, q and u, and false for m.
    EXPECT_EQ(smartCopy, f != 'm');
    ::dlclose(h);
  }
}

}  // namespace
