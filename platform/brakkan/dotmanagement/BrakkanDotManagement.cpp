// BrakkanDotManagement: the filter table, the per-line calls, and the
// factory of the dot-management object and element.
#include "platform/brakkan/dotmanagement/BrakkanDotManagement.h"

#include <new>

#include "platform/brakkan/filters/RasterFilterBestGlossy.h"
#include "platform/brakkan/filters/RasterFilterBetterGlossy.h"
#include "platform/common/dotmanagement/EDotManagement.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// The three filter kinds a table row can name; MakeFilter makes one object for each kind.
enum class Filter { kBestGlossy, kBetterGlossy, kBetterGlossy1 };

// One row of the filter table: the descriptor and alternate mode it
// matches, the filter, its flags and its input planes (0: the page's planes;
// otherwise the bit planes of the two-bit-per-pixel input).
struct FilterRow {
  std::int32_t descriptor;
  Byte2Type alternateMode;
  Filter filter;
  Byte4Type kcmOnly;
  Byte4Type secondExpansion;
  ByteType inputColors;
};

// Rows are searched in order, and the first match on both descriptor and alternate mode wins.
// Descriptor 109 has two rows: mode 1 runs the best-glossy filter and then its second expansion,
// while mode 0 sets kcmOnly, so only the second expansion runs.
constexpr FilterRow kFilterTable[] = {
    {83, 0, Filter::kBestGlossy, 0, 0, 0},     {84, 0, Filter::kBestGlossy, 0, 0, 0},
    {109, 1, Filter::kBestGlossy, 0, 1, 0},    {109, 0, Filter::kBestGlossy, 1, 1, 0},
    {52, 1, Filter::kBetterGlossy, 0, 0, 0},   {54, 1, Filter::kBetterGlossy, 0, 0, 0},
    {108, 1, Filter::kBetterGlossy, 0, 0, 0},  {52, 2, Filter::kBetterGlossy1, 0, 0, 12},
    {54, 2, Filter::kBetterGlossy1, 0, 0, 13}, {108, 2, Filter::kBetterGlossy1, 0, 0, 18},
};

// Allocation uses nothrow, so a failed allocation gives nullptr, which StartPage treats like a
// failed Initialize. The final return is reached only for a value outside the three enumerators.
RasterFilterBase* MakeFilter(Filter filter) {
  switch (filter) {
    case Filter::kBestGlossy: return new (std::nothrow) RasterFilterBestGlossy;
    case Filter::kBetterGlossy: return new (std::nothrow) RasterFilterBetterGlossy;
    case Filter::kBetterGlossy1: return new (std::nothrow) RasterFilterBetterGlossy_1;
  }
  return nullptr;
}

}  // namespace

Byte4Type BrakkanDotManagement::StartPage(tagBinaryCMYKDescriptor descriptor, Byte4Type bytesPerRow,
                                          Byte2Type alternateMode, ByteType planes) {
  // A page that starts before the last one ended drops that one's filter.
  m_pRasterFilter.reset();
  m_b4FilterActive = 0;
  for (const FilterRow& row : kFilterTable) {
    if (row.descriptor != descriptor || row.alternateMode != alternateMode) continue;
    m_b4FilterActive = 1;
    m_b4FilterRasterKcmOnly = row.kcmOnly;
    m_b4SecondExpansion = row.secondExpansion;
    m_pRasterFilter.reset(MakeFilter(row.filter));
    // The kcmOnly flag is handed over before Initialize because the best-glossy Initialize reads
    // it to decide whether the first stage's pattern rings and line are built.
    if (m_pRasterFilter && row.filter == Filter::kBestGlossy) {
      m_pRasterFilter->SetFilterRasterKcmOnlyFlag(m_b4FilterRasterKcmOnly);
    }
    if (!m_pRasterFilter || m_pRasterFilter->Initialize(bytesPerRow) == 0) {
      // Without its buffers the filter cannot run: the page prints unfiltered.
      m_pRasterFilter.reset();
      m_b4FilterActive = 0;
      return 0;
    }
    // For example, the row for descriptor 54 in mode 2 sets 13 input planes whatever the page
    // passed; rows holding 0 keep the page's count.
    m_bInputColorsPerRaster = row.inputColors != 0 ? row.inputColors : planes;
    m_pRasterFilter->SetInputPlaneCount(m_bInputColorsPerRaster);
    break;
  }
  return m_b4FilterActive;
}

Byte4Type BrakkanDotManagement::EndPage() {
  m_b4FilterActive = 0;
  m_pRasterFilter.reset();
  return 1;
}

ByteType* BrakkanDotManagement::ProcessRaster(ByteType* raster, Byte4Type row, Byte4Type* startByte,
                                              Byte4Type* endByte, Byte4Type* pixels, Byte4Type* bytesPerPlane,
                                              tagBinaryCMYKDescriptor descriptor) {
  // When no row matched or setup failed, the raster is returned as is.
  if (m_b4FilterActive != 1 || !m_pRasterFilter) return raster;
  // With kcmOnly set, the first stage is skipped and the second expansion reads the page's own
  // line. A first stage that cannot fit the line sets the raster to nullptr, which ends this line
  // here.
  if (!m_b4FilterRasterKcmOnly) {
    m_pRasterFilter->FilterCurrentRaster(&raster, row, startByte, endByte, bytesPerPlane, pixels, descriptor);
    if (raster == nullptr) return nullptr;
  }
  // The second expansion may also set the raster to nullptr, and that value is returned to the
  // caller as it is.
  if (m_b4SecondExpansion) {
    m_pRasterFilter->RasterSecondExpansion(&raster, row, startByte, endByte, bytesPerPlane, pixels, descriptor);
  }
  return raster;
}

ByteType* BrakkanDotManagement::GetSecondRaster() {
  return m_pRasterFilter ? m_pRasterFilter->GetSecondCurrentRaster() : nullptr;
}

namespace FACTORY {

const char* const DotManagementBrakkanFactory::kObjectNames[] = {"BrakkanDotManagement", nullptr};
const char* const DotManagementBrakkanFactory::kElementNames[] = {"EDotManagement", nullptr};

void* DotManagementBrakkanFactory::CreateObject(const char* className) {
  switch (FindClass(kObjectNames, className)) {
    // The pointer is converted to DmBase* before it becomes void*, so the caller has to cast it
    // back to DmBase* to use and delete it. Only the first name in kObjectNames makes an object;
    // any other FindClass result gives nullptr.
    case 0: return static_cast<DmBase*>(new (std::nothrow) BrakkanDotManagement);
    default: return nullptr;
  }
}

VCOM::EObject* DotManagementBrakkanFactory::CreateElement(const char* className) {
  switch (FindClass(kElementNames, className)) {
    case 0: return new (std::nothrow) EDotManagement;
    default: return nullptr;
  }
}

}  // namespace FACTORY
