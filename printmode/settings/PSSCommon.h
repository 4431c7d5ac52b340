// PSSCommon: the data and default answers that every family's settings
// object shares, under the engine's PSSBase interface.
//
// The engine creates the settings object of the loaded print-mode plug-in
// by the class name "PSS" and talks to it only through PSSBase. This class
// holds what all builds need (limits and accepted-value lists, overspray
// factors, option flags, the class names handed out in the start-of-document
// message, the descriptor property set, the configuration) and answers
// every operation but BuildPipeline in the common way; a family's PSS sets
// its values in its constructor and overrides what differs.
//
// The engine's Printer and PrintJob records and the framework are borrowed
// for the life of the document; the object owns only its property sets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/interfaces/PSSBase.h"
#include "framework/base/Properties.h"

class PSSCommon : public PSSBase {
 public:
  // Text members hold at most kNameSize - 1 characters and the NUL.
  static constexpr std::size_t kNameSize = 550;
  // Value lists hold this many entries, the list's end marker included.
  static constexpr std::size_t kShortList = 16;
  static constexpr std::size_t kLongList = 25;

  PSSCommon();
  ~PSSCommon() override;
  PSSCommon(const PSSCommon&) = delete;
  PSSCommon& operator=(const PSSCommon&) = delete;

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
  // Sets the printer record's left and top margins to 0 for the page.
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
  tagHPEStatus ReadConfigFile() override;

  // True when value is in the list before its end marker (the marker itself
  // is never accepted); a list without a marker ends at its capacity.
  template <std::size_t N>
  static bool InList(const std::uint32_t (&list)[N], std::uint32_t value, std::uint32_t endMarker) {
    for (std::size_t i = 0; i < N && list[i] != endMarker; ++i) {
      if (list[i] == value) return true;
    }
    return false;
  }

 protected:
  // The class-name getters: NULL buffer or size 0 gives 1; else the name,
  // cut to min(size, kNameSize) - 1 characters and terminated.
  static tagHPEStatus CopyName(const char (&name)[kNameSize], char* buffer, unsigned short size);
  static void SetName(char (&name)[kNameSize], const char* value);

  std::int32_t m_sb4MinLeftMargin = 0, m_sb4MaxLeftMargin = 0;  // pixels at 300 dpi
  std::int32_t m_sb4MinTopMargin = 0, m_sb4MaxTopMargin = 0;
  std::uint32_t m_b4MinPrintableWidth = 0, m_b4MaxPrintableWidth = 0;
  std::uint32_t m_b4MinPrintableHeight = 0, m_b4MaxPrintableHeight = 0;
  std::uint32_t m_b4MinPhysicalWidth = 0, m_b4MaxPhysicalWidth = 0;
  tagPrinterFamily m_ePrinterFamily = PF_NOT_SET;
  tagPrinterSubFamily m_ePrinterSubFamily = PSF_NOT_SET;
  tagCartridgeFamily m_aeCartridgeFamily[CL_ENDOF] = {CF_NOT_SET, CF_NOT_SET};
  std::uint32_t m_aePaperTrayList[kShortList] = {PT_ENDOF};
  std::uint32_t m_aeMediaTypeList[kLongList] = {};
  std::uint32_t m_eMediaTypeListEnd = 0;  // the media list's end marker
  std::uint32_t m_aePaperCharacteristicsList[kLongList] = {PC_ENDOF};
  std::uint32_t m_aeSlot1CartridgeList[kShortList] = {CT_ENDOF};
  std::uint32_t m_aeSlot2CartridgeList[kShortList] = {CT_ENDOF};
  // Overspray factors per 300 dpi of input resolution.
  std::uint32_t m_b4VerticalOverSpray = 0, m_b4BottomOverSprayExtra = 0;
  std::uint32_t m_b4HorizontalOverSpray = 0, m_b4RightOverSprayExtra = 0;
  std::uint32_t m_b4OverSprayGate = 0;  // 0: no overspray at all
  std::uint32_t m_fDualPrinting = 0;
  std::uint32_t m_fFadeKEdgeToEdge = 0;
  std::uint32_t m_aePrintQualityList[kShortList] = {PQ_ENDOF + 1};
  std::uint32_t m_fBuildSwaths = 0;
#if !defined(VSD_FAMILY_M)
  std::uint32_t m_fSendRGB = 0;
#endif
  std::uint32_t m_fDovoVovo = 0;
  char m_achMovementManagerClassName[kNameSize] = {};
  char m_achPrintModeInfoClassName[kNameSize] = {};
  char m_achPrinterCommandClassName[kNameSize] = {};
  char m_achDotManagementClassName[kNameSize] = {};
  char m_achCoCoClassName[kNameSize] = {};
  // Cartridges as the last printer check accepted them.
  tagHPECartridgeType m_eSlot1CartridgeType = CT_NOT_SET;
  tagHPECartridgeType m_eSlot2CartridgeType = CT_NOT_SET;
  std::uint32_t m_fSlot1UseCartridge = 0;
  std::uint32_t m_fSlot2UseCartridge = 0;
  // The page's descriptor keys, section "Standard".
  VCOM::PROPERTIES m_DescriptorProperties;
  Printer* m_pPrinter = nullptr;           // borrowed
  PrintJob* m_pPrintJob = nullptr;         // borrowed
  VCOM::FRAMEWORK* m_pFramework = nullptr;  // borrowed
  // Section "Configuration" of the configuration file.
  VCOM::PROPERTIES m_ConfigProperties;
  char m_achConfigFile[kNameSize] = {};
  std::uint16_t m_b2UseDebugSettings = 0;
  char m_achHpepPath[kNameSize] = {};
  char m_achHpehPath[kNameSize] = {};
  char m_achHpecPath[kNameSize] = {};
};
