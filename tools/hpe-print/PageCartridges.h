// The cartridges the sample print filter installs for a page. A print
// filter tells the engine which cartridge each slot holds and whether the
// page uses it, as its queue knows them; the settings object chooses the
// print mode from that set, and a page of pre-separated lines prints only
// in a mode that reads the planes of its raster format. So the set follows
// the format: black lines alone (11, K) go to the black cartridge alone,
// lines with the photo inks (16, CMYcmK) to the colour and the photo
// cartridge, and every other page, contone or binary, to the colour and
// the black cartridge.
#pragma once

#include <cstdint>

#include "engine/core/interface/HPEInterface.h"

namespace hpeprint {

struct SlotCartridge {
  tagHPECartridgeType type;
  uint32_t use;  // 1: the page prints with it
};

struct PageCartridges {
  SlotCartridge slot1, slot2;
};

constexpr PageCartridges CartridgesFor(uint32_t format) {
  switch (format) {
    case RF_CMYKBINARY_K:
      return {{CT_NONE, 0}, {CT_K, 1}};
    case RF_CMYKBINARY_CMYcmK:
      return {{CT_CMY, 1}, {CT_Kcm, 1}};
    default:
      return {{CT_CMY, 1}, {CT_K, 1}};
  }
}

}  // namespace hpeprint
