// An implementation that leaves every operation of the NPA client's
// interface out answers -3 for each of them.
#include "maintenance/devstat/Communications.h"
#include "tests/maintenance/support/VirtualSlot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class NothingImplemented : public Communications {};

TEST(Communications, EveryOperationLeftOutAnswersMinusThree)
{
    NothingImplemented comm;
    Communications& c = comm;
    unsigned char byte = 0;
    const std::function<int()> calls[] = {
        [&] { return c.COMM_SetTransport(nullptr); },
        [&] { return c.COMM_SetDictionary(nullptr); },
        [&] { return c.COMM_TestConnection(); },
        [&] { return c.COMM_PowerOn(); },
        [&] { return c.COMM_LockPrinter(); },
        [&] { return c.COMM_UnlockPrinter(); },
        [&] { return c.COMM_RegisterDSA(); },
        [&] { return c.COMM_UnregisterDSA(); },
        [&] { return c.COMM_GetPrinterInfo(); },
        [&] { return c.COMM_GetPrinterStatus(); },
        [&] { return c.COMM_SetupJobParameters(); },
        [&] { return c.COMM_StartJob(); },
        [&] { return c.COMM_StartPage(); },
        [&] { return c.COMM_SendPrintData(&byte, 1); },
        [&] { return c.COMM_EndPage(); },
        [&] { return c.COMM_QueryJobsCompleted(); },
        [&] { return c.COMM_EndJob(); },
        [&] { return c.COMM_GetJobStatus(); },
        [&] { return c.COMM_ClearErrorQueue(); },
        [&] { return c.COMM_PopErrorQueue(); },
        [&] { return c.COMM_PushErrorQueue(COMM_NO_COMMUNICATION); },
        [&] { return c.COMM_GetErrorQueueSize(); },
        [&] { return c.COMM_QueryPaperStatus(); },
        [&] { return c.COMM_ClearPaperOut(); },
        [&] { return c.COMM_GetCoCoData(); },
        [&] { return c.COMM_SetPageCount(); },
        [&] { return c.COMM_SetCacheData(&byte, 1); },
        [&] { return c.COMM_SendESCData(&byte, 1); },
        [&] { return c.COMM_SendFlushData(&byte, 1); },
    };
    ASSERT_EQ(std::size(calls), 29u);
    for (std::size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ(calls[i](), -3) << "operation " << i;
}

// The slot order is what another library calls through: an override of one
// operation is reached by the slot of that operation and by no other.
class OnlyPaperOut : public Communications {
public:
    int COMM_ClearPaperOut() override { return 7; }
};

TEST(Communications, AnOverrideIsReachedThroughItsOwnSlotOnly)
{
    OnlyPaperOut comm;
    Communications& c = comm;
    EXPECT_EQ(c.COMM_ClearPaperOut(), 7);
    EXPECT_EQ(c.COMM_QueryPaperStatus(), -3);
    EXPECT_EQ(c.COMM_GetCoCoData(), -3);
}

}  // namespace

namespace {

// Another library calls through the table of virtual operations by
// position; check the position of a few operations in the table itself.
class Numbered : public Communications {
public:
    int COMM_SetTransport(CommTransport*) override { return 100; }
    int COMM_GetPrinterInfo() override { return 108; }
    int COMM_EndJob() override { return 116; }
    int COMM_GetErrorQueueSize() override { return 121; }
    int COMM_SendFlushData(unsigned char*, int) override { return 128; }
};

TEST(Communications, OperationsStandAtTheirAgreedSlots)
{
    Numbered comm;
    using NoArgs = int (*)(Communications*);
    EXPECT_EQ(VirtualSlot<int (*)(Communications*, CommTransport*)>(&comm, 0)(&comm, nullptr), 100);
    EXPECT_EQ(VirtualSlot<NoArgs>(&comm, 8)(&comm), 108);
    EXPECT_EQ(VirtualSlot<NoArgs>(&comm, 16)(&comm), 116);
    EXPECT_EQ(VirtualSlot<NoArgs>(&comm, 21)(&comm), 121);
    EXPECT_EQ(VirtualSlot<int (*)(Communications*, unsigned char*, int)>(&comm, 28)(&comm, nullptr, 0), 128);
}

}  // namespace
