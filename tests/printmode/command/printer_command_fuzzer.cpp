// Fuzz target: drives the printer command object with pages, swaths and
// raster lines whose fields come from the input (sizes kept modest), and
// codes and decodes rows with the delta-row compressor. Every plane, line
// and code must stay inside its buffers, and every row code must decode to
// its row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/messages/QPrintCommand.h"
#include "framework/base/Properties.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/CRDRECompress.h"
#include "printmode/command/SendCommand.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* d, std::size_t n) : m_d(d), m_n(n) {}
  bool Empty() const { return m_i >= m_n; }
  std::uint32_t Take(unsigned bytes) {
    std::uint32_t v = 0;
    // Builds a value of `bytes` bytes with the first byte highest, so bytes 0x01, 0x02 with bytes
    // = 2 give 0x0102; once the input is used up, zeros shift in, so short inputs still yield full
    // fields.
    for (unsigned k = 0; k < bytes; ++k) v = (v << 8) | (m_i < m_n ? m_d[m_i++] : 0);
    return v;
  }

 private:
  const std::uint8_t* m_d;
  std::size_t m_n, m_i = 0;
};

// Sits at the far end of the source pad. Each command it receives is read in full and then
// dropped.
class NullSink : public VCOM::EObject {
 public:
  // Pad 0 is the pad the source pad is wired to in LLVMFuzzerTestOneInput.
  NullSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* m, VCOM::Byte2Type) override {
    auto* c = static_cast<QPrintCommand*>(m);
    // Touch every byte handed out: a command may not point past its buffer.
    for (std::uint32_t i = 0; i < c->m_b4CommandByteLength; ++i) sum += c->m_pbCommand[i];
    return 1;
  }
  unsigned sum = 0;
};

void RoundTrip(Input& in) {
  // The row length is 0..1023: the first byte times 4 plus the second byte's low two bits. For
  // example, 0x10 and 0x07 give 64 + 3 = 67.
  const std::uint32_t length = in.Take(1) * 4 + in.Take(1) % 4;
  std::vector<std::uint8_t> seed(length), row(length);
  // Both rows keep only low nibbles (0..15), so seed and row often agree byte for byte and the
  // coder meets both matches and changes.
  for (auto& b : seed) b = static_cast<std::uint8_t>(in.Take(1) & 0x0F);
  for (auto& b : row) b = static_cast<std::uint8_t>(in.Take(1) & 0x0F);
  CRDRECompress z;
  // If the compressor refuses the length, the round trip ends before encoding.
  if (!z.Initialize(length)) return;
  std::uint32_t n = 0;
  std::uint8_t* code = nullptr;
  // The low bit of one more byte is the encoder's flag; n receives the code length and code points
  // at the code.
  z.DoCRDREncoding(seed.data(), row.data(), length, in.Take(1) & 1, n, code);
  std::vector<std::uint8_t> out(length);
  // A zero-length code is accepted only when the row equals the seed. Otherwise the code must
  // decode against the seed to exactly the row, or the run aborts so the fuzzer records the input.
  if (n != 0 || row != seed) {
    if (!CRDRECompress::Method9Decompress(code, n, out.data(), length, seed.data()) || out != row) std::abort();
  }
  // Arbitrary codes never reach past the row.
  std::vector<std::uint8_t> junk(in.Take(1));
  // The junk code's length (0..255) comes from one input byte. The decoder's result is ignored:
  // only its reads and writes within out, seed and junk matter here.
  for (auto& b : junk) b = static_cast<std::uint8_t>(in.Take(1));
  CRDRECompress::Method9Decompress(junk.data(), static_cast<std::uint32_t>(junk.size()), out.data(), length,
                                   seed.data());
}

}  // namespace

// Each input feeds the row round trip first, then spends its remaining bytes on the command
// object.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  RoundTrip(in);

  NullSink sink;
  VCOM::SOURCEPAD pad(nullptr);
  // Making the sink's pad 0 the source pad's peer routes everything the sender puts out into
  // NullSink::DataArrived.
  pad.m_pPeer = sink.GetSinkPad(0);
  SendCommand sender;
  sender.Initialize(&pad);
  AmbrillPrinterCommand pcl;
  VCOM::PROPERTIES debug;
  // The band size (0..39 rasters) and the choice of sending whole lines are set as
  // EPrintCommandGenerator properties before StartDocument.
  debug.SetProperty("NumberRastersToBuffer", static_cast<int>(in.Take(1) % 40), "EPrintCommandGenerator");
  debug.SetProperty("SendDataByRasters", static_cast<int>(in.Take(1) & 1), "EPrintCommandGenerator");
  pcl.SetDebugProperties(&debug);
  pcl.StartDocument(&sender);
  std::vector<std::uint8_t> buffer(16384);
  // The 16384-byte swath buffer is filled once per input; if the input runs out first, the rest
  // stays zero.
  for (auto& b : buffer) b = static_cast<std::uint8_t>(in.Take(1));

  // Each pass takes at least the selector byte, so the loop ends with the input. The selector mod
  // 5 picks start page, swath, raster line, page end or document end, in any order and any number
  // of times.
  while (!in.Empty()) {
    switch (in.Take(1) % 5) {
      case 0: {
        PrinterCommand::tagPrinterCmdPageInfo p;
        // Half the pages get no swath size; the others get a multiple of 4 up to 262140.
        p.SwathByteSize = in.Take(1) & 1 ? in.Take(2) * 4 : 0;
        p.PrintableWidth = in.Take(2) % 4000;
        p.PrintableHeight = in.Take(2);
        p.HorizontalInputResolution = static_cast<std::uint16_t>(in.Take(2));
        p.PrintQuality = tagHPEOutputPrintQualityType(in.Take(1) % 6);
        p.MediaType = tagHPEMediaType(in.Take(1) % 12);
        p.PrinterFamily = tagPrinterFamily(in.Take(1) % 8);
        p.PrinterSubFamily = tagPrinterSubFamily(in.Take(1) % 50);
        p.DualHeadPrinting = in.Take(1) & 1;
        p.MaximumDualHeadMemory = in.Take(2);
        p.EdgeToEdge = in.Take(1) & 1;
        p.LeftOverSprayPixels = static_cast<std::uint16_t>(in.Take(2));
        p.DuplexType = tagHPEDuplexType(in.Take(1) % 4);
        p.DescriptorInfo.FileType = static_cast<std::int32_t>(in.Take(1));
        p.DescriptorInfo.Slot1NumberOfPlanes = static_cast<std::uint16_t>(in.Take(1) % 8);
        p.DescriptorInfo.Slot2NumberOfPlanes = static_cast<std::uint16_t>(in.Take(1) % 4);
        p.DescriptorInfo.Slot2Type = tagHPECartridgeType(in.Take(1) % 7);
        p.DescriptorInfo.Slot1HorizontalRes = in.Take(2);
        p.DescriptorInfo.Slot1HorizontalInputRes = in.Take(2) % 2500;
        p.DescriptorInfo.Slot2HorizontalInputRes = in.Take(2) % 2500;
        p.DescriptorInfo.Slot1VerticalInputRes = in.Take(2) % 2500;
        pcl.StartPage(&p);
        break;
      }
      case 1: {
        PrinterCommand::tagPrinterCmdSwathInfo s;
        // The swath data pointer can land anywhere in the buffer, while the start pointer and byte
        // size still describe the whole buffer.
        const std::uint32_t from = in.Take(2) % buffer.size();
        s.m_pbSwathStart = buffer.data();
        s.m_pbSwathData = buffer.data() + from;
        s.m_b4SwathByteSize = static_cast<std::uint32_t>(buffer.size());
        s.m_ePrintHead = tagHPECartridgeType(in.Take(1) % 7);
        s.m_eNextPrintHead = tagHPECartridgeType(in.Take(1) % 7);
        s.m_eSlotType = tagHPECartridgeLocationType(in.Take(1) % 3);
        s.m_eNextSlotType = tagHPECartridgeLocationType(in.Take(1) % 3);
        s.m_ePrintDirection = tagPrintDirection(in.Take(1) % 3);
        s.m_eNextPrintDirection = tagPrintDirection(in.Take(1) % 3);
        s.m_bBytesPerFireGroup = static_cast<std::uint8_t>(in.Take(1));
        s.m_eCompression = tagHPECompressionType(in.Take(1) % 4);
        s.m_b2FiregroupCount = static_cast<std::uint16_t>(in.Take(2));
        s.m_b2CyanFiregroupCount = static_cast<std::uint16_t>(in.Take(2));
        s.m_b2MagentaFiregroupCount = static_cast<std::uint16_t>(in.Take(2));
        s.m_b2YellowFiregroupCount = static_cast<std::uint16_t>(in.Take(2));
        s.m_b2CyanStartPos = static_cast<std::uint16_t>(in.Take(2));
        s.m_b2MagentaStartPos = static_cast<std::uint16_t>(in.Take(2));
        s.m_b2YellowStartPos = static_cast<std::uint16_t>(in.Take(2));
        s.m_b2SwathNozzelByteSize = static_cast<std::uint16_t>(in.Take(2));
        s.m_bOverflow = static_cast<std::uint8_t>(in.Take(1));
        s.m_b4VertMoveBeforePrint = in.Take(2);
        s.m_b4AdvanceInSteps = in.Take(1) & 1;
        // Each dot-count entry takes four input bytes.
        for (auto& d : s.m_ab4DotCount) d = in.Take(4);
        pcl.PrintSwath(&s);
        break;
      }
      case 2: {
        // The line is 0..2047 bytes long, and the byte count passed below equals the vector's
        // size.
        const std::uint32_t bytes = in.Take(2) % 2048;
        std::vector<std::uint8_t> line(bytes);
        for (auto& b : line) b = static_cast<std::uint8_t>(in.Take(1));
        pcl.SendRasterToPrinter(in.Take(2), in.Take(2), in.Take(2), in.Take(2), in.Take(2), bytes, line.data());
        break;
      }
      // Page ends and document ends each take a mode of 0..2.
      case 3: pcl.EndPage(in.Take(1) % 3); break;
      default: pcl.EndDocument(in.Take(1) % 3); break;
    }
  }
  return 0;
}
