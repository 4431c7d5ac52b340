// Start of a page: every job, media, cartridge and alignment setting of the
// page as properties (the constructor creates them with their defaults; the
// engine sets them and adds more), the print mode's descriptor block as a
// second property set, the margins and the two colour-correction blocks.
// Elements read what they need by property name at every page start.
//
// The colour-correction blocks belong to the engine's cartridge record; the
// message only points at them. A message read back from its text form owns
// the blocks it allocated and frees them when destroyed.
#pragma once

#include "framework/base/Properties.h"
#include "framework/core/QObject.h"

class QStartPage : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 2;

  QStartPage();
  ~QStartPage() override;

  // A new QStartPage (caller owns it) with a copy of the properties only:
  // zero margins, an empty descriptor block, no colour-correction blocks.
  VCOM::QObject* Duplicate() override;
  int Serialize(VCOM::SWrite* writer) override;
  // 0 for a malformed text; blocks not read are then null with length 0.
  int Deserialize(VCOM::SRead* reader) override;
  int Write(VCOM::SWrite* writer) override;

  std::int32_t m_sb4LeftMargin;
  std::int32_t m_sb4TopMargin;
  VCOM::PROPERTIES m_DescriptorBlock;
  VCOM::ByteType* m_pbColorCoCoData;  // not owned (see above)
  VCOM::Byte4Type m_b4ColorCoCoDataLength;
  VCOM::ByteType* m_pbPhotoCoCoData;  // not owned (see above)
  VCOM::Byte4Type m_b4PhotoCoCoDataLength;

 private:
  void ReleaseOwned();

  VCOM::ByteType* m_pbOwnedColorCoCoData;
  VCOM::ByteType* m_pbOwnedPhotoCoCoData;
};
