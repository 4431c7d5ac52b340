// Raster intake of the print controller: every binary raster line is cut
// into colour layers, one per queue of each head, with its shingler; black
// is faded at the page edges in edge-to-edge printing, folded into composite
// colour or moved to its alternate shingler as the mode asks; and when a line
// completes the rows the next swath needs, the controller prints. Runs of
// blank lines are skipped, restarting the paper schedule for a large gap.
//
// Nothing here allocates: the queues store into their own pools and the
// mono split works in the scratch row sized at page set-up.
#include <algorithm>
#include <cstring>

#include "engine/core/interfaces/DescriptorNumbering.h"
#include "engine/core/heads/Printhead.h"
#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerQueue.h"
#include "engine/core/shingling/ShingleManager.h"
#include "engine/core/swath/PrintController.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

constexpr Byte4Type kNoRow = static_cast<Byte4Type>(-1);

// Fade masks from the page edge inwards, by the parity of the input row.
constexpr ByteType kFadeMasks[2][9] = {
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAD, 0xFD, 0xFF},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0xD5, 0xFD, 0xFF},
};

// A broken mode that never advances the paper must not hold the caller
// forever: this many swath steps for one line is far beyond any mode.
constexpr int kMaxStepsPerLine = 4096;

}  // namespace

bool PrintController::IsCompositeBlackMode(std::int32_t descriptor) const {
  // Print-mode ids whose black is folded into the composite colour of the
  // slot-1 head when only that head prints colour (family-u numbering).
  static constexpr std::int32_t kCompositeBlackModes[] = {vsd::DescriptorFromFamilyU(7), vsd::DescriptorFromFamilyU(126),
                                                          vsd::DescriptorFromFamilyU(139)};
  for (std::int32_t m : kCompositeBlackModes) {
    if (descriptor == m) return true;
  }
  return false;
}

Byte4Type PrintController::OutputRaster(ByteType* data, Byte4Type row, Byte4Type startByte, Byte4Type endByte,
                                        Byte4Type* bytesPerRow, Byte4Type bytesPerRaster) {
  if (!m_fPageReady || bytesPerRow == nullptr) return 1;
  PrintModeInfo& mode = *m_pPrintModeInfo;
  m_b4LastInputRow = row;
  if (mode.GetPrinterFamily() == PF_TORVESH && m_bQueueCount != 0) {
    const Byte4Type b = bytesPerRaster / m_bQueueCount;
    if (bytesPerRow[0] != b) bytesPerRow[0] = bytesPerRow[1] = b;
  }
  m_b4LineBytes = data != nullptr ? bytesPerRaster : 0xFFFFFFFFu;
  StoreRaster(data, row, startByte, endByte, m_apQueue, bytesPerRow);
  m_b4LineBytes = 0xFFFFFFFFu;

  const Byte4Type r = m_ab4RowsPerInputRow[0];
  Byte4Type last = r * row + r - 1;
  bool early = false;
  if (m_ePrintQuality == PQ_QUICK_PRINT && m_eMediaType == MT_PLAIN && m_fEarlySwathArmed &&
      endByte > m_b4HalfRowBytes) {
    // Quick plain printing starts a swath as soon as half the shingle range
    // holds wide data, without waiting for the swath row.
    m_fEarlySwathArmed = 0;
    if (m_b4FirstDataRow != kNoRow && last - m_b4FirstDataRow >= m_b4EarlySwathRows) {
      last = last - r;
      if (last % 2 == 0) --last;
      m_b4Advance -= m_b4NextSwathRow - last;
      m_b4NextSwathRow = last;
      early = true;
    }
  }
  if (!early && last != m_b4NextSwathRow) return 1;

  const Byte4Type range = mode.GetShingleRange();
  const std::int32_t d = m_Descriptor.CMYKBinaryDescriptor;
  if (IsCompositeBlackMode(d) && m_afDataPresent[0] && m_fDualHead == 0) {
    if (last + 1 < range || m_b4CurrentRow == kNoRow) {
      ConvertKToCMY(0, last);
    } else {
      ConvertKToCMY(last - range + 1, range);
    }
  }
  if (d == 7 || d == 12 || d == 20 || d == 34) {
    if (m_afDataPresent[0] == 0 && !mode.OneHeadPrinting(CL_SLOT2)) {
      ReassignShingler(CL_SLOT2, range, last - range + 1);
      if (d == 20) mode.SetOnePassPrinting(1);
    } else if (d == 20) {
      mode.SetOnePassPrinting(0);
    }
  }
#if !defined(VSD_FAMILY_M)
  mode.SetDataPresent(m_afDataPresent);
#endif
  m_afDataPresent[0] = m_afDataPresent[1] = 0;
  if (last != m_b4NextSwathRow) return 1;
  for (int steps = 0; m_b4NextSwathRow == last && steps < kMaxStepsPerLine; ++steps) Print();
  return 1;
}

void PrintController::StoreRaster(ByteType* data, Byte4Type row, Byte4Type startByte, Byte4Type endByte,
                                  ColorLayerQueue** queues, Byte4Type* bytesPerRow) {
  if (m_fEdgeToEdge == 1 && m_fFadeK == 1 && m_b2LeftOverSpray != 0) {
    FadeKForEdgeToEdge(data, startByte, endByte, bytesPerRow, row);
  }
  const bool blank = data == nullptr || endByte <= startByte;
  const std::int32_t d = m_Descriptor.CMYKBinaryDescriptor;
  Byte4Type planeOffset = 0;
  Byte4Type q = 0;
  for (Byte2Type s = 0; s < m_b2Heads; ++s) {
    Printhead* head = m_apPrinthead[s];
    const Byte4Type rs = m_ab4RowsPerInputRow[s];
    const ByteType queueCount = m_abHeadQueues[s];
    const Byte4Type planes = s == 0 ? m_Descriptor.Slot1NumberOfPlanes : m_Descriptor.Slot2NumberOfPlanes;
    if (planes == 0 || head == nullptr) continue;
    // Each head's queues start where the set-up put them.
    q = m_abHeadFirstQueue[s];
    const Byte4Type parts = queueCount / planes;
    const Byte4Type splitType = head->GetQueueSplitType();
    const Byte4Type outRow = rs * row;
    const Byte4Type planeBytes = bytesPerRow[s];
    for (Byte4Type p = 0; p < planes; ++p) {
      if (s == 1 && p == 2 && (d == 116 || d == 118)) continue;
      ByteType* rowStart = nullptr;
      ByteType* rowEnd = nullptr;
      ByteType* first = nullptr;
      ByteType* end = nullptr;
      // A plane that would run past the caller's line (the family-4 plane
      // width comes from the line) is stored as a blank row.
      const bool planeData =
          !blank && std::uint64_t{planeOffset} + planeBytes <= std::uint64_t{m_b4LineBytes};
      if (planeData) {
        rowStart = data + planeOffset;
        rowEnd = rowStart + planeBytes;
        const Byte4Type firstByte = startByte * m_ab4ColumnScale[s] / m_ab4ColumnDivisor[s];
        const Byte4Type endByteScaled = endByte * m_ab4ColumnScale[s] / m_ab4ColumnDivisor[s];
        first = rowStart + std::min(firstByte, planeBytes);
        end = rowStart + std::min(endByteScaled, planeBytes);
        if (m_b4FirstDataRow == kNoRow) m_b4FirstDataRow = outRow;
      }
      if (!blank) planeOffset += planeBytes;
      // Columns de-interleaved into parts need a plane of whole pixel
      // groups: a plane that ends within a group (a black plane of an odd
      // number of bytes split in two) is read from a copy whose group is
      // completed blank, rather than losing its every part.
      Byte4Type splitBytes = planeBytes;
      if (splitType == 1 && planeData && parts > 1 && planeBytes % parts != 0 &&
          (planeBytes / parts + 1) * parts <= m_b4PadRowBytes) {
        splitBytes = (planeBytes / parts + 1) * parts;
        std::memcpy(m_pbPadRow.get(), rowStart, planeBytes);
        std::memset(m_pbPadRow.get() + planeBytes, 0, splitBytes - planeBytes);
        first = m_pbPadRow.get() + (first - rowStart);
        end = m_pbPadRow.get() + (end - rowStart);
        rowStart = m_pbPadRow.get();
        rowEnd = rowStart + splitBytes;
      }
      ByteType* partStart = rowStart;
      ByteType* partEnd = rowEnd;
      ByteType* partFirst = first;
      ByteType* partDataEnd = end;
      const Byte4Type partBytes = parts != 0 ? splitBytes / parts : 0;
      for (Byte4Type k = 0; k < parts; ++k) {
        const Byte4Type i = q + k;
        ColorLayerQueue* queue = i < m_bQueueCount ? queues[i] : nullptr;
        ByteType* ls = nullptr;
        ByteType* le = nullptr;
        ByteType* lf = nullptr;
        ByteType* ld = nullptr;
        if (splitType == 1) {
          if (planeData) {
            if (k == 0) {
              SplitMonoRasterData(static_cast<Byte2Type>(partBytes), static_cast<ByteType>(parts), rowStart,
                                  rowEnd, first, end);
              partEnd = rowStart + (rowEnd - rowStart) / parts;
              partFirst = rowStart + (first - rowStart) / parts;
              partDataEnd = rowStart + ((end - rowStart) + parts - 1) / parts;
            } else {
              partStart += partBytes;
              partEnd += partBytes;
              partFirst += partBytes;
              partDataEnd += partBytes;
            }
            ls = partStart;
            le = partEnd;
            lf = partFirst;
            ld = partDataEnd;
          }
        } else if (splitType == 2) {
          if (outRow % parts == k) {
            ls = rowStart;
            le = rowEnd;
            lf = first;
            ld = end;
          }
        } else {
          ls = rowStart;
          le = rowEnd;
          lf = first;
          ld = end;
        }
        if (queue == nullptr) continue;
        // The ring holds the head's reach and a little more: its oldest line
        // can take no further pass, and when rows are combined in pairs it
        // may still count a pass that its partner row printed for it. The
        // oldest lines give up their slots to this line and its repeats
        // rather than the page losing every line from here on.
        const Byte4Type room = queue->CountNumFreeLayers();
        if (room < rs) queue->FlushTopLayers(static_cast<Byte2Type>(std::min<Byte4Type>(rs - room, 0xFFFF)));
        ColorLayer* layer = queue->EnqueueColorLayer(outRow, ls, le, lf, ld);
        if (layer == nullptr) continue;
        if (m_b2RastersPerShingleGroup != 0 && lf != ld) {
          for (const ByteType* b = lf; b < ld; ++b) m_b4ShingleGroupDots += ColorLayer::kDotsInByte[*b];
        }
        const ByteType slot = static_cast<ByteType>(queue->GetSlotType());
        const ByteType bank = queue->GetColorBank();
        if (head->GetDrops() == 2 && (p % 2) == 1) {
          layer->AssignShingler(m_pShingleManager->GetSecondShingler(slot, bank, 0));
          Shingler* main = m_pShingleManager->GetShingler(slot, bank, 0);
          if (main != nullptr) layer->SetMaxPasses(main->GetMaxPasses());
        } else {
          layer->AssignShingler(m_pShingleManager->GetShingler(slot, bank, 0));
        }
        layer->SetNumberOfReadsPerPass(m_abReadsPerPass[i]);
        if (!layer->IsEmpty() && slot < kSlots) m_afDataPresent[slot] = 1;
        queue->CopyColorLayerAfter(outRow, static_cast<Byte2Type>(rs - 1));
        if (head->CombineRasters2To2() && (outRow % 2) == 1) queue->CombineColorLayers(outRow, outRow - 1);
      }
      q += parts;
    }
  }

  // Mask-set rotation: a complete shingle group picks its mask set from the
  // dots it holds.
  if (m_b2RastersPerShingleGroup != 0) {
    if (m_bShingleGroupRow == m_b2RastersPerShingleGroup - 1) {
      const ByteType set = static_cast<ByteType>(m_bMaskSets != 0 ? m_b4ShingleGroupDots % m_bMaskSets : 0);
      for (Byte4Type j = 0; j < m_b2RastersPerShingleGroup; ++j) {
        for (Byte4Type i = 0; i < q && i < m_bQueueCount; ++i) {
          if (queues[i] != nullptr) queues[i]->GetColorLayer(row - j)->SetShingleMaskSetNum(set);
        }
      }
      m_bShingleGroupRow = 0;
      m_b4ShingleGroupDots = 0;
    } else {
      ++m_bShingleGroupRow;
    }
  }
}

void PrintController::SplitMonoRasterData(Byte2Type partBytes, ByteType parts, ByteType* rowStart, ByteType* rowEnd,
                                          ByteType* first, ByteType* end) {
  if (first == nullptr || end == nullptr || rowStart == nullptr || parts == 0) return;
  ByteType* nz = first;
  while (nz < end && *nz == 0) ++nz;
  if (nz >= end) return;
  ByteType* stop = end;
  while (stop > nz && stop[-1] == 0) --stop;

  const Byte4Type total = static_cast<Byte4Type>(partBytes) * parts;
  // The plane is rewritten over partBytes * parts bytes: both the plane and
  // the scratch row must hold them.
  if (total > static_cast<Byte4Type>(rowEnd - rowStart) || total > m_b4ScratchBytes) return;
  const Byte4Type offset = static_cast<Byte4Type>(nz - rowStart) / parts * parts;
  ByteType* scratch = m_pbSplitScratch.get();
  std::memset(scratch, 0, total);

  const Byte2Type g = m_JobInfo[1].b2BytesPerUnit;
  const bool known = g == 1 || g == 2 || g == 4;
  const unsigned groups = known ? 16u / g : 0u;
  const unsigned mask = known ? (1u << g) - 1u : 0u;
  Byte4Type n = 0;
  for (const ByteType* src = rowStart + offset; src < stop; src += 2, ++n) {
    const unsigned b0 = *src;
    const unsigned b1 = src + 1 < stop ? src[1] : 0u;
    const unsigned word = (b0 << 8) | b1;
    unsigned even = 0;
    unsigned odd = 0;
    for (unsigned idx = 0; idx < groups; ++idx) {
      const unsigned v = (word >> (16 - g * (idx + 1))) & mask;
      if (idx % 2 == 0) {
        even = (even << g) | v;
      } else {
        odd = (odd << g) | v;
      }
    }
    const Byte4Type low = offset / parts + n;
    const Byte4Type high = low + partBytes;
    if (low < total) scratch[low] = static_cast<ByteType>(even);
    if (high < total) scratch[high] = static_cast<ByteType>(odd);
  }
  std::memcpy(rowStart, scratch, total);
}

void PrintController::FadeKForEdgeToEdge(ByteType* data, Byte4Type, Byte4Type, Byte4Type* bytesPerRow, Byte4Type row) {
  if (data == nullptr) return;
  const ByteType* masks = kFadeMasks[row % 2];
  Byte4Type k = 12;
  switch (m_JobInfo[1].b2HorizontalInputRes) {
    case 600: k = 24; break;
    case 1200: k = 48; break;
    case 2400: k = 96; break;
    case 4800: k = 192; break;
    default: break;
  }
  const Byte4Type left = (m_b2LeftOverSpray + k) >> 3;
  const Byte4Type right = (m_b2RightOverSpray + k) >> 3;
  const Byte4Type b0 = bytesPerRow[0];
  Byte2Type start;
  Byte2Type stop;
  if (m_Descriptor.CMYKBinaryDescriptor == 109) {
    start = static_cast<Byte2Type>((m_bQueueCount + 1) * b0);
    stop = static_cast<Byte2Type>((m_bQueueCount + 3) * b0);
  } else {
    start = static_cast<Byte2Type>((m_bQueueCount - 1) * b0);
    stop = static_cast<Byte2Type>(m_bQueueCount * b0);
  }
  // The black plane must lie inside the caller's line: its planes and their
  // widths bound it, and so does the line's own byte count.
  const Byte4Type lineBytes = m_Descriptor.Slot1NumberOfPlanes * bytesPerRow[0] +
                              m_Descriptor.Slot2NumberOfPlanes * bytesPerRow[1];
  if (stop <= start || stop > lineBytes || stop > m_b4LineBytes) return;
  const Byte4Type wl = std::max<Byte4Type>(1, (left + 8) / 9);
  const Byte4Type wr = std::max<Byte4Type>(1, (right + 8) / 9);
  Byte4Type t = 0;
  for (Byte4Type pos = start; pos < start + left; pos += wl, ++t) {
    for (Byte4Type j = 0; j < wl && pos + j < stop; ++j) data[pos + j] &= masks[t % 9];
  }
  const std::int32_t lastByte = stop - 1;
  const std::int32_t limit = lastByte - static_cast<std::int32_t>(right);
  t = 0;
  for (std::int32_t pos = lastByte; pos > limit; pos -= static_cast<std::int32_t>(wr), ++t) {
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(wr) && pos - j >= start; ++j) data[pos - j] &= masks[t % 9];
  }
}

void PrintController::ConvertKToCMY(Byte4Type firstRow, Byte4Type count) {
  if (m_bQueueCount < 4) return;
  for (int i = 0; i < 4; ++i) {
    if (m_apQueue[i] == nullptr) return;
  }
  ColorLayerQueue* k2Queue = m_abHeadQueues[1] == 2 && m_bQueueCount > 4 ? m_apQueue[4] : nullptr;
  for (Byte4Type r = firstRow; r != firstRow + count; ++r) {
    ColorLayer* k = m_apQueue[3]->GetColorLayer(r);
    if (k->IsEmpty() || k->AlreadyInUse()) continue;
    ColorLayer* cmy[3];
    bool present = true;
    for (int c = 0; c < 3; ++c) {
      cmy[c] = m_apQueue[c]->GetColorLayer(r);
      ByteType* base;
      ByteType* first;
      ByteType* end;
      ByteType* limit;
      cmy[c]->GetData(&base, &first, &end, &limit);
      if (first == nullptr) present = false;
    }
    if (!present) continue;
    for (ColorLayer* c : cmy) c->OrWith(*k);
    k->Finish();
    if (k2Queue != nullptr) {
      ColorLayer* k2 = k2Queue->GetColorLayer(r);
      if (!k2->IsEmpty()) {
        for (ColorLayer* c : cmy) c->OrWith(*k2);
        k2->Finish();
      }
    }
  }
}

void PrintController::ReassignShingler(tagHPECartridgeLocationType slot, Byte4Type count, Byte4Type firstRow) {
  for (Byte4Type i = 0; i < m_bQueueCount; ++i) {
    ColorLayerQueue* queue = m_apQueue[i];
    if (queue == nullptr || queue->GetSlotType() != slot) continue;
    Shingler* shingler = m_pShingleManager->GetShingler(static_cast<ByteType>(slot), queue->GetColorBank(), 1);
    for (Byte4Type n = 0; n < count; ++n) {
      ColorLayer* layer = queue->GetColorLayer(firstRow + n);
      if (layer->AlreadyInUse()) continue;
      layer->AssignShingler(shingler);
      layer->SetNumberOfReadsPerPass(m_abReadsPerPass[i]);
    }
  }
}

Byte4Type PrintController::SkipWhiteSpace(Byte4Type rows) {
  if (!m_fPageReady) return m_b4LastInputRow;
  const Byte4Type target = rows + m_b4LastInputRow + 1;
  const Byte2Type gap = static_cast<Byte2Type>(GetMinimumLargeWhiteSpaceSkip());
  const Byte2Type r = static_cast<Byte2Type>(m_ab4RowsPerInputRow[0]);
  if (r != 0 && gap / r < rows) {
    if (m_b2RastersPerShingleGroup != 0 && m_bShingleGroupRow != 0) {
      const ByteType set = static_cast<ByteType>(m_bMaskSets != 0 ? m_b4ShingleGroupDots % m_bMaskSets : 0);
      for (Byte4Type j = 0; j < m_bShingleGroupRow; ++j) {
        for (Byte4Type i = 0; i < m_bQueueCount; ++i) {
          if (m_apQueue[i] != nullptr) m_apQueue[i]->GetColorLayer(m_b4LastInputRow - j)->SetShingleMaskSetNum(set);
        }
      }
    }
    const Byte4Type lastRow = FinishPrintingCurrentData();
    m_b4UnderfeedAdjust = 0;
    // Row numbers are 32-bit counters: the skip and the paper move wrap as
    // such counters do rather than overflowing a signed int on far rows.
    const std::int32_t skip = static_cast<std::int32_t>(
        (static_cast<std::int64_t>(target) - static_cast<std::int64_t>(lastRow) - 1) / 4 * 4);
    const ByteType ratio = static_cast<ByteType>(m_PrinterInfo.b2PaperAdvanceRes / m_JobInfo[0].b2VerticalRes);
    m_b4VerticalMove += static_cast<Byte4Type>(ratio) * r * static_cast<Byte4Type>(skip);
    ResetPrinter(static_cast<Byte4Type>(skip) + m_b4LastInputRow + 1);
  }
  Byte4Type noBytes[2] = {0, 0};
  for (Byte4Type next = m_b4LastInputRow + 1; next < target; next = m_b4LastInputRow + 1) {
    noBytes[0] = noBytes[1] = 0;
    OutputRaster(nullptr, next, 0, 0, noBytes, 0);
  }
  return m_b4LastInputRow;
}

Byte4Type PrintController::GetMinimumLargeWhiteSpaceSkip() {
  Byte4Type largest = 0;
  Byte4Type n = 0;
  for (Byte2Type h = 0; h < m_b2Heads; ++h) {
    Printhead* head = m_apPrinthead[h];
    if (head == nullptr || head->m_fHeadActive != 1) continue;
    const Byte4Type size = static_cast<Byte4Type>(head->GetLogicalHeadSize()) + head->GetVerticalAdjust();
    if (size > largest) {
      largest = size;
      n = m_ab4RowsPerNozzle[h];
    }
  }
  return static_cast<Byte2Type>(largest * n);
}

Byte4Type PrintController::SkipEmptyRasters() {
  if (m_bQueueCount == 0) return 0xFFFC;
  Byte4Type m = 0xFFFFFFFF;
  for (Byte4Type i = 0; i < m_bQueueCount; ++i) {
    ColorLayerQueue* queue = m_apQueue[i];
    if (queue == nullptr) continue;
    const Byte4Type n = queue->IsEmpty() ? queue->GetMaximumQueueSize() : queue->CountNumEmptyLayersAtTop();
    m = std::min(m, n);
  }
  if (m == 0xFFFFFFFF) return 0;
  m = m / 4 * 4;
  if (m != 0) {
    for (Byte4Type i = 0; i < m_bQueueCount; ++i) {
      if (m_apQueue[i] != nullptr && !m_apQueue[i]->IsEmpty()) {
        m_apQueue[i]->FlushTopLayers(static_cast<Byte2Type>(m));
      }
    }
  }
  return m;
}
