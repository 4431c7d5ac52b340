// The scriptable settings object of the print-mode stand-in (StandinPSS.h).
#include "StandinPSS.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "StandinTrace.h"
#include "framework/core/EObject.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Framework.h"

namespace standin {

namespace {

// Copies a class name into the caller's buffer with snprintf, so the copy is always terminated and
// is cut to fit. The limit is the smaller of size and 550, the size of the name fields: size 4 and
// "BrakkanMovement" give "Bra". A null buffer or a size of 0 gives HPE_FAILED and writes nothing.
tagHPEStatus CopyName(const char* name, char* buffer, unsigned short size) {
  if (buffer == nullptr || size == 0) return HPE_FAILED;
  std::snprintf(buffer, size < 550 ? size : 550, "%s", name);
  return HPE_SUCCESS;
}

}  // namespace

StandinPSS::StandinPSS() = default;

// "~PSS" is the last trace line, so a test can see that the engine released the object; Trace
// writes nothing while no trace path is set.
StandinPSS::~StandinPSS() { Trace(m_achTrace, "~PSS"); }

// Reads an unsigned number from section "StandinPSS" of the script that SetConfigFile read. v
// starts at the default, so the default is returned whenever GetProperty leaves it unchanged.
unsigned int StandinPSS::Script(const char* key, unsigned int defaultValue) const {
  unsigned int v = defaultValue;
  m_Script.GetProperty(key, &v, defaultValue, "StandinPSS");
  return v;
}

// Shared path of the plain getters. The call name is traced before out is checked, so even a call
// with a null out leaves its line in the trace.
tagHPEStatus StandinPSS::Value(unsigned int* out, const char* key, unsigned int defaultValue, const char* call) {
  Trace(m_achTrace, "%s", call);
  if (out == nullptr) return HPE_FAILED;
  *out = Script(key, defaultValue);
  return HPE_SUCCESS;
}

// Does nothing and still succeeds until SetFramework has given a framework.
tagHPEStatus StandinPSS::Initialize() {
  if (m_pFramework != nullptr) {
    // The plug-ins the engine loaded, in load order, for the tests to check.
    for (VCOM::Byte2Type i = 0; i < m_pFramework->m_b2PluginCount; ++i) {
      const char* path = m_pFramework->m_ppPlugins[i]->m_achPath;
      // Only the part after the last '/' is kept, and names after the first get a leading space:
      // "/a/libx.so" then "liby.so" give "libx.so liby.so".
      const char* base = std::strrchr(path, '/');
      m_achPlugins += std::string(i == 0 ? "" : " ") + (base != nullptr ? base + 1 : path);
    }
    m_pFramework->m_Properties.GetProperty("PMI", m_achPrintModeInfo, sizeof m_achPrintModeInfo, "TorveshPMI",
                                           "HPEP");
    m_pFramework->m_Properties.GetProperty("PCG", m_achPrinterCommand, sizeof m_achPrinterCommand,
                                           "VarrowPrinterCommand", "HPEP");
  }
  return HPE_SUCCESS;
}

tagHPEStatus StandinPSS::GetMovementManagerClassName(char* b, unsigned short s) {
  return CopyName("BrakkanMovement", b, s);
}
tagHPEStatus StandinPSS::GetPrintModeInfoClassName(char* b, unsigned short s) {
  return CopyName(m_achPrintModeInfo, b, s);
}
tagHPEStatus StandinPSS::GetPrinterCommandClassName(char* b, unsigned short s) {
  return CopyName(m_achPrinterCommand, b, s);
}
tagHPEStatus StandinPSS::GetDotManagementClassName(char* b, unsigned short s) {
  return CopyName("BrakkanDotManagement", b, s);
}
// Names no class: a valid buffer receives an empty string.
tagHPEStatus StandinPSS::GetCoCoClassName(char* b, unsigned short s) { return CopyName("", b, s); }

// Hands out a copy of the descriptor block that SetConfigFile gathered into section "Standard".
tagHPEStatus StandinPSS::GetBinaryCMYKDescriptor(VCOM::PROPERTIES* out) {
  Trace(m_achTrace, "GetBinaryCMYKDescriptor");
  if (out == nullptr) return HPE_FAILED;
  out->Copy(&m_Descriptor);
  return HPE_SUCCESS;
}

// The cases are checked in order. PipelineFails fails at once, with nothing built. Then each of
// the first PipelineFailures calls builds the fixed chain and still returns 0. After that, a
// readable pipe file wins over the fixed chain. With PipelineFailures=2, calls one and two fail
// and call three builds normally.
std::uint32_t StandinPSS::GetPipeline(char* pipeFileName, VCOM::EPipeline* pipeline) {
  if (pipeline == nullptr) return 0;
  if (Script("PipelineFails", 0) != 0) {
    Trace(m_achTrace, "GetPipeline fails");
    return 0;
  }
  if (m_b4PipelineFailuresLeft > 0) {
    // Fails after building part of the chain, as a real build can.
    --m_b4PipelineFailuresLeft;
    Trace(m_achTrace, "GetPipeline fails after building");
    BuildPipeline(pipeline);
    return 0;
  }
  // The file is opened only to see whether it can be read; it is closed again before BuildPipe
  // gets its name.
  std::FILE* f = pipeFileName != nullptr ? std::fopen(pipeFileName, "r") : nullptr;
  if (f != nullptr) {
    std::fclose(f);
    Trace(m_achTrace, "GetPipeline pipe file");
    // The flag is 1, with the configuration file name, only when SetConfigFile stored a non-empty
    // name.
    if (!pipeline->BuildPipe(pipeFileName, m_achConfigFile[0] != 0 ? 1 : 0, m_achConfigFile)) return 0;
  } else {
    Trace(m_achTrace, "GetPipeline fixed chain");
    if (!BuildPipeline(pipeline)) return 0;
  }
  // Success also needs the built pipeline to initialize and to have a sink pad 0; the result is 1
  // or 0.
  if (!pipeline->Initialize()) return 0;
  return pipeline->GetSinkPad(0) != nullptr ? 1 : 0;
}

// Builds a straight chain from the comma list "Elements", which defaults to "EStandinPrinter". For
// "A,B,C" the sink is A, A connects to B and B to C, each from pad 0 to pad 0, and C is the
// source. strtok_r skips empty entries, so "A,,B" builds the same chain as "A,B". m_pFramework is
// used without a check, so SetFramework must come first.
std::uint32_t StandinPSS::BuildPipeline(VCOM::EPipeline* pipeline) {
  char list[512];
  m_Script.GetProperty("Elements", list, sizeof list, "EStandinPrinter", "StandinPSS");
  std::string previous;
  char* save = nullptr;
  for (char* name = strtok_r(list, ",", &save); name != nullptr; name = strtok_r(nullptr, ",", &save)) {
    VCOM::EObject* e = m_pFramework->CreateElement(name);
    if (e == nullptr) return 0;
    e->m_Properties.SetProperty("Name", name);
    // Each element reads the configuration file section named after its own class.
    if (m_achConfigFile[0] != 0) e->m_Properties.ReadConfig(m_achConfigFile, name);
    if (!pipeline->AddElement(e)) {
      // Only an element that the pipeline refused is deleted here; elements already added are not
      // deleted when a later step fails.
      delete e;
      return 0;
    }
    if (previous.empty()) {
      pipeline->m_Properties.SetProperty("SinkElement", name);
    } else if (!pipeline->Connect(previous.c_str(), 0, name, 0)) {
      return 0;
    }
    previous = name;
  }
  // A list with no names builds nothing and counts as a failure.
  if (previous.empty()) return 0;
  pipeline->m_Properties.SetProperty("SourceElement", previous.c_str());
  return 1;
}

tagHPEStatus StandinPSS::GetPrinterFamily(tagPrinterFamily* out) {
  unsigned int v = 0;
  // Value gets a local variable so that the trace line is always written; the caller's null out is
  // checked only afterwards.
  const tagHPEStatus s = Value(&v, "PrinterFamily", 4, "GetPrinterFamily");
  // The scripted number is cast to the enum unchecked; the default family is 4.
  if (out != nullptr) *out = static_cast<tagPrinterFamily>(v);
  return out != nullptr ? s : HPE_FAILED;
}
tagHPEStatus StandinPSS::GetPrinterSubFamily(tagPrinterSubFamily* out) {
  unsigned int v = 0;
  const tagHPEStatus s = Value(&v, "PrinterSubFamily", 4, "GetPrinterSubFamily");
  if (out != nullptr) *out = static_cast<tagPrinterSubFamily>(v);
  return out != nullptr ? s : HPE_FAILED;
}
tagHPEStatus StandinPSS::GetCompressionType(tagHPECompressionType* out) {
  unsigned int v = 0;
  const tagHPEStatus s = Value(&v, "Compression", 0, "GetCompressionType");
  if (out != nullptr) *out = static_cast<tagHPECompressionType>(v);
  return out != nullptr ? s : HPE_FAILED;
}
tagHPEStatus StandinPSS::GetFadeKEdgeToEdgeOption(unsigned int* out) {
  return Value(out, "FadeK", 0, "GetFadeKEdgeToEdgeOption");
}
tagHPEStatus StandinPSS::GetExpandEdgeToEdgeRasters(unsigned int* out) {
  return Value(out, "ExpandRasters", 0, "GetExpandEdgeToEdgeRasters");
}
tagHPEStatus StandinPSS::GetCartridgeFamily(tagHPECartridgeLocationType slot, tagCartridgeFamily* out) {
  // The slot is checked before Value runs, so a bad slot writes no trace line.
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return HPE_INVALID_INDEX;
  unsigned int v = 0;
  // Value's status is ignored because &v is never null; each slot has its own key, with default 5.
  Value(&v, slot == CL_SLOT1 ? "Slot1CartridgeFamily" : "Slot2CartridgeFamily", 5, "GetCartridgeFamily");
  if (out == nullptr) return HPE_FAILED;
  *out = static_cast<tagCartridgeFamily>(v);
  return HPE_SUCCESS;
}
tagHPEStatus StandinPSS::GetPrintDirection(tagHPECartridgeLocationType slot, tagPrintDirection* out) {
  // Traces before checking the slot, unlike GetCartridgeFamily, so a bad slot still leaves a line.
  // A valid call always answers PD_DEFAULT.
  Trace(m_achTrace, "GetPrintDirection %u", static_cast<unsigned>(slot));
  if (slot != CL_SLOT1 && slot != CL_SLOT2) return HPE_INVALID_INDEX;
  if (out == nullptr) return HPE_FAILED;
  *out = PD_DEFAULT;
  return HPE_SUCCESS;
}
tagHPEStatus StandinPSS::GetDualPrintingOption(unsigned int* out) {
  return Value(out, "DualPrinting", 0, "GetDualPrintingOption");
}
tagHPEStatus StandinPSS::GetOverSprays(unsigned int* top, unsigned int* left, unsigned int* bottom,
                                       unsigned int* right) {
  Trace(m_achTrace, "GetOverSprays");
  // The printer's left and top margins are zeroed before the script is read, so they stay zero
  // even when this call then fails.
  if (m_pPrinter != nullptr) {
    m_pPrinter->m_Media.m_sb4LeftMargin = 0;
    m_pPrinter->m_Media.m_sb4TopMargin = 0;
  }
  char text[64];
  if (!m_Script.GetProperty("OverSprays", text, sizeof text, "", "StandinPSS")) return HPE_FAILED;
  unsigned int v[4] = {0, 0, 0, 0};
  // Exactly four numbers are needed: "3,0,3,0" gives top 3, left 0, bottom 3, right 0, while
  // "1,2,3" fails and leaves all four outputs unchanged.
  if (std::sscanf(text, "%u,%u,%u,%u", &v[0], &v[1], &v[2], &v[3]) != 4) return HPE_FAILED;
  *top = v[0];
  *left = v[1];
  *bottom = v[2];
  *right = v[3];
  return HPE_SUCCESS;
}
tagHPEStatus StandinPSS::GetBuildSwaths(unsigned int* out) { return Value(out, "BuildSwaths", 1, "GetBuildSwaths"); }
#if !defined(VSD_FAMILY_M)
tagHPEStatus StandinPSS::GetSendRGB(unsigned int* out) { return Value(out, "SendRGB", 0, "GetSendRGB"); }
#endif
tagHPEStatus StandinPSS::GetDovoVovo(unsigned int* out) { return Value(out, "DovoVovo", 0, "GetDovoVovo"); }

tagHPEStatus StandinPSS::VerifyPrinterSettings() {
  Trace(m_achTrace, "VerifyPrinterSettings");
  // The scripted number, default 0, is returned as the status itself.
  return static_cast<tagHPEStatus>(Script("VerifyPrinterResult", 0));
}

tagHPEStatus StandinPSS::VerifyJobSettings() {
  Trace(m_achTrace, "VerifyJobSettings");
  // Both records, given by SetPrinter and SetPrintJob, are needed.
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return HPE_FAILED;
  // The one check the engine's status table names for the job.
  if (m_pPrinter->m_Media.m_ePaperCharacteristics == PC_BANNER && m_pPrintJob->m_fEdgeToEdge) {
    // This fixed status comes before the script, so VerifyJobResult cannot override it.
    return kHPEStatusBannerEdgeToEdge;
  }
  return static_cast<tagHPEStatus>(Script("VerifyJobResult", 0));
}

tagHPEStatus StandinPSS::SetPrinter(Printer* printer) {
  // The pointer is stored even when it is null, so a null clears the earlier record and reports
  // failure.
  m_pPrinter = printer;
  return printer == nullptr ? HPE_FAILED : HPE_SUCCESS;
}
tagHPEStatus StandinPSS::SetPrintJob(PrintJob* job) {
  m_pPrintJob = job;
  return job == nullptr ? HPE_FAILED : HPE_SUCCESS;
}
tagHPEStatus StandinPSS::SetFramework(VCOM::FRAMEWORK* framework) {
  m_pFramework = framework;
  return framework == nullptr ? HPE_FAILED : HPE_SUCCESS;
}
// Only checks that all three paths are given; none of them is stored.
tagHPEStatus StandinPSS::SetPluginPaths(char* printMode, char* printHead, char* engineCore) {
  if (printMode == nullptr || printHead == nullptr || engineCore == nullptr) return HPE_FAILED;
  return HPE_SUCCESS;
}

// The order matters. The trace path is read from the script, so this call's own trace lines
// already go to it. PipelineFailures restarts from the script on each call. The "Plugins" line
// shows what Initialize collected, and is empty if Initialize has not run with a framework.
tagHPEStatus StandinPSS::SetConfigFile(char* fileName) {
  if (fileName == nullptr) return HPE_FAILED_TO_READ_INI_FILE;
  // Names longer than 549 characters are cut.
  std::snprintf(m_achConfigFile, sizeof m_achConfigFile, "%s", fileName);
  m_Script.ReadConfig(fileName, "StandinPSS");
  m_Script.GetProperty("Trace", m_achTrace, sizeof m_achTrace, "", "StandinPSS");
  VCOM::PROPERTIES descriptor;
  descriptor.ReadConfig(fileName, "StandinDescriptor");
  // The block lives in section "Standard" whatever section it came from.
  char key[256], value[1024];
  for (VCOM::Byte2Type i = 0; i < descriptor.GetNumberOfProperties(); ++i) {
    // Pairs that GetKeyValuePair cannot return are skipped; keys take at most 256 bytes and values
    // 1024.
    if (descriptor.GetKeyValuePair(i, "StandinDescriptor", key, value)) m_Descriptor.SetProperty(key, value);
  }
  m_b4PipelineFailuresLeft = Script("PipelineFailures", 0);
  Trace(m_achTrace, "SetConfigFile");
  Trace(m_achTrace, "Plugins %s", m_achPlugins.c_str());
  return ReadConfigFile();
}

tagHPEStatus StandinPSS::ReadConfigFile() {
  // Any nonzero ReadConfigResult gives HPE_FAILED_TO_READ_INI_FILE.
  return Script("ReadConfigResult", 0) != 0 ? HPE_FAILED_TO_READ_INI_FILE : HPE_SUCCESS;
}

tagHPEStatus StandinPSS::MapRequestedPrintQuality() {
  Trace(m_achTrace, "MapRequestedPrintQuality");
  if (m_pPrinter == nullptr || m_pPrintJob == nullptr) return HPE_FAILED;
  const std::uint32_t q = m_pPrintJob->m_eRequestedPrintQuality;
  // Requested qualities 1 to 4 are copied as they are. Any other value except 5 leaves
  // m_ePrintQuality unchanged.
  if (q >= 1 && q <= 4) m_pPrintJob->m_ePrintQuality = static_cast<tagHPEOutputPrintQualityType>(q);
  // Quality 5 is chosen by media type: type 3 gives PQ_BEST and any other type gives PQ_NORMAL.
  if (q == 5) m_pPrintJob->m_ePrintQuality = m_pPrinter->m_Media.m_eMediaType == 3 ? PQ_BEST : PQ_NORMAL;
  return static_cast<tagHPEStatus>(Script("MapResult", 0));
}

tagHPEStatus StandinPSS::ValidatePrinterID(unsigned int printerId) {
  Trace(m_achTrace, "ValidatePrinterID %u", printerId);
  char list[256];
  // The default list "1" accepts only id 1. With "1,7", id 7 matches at the second entry.
  m_Script.GetProperty("PrinterIds", list, sizeof list, "1", "StandinPSS");
  char* save = nullptr;
  for (char* id = strtok_r(list, ",", &save); id != nullptr; id = strtok_r(nullptr, ",", &save)) {
    // Entries are read as decimal, so " 7" matches 7, and an entry with no digits reads as 0.
    if (std::strtoul(id, nullptr, 10) == printerId) return HPE_SUCCESS;
  }
  return kHPEStatusUnknownPrinterId;
}

}  // namespace standin
