// Fuzz target over the family-r EHalftoneModule: the input picks page
// settings (any descriptor with "DovoVovo" and "UseAlternateModes",
// resolutions including 0 and ones above a row's numerator, small widths
// with oversprays, the dilute test) and then contone rows whose row, span,
// byte count and levels all come from the input, with page ends and
// restarts between them. Nothing may read or write outside the row or the
// page buffers, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"
#include "platform/hollund/halftone/EHalftoneModule.h"
#include "tests/platform/common/halftone/HalftoneFuzz.h"

namespace {

using halftone_fuzz::Bytes;

const int kDescriptors[] = {2,  3,  4,  6,  48, 49,  50,  55,  65,  66,  69,  79,  80,  81,  85, 93, 100,
                            104, 116, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 149, 150,
                            5,  151, 0, -1};
const unsigned kDovoVovo[] = {0, 1, 2, 16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  VCOM::FRAMEWORK framework;
  hollund_halftone::EHalftoneModule element;
  halftone_fuzz::Sink sink;
  halftone_fuzz::Connect(element, framework, sink);

  std::vector<std::uint8_t> line;
  while (!in.Empty()) {
    const std::uint8_t op = in.U8();
    if (op % 8 == 0) {
      QStartPage page;
      halftone_fuzz::SetPageGeometry(page, in);
      page.m_Properties.SetProperty("DovoVovo", kDovoVovo[in.U8() % 4]);
      page.m_Properties.SetProperty("UseAlternateModes", unsigned(in.U8() % 3));
      page.m_Properties.SetProperty("DiluteTest", unsigned(in.U8() % 4));
      page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor",
                                         kDescriptors[in.U8() % (sizeof kDescriptors / sizeof kDescriptors[0])]);
      element.DataArrived(&page, 0);
    } else if (op % 8 == 1) {
      QEndPage end;
      element.DataArrived(&end, 0);
    } else {
      halftone_fuzz::SendContoneLine(element, in, 7, line);
    }
  }
  return 0;
}
