// The status library's decoders of what the printer sends, on any bytes:
// the printer information block (through the whole decoding and through
// each of the cartridge, alignment, paper and ink decoders on its own, so
// that a failed printer-id check hides none of them) and alert payloads.
//
// Input: byte 0 picks the reader (even: information block, odd: alert).
// Block: bytes 1-10 preset the dictionary keys the decoders read (255
// leaves a key absent), byte 11 says whether the configured vendor and
// product match the block's printer id, the rest is the block. Alert:
// byte 1 picks the id (the device status alert, the two plain alerts, or
// the next four bytes), the rest is the payload.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "maintenance/devstat/AlertDecoding.h"
#include "maintenance/devstat/AlignmentData.h"
#include "maintenance/devstat/CartridgeData.h"
#include "maintenance/devstat/InkData.h"
#include "maintenance/devstat/MediaData.h"
#include "maintenance/devstat/PrinterData.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/support/FakeErrorQueue.h"
#include "transport/npa/CacheObject.h"

namespace {

constexpr int kPresetKeys[] = {5, 6, 15, 16, 17, 26, 88, 99, 101, 109};
constexpr size_t kPresetBytes = 1 + sizeof kPresetKeys / sizeof kPresetKeys[0] + 1;

void Preset(StandInDictionary& dict, const uint8_t* data, CacheObject& cache) {
  for (size_t i = 0; i < sizeof kPresetKeys / sizeof kPresetKeys[0]; ++i) {
    if (data[1 + i] != 255) dict.StoreInt(kPresetKeys[i], data[1 + i]);
  }
  const uint8_t id = data[kPresetBytes - 1];
  unsigned printerId = 0;
  cache.GetData(19, &printerId, 0);
  if (id & 1) {
    dict.StoreInt(80, static_cast<int>(printerId >> 16));
    dict.StoreInt(79, static_cast<int>(printerId & 0xFFFF));
  } else if (id & 2) {
    dict.StoreInt(80, 0x43D);
    dict.StoreInt(79, 0x2A0);
  }
}

void Block(const uint8_t* data, size_t size) {
  if (size < kPresetBytes) return;
  std::vector<unsigned char> block(data + kPresetBytes, data + size);
  CacheObject cache(block.data(), static_cast<unsigned>(block.size()));
  {
    StandInDictionary dict;
    FakeErrorQueue queue;
    Preset(dict, data, cache);
    PrinterData(&dict, &queue).Initialize(&cache);
  }
  StandInDictionary dict;
  FakeErrorQueue queue;
  Preset(dict, data, cache);
  CartridgeData(&dict, &queue).Initialize(&cache);
  AlignmentData(&dict).Initialize(&cache);
  MediaData(&dict, &queue).Initialize(&cache);
  InkData ink(&dict, &queue);
  ink.Initialize(&cache);
  ink.CheckForGenericCarts();
  while (queue.COMM_GetErrorQueueSize() > 0) queue.COMM_PopErrorQueue();
}

void Alert(const uint8_t* data, size_t size) {
  if (size < 2) return;
  static const uint32_t kIds[] = {devstat::kDeviceStatusAlertId, devstat::kPlainAlertId, devstat::kPlainAlertHighId};
  size_t at = 2;
  uint32_t id = 0;
  if (data[1] % 4 < 3) {
    id = kIds[data[1] % 4];
  } else {
    if (size < 6) return;
    id = uint32_t{data[2]} << 24 | uint32_t{data[3]} << 16 | uint32_t{data[4]} << 8 | data[5];
    at = 6;
  }
  // The payload in a buffer of its own size, so a read past it is seen.
  std::vector<unsigned char> payload(data + at, data + size);
  const unsigned char* p = payload.empty() ? nullptr : payload.data();
  (void)devstat::DecodeAlert(id, p, payload.size());
  (void)devstat::DecodeDeviceStatusAlert(p, payload.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) Alert(data, size);
  else Block(data, size);
  return 0;
}
