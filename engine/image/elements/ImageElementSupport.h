// Small helpers the three contone image elements share: sending through
// source pad 0, building their error messages, and looking a print-mode
// descriptor up in the descriptor tables (DescriptorTables.h).
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/core/interfaces/DescriptorNumbering.h"
#include "engine/image/elements/DescriptorTables.h"
#include "engine/core/messages/QError.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"

namespace image_elements {

// Pushes through source pad 0 (the push convention: 0 and a report of the
// broken pipe when nothing is connected). An element without pads reports
// the same.
inline VCOM::Byte4Type PushOn(VCOM::EObject* element, VCOM::QObject* message) {
  VCOM::SOURCEPAD* pad = element->GetSourcePad(0);
  if (pad == nullptr) {
    element->ErrorMessage("SourcePad: No sink pad (broken pipe)\n");
    return 0;
  }
  return pad->Push(message);
}

// Fills an error message: "ErrorID" and "ErrorString" (and "EObjectName"
// when a name is given).
inline void SetError(QError& error, VCOM::Byte4Type id, const char* text, const char* elementName = nullptr) {
  if (elementName != nullptr) error.m_Properties.SetProperty("EObjectName", elementName);
  error.m_Properties.SetProperty("ErrorID", static_cast<unsigned int>(id));
  error.m_Properties.SetProperty("ErrorString", text);
}

// The first row of a descriptor table that lists the printer family and the
// descriptor (in this family's numbering); null when none does.
template <std::size_t N>
const DescriptorRow* FindDescriptorRow(const DescriptorRow (&table)[N], std::int32_t printerFamily,
                                       std::int32_t descriptor) {
  descriptor = vsd::DescriptorToFamilyU(descriptor);
  for (const auto& row : table) {
    if (row.printerFamily != printerFamily) continue;
    for (std::uint32_t i = 0; i < row.count; ++i)
      if (row.descriptors[i] == descriptor) return &row;
  }
  return nullptr;
}

// The nominal resolution of a resolution-table row: kAlternate rows give 600
// when "UseAlternateModes" is 2, else 1200; kCountOne rows give 0 (no
// division: the count or factor is 1).
inline std::uint32_t NominalResolution(const DescriptorRow& row, std::uint16_t alternateModes) {
  if (row.value == kCountOne) return 0;
  if (row.value == kAlternate) return alternateModes == 2 ? 600 : 1200;
  return static_cast<std::uint32_t>(row.value);
}

}  // namespace image_elements
