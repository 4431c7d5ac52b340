// Stand-in for family r's colour-correction object: made by the class name
// "HollundCoCo", it edits nothing and records every ModifyBin call (with
// copies of the blocks and the correction data) and its own destruction, so
// that a test can tell what the colour element handed over and when.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/image/elements/CoCoWrapper.h"
#include "framework/core/Factory.h"

namespace image_test {

struct CoCoCall {
  std::vector<unsigned char> colour, photo, data;
  tagHPEMediaType media;
  tagColorCartridgeSetType inkSet;
  tagHPEOutputPrintQualityType quality;
  unsigned char* bin;
  unsigned short cocoTest;
  unsigned char letter;
  tagPrinterSubFamily subFamily;
};

struct CoCoLog {
  std::vector<CoCoCall> calls;
  int made = 0;
  int destroyed = 0;
  void Clear() { *this = CoCoLog(); }
};

inline CoCoLog g_cocoLog;

class RecordingCoCo : public CoCoWrapper {
 public:
  RecordingCoCo() { ++g_cocoLog.made; }
  ~RecordingCoCo() override { ++g_cocoLog.destroyed; }
  int ModifyBin(unsigned char* colourBlock, unsigned int colourLength, unsigned char* photoBlock,
                unsigned int photoLength, unsigned char* cocoData, tagHPEMediaType media,
                tagColorCartridgeSetType inkSet, tagHPEOutputPrintQualityType quality, unsigned char* bin,
                unsigned short cocoTest, unsigned char algorithmLetter, tagPrinterSubFamily subFamily) override {
    CoCoCall c;
    if (colourBlock) c.colour.assign(colourBlock, colourBlock + colourLength);
    if (photoBlock) c.photo.assign(photoBlock, photoBlock + photoLength);
    c.data.assign(cocoData, cocoData + kCoCoDataSize);
    c.media = media;
    c.inkSet = inkSet;
    c.quality = quality;
    c.bin = bin;
    c.cocoTest = cocoTest;
    c.letter = algorithmLetter;
    c.subFamily = subFamily;
    g_cocoLog.calls.push_back(std::move(c));
    return 1;
  }
};

class CoCoStandInFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override {
    static const char* const kNames[] = {"HollundCoCo", nullptr};
    return FindClass(kNames, className) == 0 ? static_cast<CoCoWrapper*>(new RecordingCoCo) : nullptr;
  }
};

}  // namespace image_test
