// The printer-specific settings object as the engine core sees it.
//
// The print-mode plug-in of each family answers the class name "PSS" with an
// object of this interface; HostPrintEngine creates it at document start,
// hands it pointers to its job and printer records, the framework and the
// plug-in file names, asks it to validate the job at page start, to describe
// the page (descriptor block, families, options) and to build the pipeline,
// and deletes it through the virtual destructor at document end.
//
// Every operation returns an engine status (0 for success) unless its
// comment says otherwise. Text buffers are the caller's: a class-name getter
// copies at most size - 1 characters and always terminates. The object keeps
// the record, framework and configuration pointers it is given for as long
// as it lives; it does not own them.
#pragma once

#include <cstdint>

#include "engine/core/records/PrintJob.h"
#include "engine/core/records/Printer.h"
#include "engine/core/status/HPEStatus.h"
#include "engine/core/status/HPETypes.h"

namespace VCOM {
class FRAMEWORK;
class PROPERTIES;
class EPipeline;
}  // namespace VCOM

class PSSBase {
 public:
  virtual ~PSSBase() = default;

  // Sets the class names the getters below report.
  virtual tagHPEStatus Initialize() = 0;
  virtual tagHPEStatus GetMovementManagerClassName(char* buffer, unsigned short size) = 0;
  virtual tagHPEStatus GetPrintModeInfoClassName(char* buffer, unsigned short size) = 0;
  virtual tagHPEStatus GetPrinterCommandClassName(char* buffer, unsigned short size) = 0;
  virtual tagHPEStatus GetDotManagementClassName(char* buffer, unsigned short size) = 0;
  virtual tagHPEStatus GetCoCoClassName(char* buffer, unsigned short size) = 0;
  // Copies the page's descriptor block (section "Standard") into out.
  virtual tagHPEStatus GetBinaryCMYKDescriptor(VCOM::PROPERTIES* out) = 0;
  // Builds the elements into the pipeline (from the pipe file when it can be
  // read, else the fixed chain) and initialises it. Nonzero on success.
  virtual std::uint32_t GetPipeline(char* pipeFileName, VCOM::EPipeline* pipeline) = 0;
  virtual tagHPEStatus GetPrinterFamily(tagPrinterFamily* out) = 0;
  virtual tagHPEStatus GetPrinterSubFamily(tagPrinterSubFamily* out) = 0;
  virtual tagHPEStatus GetCompressionType(tagHPECompressionType* out) = 0;
  virtual tagHPEStatus GetFadeKEdgeToEdgeOption(unsigned int* out) = 0;
  virtual tagHPEStatus GetExpandEdgeToEdgeRasters(unsigned int* out) = 0;
  virtual tagHPEStatus GetCartridgeFamily(tagHPECartridgeLocationType slot, tagCartridgeFamily* out) = 0;
  virtual tagHPEStatus GetPrintDirection(tagHPECartridgeLocationType slot, tagPrintDirection* out) = 0;
  virtual tagHPEStatus GetDualPrintingOption(unsigned int* out) = 0;
  // Also sets the media record's left and top margins to 0.
  virtual tagHPEStatus GetOverSprays(unsigned int* top, unsigned int* left, unsigned int* bottom,
                                     unsigned int* right) = 0;
  virtual tagHPEStatus GetBuildSwaths(unsigned int* out) = 0;
#if !defined(VSD_FAMILY_M)
  virtual tagHPEStatus GetSendRGB(unsigned int* out) = 0;
#endif
  virtual tagHPEStatus GetDovoVovo(unsigned int* out) = 0;
  virtual tagHPEStatus VerifyPrinterSettings() = 0;
  virtual tagHPEStatus VerifyJobSettings() = 0;
  virtual tagHPEStatus SetPrinter(Printer* printer) = 0;
  virtual tagHPEStatus SetPrintJob(PrintJob* job) = 0;
  virtual tagHPEStatus SetFramework(VCOM::FRAMEWORK* framework) = 0;
  virtual tagHPEStatus SetPluginPaths(char* printMode, char* printHead, char* engineCore) = 0;
  // Reads the file's section "Configuration"; 3 when it cannot use it.
  virtual tagHPEStatus SetConfigFile(char* fileName) = 0;
  virtual tagHPEStatus MapRequestedPrintQuality() = 0;
  // 0 for a printer id the object knows, 49 for any other.
  virtual tagHPEStatus ValidatePrinterID(unsigned int printerId) = 0;
  // The fixed chain of elements; nonzero on success.
  virtual std::uint32_t BuildPipeline(VCOM::EPipeline* pipeline) = 0;
  virtual tagHPEStatus ReadConfigFile() = 0;
};
