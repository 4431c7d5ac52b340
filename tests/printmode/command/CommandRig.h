// A printer command object wired to a recorder: every command it sends
// arrives as one byte string, in order. Page records are built from a
// plain family-4 swath page that each test changes where it matters.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/messages/QPrintCommand.h"
#include "framework/core/Pads.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/SendCommand.h"
#include "tests/support/ElementHarness.h"

namespace command_test {

using Bytes = std::vector<std::uint8_t>;

struct CommandRig {
  vsd::test::RecordingSink sink;
  VCOM::SOURCEPAD pad{nullptr};
  SendCommand sender;
  AmbrillPrinterCommand pcl;
  VCOM::PROPERTIES debug;
  std::vector<Bytes> commands;

  CommandRig() {
    sink.KeepCopies(false);
    sink.OnArrival([this](VCOM::QObject* m, VCOM::Byte2Type) {
      auto* c = static_cast<QPrintCommand*>(m);
      commands.emplace_back(c->m_pbCommand, c->m_pbCommand + c->m_b4CommandByteLength);
    });
    pad.m_pPeer = sink.GetSinkPad(0);
    sender.Initialize(&pad);
    pcl.SetDebugProperties(&debug);
    pcl.StartDocument(&sender);
  }

  // Commands sent since the last call.
  std::vector<Bytes> Take() {
    std::vector<Bytes> out;
    out.swap(commands);
    return out;
  }
};

// A family-4 page: 600 dpi in and out, CMY colour head with a black head
// (file type 12, 3 + 1 planes), normal quality on plain paper, letter-ish.
inline PrinterCommand::tagPrinterCmdPageInfo PlainPage(VCOM::Byte4Type swathByteSize = 4096) {
  PrinterCommand::tagPrinterCmdPageInfo p;
  p.PrintableHeight = 2000;
  p.PrintableWidth = 1000;
  p.SwathByteSize = swathByteSize;
  p.PaperCharacteristics = tagHPEPaperCharacteristicsType(1);
  p.PaperTrayLocation = PT_TRAY1;
  p.MediaType = MT_PLAIN;
  p.PrintQuality = PQ_NORMAL;
  p.HorizontalInputResolution = 600;
  p.PrinterFamily = PF_TORVESH;
  p.PrinterSubFamily = tagPrinterSubFamily(0);
  p.NonDraftHorizontalAlignment = 112;
  p.Slot1NonDraftBidi[0] = p.Slot1NonDraftBidi[1] = p.Slot1NonDraftBidi[2] = 40;
  p.Slot2NonDraftBidi[0] = p.Slot2NonDraftBidi[1] = p.Slot2NonDraftBidi[2] = 40;
  p.Slot1DraftBidiAlignment = p.Slot2DraftBidiAlignment = 40;
  p.Slot2SkewValue = 8;
  p.PhysicalWidth = 5100;
  p.DuplexType = tagHPEDuplexType(1);
  p.DuplexDryTimeDelay = tagHPEDuplexDryTimeDelayType(0);
  p.DescriptorInfo.FileType = 12;
  p.DescriptorInfo.Slot1Type = CT_CMY;
  p.DescriptorInfo.Slot2Type = CT_K;
  p.DescriptorInfo.Slot1NumberOfPlanes = 3;
  p.DescriptorInfo.Slot2NumberOfPlanes = 1;
  p.DescriptorInfo.Slot1HorizontalRes = 600;
  p.DescriptorInfo.Slot2HorizontalRes = 600;
  p.DescriptorInfo.Slot1VerticalRes = 600;
  p.DescriptorInfo.Slot2VerticalRes = 600;
  p.DescriptorInfo.Slot1HorizontalInputRes = 600;
  p.DescriptorInfo.Slot2HorizontalInputRes = 600;
  return p;
}

inline std::uint32_t BE16(const Bytes& b, std::size_t at) { return (b.at(at) << 8) | b.at(at + 1); }
inline std::uint32_t LE16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

}  // namespace command_test
