// The manipulation chain's steps: each changes the whole raw lines of the
// image in place (colour order, mirroring, scan correction) before they go
// to the front end.
#pragma once

#include <string>
#include <vector>

#include "scanner/log/CLogger.h"

class ImageData;

class IManipulation {
 public:
  virtual ~IManipulation() = default;
  // bytes: whole lines starting at the image's first raw byte.
  virtual int Perform(ImageData* image, int bytes) = 0;
};

// Blue, green, red to red, green, blue (colour images delivered BGR only).
class IMBGRtoRGB : public IManipulation {
 public:
  int Perform(ImageData* image, int bytes) override;
};

// Mirrors each line (when the image's side flip is set).
class IMSideFlip : public IManipulation {
 public:
  int Perform(ImageData* image, int bytes) override;
};

// Runs the scan-correction library named by the feature file on the lines.
class IMColorCorrect : public IManipulation, public CLogger {
 public:
  // The correction entry: lines corrected in place, 0 for success.
  using CorrectFunction = int (*)(unsigned char* data, int width, int lines, int stride, int colour,
                                  unsigned char* table, int tableSize);

  IMColorCorrect();  // the package's default library, function and tables
  IMColorCorrect(const char* library, const char* function, const char* colourTable, const char* grayTable);
  ~IMColorCorrect() override;
  IMColorCorrect(const IMColorCorrect&) = delete;
  IMColorCorrect& operator=(const IMColorCorrect&) = delete;

  int Perform(ImageData* image, int bytes) override;

  bool IsReady() const {
    return m_pHandle != nullptr && m_pFunction != nullptr && !m_ColourTable.empty() && !m_GrayTable.empty();
  }

 private:
  void Open(const char* library, const char* function, const char* colourTable, const char* grayTable);
  static void SetupLutFile(const char* path, std::vector<unsigned char>& table);

  void* m_pHandle = nullptr;
  CorrectFunction m_pFunction = nullptr;
  std::vector<unsigned char> m_ColourTable;
  std::vector<unsigned char> m_GrayTable;
};
