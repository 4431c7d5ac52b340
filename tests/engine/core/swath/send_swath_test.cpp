// The swath sender: every field of the swath record reaches the swath
// message member of the same meaning, the message is pushed to the pad's
// peer and the push result comes back; a pad without a peer gives 0.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/core/interfaces/PrinterCmdRecords.h"
#include "engine/core/messages/QSwath.h"
#include "engine/core/swath/SendSwath.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "tests/support/ElementHarness.h"

using Record = PrinterCommand::tagPrinterCmdSwathInfo;
using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// Stands in for the swath builder element that owns the source pad.
class PadOwner : public VCOM::EObject {
 public:
  // Sets the type and name as properties of the owner, so the source pad belongs to an element of
  // type ESwathBuilder named builder.
  PadOwner() {
    m_Properties.SetProperty("EObjectType", "ESwathBuilder");
    m_Properties.SetProperty("Name", "builder");
  }
  // Data arriving at the owner is ignored and answered with 0. These tests only push outward from
  // its source pad.
  Byte4Type DataArrived(VCOM::QObject*, Byte2Type) override { return 0; }
};

// The pairing of record fields and message members, field by field in the
// record's order; each field gets its own value so that a field copied into
// the wrong member shows.
struct Field2 {
  // A pointer to a record field, which FilledRecord writes, and a pointer to the message member,
  // which ExpectCarries reads back. Fields and members with differing names, such as
  // m_b2CarriageSpeed and m_b2PrintSpeed, are paired in the tables as the sender is expected to
  // copy them.
  Byte2Type Record::*field;
  Byte2Type QSwath::*member;
  Byte2Type value;
};
// Values are grouped by kind (1001 to 1004 for fire-group counts, 2001 to 2004 for print
// positions, and so on). Each pair still gets a distinct value, so a swap within a group fails
// too.
const Field2 kField2[] = {
    {&Record::m_b2Resolution, &QSwath::m_b2Resolution, 600},
    {&Record::m_b2FiregroupCount, &QSwath::m_b2FiregroupCount, 1001},
    {&Record::m_b2CyanFiregroupCount, &QSwath::m_b2CyanFiregroupCount, 1002},
    {&Record::m_b2YellowFiregroupCount, &QSwath::m_b2YellowFiregroupCount, 1003},
    {&Record::m_b2MagentaFiregroupCount, &QSwath::m_b2MagentaFiregroupCount, 1004},
    {&Record::m_b2LeftPrintPos, &QSwath::m_b2LeftPrintPos, 2001},
    {&Record::m_b2NextLeftPrintPos, &QSwath::m_b2NextLeftPrintPos, 2002},
    {&Record::m_b2NextRightPrintPos, &QSwath::m_b2NextRightPrintPos, 2003},
    {&Record::m_b2RightPrintPos, &QSwath::m_b2RightPrintPos, 2004},
    {&Record::m_b2CyanStartPos, &QSwath::m_b2CyanStartPos, 3001},
    {&Record::m_b2MagentaStartPos, &QSwath::m_b2MagentaStartPos, 3002},
    {&Record::m_b2YellowStartPos, &QSwath::m_b2YellowStartPos, 3003},
    {&Record::m_b2SwathNozzelByteSize, &QSwath::m_b2SwathNozzelByteSize, 4001},
    {&Record::m_b2NextFiregroupCount, &QSwath::m_b2NextFiregroupCount, 5001},
    {&Record::m_b2NextCyanFiregroupCount, &QSwath::m_b2NextCyanFiregroupCount, 5002},
    {&Record::m_b2NextYellowFiregroupCount, &QSwath::m_b2NextYellowFiregroupCount, 5003},
    {&Record::m_b2NextMagentaFiregroupCount, &QSwath::m_b2NextMagentaFiregroupCount, 5004},
    {&Record::m_b2NextCyanStartPos, &QSwath::m_b2NextCyanStartPos, 6001},
    {&Record::m_b2NextMagentaStartPos, &QSwath::m_b2NextMagentaStartPos, 6002},
    {&Record::m_b2NextYellowStartPos, &QSwath::m_b2NextYellowStartPos, 6003},
    {&Record::m_b2CarriageSpeed, &QSwath::m_b2PrintSpeed, 7001},
    {&Record::m_b2NextCarriageSpeed, &QSwath::m_b2NextPrintSpeed, 7002},
};

struct Field4 {
  Byte4Type Record::*field;
  Byte4Type QSwath::*member;
  Byte4Type value;
};
// m_fEmptySwath is set to 0 against a new record's 1, so a copy from the wrong record shows. The
// flags field is checked in m_b4Spare, and the step advance in m_fInJumpZone.
const Field4 kField4[] = {
    {&Record::m_b4NextVertMoveBeforePrint, &QSwath::m_b4NextVertMoveBeforePrint, 90001},
    {&Record::m_b4SwathLength, &QSwath::m_b4SwathLength, 255},
    {&Record::m_b4VertMoveBeforePrint, &QSwath::m_b4VertMoveBeforePrint, 90003},
    {&Record::m_fEmptySwath, &QSwath::m_fEmptySwath, 0},
    {&Record::m_b4SwathFlags, &QSwath::m_b4Spare, 90005},
    {&Record::m_b4SwathByteSize, &QSwath::m_b4SwathByteSize, 90006},
    {&Record::m_b4AdvanceInSteps, &QSwath::m_fInJumpZone, 90007},
};

struct Field1 {
  ByteType Record::*field;
  ByteType QSwath::*member;
  ByteType value;
};
// Holds three entries when VSD_FAMILY_M is defined, and a fourth pairing m_bSwathParam5 with
// m_bSkewPattern otherwise.
const Field1 kField1[] = {
    {&Record::m_bBytesPerFireGroup, &QSwath::m_bBytesPerFireGroup, 11},
    {&Record::m_bOverflow, &QSwath::m_bOverflow, 12},
    {&Record::m_bNumPasses, &QSwath::m_bNumPasses, 13},
#if !defined(VSD_FAMILY_M)
    {&Record::m_bSwathParam5, &QSwath::m_bSkewPattern, 14},
#endif
};

// Only the addresses are checked, never the bytes. The data pointer lies 8 bytes past the start
// pointer, so swapping the two pointers in the copy is caught.
ByteType g_buffer[64];

// Starts from a default record and overwrites every table field, the dot counts and each enum,
// with values that differ from the start values checked in NewRecordHoldsItsStartValues.
Record FilledRecord() {
  Record r;
  r.m_pbSwathData = g_buffer + 8;
  r.m_pbSwathStart = g_buffer;
  for (const Field2& f : kField2) r.*f.field = f.value;
  for (const Field4& f : kField4) r.*f.field = f.value;
  for (const Field1& f : kField1) r.*f.field = f.value;
  // Dot count i gets 100 + i; for example, index 5 gets 105 where a new record holds 0.
  for (int i = 0; i < Record::kDotCountCount; ++i) r.m_ab4DotCount[i] = 100 + i;
  // Compression 2, CT_K, PD_RTOL and CL_SLOT2 are each chosen away from the defaults 3, CT_CMY,
  // PD_LTOR and CL_SLOT1.
  r.m_eCompression = tagHPECompressionType(2);
  r.m_ePrintHead = CT_K;
  r.m_eNextPrintHead = CT_Kcm;
  r.m_ePrintDirection = PD_RTOL;
  r.m_eNextPrintDirection = PD_BIDI;
  r.m_eSlotType = CL_SLOT2;
  r.m_eNextSlotType = CL_ENDOF;
  return r;
}

// Checks a message against exactly the values FilledRecord wrote. This is used on the message seen
// at the sink and on the one kept by the sender.
void ExpectCarries(const QSwath& s) {
  EXPECT_EQ(s.m_pbSwathData, g_buffer + 8);
  EXPECT_EQ(s.m_pbSwathStart, g_buffer);
  for (const Field2& f : kField2) EXPECT_EQ(s.*f.member, f.value);
  for (const Field4& f : kField4) EXPECT_EQ(s.*f.member, f.value);
  for (const Field1& f : kField1) EXPECT_EQ(s.*f.member, f.value);
  // The loop bound is the message's own dot count size; the streamed index names the failing
  // entry.
  for (int i = 0; i < QSwath::kDotCountCount; ++i) EXPECT_EQ(s.m_ab4DotCount[i], Byte4Type(100 + i)) << i;
  EXPECT_EQ(s.m_eCompression, tagHPECompressionType(2));
  EXPECT_EQ(s.m_ePrintHead, CT_K);
  EXPECT_EQ(s.m_eNextPrintHead, CT_Kcm);
  EXPECT_EQ(s.m_ePrintDirection, PD_RTOL);
  EXPECT_EQ(s.m_eNextPrintDirection, PD_BIDI);
  EXPECT_EQ(s.m_eSlotType, CL_SLOT2);
  EXPECT_EQ(s.m_eNextSlotType, CL_ENDOF);
}

}  // namespace

// These defaults are what FilledRecord must move away from for its checks to mean anything.
TEST(SwathRecord, NewRecordHoldsItsStartValues) {
  const Record r;
  EXPECT_EQ(r.m_eCompression, tagHPECompressionType(3));
  EXPECT_EQ(r.m_fEmptySwath, 1u);
  EXPECT_EQ(r.m_ePrintHead, CT_CMY);
  EXPECT_EQ(r.m_eNextPrintHead, CT_CMY);
  EXPECT_EQ(r.m_ePrintDirection, PD_LTOR);
  EXPECT_EQ(r.m_eNextPrintDirection, PD_LTOR);
  EXPECT_EQ(r.m_pbSwathData, nullptr);
  EXPECT_EQ(r.m_b2Resolution, 0);
  EXPECT_EQ(r.m_ab4DotCount[5], 0u);
  EXPECT_EQ(r.m_eSlotType, CL_SLOT1);
  EXPECT_EQ(r.m_b4AdvanceInSteps, 0u);
}

// Checks only the listed subset of fields: each offset must be greater than the one before, so the
// record keeps this declaration order.
TEST(SwathRecord, FieldsLieInTheirOrder) {
  const std::size_t offsets[] = {
      offsetof(Record, m_pbSwathData),
      offsetof(Record, m_pbSwathStart),
      offsetof(Record, m_b2Resolution),
      offsetof(Record, m_b2YellowStartPos),
      offsetof(Record, m_ab4DotCount),
      offsetof(Record, m_b4VertMoveBeforePrint),
      offsetof(Record, m_bBytesPerFireGroup),
      offsetof(Record, m_eCompression),
      offsetof(Record, m_fEmptySwath),
      offsetof(Record, m_ePrintHead),
      offsetof(Record, m_eNextPrintHead),
      offsetof(Record, m_ePrintDirection),
      offsetof(Record, m_eNextPrintDirection),
      offsetof(Record, m_b4SwathFlags),
      offsetof(Record, m_b2SwathNozzelByteSize),
      offsetof(Record, m_bOverflow),
      offsetof(Record, m_b4SwathByteSize),
      offsetof(Record, m_b2NextFiregroupCount),
      offsetof(Record, m_b2NextMagentaStartPos),
      offsetof(Record, m_eSlotType),
      offsetof(Record, m_eNextSlotType),
      offsetof(Record, m_b2NextYellowStartPos),
      offsetof(Record, m_b2CarriageSpeed),
      offsetof(Record, m_b2NextCarriageSpeed),
      offsetof(Record, m_bNumPasses),
      offsetof(Record, m_b4AdvanceInSteps),
#if !defined(VSD_FAMILY_M)
      offsetof(Record, m_bSwathParam5),
#endif
  };
  // Compares neighbouring offsets starting at the second entry; the message names the later index
  // of a failing pair.
  for (std::size_t i = 1; i < sizeof offsets / sizeof offsets[0]; ++i) {
    EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
  }
#if defined(VSD_FAMILY_M)
  // Nothing but padding after the last field.
  EXPECT_LT(sizeof(Record) - (offsetof(Record, m_b4AdvanceInSteps) + sizeof(Byte4Type)), alignof(Record));
#endif
}

// Two sends through one initialised sender must each reach the peer and return the sink's result.
TEST(SendSwath, CopiesEveryFieldIntoTheMemberOfTheSameMeaningAndPushesIt) {
  VCOM::FRAMEWORK framework;
  PadOwner owner;
  owner.m_pFramework = &framework;
  VCOM::SOURCEPAD pad(&owner);
  vsd::test::RecordingSink sink;
  pad.m_pPeer = sink.GetSinkPad(0);
  // The result 7 differs from both 0 and 1, so the returned value can only have come from the
  // push.
  sink.SetResult(7);

  SendSwath sender;
  // Initialize answers 1 and must create the message that every later send fills.
  ASSERT_EQ(sender.Initialize(&pad), 1u);
  ASSERT_NE(sender.m_pSwath, nullptr);
  EXPECT_EQ(sender.m_pSourcePad, &pad);

  int seen = 0;
  // Called once per arrival. A failing ASSERT inside the lambda returns only from the lambda, and
  // the counts below still run.
  sink.OnArrival([&](VCOM::QObject* message, Byte2Type) {
    ++seen;
    ASSERT_EQ(message, sender.m_pSwath);  // one message, reused
    EXPECT_EQ(message->m_b2TypeId, QSwath::kTypeId);
    ExpectCarries(*static_cast<QSwath*>(message));
  });
  const Record record = FilledRecord();
  // Both sends answer 7, and seen reaches 2, so the same record is pushed again unchanged.
  EXPECT_EQ(sender.SendSwathData(&record), 7u);
  EXPECT_EQ(sender.SendSwathData(&record), 7u);
  EXPECT_EQ(seen, 2);
  ASSERT_EQ(sink.Count(), 2u);
  // The recorded type name of the first arrival is QSwath.
  EXPECT_EQ(sink.Type(0), "QSwath");
}

// Without a peer each send answers 0 and writes the broken-pipe line to stderr, while the message
// is still filled.
TEST(SendSwath, APadWithoutPeerGivesZeroForEverySwath) {
  VCOM::FRAMEWORK framework;
  PadOwner owner;
  owner.m_pFramework = &framework;
  VCOM::SOURCEPAD pad(&owner);
  SendSwath sender;
  ASSERT_EQ(sender.Initialize(&pad), 1u);
  const Record record = FilledRecord();

  // The gtest internal capture collects everything written to stderr until GetCapturedStderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(sender.SendSwathData(&record), 0u);
  EXPECT_EQ(sender.SendSwathData(&record), 0u);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string text = "SourcePad: No sink pad (broken pipe)\n";
  const std::size_t first = err.find(text);
  ASSERT_NE(first, std::string::npos) << err;
  // The second search starts just past the first hit, so the text must appear twice, once per
  // send.
  EXPECT_NE(err.find(text, first + text.size()), std::string::npos) << err;
  // The message was still filled.
  ExpectCarries(*sender.m_pSwath);
}

// Three senders that each lack something: a message, a pad, or a record. None of them may reach
// the sink.
TEST(SendSwath, SendsNothingWithoutARecordPadOrMessage) {
  vsd::test::RecordingSink sink;
  PadOwner owner;
  // This owner has no framework set; the sends that reach this pad are only the null-record case
  // and the final one.
  VCOM::SOURCEPAD pad(&owner);
  pad.m_pPeer = sink.GetSinkPad(0);
  const Record record = FilledRecord();

  SendSwath uninitialised;
  // Never initialised, so there is no message to fill, and the send answers 0.
  EXPECT_EQ(uninitialised.SendSwathData(&record), 0u);

  SendSwath withoutPad;
  // Initialize with a null pad still answers 1; only the send is refused.
  ASSERT_EQ(withoutPad.Initialize(nullptr), 1u);
  EXPECT_EQ(withoutPad.SendSwathData(&record), 0u);

  SendSwath sender;
  ASSERT_EQ(sender.Initialize(&pad), 1u);
  // A null record is refused before anything is pushed.
  EXPECT_EQ(sender.SendSwathData(nullptr), 0u);
  EXPECT_EQ(sink.Count(), 0u);

  // Initialising again replaces the message without leaking the first.
  ASSERT_EQ(sender.Initialize(&pad), 1u);
  // No SetResult was called on this sink, and the push is expected to give 1. The count of 1 shows
  // that the message from the second Initialize arrived.
  EXPECT_EQ(sender.SendSwathData(&record), 1u);
  EXPECT_EQ(sink.Count(), 1u);
}
