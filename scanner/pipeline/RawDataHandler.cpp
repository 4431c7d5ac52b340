// The manipulation chain (see RawDataHandler.h).
#include "scanner/pipeline/RawDataHandler.h"

#include <cstdio>
#include <string>

#include "scanner/config/ConfigReader.h"
#include "scanner/pipeline/ImageData.h"

// Appends the steps in a fixed order, each only when its option is nonzero; a null config adds
// none. Calling it again appends further steps, because the chain is never cleared.
void RawDataHandler::SetUp(ConfigReader* config) {
  log_debug("RawDataHandler Constructor");
  if (config == nullptr) return;
  if (config->GetIntOption("BGRTORGB") != 0) {
    m_Chain.push_back(std::make_unique<IMBGRtoRGB>());
    log_debug("BGR to RGB object created.");
  }
  // The step is added when either side option is set; at run time it acts only on images whose
  // side flip is FLIP_SIDE.
  if (config->GetIntOption("FLATBEDSIDEFLIP") != 0 || config->GetIntOption("ADFSIDEFLIP") != 0) {
    m_Chain.push_back(std::make_unique<IMSideFlip>());
    log_debug("SideFlip object created.");
  }
  if (config->GetIntOption("COLORCORRECT") != 0) {
    // This runs before the table names are read, so the constructor below receives the names
    // already rewritten with the scan-bar digit.
    CheckForMultipleScanbars(config);
    const char* library = config->GetStringOption("SCLIB");
    const char* function = config->GetStringOption("SCFUNC");
    const char* colour = config->GetStringOption("COLORLUT");
    const char* gray = config->GetStringOption("GRAYLUT");
    log_debug("SCLib = %s\n", library != nullptr ? library : "(null)");
    log_debug("SCFunc = %s\n", function != nullptr ? function : "(null)");
    log_debug("ColorLUT = %s\n", colour != nullptr ? colour : "(null)");
    log_debug("GrayLUT = %s\n", gray != nullptr ? gray : "(null)");
    m_Chain.push_back(std::make_unique<IMColorCorrect>(library, function, colour, gray));
    log_debug("Color Correct object created.");
  }
}

int RawDataHandler::Perform(ImageData* image) {
  if (image == nullptr) return 0;
  int n = image->GetRawDataSize();
  const int stride = image->GetStride();
  // With no steps or no stride, every raw byte is marked processed as it stands, with no rounding
  // to whole lines.
  if (m_Chain.empty() || stride <= 0) {
    image->SetProcessedDataSize(n);
    return 1;
  }
  if (n < stride) return 0;
  // Example: 250 raw bytes with stride 100 gives n = 200, and the 50-byte tail stays unprocessed
  // for a later call.
  n -= n % stride;
  // The steps' return values are not checked.
  for (auto& step : m_Chain) step->Perform(image, n);
  image->SetProcessedDataSize(n);
  return 1;
}

// Bar 0 leaves the names alone. Otherwise the first character of the bar's decimal text replaces
// the fifth character from the end of each table name: bar 12 turns "tableg0.bin" into
// "tableg1.bin". Names shorter than five characters are stored back unchanged.
int RawDataHandler::CheckForMultipleScanbars(ConfigReader* config) {
  if (config == nullptr) return 0;
  const int bar = config->GetIntOption("SCANBARID");
  if (bar == 0) return 0;
  log_debug("CheckForMultipleScanbars");
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", bar);
  const char c = digits[0];
  log_debug("ScanBarNum = %c", c);
  for (const char* key : {"COLORLUT", "GRAYLUT"}) {
    const char* name = config->GetStringOption(key);
    if (name == nullptr) continue;
    std::string changed = name;
    if (changed.size() >= 5) changed[changed.size() - 5] = c;
    log_debug(key[0] == 'C' ? "Color = %s" : "Gray = %s", changed.c_str());
    config->SetStringOption(key, changed.c_str());
  }
  return 0;
}
