// Fuzz target over EHalftoneModule: the input picks page settings (any
// descriptor and alternate mode, resolutions including 0 and ones above a
// row's numerator, small widths with oversprays) and then contone lines
// whose row, span, pixel count, byte count and levels all come from the
// input, with page ends and restarts between them. Nothing may read or
// write outside the line or the page buffers, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "tests/platform/common/halftone/HalftoneFuzz.h"

namespace {

using halftone_fuzz::Bytes;

const int kDescriptors[] = {5,  6,  7,  8,  14, 19, 20,  33,  34,  41,  48,  51,  52,  53, 54,
                            79, 83, 104, 106, 108, 109, 111, 112, 113, 114, 115, 12, 0, -1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  VCOM::FRAMEWORK framework;
  EHalftoneModule element;
  halftone_fuzz::Sink sink;
  halftone_fuzz::Connect(element, framework, sink);

  std::vector<std::uint8_t> line;
  while (!in.Empty()) {
    const std::uint8_t op = in.U8();
    if (op % 8 == 0) {
      QStartPage page;
      halftone_fuzz::SetPageGeometry(page, in);
      page.m_Properties.SetProperty("UseAlternateModes", unsigned(in.U8() % 4));
      page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor",
                                         kDescriptors[in.U8() % (sizeof kDescriptors / sizeof kDescriptors[0])]);
      element.DataArrived(&page, 0);
    } else if (op % 8 == 1) {
      QEndPage end;
      element.DataArrived(&end, 0);
    } else {
      halftone_fuzz::SendContoneLine(element, in, 9, line);
    }
  }
  return 0;
}
