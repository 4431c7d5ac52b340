// A scriptable stand-in for the print-mode plug-in's settings object "PSS".
// It honours the settings-object contract the engine relies on (record and
// framework pointers, class names, printer-id check, the three validation
// steps, the descriptor block, the page options and the pipeline) with
// answers taken from the configuration file the engine gives it:
//
//   [StandinPSS]         Trace, PrinterIds (comma list, default 1),
//                        MapResult, VerifyPrinterResult, VerifyJobResult,
//                        ReadConfigResult, PipelineFails, PipelineFailures
//                        (this many builds fail half way), Elements (comma
//                        list of the fixed chain), PrinterFamily,
//                        PrinterSubFamily, Compression, Slot1CartridgeFamily,
//                        Slot2CartridgeFamily, DualPrinting, FadeK,
//                        ExpandRasters, OverSprays ("t,l,b,r"), BuildSwaths,
//                        SendRGB, DovoVovo
//   [StandinDescriptor]  copied as the descriptor block
//
// Every call is recorded as one line in the trace file, and after
// "SetConfigFile" the plug-ins the framework had loaded ("Plugins ...").
#pragma once

#include <string>

#include "engine/core/interfaces/PSSBase.h"
#include "framework/base/Properties.h"

namespace standin {

class StandinPSS : public PSSBase {
 public:
  StandinPSS();
  ~StandinPSS() override;

  tagHPEStatus Initialize() override;
  tagHPEStatus GetMovementManagerClassName(char* buffer, unsigned short size) override;
  tagHPEStatus GetPrintModeInfoClassName(char* buffer, unsigned short size) override;
  tagHPEStatus GetPrinterCommandClassName(char* buffer, unsigned short size) override;
  tagHPEStatus GetDotManagementClassName(char* buffer, unsigned short size) override;
  tagHPEStatus GetCoCoClassName(char* buffer, unsigned short size) override;
  tagHPEStatus GetBinaryCMYKDescriptor(VCOM::PROPERTIES* out) override;
  std::uint32_t GetPipeline(char* pipeFileName, VCOM::EPipeline* pipeline) override;
  tagHPEStatus GetPrinterFamily(tagPrinterFamily* out) override;
  tagHPEStatus GetPrinterSubFamily(tagPrinterSubFamily* out) override;
  tagHPEStatus GetCompressionType(tagHPECompressionType* out) override;
  tagHPEStatus GetFadeKEdgeToEdgeOption(unsigned int* out) override;
  tagHPEStatus GetExpandEdgeToEdgeRasters(unsigned int* out) override;
  tagHPEStatus GetCartridgeFamily(tagHPECartridgeLocationType slot, tagCartridgeFamily* out) override;
  tagHPEStatus GetPrintDirection(tagHPECartridgeLocationType slot, tagPrintDirection* out) override;
  tagHPEStatus GetDualPrintingOption(unsigned int* out) override;
  tagHPEStatus GetOverSprays(unsigned int* top, unsigned int* left, unsigned int* bottom,
                             unsigned int* right) override;
  tagHPEStatus GetBuildSwaths(unsigned int* out) override;
#if !defined(VSD_FAMILY_M)
  tagHPEStatus GetSendRGB(unsigned int* out) override;
#endif
  tagHPEStatus GetDovoVovo(unsigned int* out) override;
  tagHPEStatus VerifyPrinterSettings() override;
  tagHPEStatus VerifyJobSettings() override;
  tagHPEStatus SetPrinter(Printer* printer) override;
  tagHPEStatus SetPrintJob(PrintJob* job) override;
  tagHPEStatus SetFramework(VCOM::FRAMEWORK* framework) override;
  tagHPEStatus SetPluginPaths(char* printMode, char* printHead, char* engineCore) override;
  tagHPEStatus SetConfigFile(char* fileName) override;
  tagHPEStatus MapRequestedPrintQuality() override;
  tagHPEStatus ValidatePrinterID(unsigned int printerId) override;
  std::uint32_t BuildPipeline(VCOM::EPipeline* pipeline) override;
  tagHPEStatus ReadConfigFile() override;

 private:
  unsigned int Script(const char* key, unsigned int defaultValue) const;
  tagHPEStatus Value(unsigned int* out, const char* key, unsigned int defaultValue, const char* call);

  VCOM::PROPERTIES m_Script;
  VCOM::PROPERTIES m_Descriptor;
  char m_achTrace[512] = {};
  char m_achConfigFile[550] = {};
  char m_achPrintModeInfo[550] = {};
  char m_achPrinterCommand[550] = {};
  std::string m_achPlugins;
  unsigned int m_b4PipelineFailuresLeft = 0;
  Printer* m_pPrinter = nullptr;
  PrintJob* m_pPrintJob = nullptr;
  VCOM::FRAMEWORK* m_pFramework = nullptr;
};

}  // namespace standin
