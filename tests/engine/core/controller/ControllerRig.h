// A print controller wired to the stand-in print mode and to a swath sender
// whose source pad ends in a recording sink, so a test can feed raster
// lines and read back every swath record that left, with a copy of its
// swath buffer taken while the push was running.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/messages/QSwath.h"
#include "engine/core/swath/PrintController.h"
#include "engine/core/swath/SendSwath.h"
#include "framework/core/Pads.h"
#include "tests/support/ElementHarness.h"
#include "tests/support/StandInPrintMode.h"

namespace vsd::test {

// One swath as the rig saw it leave the sender: the record fields copied from the QSwath, plus a
// copy of its swath buffer.
struct SentSwath {
  PrinterCommand::tagPrinterCmdSwathInfo record;
  // Stays empty when the swath arrived with no m_pbSwathStart.
  std::vector<VCOM::ByteType> buffer;  // the swath buffer as it was sent
  // Where the data starts inside buffer; stays 0 when buffer is empty.
  std::ptrdiff_t dataOffset = 0;       // m_pbSwathData - m_pbSwathStart
};

class ControllerRig {
 public:
  // The pad's peer is set to the sink's pad before the sender is initialized with it, so every
  // swath the sender pushes reaches the sink and, through the arrival callback, Record.
  explicit ControllerRig(StandInMode m) : mode(std::move(m)), pad(nullptr) {
    pad.m_pPeer = sink.GetSinkPad(0);
    sink.KeepCopies(false);
    // Every message that arrives is treated as a QSwath.
    sink.OnArrival([this](VCOM::QObject* message, VCOM::Byte2Type) { Record(static_cast<QSwath*>(message)); });
    sender.Initialize(&pad);
    // A page of 128-pixel rows (16 bytes a plane) in the one-head colour mode.
    std::memset(&page, 0, sizeof page);
    page.b4Slot1RowPixels = 128;
    page.b4Slot2RowPixels = 128;
    page.eCompression = 1;
    page.eMediaType = 2;
    page.ePrintQuality = 2;
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(6);
    descriptor.Slot1Type = CT_CMY;
    descriptor.Slot2Type = CT_K;
    descriptor.Slot1NumberOfPlanes = 3;
    // No black planes by default: a test that wants a black plane sets Slot2NumberOfPlanes before
    // Begin, which makes LineBytes 64.
    descriptor.Slot2NumberOfPlanes = 0;
    descriptor.Slot1NumPasses = 1;
    descriptor.Slot1VerticalRes = descriptor.Slot2VerticalRes = 600;
    descriptor.Slot1HorizontalRes = descriptor.Slot2HorizontalRes = 600;
    descriptor.Slot1VerticalInputRes = descriptor.Slot2VerticalInputRes = 600;
    descriptor.Slot1HorizontalInputRes = descriptor.Slot2HorizontalInputRes = 600;
  }

  VCOM::Byte4Type StartDocument() { return controller.StartDocument(&sender, &mode, nullptr); }
  VCOM::Byte4Type StartPage() { return controller.StartPage(&page, &descriptor); }
  // The result of StartDocument is dropped; the tests assert that StartPage returns 1.
  VCOM::Byte4Type Begin() {
    StartDocument();
    return StartPage();
  }

  // Bytes of one raster line: the slot planes side by side.
  std::size_t LineBytes() const {
    // Default case: 3 * 16 + 0 * 16 = 48 bytes.
    return descriptor.Slot1NumberOfPlanes * bytesPerRow[0] + descriptor.Slot2NumberOfPlanes * bytesPerRow[1];
  }
  // Hands in a line whose bytes are zero except the (offset, value) pairs.
  void Line(VCOM::Byte4Type row, std::initializer_list<std::pair<std::size_t, VCOM::ByteType>> bytes) {
    // The buffer is rebuilt on each call, and at() throws on an offset past LineBytes().
    line.assign(LineBytes(), 0);
    VCOM::Byte4Type first = 0xFFFFFFFF;
    VCOM::Byte4Type end = 0;
    for (const auto& b : bytes) {
      line.at(b.first) = b.second;
      // The span is a column within one plane, taken modulo bytesPerRow[0] for every plane. For
      // example, {16 + 2, 0x01} gives column 2, so first = 2 and end = 3.
      const VCOM::Byte4Type column = static_cast<VCOM::Byte4Type>(b.first % bytesPerRow[0]);
      first = std::min(first, column);
      end = std::max(end, column + 1);
    }
    // A call with no pairs hands in a blank line: null data, an empty span and length 0.
    if (bytes.size() == 0) {
      controller.OutputRaster(nullptr, row, 0, 0, bytesPerRow, 0);
    } else {
      // The controller may rewrite line and bytesPerRow in place; tests read both after the call,
      // for example the faded black bytes or a plane width of 28.
      controller.OutputRaster(line.data(), row, first, end, bytesPerRow,
                              static_cast<VCOM::Byte4Type>(line.size()));
    }
  }
  // Both ends are included: BlankLines(1, 7) hands in rows 1 to 7.
  void BlankLines(VCOM::Byte4Type from, VCOM::Byte4Type to) {
    for (VCOM::Byte4Type r = from; r <= to; ++r) Line(r, {});
  }

  StandInPrintMode mode;
  PrintController controller;
  SendSwath sender;
  RecordingSink sink;
  VCOM::SOURCEPAD pad;
  PrintController::tagPrinterCntlPageInfo page;
  tagBinaryDescriptorInfo descriptor;
  // Handed to OutputRaster by pointer for every line, so a width the controller changes carries
  // over to later lines.
  VCOM::Byte4Type bytesPerRow[2] = {16, 16};
  std::vector<VCOM::ByteType> line;
  // Swaths in the order they arrived at the sink.
  std::vector<SentSwath> sent;

 private:
  // The copy goes field by field, and a few names differ: m_b4Spare goes to m_b4SwathFlags, the
  // print speeds go to the carriage speeds, and m_fInJumpZone goes to m_b4AdvanceInSteps.
  void Record(QSwath* q) {
    SentSwath s;
    PrinterCommand::tagPrinterCmdSwathInfo& r = s.record;
    r.m_pbSwathData = q->m_pbSwathData;
    r.m_pbSwathStart = q->m_pbSwathStart;
    r.m_b2Resolution = q->m_b2Resolution;
    r.m_b2FiregroupCount = q->m_b2FiregroupCount;
    r.m_b2CyanFiregroupCount = q->m_b2CyanFiregroupCount;
    r.m_b2YellowFiregroupCount = q->m_b2YellowFiregroupCount;
    r.m_b2MagentaFiregroupCount = q->m_b2MagentaFiregroupCount;
    r.m_b2LeftPrintPos = q->m_b2LeftPrintPos;
    r.m_b2NextLeftPrintPos = q->m_b2NextLeftPrintPos;
    r.m_b2NextRightPrintPos = q->m_b2NextRightPrintPos;
    r.m_b2RightPrintPos = q->m_b2RightPrintPos;
    r.m_b2CyanStartPos = q->m_b2CyanStartPos;
    r.m_b2MagentaStartPos = q->m_b2MagentaStartPos;
    r.m_b2YellowStartPos = q->m_b2YellowStartPos;
    for (int i = 0; i < 6; ++i) r.m_ab4DotCount[i] = q->m_ab4DotCount[i];
    r.m_b4NextVertMoveBeforePrint = q->m_b4NextVertMoveBeforePrint;
    r.m_b4SwathLength = q->m_b4SwathLength;
    r.m_b4VertMoveBeforePrint = q->m_b4VertMoveBeforePrint;
    r.m_bBytesPerFireGroup = q->m_bBytesPerFireGroup;
    r.m_eCompression = q->m_eCompression;
    r.m_fEmptySwath = q->m_fEmptySwath;
    r.m_ePrintHead = q->m_ePrintHead;
    r.m_eNextPrintHead = q->m_eNextPrintHead;
    r.m_ePrintDirection = q->m_ePrintDirection;
    r.m_eNextPrintDirection = q->m_eNextPrintDirection;
    r.m_b4SwathFlags = q->m_b4Spare;
    r.m_b2SwathNozzelByteSize = q->m_b2SwathNozzelByteSize;
    r.m_bOverflow = q->m_bOverflow;
    r.m_b4SwathByteSize = q->m_b4SwathByteSize;
    r.m_b2NextFiregroupCount = q->m_b2NextFiregroupCount;
    r.m_b2NextCyanFiregroupCount = q->m_b2NextCyanFiregroupCount;
    r.m_b2NextYellowFiregroupCount = q->m_b2NextYellowFiregroupCount;
    r.m_b2NextMagentaFiregroupCount = q->m_b2NextMagentaFiregroupCount;
    r.m_b2NextCyanStartPos = q->m_b2NextCyanStartPos;
    r.m_b2NextMagentaStartPos = q->m_b2NextMagentaStartPos;
    r.m_eSlotType = q->m_eSlotType;
    r.m_eNextSlotType = q->m_eNextSlotType;
    r.m_b2NextYellowStartPos = q->m_b2NextYellowStartPos;
    r.m_b2CarriageSpeed = q->m_b2PrintSpeed;
    r.m_b2NextCarriageSpeed = q->m_b2NextPrintSpeed;
    r.m_bNumPasses = q->m_bNumPasses;
    r.m_b4AdvanceInSteps = q->m_fInJumpZone;
#if !defined(VSD_FAMILY_M)
    // The skew pattern is copied only when VSD_FAMILY_M is not defined.
    r.m_bSwathParam5 = q->m_bSkewPattern;
#endif
    if (q->m_pbSwathStart != nullptr) {
      // The bytes are copied inside the callback, while the push is still running. For example,
      // start = p and data = p + 32 give dataOffset 32.
      s.buffer.assign(q->m_pbSwathStart, q->m_pbSwathStart + q->m_b4SwathByteSize);
      s.dataOffset = q->m_pbSwathData - q->m_pbSwathStart;
    }
    sent.push_back(std::move(s));
  }
};

// The non-zero bytes of a swath buffer as (offset, value) pairs.
inline std::vector<std::pair<std::size_t, int>> NonZero(const std::vector<VCOM::ByteType>& buffer) {
  // The values are widened to int, so a result compares with a Bytes list and prints as numbers.
  // For example, {0, 0x40, 0} gives {(1, 0x40)}.
  std::vector<std::pair<std::size_t, int>> out;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (buffer[i] != 0) out.emplace_back(i, buffer[i]);
  }
  return out;
}

}  // namespace vsd::test
