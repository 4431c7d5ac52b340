// Command output object: one reused message per command, the bytes as
// given, and a refused or missing downstream element seen by the caller.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/messages/QPrintCommand.h"
#include "framework/core/Pads.h"
#include "printmode/command/SendCommand.h"
#include "tests/support/ElementHarness.h"

namespace {

// The sink records each message as it arrives, and both sends must deliver the same QPrintCommand
// holding the bytes given at each call.
TEST(SendCommand, EachCallPushesTheBytesInTheOneMessage) {
  vsd::test::RecordingSink sink;
  // The pad has no owner; linking its peer straight to the recording sink is enough for pushes to
  // arrive.
  VCOM::SOURCEPAD pad(nullptr);
  pad.m_pPeer = sink.GetSinkPad(0);
  SendCommand sender;
  ASSERT_EQ(sender.Initialize(&pad), 1u);

  std::vector<const VCOM::QObject*> seen;
  std::vector<std::vector<unsigned char>> bytes;
  sink.OnArrival([&](VCOM::QObject* m, VCOM::Byte2Type) {
    seen.push_back(m);
    auto* c = static_cast<QPrintCommand*>(m);
    // The bytes are copied on arrival because the single message is rewritten by the next send.
    bytes.emplace_back(c->m_pbCommand, c->m_pbCommand + c->m_b4CommandByteLength);
  });
  unsigned char buffer[4] = {0x1B, 0x2A, 0x07, 0x63};
  EXPECT_EQ(sender.SendPrintCommand(buffer, 4), 1u);
  // The caller may reuse its buffer at once.
  buffer[3] = 0x65;
  // A length of 3 sends only 1B 2A 07, so the changed fourth byte must not show up.
  EXPECT_EQ(sender.SendPrintCommand(buffer, 3), 1u);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(sink.At(0).typeId, QPrintCommand::kTypeId);
  EXPECT_EQ(bytes[0], (std::vector<unsigned char>{0x1B, 0x2A, 0x07, 0x63}));
  EXPECT_EQ(bytes[1], (std::vector<unsigned char>{0x1B, 0x2A, 0x07}));
}

TEST(SendCommand, ARefusingDownstreamElementIsPassedOn) {
  vsd::test::RecordingSink sink;
  // A sink result of 0 is a refusal, and SendPrintCommand must return it unchanged.
  sink.SetResult(0);
  VCOM::SOURCEPAD pad(nullptr);
  pad.m_pPeer = sink.GetSinkPad(0);
  SendCommand sender;
  ASSERT_EQ(sender.Initialize(&pad), 1u);
  unsigned char b = 0;
  EXPECT_EQ(sender.SendPrintCommand(&b, 1), 0u);
}

// The pad has an owner but no peer, so the owner's framework records the failure in m_i4Failed.
TEST(SendCommand, WithoutAPeerTheBrokenPipeIsReportedAndTheCallFails) {
  VCOM::FRAMEWORK framework;
  vsd::test::RecordingSink owner;
  owner.m_pFramework = &framework;
  VCOM::SOURCEPAD pad(&owner);
  SendCommand sender;
  ASSERT_EQ(sender.Initialize(&pad), 1u);
  unsigned char b = 0;
  // gtest's internal capture collects the broken-pipe message written to stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(sender.SendPrintCommand(&b, 1), 0u);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("SourcePad: No sink pad (broken pipe)"), std::string::npos);
  EXPECT_EQ(framework.m_i4Failed, 1);
}

// Initialize was never called, so there is no pad and the send returns 0.
TEST(SendCommand, BeforeInitializeNothingIsSent) {
  SendCommand sender;
  unsigned char b = 0;
  EXPECT_EQ(sender.SendPrintCommand(&b, 1), 0u);
}

}  // namespace
