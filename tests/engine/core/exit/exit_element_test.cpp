// The exit element: printer bytes reach the caller's function with the
// caller's context, drop counts add up until they are read, and the last
// error is kept until it is reported, but only when it names an element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/exit/EProcessedData.h"
#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QPrintCommand.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwathSize.h"
#include "tests/support/ElementHarness.h"

namespace {

// One recorded call of the send function. The bytes are copied at call time because the test
// reuses the command's buffer and later empties its pointer, so only a copy shows what was handed
// over.
struct Call {
  void* context;
  std::vector<uint8_t> bytes;
  uint32_t length;
};

// RecordCommand is a plain function with no state of its own, so it records into this shared list.
// SetUp clears the list, so each test starts with no recorded calls.
std::vector<Call> g_calls;

void RecordCommand(void* context, const uint8_t* bytes, uint32_t length) {
  g_calls.push_back({context, std::vector<uint8_t>(bytes, bytes + length), length});
}

class ExitElement : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // An ASSERT inside SetUp stops the test if the harness cannot start the element. The started
    // element must then have one sink pad and no source pad.
    ASSERT_EQ(m_harness.Start(), 1);
    EXPECT_EQ(Exit().GetSinkPadCount(), 1);
    EXPECT_EQ(Exit().GetSourcePadCount(), 0);
  }
  EProcessedData& Exit() { return static_cast<EProcessedData&>(m_harness.Element()); }

  vsd::test::ElementHarness m_harness{new EProcessedData};
  int m_context = 0;
};

TEST_F(ExitElement, HandsCommandBytesToTheCallerWithItsContext) {
  uint8_t bytes[] = {0x1B, 0x2A, 0x62, 0x00};
  QPrintCommand command;
  command.m_pbCommand = bytes;
  command.m_b4CommandByteLength = 4;

  // No function yet: the push fails.
  EXPECT_EQ(m_harness.Push(&command), 0u);
  EXPECT_TRUE(g_calls.empty());

  // The send function is registered as an untyped pointer, together with the context that each
  // call must pass back unchanged.
  EXPECT_EQ(Exit().SetSendCommandDetails(reinterpret_cast<void*>(&RecordCommand), &m_context), 1);
  EXPECT_EQ(m_harness.Push(&command), 1u);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].context, &m_context);
  EXPECT_EQ(g_calls[0].length, 4u);
  EXPECT_EQ(g_calls[0].bytes, std::vector<uint8_t>(bytes, bytes + 4));

  // A pointer with no bytes is still handed over.
  command.m_b4CommandByteLength = 0;
  EXPECT_EQ(m_harness.Push(&command), 1u);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].length, 0u);

  // No pointer: nothing to send, the push fails.
  command.m_pbCommand = nullptr;
  EXPECT_EQ(m_harness.Push(&command), 0u);
  EXPECT_EQ(g_calls.size(), 2u);
  // Only a print command can be sent.
  QError error;
  EXPECT_EQ(Exit().SendPrintCommand(&error), 0);
}

TEST_F(ExitElement, IgnoresOtherMessagesPadsAndNull) {
  EXPECT_EQ(Exit().SetSendCommandDetails(reinterpret_cast<void*>(&RecordCommand), &m_context), 1);
  uint8_t bytes[] = {1};
  QPrintCommand command;
  command.m_pbCommand = bytes;
  command.m_b4CommandByteLength = 1;
  QSwathSize size;
  QStartPage page;
  // Data arriving on pad 1 is accepted and returns 1, but it never reaches the send function.
  EXPECT_EQ(Exit().DataArrived(&command, 1), 1u) << "pad 1 is ignored";
  EXPECT_EQ(m_harness.Push(&size), 1u);
  EXPECT_EQ(m_harness.Push(&page), 1u);
  // A null message on pad 0 is also accepted and sends nothing, so g_calls is still empty after
  // all four arrivals.
  EXPECT_EQ(Exit().DataArrived(nullptr, 0), 1u);
  EXPECT_TRUE(g_calls.empty());
}

// This is the state after a read or after InitDropCounts: every slot has cartridge type 1, colour
// order descriptor 0 and all drop counts 0.
void ExpectInitial(const tagDropCounts& counts) {
  for (const tagSlotDropCounts& slot : counts.Slot) {
    EXPECT_EQ(slot.b4CartridgeType, 1u);
    EXPECT_EQ(slot.b4ColorOrderDescriptor, 0u);
    for (uint32_t count : slot.ab4DropCount) EXPECT_EQ(count, 0u);
  }
}

TEST_F(ExitElement, AddsDropCountsUntilTheyAreRead) {
  tagDropCounts counts;
  // Filling with 0xAB first shows that GetDropCounts writes every field, even before any message
  // has arrived.
  std::memset(&counts, 0xAB, sizeof counts);
  EXPECT_EQ(Exit().GetDropCounts(&counts), 1);
  ExpectInitial(counts);

  QDropCounts first;
  first.m_Properties.SetProperty("Slot1DropCount1", 10);
  first.m_Properties.SetProperty("Slot1CartridgeType", 4);
  first.m_Properties.SetProperty("Slot2DropCount6", 4294967295u);
  first.m_Properties.SetProperty("Slot2ColorOrderDescriptor", 3);
  QDropCounts second;
  second.m_Properties.SetProperty("Slot1DropCount1", 5);
  second.m_Properties.SetProperty("Slot1CartridgeType", 3);
  second.m_Properties.SetProperty("Slot2DropCount6", 2);
  second.m_Properties.SetProperty("Slot2ColorOrderDescriptor", 4);
  // Counts add up across messages, while cartridge type and descriptor take the last value. Slot 1
  // count 1 becomes 10 + 5 = 15 with type 3. Slot 2 count 6 becomes 4294967295 + 2, which wraps to
  // 1, with descriptor 4. Slot 2's type was set by neither message and keeps 1.
  EXPECT_EQ(m_harness.Push(&first), 1u);
  EXPECT_EQ(m_harness.Push(&second), 1u);

  EXPECT_EQ(Exit().GetDropCounts(&counts), 1);
  EXPECT_EQ(counts.Slot[0].b4CartridgeType, 3u);
  EXPECT_EQ(counts.Slot[0].ab4DropCount[0], 15u);
  EXPECT_EQ(counts.Slot[0].ab4DropCount[1], 0u);
  EXPECT_EQ(counts.Slot[1].b4CartridgeType, 1u);
  EXPECT_EQ(counts.Slot[1].b4ColorOrderDescriptor, 4u);
  EXPECT_EQ(counts.Slot[1].ab4DropCount[5], 1u) << "32-bit sums wrap";

  // Reading resets the totals, so a second read straight after gives the initial state again.
  EXPECT_EQ(Exit().GetDropCounts(&counts), 1);
  ExpectInitial(counts);

  // A message without the properties reads them as 0 (cartridge type too).
  VCOM::QObject bare;
  // A message with the drop-count type id is read as drop counts, even a plain QObject with no
  // properties.
  bare.m_b2TypeId = QDropCounts::kTypeId;
  EXPECT_EQ(m_harness.Push(&bare), 1u);
  EXPECT_EQ(Exit().GetDropCounts(&counts), 1);
  EXPECT_EQ(counts.Slot[0].b4CartridgeType, 0u);
  EXPECT_EQ(counts.Slot[1].b4CartridgeType, 0u);

  tagDropCounts record;
  std::memset(&record, 0x11, sizeof record);
  // InitDropCounts writes the initial state into the caller's record; the 0x11 fill shows that
  // every field is set.
  EXPECT_EQ(Exit().InitDropCounts(&record), 1);
  ExpectInitial(record);
}

void SetError(QError& error, int id, const std::string& name, const std::string& text) {
  error.m_Properties.SetProperty("ErrorID", id);
  error.m_Properties.SetProperty("EObjectName", name.c_str());
  error.m_Properties.SetProperty("ErrorString", text.c_str());
}

struct Reported {
  // The id 777 and the "untouched" strings show whether GetErrorDetails wrote to each of the three
  // outputs.
  tagHPEStatus id = static_cast<tagHPEStatus>(777);
  char name[EProcessedData::kErrorTextSize];
  char text[EProcessedData::kErrorTextSize];
  Reported() {
    std::strcpy(name, "untouched");
    std::strcpy(text, "untouched");
  }
};

TEST_F(ExitElement, KeepsTheLastErrorUntilItIsReported) {
  Reported r;
  // With no error kept, the call still returns 1 and leaves all three outputs as they were.
  EXPECT_EQ(Exit().GetErrorDetails(&r.id, r.name, sizeof r.name, r.text, sizeof r.text), 1);
  EXPECT_EQ(r.id, static_cast<tagHPEStatus>(777)) << "nothing kept, nothing reported";

  QError first;
  SetError(first, 13, "EColorInline", "first");
  QError second;
  SetError(second, 8, "ESwathBuilder", "out of memory");
  // Only the later error is kept. The test expects error id 8 to come back as
  // HPE_INSUFFICIENT_MEMORY, with the second error's name and text.
  EXPECT_EQ(m_harness.Push(&first), 1u);
  EXPECT_EQ(m_harness.Push(&second), 1u);
  EXPECT_EQ(Exit().GetErrorDetails(&r.id, r.name, sizeof r.name, r.text, sizeof r.text), 1);
  EXPECT_EQ(r.id, HPE_INSUFFICIENT_MEMORY);
  EXPECT_STREQ(r.name, "ESwathBuilder");
  EXPECT_STREQ(r.text, "out of memory");

  // Reporting clears the kept error, so a second call leaves fresh outputs untouched.
  Reported again;
  EXPECT_EQ(Exit().GetErrorDetails(&again.id, again.name, sizeof again.name, again.text, sizeof again.text), 1);
  EXPECT_EQ(again.id, static_cast<tagHPEStatus>(777));
  EXPECT_STREQ(again.name, "untouched");
}

TEST_F(ExitElement, AnErrorWithoutElementNameIsNeverReported) {
  QError anonymous;
  // An empty element name means the error is not kept for reporting at all.
  SetError(anonymous, 28, "", "no name");
  EXPECT_EQ(m_harness.Push(&anonymous), 1u);
  Reported r;
  EXPECT_EQ(Exit().GetErrorDetails(&r.id, r.name, sizeof r.name, r.text, sizeof r.text), 1);
  EXPECT_EQ(r.id, static_cast<tagHPEStatus>(777));
  EXPECT_STREQ(r.text, "untouched");
}

TEST_F(ExitElement, CutsNamesAndTextsToTheBuffers) {
  QError error;
  // The name has 20 characters against a 10-byte buffer; the text has 600 characters against a
  // buffer 50 bytes larger than kErrorTextSize.
  SetError(error, 1, std::string(20, 'n'), std::string(600, 't'));
  EXPECT_EQ(m_harness.Push(&error), 1u);
  char name[10];
  std::memset(name, 'x', sizeof name);
  char text[EProcessedData::kErrorTextSize + 50];
  std::memset(text, 'x', sizeof text);
  tagHPEStatus id = HPE_SUCCESS;
  // Error id 1 comes back as HPE_FAILED. The name is cut to 9 characters so that the tenth byte
  // can end the string.
  EXPECT_EQ(Exit().GetErrorDetails(&id, name, sizeof name, text, sizeof text), 1);
  EXPECT_EQ(id, HPE_FAILED);
  EXPECT_EQ(std::string(name), std::string(9, 'n'));
  EXPECT_EQ(std::string(text), std::string(549, 't')) << "kept texts hold at most 549 characters";
  EXPECT_EQ(text[551], 'x') << "nothing written past the 550-character span";
}

TEST_F(ExitElement, InitializeStartsAfresh) {
  EXPECT_EQ(Exit().SetSendCommandDetails(reinterpret_cast<void*>(&RecordCommand), &m_context), 1);
  QError error;
  SetError(error, 5, "E", "t");
  EXPECT_EQ(m_harness.Push(&error), 1u);
  // Initialize drops the send function, its context and any kept error: the id goes back to
  // HPE_FAILED and the element name is emptied. It keeps the single sink pad and the element's
  // type property.
  EXPECT_EQ(Exit().Initialize(), 1);
  EXPECT_EQ(Exit().m_pfnSendCommand, nullptr);
  EXPECT_EQ(Exit().m_pUserContext, nullptr);
  EXPECT_EQ(Exit().m_eErrorId, HPE_FAILED);
  EXPECT_EQ(Exit().m_achElementName[0], '\0');
  EXPECT_EQ(Exit().GetSinkPadCount(), 1);
  char type[32];
  Exit().m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  EXPECT_STREQ(type, "EProcessedData");
}

}  // namespace
