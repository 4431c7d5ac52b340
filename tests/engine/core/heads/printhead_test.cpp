// Printhead base class: the per-page set-up (InitializePrinthead, or
// ReinitializeHead in family m), the head-size override from the debug
// property set, the nozzle range test, the horizontal shift scaling, the
// accessors and the virtual slot order that platform heads rely on. Built
// for family u and for family m.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/heads/Printhead.h"
#include "framework/base/Properties.h"

namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

// A head filled as the platform heads fill it: a colour head (160 nozzles,
// three colours, one column) or a mono head (320 nozzles, one colour, two
// columns). In family m the geometry comes from ReinitializeHead instead.
class TestHead : public Printhead {
 public:
  // Sets the fields a platform head's constructor would set: slot, head type, head size 320 or
  // 160, reads per pass, vertical resolution 600, the two nozzle maps, and one offset table shared
  // by all three colours. In family m the rest of the geometry is left to ReinitializeHead.
  TestHead(bool mono, tagHPECartridgeLocationType slot, bool* destroyed = nullptr) : destroyed_(destroyed) {
    m_eSlotType = slot;
    m_eHeadType = mono ? CT_K : CT_CMY;
    m_b2HeadSize = mono ? 320 : 160;
    m_b2CurrentHeadSize = m_b2HeadSize;
    m_bReadsPerPass = mono ? 2 : 1;
    m_b2VerticalHeadResolution = 600;
    m_pNozzleMapLTOR = ltor_;
    m_pNozzleMapRTOL = rtol_;
    for (int c = 0; c < 3; ++c) m_apHorzOffset[c] = offsets_;
#if !defined(VSD_FAMILY_M)
    m_b2NumberOfColorsOnHead = mono ? 1 : 3;
    m_b2FiregroupByteSize = mono ? 80 : 20;
    m_bFiregroupsPerByte = mono ? 4 : 8;
    m_b2FiregroupResolutionMultiplier = mono ? 2 : 1;
    m_b2NumberOfNozzleColumns = mono ? 2 : 1;
    m_b2HorizontalHeadResolution = 600;
    m_b2OffsetResolution = 600;
    m_b2NumberColorsInFiregroup = 1;
#endif
  }
  // Lets a test see that deleting through a Printhead pointer reaches this destructor.
  ~TestHead() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }

  // The page set-up of the print-mode object for this head.
  tagHPEStatus SetUp(ByteType queues, Byte2Type speed = 30, ByteType passes = 1, Byte4Type combine = 0,
                     Byte4Type split = 0) {
#if defined(VSD_FAMILY_M)
    // Family m passes to ReinitializeHead the same geometry values that family u sets in the
    // constructor, along with the page values. Both families then end in the same state for the
    // checks that follow.
    const bool mono = m_eHeadType == CT_K;
    return ReinitializeHead(mono ? 1 : 3, mono ? 80 : 20, mono ? 4 : 8, queues, mono ? 2 : 1, mono ? 2 : 1, 600,
                            600, 1, combine, speed, passes, static_cast<tagQueueSplitType>(split));
#else
    return InitializePrinthead(queues, combine, speed, passes, static_cast<tagQueueSplitType>(split));
#endif
  }

  // The two maps differ so that NozzleMapByDirection can tell which one is returned. Entries 0 to
  // 5 of offsets_ feed the shift table.
  Byte2Type ltor_[4] = {1, 2, 3, 4};
  Byte2Type rtol_[4] = {4, 3, 2, 1};
  Byte2Type offsets_[8] = {0, 1, 3, 4, 5, 7, 0, 0};

 private:
  bool* destroyed_;
};

TEST(Printhead, ConstructorSetsBankOffsetsAndHeadDataAndBaseVirtualsDoNothing) {
  TestHead h(false, CL_SLOT1);
  Byte2Type offsets[3] = {9, 9, 9};
  // Until something sets them, the bank offsets read as 0. The calls with (1, 2) and with (0, 0)
  // both copy the stored values.
  h.GetColorbankOffset(offsets, 1, 2);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], 0);
  EXPECT_EQ(offsets[2], 0);
  // GetHeadData returns m_bHeadData whatever the argument, so 0 and 77 both give 0 here, and 5
  // gives 0x23 later.
  EXPECT_EQ(h.GetHeadData(0), 0);
  EXPECT_EQ(h.GetHeadData(77), 0);

  h.m_ab2ColorbankOffset[0] = 97;
  h.m_ab2ColorbankOffset[1] = 55;
  h.m_bHeadData = 0x23;
  h.GetColorbankOffset(offsets, 0, 0);
  EXPECT_EQ(offsets[0], 97);
  EXPECT_EQ(offsets[1], 55);
  EXPECT_EQ(offsets[2], 0);
  EXPECT_EQ(h.GetHeadData(5), 0x23);

  int delays[3] = {-1, -1, -1};
  Byte4Type amounts[3] = {7, 7, 7};
  h.m_ab4ColorDelay[0] = 5;
  // Calls through a base reference reach Printhead's own versions, which change nothing. The
  // delays, stagger amounts, colour delay, nozzle map and result byte all keep their earlier
  // values.
  Printhead& base = h;
  base.GetColorDelays(delays);
  base.SetStaggerAmount();
  base.GetStaggerAmount(amounts);
  base.SetNozzleMap();
#if defined(VSD_FAMILY_M)
  base.SetNozzleMap(static_cast<ByteType>(1));
#else
  ByteType result = 0x5A;
  base.SetNozzleMap(static_cast<Byte2Type>(3), &result);
  EXPECT_EQ(result, 0x5A);
#endif
  EXPECT_EQ(delays[0], -1);
  EXPECT_EQ(amounts[0], 7u);
  EXPECT_EQ(h.m_ab4ColorDelay[0], 5u);
  EXPECT_EQ(h.m_pNozzleMapLTOR, h.ltor_);
}

// The Itanium C++ ABI stores a pointer to a virtual member function as one
// plus the byte offset of its vtable slot; platform heads compiled against
// this header depend on these slots.
template <typename F>
std::ptrdiff_t SlotOf(F f) {
  // An Itanium member function pointer is two words: the pointer or slot offset, then the
  // this-adjustment. Any other size means slots cannot be read this way.
  static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member function pointer");
  std::ptrdiff_t words[2];
  std::memcpy(words, &f, sizeof(words));
  // For a virtual function the first word is 1 plus slot times pointer size. With 8-byte pointers,
  // slot 3 is stored as 25, and (25 - 1) / 8 gives 3.
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Slots 0 to 7 are pinned in this order. The two SetNozzleMap overloads take slots 6 and 7, and
// the second overload's parameters differ by family.
TEST(Printhead, VirtualOperationsKeepTheirSlotOrder) {
  EXPECT_EQ(SlotOf(&Printhead::GetColorDelays), 0);
  EXPECT_EQ(SlotOf(&Printhead::MapNozzleNumToRLN), 1);
  EXPECT_EQ(SlotOf(&Printhead::SetStaggerAmount), 2);
  EXPECT_EQ(SlotOf(&Printhead::GetStaggerAmount), 3);
  EXPECT_EQ(SlotOf(&Printhead::GetColorbankOffset), 4);
  EXPECT_EQ(SlotOf(&Printhead::GetHeadData), 5);
  EXPECT_EQ(SlotOf(static_cast<void (Printhead::*)()>(&Printhead::SetNozzleMap)), 6);
#if defined(VSD_FAMILY_M)
  EXPECT_EQ(SlotOf(static_cast<void (Printhead::*)(ByteType)>(&Printhead::SetNozzleMap)), 7);
#else
  EXPECT_EQ(SlotOf(static_cast<void (Printhead::*)(Byte2Type, ByteType*)>(&Printhead::SetNozzleMap)), 7);
#endif
}

TEST(Printhead, DeletingThroughTheBaseRunsTheDerivedDestructor) {
  bool destroyed = false;
  Printhead* h = new TestHead(true, CL_SLOT2, &destroyed);
  delete h;
  EXPECT_TRUE(destroyed);
}

// One page set-up: per-colour delays, the queues asked for, the queues expected per colour, the
// expected size of each queue in use, and the expected logical head size.
struct SetUpCase {
  const char* name;
  bool mono;
  Byte4Type delays[3];
  ByteType queues;
  ByteType perColor;
  std::vector<Byte2Type> sizes;  // the queue sizes in use
  Byte2Type logical;
};

class PrintheadSetUp : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(PrintheadSetUp, SizesQueuesFromHeadAndDelays) {
  const SetUpCase& c = GetParam();
  TestHead h(c.mono, CL_SLOT1);
  for (int i = 0; i < 3; ++i) h.m_ab4ColorDelay[i] = c.delays[i];
  // Values of an earlier page that the set-up must reset.
  h.SetVerticalAdjust(12);
  h.SetNozzleAdjustAmount(-3);
  h.SetMinNozzle(8);
  h.SetMaxNozzle(20);
  h.SetMinNozzleForTheMode(2, 5);
  h.SetNumNozzleTypes(2);

  // Speed 45, 4 passes, combine 1 and split type 2 must come back unchanged from the accessors.
  ASSERT_EQ(h.SetUp(c.queues, 45, 4, 1, 2), HPE_SUCCESS);

  const Byte2Type size = c.mono ? 320 : 160;
  EXPECT_EQ(h.GetNumberOfQueuesNeeded(), c.queues);
  EXPECT_EQ(h.GetNumberOfQueuesPerColor(), c.perColor);
  for (std::size_t q = 0; q < c.sizes.size(); ++q) EXPECT_EQ(h.GetQueueSize(q), c.sizes[q]) << "queue " << q;
  EXPECT_EQ(h.GetLogicalHeadSize(), c.logical);
  EXPECT_EQ(h.m_b2CurrentHeadSize, size);
  EXPECT_EQ(h.GetMinNozzle(), 0);
  EXPECT_EQ(h.GetMaxNozzle(), size - 1);
  for (ByteType m = 0; m < 3; ++m) {
    EXPECT_EQ(h.GetMinNozzleForTheMode(m), 0);
    EXPECT_EQ(h.GetMaxNozzleForTheMode(m), size - 1);
  }
  EXPECT_EQ(h.GetVerticalAdjust(), 0);
  EXPECT_EQ(h.GetNozzleAdjustAmount(), 0);
  EXPECT_EQ(h.GetNumNozzleTypes(), 1);
  EXPECT_EQ(h.GetPrintSpeed(), 45);
  EXPECT_EQ(h.GetNumPasses(), 4);
  EXPECT_EQ(h.CombineRasters2To2(), 1u);
  EXPECT_EQ(h.GetQueueSplitType(), 2u);
  // The modulus is 320 even on the 160-nozzle colour head, which is why colour nozzle 330 later
  // falls inside the window.
  EXPECT_EQ(h.m_b2NozzleNumberModulus, 320);
  // Geometry, from the derived constructor or (family m) from ReinitializeHead.
  EXPECT_EQ(h.GetNumberOfColorsOnHead(), c.mono ? 1 : 3);
  EXPECT_EQ(h.GetFiregroupByteSize(), c.mono ? 80 : 20);
  EXPECT_EQ(h.GetFiregroupsPerByte(), c.mono ? 4 : 8);
  EXPECT_EQ(h.GetFiregroupResolutionMultiplier(), c.mono ? 2 : 1);
  EXPECT_EQ(h.m_b2NumberOfNozzleColumns, c.mono ? 2 : 1);
  EXPECT_EQ(h.m_b2OffsetResolution, 600);
  EXPECT_EQ(h.m_b2HorizontalHeadResolution, 600);
  EXPECT_EQ(h.GetNumberColorsInFiregroup(), 1);
  // Left alone by the set-up.
  EXPECT_EQ(h.m_b2HeadSize, size);
  EXPECT_EQ(h.GetReadsPerPass(), c.mono ? 2 : 1);
  EXPECT_EQ(h.GetVerticalHeadResolution(), 600);
  EXPECT_EQ(h.GetHeadType(), c.mono ? CT_K : CT_CMY);
  EXPECT_EQ(h.GetSlotType(), CL_SLOT1);
}

// Each queue is the head size plus its colour's delay, queues per colour is the queue count
// divided by the head's colours, and the logical size is the largest of these sums even with no
// queues. Delays 0, 24 and 48 on a 160-nozzle head give 160, 184 and 208, with logical size 208.
// With no queues and delay 30 the logical size is 190. 160 + 65375 = 65535 is the largest size
// that still fits.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintheadSetUp,
    ::testing::Values(
        SetUpCase{"colour_two_queues_each", false, {0, 0, 0}, 6, 2, {160, 160, 160, 160, 160, 160}, 160},
        SetUpCase{"colour_staggered", false, {0, 24, 48}, 3, 1, {160, 184, 208}, 208},
        SetUpCase{"colour_four_queues_each", false, {0, 24, 48}, 12, 4,
                  {160, 160, 160, 160, 184, 184, 184, 184, 208, 208, 208, 208}, 208},
        // 7 / 3 = 2 queues per colour: the seventh queue gets no size.
        SetUpCase{"colour_uneven_queues", false, {10, 0, 0}, 7, 2, {170, 170, 160, 160, 160, 160, 0}, 170},
        SetUpCase{"mono_two_queues", true, {0, 0, 0}, 2, 2, {320, 320}, 320},
        SetUpCase{"no_queues", false, {0, 0, 30}, 0, 0, {0, 0, 0}, 190},
        // Largest delay that still fits a 16-bit line count.
        SetUpCase{"delay_at_16_bit_limit", false, {0, 0, 65375}, 3, 1, {160, 160, 65535}, 65535}),
    [](const ::testing::TestParamInfo<SetUpCase>& i) { return std::string(i.param.name); });

struct RefusedCase {
  const char* name;
  Byte2Type headSize;
  Byte4Type delay2;
  ByteType queues;
  Byte2Type colors;  // family u: set on the head; family m: given to ReinitializeHead
};

class PrintheadRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PrintheadRefused, RefusesSizesThatWouldOverrunOrWrapAndKeepsTheHead) {
  const RefusedCase& c = GetParam();
  TestHead h(false, CL_SLOT1);
  h.m_b2HeadSize = c.headSize;
  h.m_ab4ColorDelay[2] = c.delay2;
  // In family u the colour count is read from the head; in family m the same count is passed to
  // ReinitializeHead below.
  h.m_b2NumberOfColorsOnHead = c.colors;
  h.SetVerticalAdjust(12);
  h.m_ab2QueueSize[0] = 99;
#if defined(VSD_FAMILY_M)
  const tagHPEStatus status = h.ReinitializeHead(c.colors, 20, 8, c.queues, 1, 1, 600, 600, 1, 0, 45, 2,
                                                 static_cast<tagQueueSplitType>(0));
#else
  const tagHPEStatus status = h.InitializePrinthead(c.queues, 0, 45, 2, static_cast<tagQueueSplitType>(0));
#endif
  // A refused set-up returns HPE_INVALID_VALUE and leaves the earlier page's values in place.
  // Vertical adjust and queue 0 keep 12 and 99, while speed and queue count stay at their initial
  // 0.
  EXPECT_EQ(status, HPE_INVALID_VALUE);
  EXPECT_EQ(h.GetVerticalAdjust(), 12);
  EXPECT_EQ(h.m_ab2QueueSize[0], 99);
  EXPECT_EQ(h.GetPrintSpeed(), 0);
  EXPECT_EQ(h.GetNumberOfQueuesNeeded(), 0);
  EXPECT_EQ(h.GetNumberOfColorsOnHead(), c.colors);
}

// Refused cases: 13 or more queues, 0 or 4 colours, head size 0, a queue size past 65535 (160 +
// 65376 = 65536), and a delay whose 32-bit sum with the head size wraps (0xFFFFFFF0 + 160).
INSTANTIATE_TEST_SUITE_P(
    Table, PrintheadRefused,
    ::testing::Values(RefusedCase{"thirteen_queues", 160, 0, 13, 3}, RefusedCase{"queues_255", 160, 0, 255, 1},
                      RefusedCase{"no_colours", 160, 0, 3, 0}, RefusedCase{"four_colours", 160, 0, 4, 4},
                      RefusedCase{"head_size_0", 0, 0, 3, 3},
                      RefusedCase{"delay_wraps_16_bits", 160, 65376, 3, 3},
                      RefusedCase{"delay_beyond_32_bit_sum", 160, 0xFFFFFFF0u, 3, 3}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

TEST(Printhead, CurrentHeadSizeFollowsTheNozzleWindow) {
  TestHead h(false, CL_SLOT1);
  ASSERT_EQ(h.SetUp(3), HPE_SUCCESS);
  h.SetMinNozzle(8);
  h.SetMaxNozzle(151);
  // The current size is the inclusive window, 151 - 8 + 1 = 144, and the member is updated along
  // with the getter's result.
  EXPECT_EQ(h.GetCurrentHeadSize(), 144);
  EXPECT_EQ(h.m_b2CurrentHeadSize, 144);
}

TEST(Printhead, MapNozzleNumToRLNIsTheNozzleWithinTheHead) {
  TestHead colour(false, CL_SLOT1), mono(true, CL_SLOT2);
  // The nozzle number is reduced to the head. 170 on the 160-nozzle head gives 10, 330 on the
  // 320-nozzle head gives 10, and the last nozzle of each maps to itself.
  EXPECT_EQ(colour.MapNozzleNumToRLN(170), 10);
  EXPECT_EQ(colour.MapNozzleNumToRLN(159), 159);
  EXPECT_EQ(mono.MapNozzleNumToRLN(330), 10);
  EXPECT_EQ(mono.MapNozzleNumToRLN(319), 319);
}

struct RangeCase {
  const char* name;
  bool mono;
  Byte2Type minNozzle, maxNozzle, nozzle;
  ByteType expected;
};

class PrintheadRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PrintheadRange, TellsNozzlesOutsideTheWindow) {
  const RangeCase& c = GetParam();
  TestHead h(c.mono, CL_SLOT2);
  ASSERT_EQ(h.SetUp(c.mono ? 2 : 3), HPE_SUCCESS);
  h.SetMinNozzle(c.minNozzle);
  h.SetMaxNozzle(c.maxNozzle);
  EXPECT_EQ(h.IsNozzleNotInRange(c.nozzle), c.expected);
}

// The nozzle is taken modulo 320 and then compared with the inclusive window; a result of 1 means
// out of range. For example, 630 becomes 310, which lies past 303.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintheadRange,
    ::testing::Values(RangeCase{"mono_wraps_330_to_10", true, 0, 319, 330, 0},
                      RangeCase{"mono_below_window", true, 16, 303, 8, 1},
                      RangeCase{"mono_above_window", true, 16, 303, 310, 1},
                      RangeCase{"mono_first_in_window", true, 16, 303, 16, 0},
                      RangeCase{"mono_last_in_window", true, 16, 303, 303, 0},
                      RangeCase{"mono_wraps_into_gap", true, 16, 303, 320 + 310, 1},
                      RangeCase{"colour_in_window", false, 0, 159, 159, 0},
                      RangeCase{"colour_past_head", false, 0, 159, 160, 1},
                      // 330 mod 320 = 10 falls in the window even on a one-column head.
                      RangeCase{"colour_wraps_at_320", false, 0, 159, 330, 0}),
    [](const ::testing::TestParamInfo<RangeCase>& i) { return std::string(i.param.name); });

TEST(Printhead, HeadWithoutNozzleColumnsHasNoNozzleInRange) {
  TestHead h(false, CL_SLOT1);
  ASSERT_EQ(h.SetUp(3), HPE_SUCCESS);
  // With no nozzle columns, every nozzle is out of range, even one inside the window.
  h.m_b2NumberOfNozzleColumns = 0;
  EXPECT_EQ(h.IsNozzleNotInRange(0), 1);
  EXPECT_EQ(h.IsNozzleNotInRange(5), 1);
}

struct ShiftCase {
  Byte2Type offsetResolution;
  ByteType nozzle;  // index into offsets_ {0, 1, 3, 4, 5, 7, ...}
  Byte2Type resolution;
  Byte2Type expected;
};

class PrintheadShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(PrintheadShift, ScalesTheNozzleOffsetToTheResolution) {
  const ShiftCase& c = GetParam();
  TestHead h(false, CL_SLOT1);
  h.m_b2OffsetResolution = c.offsetResolution;
  // Entry 2 is set to 3 and colour 1 is pointed at this table, so each case reads offsets_[nozzle]
  // through the colour 1 pointer.
  h.offsets_[2] = 3;
  h.m_apHorzOffset[1] = h.offsets_;
  EXPECT_EQ(h.GetNozzleHorzShiftAmt(1, c.nozzle, c.resolution), c.expected)
      << "R " << c.offsetResolution << " offset " << h.offsets_[c.nozzle] << " at " << c.resolution;
}

// At or above the offset resolution, the offset is multiplied by the whole ratio; below it, the
// offset is divided by the whole ratio. From 600 down to 300, an offset of 1 stays 1 where plain
// division would give 0; from 300 down to 150 it gives 0.
INSTANTIATE_TEST_SUITE_P(Table, PrintheadShift,
                         ::testing::Values(ShiftCase{600, 2, 1200, 6},  // 3 x (1200 / 600)
                                           ShiftCase{600, 2, 600, 3},   // 3 x 1
                                           ShiftCase{600, 2, 1000, 3},  // 3 x (1000 / 600 = 1)
                                           ShiftCase{600, 2, 300, 1},   // half of 3
                                           ShiftCase{600, 1, 300, 1},   // 1 stays 1 at 300
                                           ShiftCase{600, 3, 300, 2},   // half of 4
                                           ShiftCase{600, 0, 300, 0},   // 0 stays 0
                                           ShiftCase{600, 4, 200, 1},   // 5 / (600 / 200)
                                           ShiftCase{600, 5, 150, 1},   // 7 / 4
                                           ShiftCase{300, 1, 150, 0},   // 1 / 2: no special case off 600
                                           ShiftCase{300, 5, 4800, 112}));  // 7 x 16

TEST(Printhead, NozzleMapByDirection) {
  TestHead h(false, CL_SLOT1);
  // Only PD_RTOL selects the right-to-left map; PD_LTOR, PD_BIDI and PD_DEFAULT all give the
  // left-to-right map.
  EXPECT_EQ(h.GetNozzleMap(PD_RTOL), h.rtol_);
  EXPECT_EQ(h.GetNozzleMap(PD_LTOR), h.ltor_);
  EXPECT_EQ(h.GetNozzleMap(PD_BIDI), h.ltor_);
  EXPECT_EQ(h.GetNozzleMap(PD_DEFAULT), h.ltor_);
}

TEST(Printhead, AccessorsReadAndWriteTheirMembers) {
  TestHead h(true, CL_SLOT2);
  // The rotator pointer is only stored and read back, so any distinct address serves.
  Rotator* r = reinterpret_cast<Rotator*>(&h);  // only stored, never called
  h.AssignRotator(r);
  EXPECT_EQ(h.GetRotator(), r);
  EXPECT_EQ(h.m_pRotator, r);
  VCOM::PROPERTIES props;
  h.SetDebugProperties(&props);
  EXPECT_EQ(h.m_pDebugProperties, &props);
  h.SetNumberOfQueuesNeeded(4);
  EXPECT_EQ(h.m_bNumberOfQueuesNeeded, 4);
  h.SetDrops(2);
  EXPECT_EQ(h.GetDrops(), 2);
  EXPECT_EQ(h.m_bDrops, 2);
  h.SetNozzleAdjustAmount(-7);
  EXPECT_EQ(h.m_sb2NozzleAdjustAmount, -7);
  h.SetMaxNozzleForTheMode(1, 300);
  EXPECT_EQ(h.m_ab2MaxNozzleForTheMode[1], 300);
  EXPECT_EQ(h.GetMaxNozzleForTheMode(1), 300);
  h.SetMinNozzleForTheMode(2, 4);
  EXPECT_EQ(h.m_ab2MinNozzleForTheMode[2], 4);
}

struct OverrideCase {
  const char* name;
  tagHPECartridgeLocationType slot;
  const char* key;
  const char* value;
  const char* section;
  Byte2Type expected;
};

class PrintheadHeight : public ::testing::TestWithParam<OverrideCase> {};

// A SlotNHeadSize key in the ESwathBuilder section replaces m_b2HeadSize when the height is read,
// and the new size stays after the properties are emptied.
TEST_P(PrintheadHeight, SlotKeyOfTheSwathBuilderSectionReplacesTheHeadSizeForGood) {
  const OverrideCase& c = GetParam();
  TestHead h(false, c.slot);
  VCOM::PROPERTIES props;
  if (c.key != nullptr) {
    ASSERT_EQ(props.SetProperty(c.key, c.value, c.section), 1);
  }
  h.SetDebugProperties(&props);
  EXPECT_EQ(h.GetTotalHeadHeight(), c.expected);
  EXPECT_EQ(h.m_b2HeadSize, c.expected);
  // The override stays in the head once the key is gone.
  props.Reset();
  EXPECT_EQ(h.GetTotalHeadHeight(), c.expected);
}

// Accepted values run from 1 to 640. The head keeps its 160-nozzle size when the key is for
// another slot, in another section, or for a slot past slot 2. It also keeps it for values above
// 640, zero, negative values, or values that wrap 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintheadHeight,
    ::testing::Values(
        OverrideCase{"slot2_key", CL_SLOT2, "Slot2HeadSize", "300", "ESwathBuilder", 300},
        OverrideCase{"slot1_key", CL_SLOT1, "Slot1HeadSize", "150", "ESwathBuilder", 150},
        OverrideCase{"no_key", CL_SLOT1, nullptr, nullptr, nullptr, 160},
        OverrideCase{"other_slots_key", CL_SLOT1, "Slot2HeadSize", "300", "ESwathBuilder", 160},
        OverrideCase{"other_section", CL_SLOT2, "Slot2HeadSize", "300", "Standard", 160},
        OverrideCase{"slot_beyond_two_reads_nothing", CL_ENDOF, "Slot1HeadSize", "300", "ESwathBuilder", 160},
        OverrideCase{"largest_table", CL_SLOT1, "Slot1HeadSize", "640", "ESwathBuilder", 640},
        // Above the largest nozzle table no head exists.
        OverrideCase{"above_the_tables", CL_SLOT2, "Slot2HeadSize", "641", "ESwathBuilder", 160},
        OverrideCase{"largest_16_bit", CL_SLOT1, "Slot1HeadSize", "65535", "ESwathBuilder", 160},
        // Sizes that would wrap the 16-bit head size, or divide by zero, are refused.
        OverrideCase{"wraps_16_bits", CL_SLOT1, "Slot1HeadSize", "65696", "ESwathBuilder", 160},
        OverrideCase{"zero", CL_SLOT1, "Slot1HeadSize", "0", "ESwathBuilder", 160},
        OverrideCase{"negative", CL_SLOT2, "Slot2HeadSize", "-160", "ESwathBuilder", 160}),
    [](const ::testing::TestParamInfo<OverrideCase>& i) { return std::string(i.param.name); });

TEST(Printhead, HeightWithoutDebugPropertiesIsTheHeadSize) {
  TestHead h(true, CL_SLOT2);
  // Without debug properties, the height is the mono head's size of 320.
  EXPECT_EQ(h.GetTotalHeadHeight(), 320);
}

}  // namespace
