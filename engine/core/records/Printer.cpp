// Construction and release of the printer settings record.
#include "engine/core/records/Printer.h"

#include <cstdlib>
#include <cstring>

Cartridge::Cartridge()
{
    // Each alignment value starts as the all-ones "not set" pattern, like the record's other unset
    // fields.
    for (uint32_t& value : m_ab4AlignmentValue) {
        value = 0xFFFFFFFFu;
    }
}

Cartridge::~Cartridge()
{
    // free on a null pointer does nothing, so a cartridge without loaded blocks is destroyed
    // without effect.
    std::free(m_pbColorCoCoData);
    std::free(m_pbPhotoCoCoData);
}

Printer::Printer()
{
    std::memset(m_acSerialNumber, 0, sizeof m_acSerialNumber);
    std::memset(m_acCoCoFileName, 0, sizeof m_acCoCoFileName);
}
