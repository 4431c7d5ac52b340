// Fuzz target: the message player (EDeserialize) reading arbitrary text.
// Every message it manages to build is handed to a consumer that reads each
// byte its counts claim, scans raster margins and writes the message again,
// so a count that disagrees with its buffer shows up as a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/core/messages/QObjectsFactory.h"
#include "engine/core/messages/QPrintCommand.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwath.h"
#include "framework/builtins/EDeserialize.h"
#include "framework/builtins/FWElementsFactory.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"
#include "tests/engine/core/messages/MessageTestSupport.h"

namespace {

class NullWriter : public VCOM::SWrite {
 public:
  VCOM::Byte4Type WriteData(const char*, VCOM::Byte4Type length) override { return length; }
};

unsigned Touch(const VCOM::ByteType* bytes, std::size_t n) {
  unsigned sum = 0;
  if (bytes == nullptr) return 0;
  for (std::size_t i = 0; i < n; ++i) sum += bytes[i];
  return sum;
}

class Consumer : public VCOM::EObject {
 public:
  Consumer() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type) override {
    if (auto* r = dynamic_cast<QRaster*>(message)) {
      r->CalculateRasterOffsets();
      m_sum += Touch(r->m_pbRasterData, r->m_b4BytesPerRaster);
    } else if (auto* c = dynamic_cast<QPrintCommand*>(message)) {
      m_sum += Touch(c->m_pbCommand, c->m_b4CommandByteLength);
    } else if (auto* d = dynamic_cast<QStartDoc*>(message)) {
      m_sum += Touch(d->m_pbDownloadData, d->m_b4LengthDownloadData);
    } else if (auto* p = dynamic_cast<QStartPage*>(message)) {
      m_sum += Touch(p->m_pbColorCoCoData, p->m_b4ColorCoCoDataLength);
      m_sum += Touch(p->m_pbPhotoCoCoData, p->m_b4PhotoCoCoDataLength);
    } else if (auto* s = dynamic_cast<QSwath*>(message)) {
      m_sum += Touch(s->m_pbSwathStart, s->m_b4SwathByteSize);
    }
    NullWriter writer;
    message->Serialize(&writer);
    return 1;
  }
  unsigned m_sum = 0;
};

FACTORY::QObjectsFactory g_messages;
FACTORY::FWElementsFactory g_elements;

VCOM::FRAMEWORK& Framework() {
  static VCOM::FRAMEWORK* framework = [] {
    auto* f = new VCOM::FRAMEWORK;
    vsd::test::InstallFactories(*f, {&g_messages, &g_elements});
    return f;
  }();
  return *framework;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  VCOM::EObject* element = Framework().CreateElement("EDeserialize");
  auto* player = static_cast<VCOM::EDeserialize*>(element);
  Consumer consumer;
  if (player->Initialize() == 1) {
    // Read from the input bytes instead of standard input.
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (stream != nullptr) {
      player->m_pReader->SetFile(stream);
      player->GetSourcePad(0)->m_pPeer = consumer.GetSinkPad(0);
      for (int i = 0; i < 64 && player->Run() != 0; ++i) {
      }
    }
  }
  delete element;
  return 0;
}
