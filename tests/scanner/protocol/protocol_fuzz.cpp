// Arbitrary bytes as device replies and image data: the reply header and
// properties record parsers, then the block-header stripping of the layout
// chosen by the first byte over the rest as a stream cut into reads, with
// the payload fed to the decompression stage.
#include <cstdint>
#include <memory>
#include <vector>

#include "scanner/config/FlatFileReader.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/DeCompHandler.h"
#include "scanner/pipeline/ImageData.h"
#include "scanner/protocol/Commands.h"
#include "scanner/protocol/Replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int n = static_cast<int>(size - 1);
  const std::uint8_t* bytes = data + 1;

  CResponse reply;
  reply.setHeader(bytes, n);
  reply.getReply();
  reply.getStatus();
  reply.getRecordResponse();
  if (const CProps* props = reply.getProperties()) {
    for (int s = 0; const CSources* source = props->getSource(s); ++s) {
      int value = 0;
      source->getWidth(&value);
      for (int r = 0; const CScanRes* res = source->getScanRes(r); ++r) res->isEqual();
    }
  }

  static const int kVersions[3] = {326, 401, 402};
  auto command = ICommand::createCmdInstance(kVersions[data[0] % 3]);
  FlatFileReader config;
  config.SetIntOption("CURRENTDPI", 75);
  config.SetIntOption("COLORDEPTH", (data[0] & 4) ? 3 : 1);
  config.SetDoubleOption("CURRENTBRX", 40.0);
  config.SetDoubleOption("CURRENTBRY", 40.0);
  config.SetIntOption("COMPRESSION", 1);
  config.SetIntOption("COMPRESSIONTECH", 2);
  DeCompHandler decompress;
  decompress.Initialize(&config);
  ImageData image;
  image.SetAttributes(&config, 0);
  DataBuffer transport, raw;
  const int readSize = 1 + (data[0] >> 3) * 37;
  for (int at = 0; at < n; at += readSize) {
    transport.SetRawData(bytes + at, n - at < readSize ? n - at : readSize);
    int more = 1;
    for (int guard = 0; more && guard < 10000; ++guard) {
      more = command->removeESC(&transport);
      transport.GetProcessedData(&raw, transport.GetProcessedDataSize());
    }
    decompress.Decompress(&raw, &image);
    raw.GetProcessedData(&image, raw.GetProcessedDataSize());
  }
  return 0;
}
