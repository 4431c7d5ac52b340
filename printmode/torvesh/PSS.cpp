// The Torvesh settings object: its family values, the class names the
// plug-in registered, the quality mapping and the edge-to-edge overspray of
// its sub-families.
#include "printmode/torvesh/PSS.h"

#include <cstdio>

#include "PrintModeSettings.h"
#include "framework/core/Framework.h"

namespace {

// Sub-families whose edge-to-edge pages are printed with a wider
// horizontal overspray and no extra one on the right.
constexpr std::uint32_t kWideOverSpraySubFamilies[] = {7, 8, 13, 23, 24, 25, 26, 27, 28};

template <std::size_t N>
bool Contains(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

// Reads one class name the plug-in registered in section "HPEP"; names are
// kept to 63 characters.
void ReadRegisteredName(VCOM::FRAMEWORK* framework, const char* key, const char* fallback, char* out,
                        unsigned short size) {
  char name[64];
  if (framework != nullptr) {
    framework->m_Properties.GetProperty(key, name, sizeof name, fallback, "HPEP");
  } else {
    std::snprintf(name, sizeof name, "%s", fallback);
  }
  std::snprintf(out, size, "%s", name);
}

}  // namespace

PSS::PSS() : PSSShared(vsd::printmode::kLastMediaType) {
  m_sb4MaxTopMargin = 150;
  m_ePrinterFamily = PF_TORVESH;
  m_ePrinterSubFamily = PSF_HASKETT;
  m_aeCartridgeFamily[CL_SLOT1] = CF_BRAKKAN;
  m_aeCartridgeFamily[CL_SLOT2] = CF_BRAKKAN;
  m_fBuildSwaths = 1;
}

tagHPEStatus PSS::Initialize() {
  ReadRegisteredName(m_pFramework, "PCG", "VarrowPrinterCommand", m_achPrinterCommandClassName, kNameSize);
  ReadRegisteredName(m_pFramework, "PMI", "TorveshPMI", m_achPrintModeInfoClassName, kNameSize);
  SetName(m_achMovementManagerClassName, "BrakkanMovement");
  SetName(m_achDotManagementClassName, "BrakkanDotManagement");
  return HPE_SUCCESS;
}

tagHPEStatus PSS::GetExpandEdgeToEdgeRasters(unsigned int* out) {
  const tagHPEStatus s = PSSShared::GetExpandEdgeToEdgeRasters(out);
  if (s != HPE_SUCCESS) return s;
  tagPrinterSubFamily subFamily = PSF_NOT_SET;
  GetPrinterSubFamily(&subFamily);
  if (Contains(kWideOverSpraySubFamilies, subFamily)) {
    m_b4HorizontalOverSpray = 48;
    m_b4RightOverSprayExtra = 0;
  }
  return HPE_SUCCESS;
}

tagHPEStatus PSS::MapRequestedPrintQuality() {
  const tagHPEStatus s = PSSCommon::MapRequestedPrintQuality();
  if (s != HPE_SUCCESS) return s;
  if (m_pPrintJob->m_eRequestedPrintQuality == PQ_ENDOF) {
    // "Automatic": best on glossy paper, normal on anything else.
    m_pPrintJob->m_ePrintQuality = m_pPrinter->m_Media.m_eMediaType == MT_GLOSSY ? PQ_BEST : PQ_NORMAL;
  }
  return HPE_SUCCESS;
}

tagHPEStatus PSS::VerifyJobSettings() {
  const tagHPEStatus s = PSSCommon::VerifyJobSettings();
  if (s != HPE_SUCCESS) return s;
  GenerateBinaryCMYKDescriptor();
  if (ChosenDescriptor() == 1) return HPE_FAILED;
  return CheckBinaryInputGrid();
}
