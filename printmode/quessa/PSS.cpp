// The Quessa settings object: its family values and class names, the
// quality mapping, the configuration keys it reads and the edge-to-edge
// overspray of its sub-families.
#include "printmode/quessa/PSS.h"

#include "PrintModeSettings.h"

namespace {

// Sub-families whose edge-to-edge pages are printed with a wider
// horizontal overspray and no extra one on the right.
constexpr std::uint32_t kWideOverSpraySubFamilies[] = {7, 8, 13, 23, 24, 25, 26, 27, 28, 35};
// The sub-family whose edge-to-edge pages take an even overspray of 24 on
// every side.
constexpr std::uint32_t kEvenOverSpraySubFamily = 33;

template <std::size_t N>
bool Contains(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace

PSS::PSS() : PSSShared(vsd::printmode::kLastMediaType) {
  m_sb4MaxTopMargin = 225;
  m_ePrinterFamily = PF_ENDOF;  // the family has no name of its own
  m_ePrinterSubFamily = static_cast<tagPrinterSubFamily>(14);
  m_aeCartridgeFamily[CL_SLOT1] = CF_ENDOF;
  m_aeCartridgeFamily[CL_SLOT2] = CF_ENDOF;
  m_fBuildSwaths = 0;  // raster mode unless the configuration says otherwise
  SetName(m_achMovementManagerClassName, "HollundMovement");
  SetName(m_achPrintModeInfoClassName, "QuessaPMI");
  SetName(m_achPrinterCommandClassName, "AmbrillPrinterCommand");
  SetName(m_achDotManagementClassName, "HollundDotManagement");
  SetName(m_achCoCoClassName, "HollundCoCo");
}

tagHPEStatus PSS::GetExpandEdgeToEdgeRasters(unsigned int* out) {
  const tagHPEStatus s = PSSShared::GetExpandEdgeToEdgeRasters(out);
  if (s != HPE_SUCCESS) return s;
  tagPrinterSubFamily subFamily = PSF_NOT_SET;
  GetPrinterSubFamily(&subFamily);
  if (Contains(kWideOverSpraySubFamilies, subFamily)) {
    m_b4HorizontalOverSpray = 48;
    m_b4RightOverSprayExtra = 0;
  } else if (subFamily == kEvenOverSpraySubFamily) {
    m_b4VerticalOverSpray = 24;
    m_b4HorizontalOverSpray = 24;
    m_b4BottomOverSprayExtra = 0;
    m_b4RightOverSprayExtra = 0;
  }
  return HPE_SUCCESS;
}

tagHPEStatus PSS::MapRequestedPrintQuality() {
  const tagHPEStatus s = PSSCommon::MapRequestedPrintQuality();
  if (s != HPE_SUCCESS) return s;
  // "Automatic" prints at normal quality on every media.
  if (m_pPrintJob->m_eRequestedPrintQuality == PQ_ENDOF) m_pPrintJob->m_ePrintQuality = PQ_NORMAL;
  return HPE_SUCCESS;
}

tagHPEStatus PSS::ReadConfigFile() {
  if (m_b2UseDebugSettings == 0) return static_cast<tagHPEStatus>(1);
  if (m_ConfigProperties.ReadConfig(m_achConfigFile, "Configuration") == 0) return static_cast<tagHPEStatus>(0);
  std::uint32_t value = m_fBuildSwaths;
  m_ConfigProperties.GetProperty("BuildSwaths", &value, value, "Configuration");
  m_fBuildSwaths = value;
  value = m_fDovoVovo;
  m_ConfigProperties.GetProperty("DovoVovo", &value, value, "Configuration");
  m_fDovoVovo = value;
  return static_cast<tagHPEStatus>(1);
}

tagHPEStatus PSS::VerifyJobSettings() {
  const tagHPEStatus s = PSSCommon::VerifyJobSettings();
  if (s != HPE_SUCCESS) return s;
  GenerateBinaryCMYKDescriptor();
  if (ChosenDescriptor() == 1) return HPE_FAILED;
  // The family's modes take more lines per inch than the input the job's
  // quality admits at quality 2 and on some media, and at draft and at the
  // better qualities several take other dots across than it admits:
  // pre-separated lines of another grid would come out squeezed or
  // stretched, so such a job is refused.
  return CheckBinaryInputGrid();
}
