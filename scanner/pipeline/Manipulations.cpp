// The manipulation steps (see Manipulations.h).
#include "scanner/pipeline/Manipulations.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "scanner/pipeline/ImageData.h"

namespace {
// Pixels of a line that lie inside its stride: a width the stride cannot
// hold is cut to the stride rather than reaching into the next line.
int PixelsInLine(const ImageData& image, int channels) {
  // Worked example: a stride of 100 with 3 channels fits 33 pixels, so a scan width of 40 is cut
  // to 33 while a width of 20 stays 20; zero channels or a negative width gives 0 pixels.
  const int width = image.GetScanWidth();
  const int fit = channels > 0 ? image.GetStride() / channels : 0;
  return std::max(0, std::min(width, fit));
}
}  // namespace

// Swaps bytes 0 and 2 of each 3-byte pixel in every whole line. It returns 0 with the data
// untouched when the image is not marked BGR, bytes is below 1, or the stride or data is missing;
// otherwise it returns 1, even when no whole line fits.
int IMBGRtoRGB::Perform(ImageData* image, int bytes) {
  if (image == nullptr || bytes < 1 || image->GetTripletType() != TRIPLET_BGR) return 0;
  const int stride = image->GetStride();
  unsigned char* data = image->GetRawDataPtr();
  if (stride <= 0 || data == nullptr) return 0;
  const int pixels = PixelsInLine(*image, 3);
  // bytes is capped at the raw size, so only lines actually held are touched, and a tail shorter
  // than a stride is left alone: 250 bytes with stride 100 gives 2 lines.
  const int lines = std::min(bytes, image->GetRawDataSize()) / stride;
  for (int l = 0; l < lines; ++l) {
    unsigned char* p = data + static_cast<long long>(l) * stride;
    for (int x = 0; x < pixels; ++x) std::swap(p[x * 3], p[x * 3 + 2]);
  }
  return 1;
}

// Reverses the pixel order of each whole line in place. It returns 0 when the image's side flip is
// not FLIP_SIDE or the data is unusable, else 1.
int IMSideFlip::Perform(ImageData* image, int bytes) {
  if (image == nullptr || bytes < 1 || image->GetSideFlip() != FLIP_SIDE) return 0;
  const int stride = image->GetStride();
  unsigned char* data = image->GetRawDataPtr();
  if (stride <= 0 || data == nullptr) return 0;
  // Any channel count other than 3 is mirrored one byte per pixel.
  const int channels = image->GetNumOfChannels() == 3 ? 3 : 1;
  const int pixels = PixelsInLine(*image, channels);
  const int lines = std::min(bytes, image->GetRawDataSize()) / stride;
  for (int l = 0; l < lines; ++l) {
    unsigned char* p = data + static_cast<long long>(l) * stride;
    // The two indices meet in the middle, and an odd pixel count leaves the centre pixel in place:
    // 5 pixels swaps 0 with 4 and 1 with 3.
    for (int a = 0, b = pixels - 1; a < b; ++a, --b) {
      for (int c = 0; c < channels; ++c) std::swap(p[a * channels + c], p[b * channels + c]);
    }
  }
  return 1;
}

// Builds the step from built-in library, function and table paths through the same Open as the
// other constructor.
IMColorCorrect::IMColorCorrect() {
  Open("/usr/derivazuv/vsk08/lib/libscanfix.so", "ScanCorrect", "/usr/derivazuv/vsk08/etc/vsdnSCc0.bin",
       "/usr/derivazuv/vsk08/etc/vsdnSCg0.bin");
}

IMColorCorrect::IMColorCorrect(const char* library, const char* function, const char* colourTable,
                               const char* grayTable) {
  Open(library, function, colourTable, grayTable);
}

// Any null name returns before anything is loaded, so the handle, function and both tables stay
// empty and IsReady() is false.
void IMColorCorrect::Open(const char* library, const char* function, const char* colourTable,
                          const char* grayTable) {
  if (library == nullptr || function == nullptr || colourTable == nullptr || grayTable == nullptr) return;
  m_pHandle = ::dlopen(library, RTLD_LAZY);
  // Without the library no symbol is looked up: a lookup in the global
  // scope could find any function of that name in the front end.
  if (m_pHandle != nullptr) {
    m_pFunction = reinterpret_cast<CorrectFunction>(::dlsym(m_pHandle, function));
  } else {
    log_debug("cannot open %s", library);
  }
  // Both tables are read even when the library failed to open; IsReady() still needs all four
  // parts.
  SetupLutFile(colourTable, m_ColourTable);
  SetupLutFile(grayTable, m_GrayTable);
}

// The table ends empty when the file cannot be opened, is empty, is larger than 1 << 30 bytes,
// cannot be seeked, or reads short. An ftell failure (-1) is excluded by length > 0.
void IMColorCorrect::SetupLutFile(const char* path, std::vector<unsigned char>& table) {
  table.clear();
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long length = std::ftell(f);
    if (length > 0 && length <= (1L << 30) && std::fseek(f, 0, SEEK_SET) == 0) {
      table.assign(static_cast<std::size_t>(length), 0);
      if (std::fread(table.data(), 1, table.size(), f) != table.size()) table.clear();
    }
  }
  std::fclose(f);
}

// Copying is deleted, so only this object can close its handle.
IMColorCorrect::~IMColorCorrect() {
  log_debug("ColorCorrect object destroyed.");
  m_pFunction = nullptr;
  if (m_pHandle != nullptr) ::dlclose(m_pHandle);
}

// Hands the whole lines to the loaded function together with the scan width, the stride, a colour
// flag and a table chosen by channel count.
int IMColorCorrect::Perform(ImageData* image, int bytes) {
  const int stride = image != nullptr ? image->GetStride() : 0;
  unsigned char* data = image != nullptr ? image->GetRawDataPtr() : nullptr;
  if (!IsReady() || data == nullptr || stride <= 0) {
    log_debug("Scan Correct failed.");
    return 0;
  }
  // Three channels select the colour table and flag 1; any other count selects the gray table and
  // flag 0.
  const bool colour = image->GetNumOfChannels() == 3;
  std::vector<unsigned char>& table = colour ? m_ColourTable : m_GrayTable;
  const int lines = std::min(bytes, image->GetRawDataSize()) / stride;
  const int result = m_pFunction(data, image->GetScanWidth(), lines, stride, colour ? 1 : 0, table.data(),
                                 static_cast<int>(table.size()));
  if (result == 0) {
    log_debug("Scan Correct successful.");
  } else {
    log_debug("Scan Correct error = %d.", result);
  }
  // The function's result is only logged, and 1 is returned whenever the call was made.
  return 1;
}
