// The stand-in components honour the slots, arguments and results that the
// maintenance libraries rely on, and accept calls from two threads.
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/standins/StandInUserIO.h"
#include "tests/maintenance/support/VirtualSlot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

// Declared with C linkage so that the test calls the same unmangled factory names the components
// use.
extern "C" PrinterDictionary* create_PrinterDictionary();
extern "C" UserIO* create_UIO_CMD();

namespace {

// StoreData sits at slot 0, StoreInt at 2, FetchData at 5 and FetchInt at 7. A fetch answers 0
// when the key is found and non-zero when it is not.
TEST(StandInDictionary, StoredValuesComeBackThroughTheirSlots)
{
    PrinterDictionary* dict = create_PrinterDictionary();
    VirtualSlot<void (*)(PrinterDictionary*, int, int)>(dict, 2)(dict, 91, 7);
    int value = 0;
    EXPECT_EQ((VirtualSlot<int (*)(PrinterDictionary*, int, int*)>(dict, 7)(dict, 91, &value)), 0);
    EXPECT_EQ(value, 7);
    EXPECT_NE(dict->FetchInt(92, &value), 0);

    VirtualSlot<void (*)(PrinterDictionary*, int, const void*, int)>(dict, 0)(dict, 124, "Z515", 4);
    // The 'x' prefill shows that FetchData wrote the terminator after the four stored bytes into
    // the five-byte buffer.
    char buffer[5] = {'x', 'x', 'x', 'x', 0};
    EXPECT_EQ((VirtualSlot<int (*)(PrinterDictionary*, int, char*, int)>(dict, 5)(dict, 124, buffer, 5)), 0);
    EXPECT_STREQ(buffer, "Z515");
    EXPECT_NE(dict->FetchData(11, buffer, 5), 0);
    delete static_cast<StandInDictionary*>(dict);
}

TEST(StandInDictionary, LoadsIntegersAndTexts)
{
    StandInDictionary dict;
    // Covers a comment line, a leading space, hexadecimal, a negative number and quoted text.
    EXPECT_TRUE(dict.Load("# preset\n88 4\n 80 0x43D\n124 \"Z515\"\n96 -1\n"));
    EXPECT_EQ(dict.Int(88), 4);
    EXPECT_EQ(dict.Int(80), 0x43D);
    EXPECT_EQ(dict.Int(96), -1);
    auto prefix = dict.Bytes(124);
    ASSERT_TRUE(prefix);
    EXPECT_EQ(std::string(prefix->begin(), prefix->end()), "Z515");
    // An unquoted word that is not a number makes Load report failure.
    EXPECT_FALSE(dict.Load("12 twelve\n"));
}

TEST(StandInUserIO, AnswersFromTheScriptThenWithDefaultsThatEndRepetition)
{
    UserIO* ui = create_UIO_CMD();
    auto* cmd = static_cast<UIO_CMD*>(ui);
    // One ask and two inputs, the second of them empty, so the second AskUser and the third
    // ReadInput fall back to the defaults 1 and "0".
    cmd->LoadScript("ask 0\ninput 12\ninput \nmode 1\n");
    using Ask = int (*)(UserIO*, int);
    using Read = void (*)(UserIO*, int, char*);
    // AskUser is at slot 4, ReadInput at 5, ShowWarning at 2, ShowMessage at 3, ShowFatal at 6,
    // ShowValue at 8, SetUIMode at 9 and GetUIMode at 10.
    EXPECT_EQ(VirtualSlot<Ask>(ui, 4)(ui, 36), 0);
    EXPECT_EQ(VirtualSlot<Ask>(ui, 4)(ui, 36), 1) << "exhausted script cancels";
    char buffer[UserIO::kInputBufferSize];
    VirtualSlot<Read>(ui, 5)(ui, 75, buffer);
    EXPECT_STREQ(buffer, "12");
    VirtualSlot<Read>(ui, 5)(ui, 76, buffer);
    EXPECT_STREQ(buffer, "");
    VirtualSlot<Read>(ui, 5)(ui, 77, buffer);
    EXPECT_STREQ(buffer, "0");
    // GetUIMode answers the scripted mode and is never recorded, which is why the expected list
    // has no line for it.
    EXPECT_EQ(VirtualSlot<int (*)(UserIO*)>(ui, 10)(ui), 1);
    VirtualSlot<void (*)(UserIO*, int)>(ui, 9)(ui, 0);
    EXPECT_EQ(ui->GetUIMode(), 0);
    VirtualSlot<void (*)(UserIO*, int)>(ui, 2)(ui, 3);
    VirtualSlot<void (*)(UserIO*, int, int)>(ui, 3)(ui, 45, 0);
    VirtualSlot<void (*)(UserIO*, int)>(ui, 6)(ui, 36);
    VirtualSlot<void (*)(UserIO*, int, int, int)>(ui, 8)(ui, 90, 6, 75);
    std::vector<std::string> expected = {
        "AskUser 36 -> 0", "AskUser 36 -> 1", "ReadInput 75 -> 12", "ReadInput 76 -> ",
        "ReadInput 77 -> 0", "SetUIMode 0", "ShowWarning 3", "ShowMessage 45 0",
        "ShowFatal 36", "ShowValue 90 6 75",
    };
    EXPECT_EQ(cmd->Calls(), expected);
    delete cmd;
}

// Each worker makes 500 × 2 recorded UI calls, so the total is 2000. A line lost to a race would
// lower the count. The keys 0–4 and 10–14 do not overlap, so stored values are not checked.
TEST(StandIns, AcceptCallsFromTwoThreads)
{
    StandInDictionary dict;
    UIO_CMD ui;
    auto worker = [&](int base) {
        for (int i = 0; i < 500; ++i) {
            dict.StoreInt(base + i % 5, i);
            int v = 0;
            dict.FetchInt(base + i % 5, &v);
            ui.ShowWarning(base);
            ui.AskUser(base);
        }
    };
    std::thread a(worker, 0);
    std::thread b(worker, 10);
    a.join();
    b.join();
    EXPECT_EQ(ui.Calls().size(), 2000u);
}

}  // namespace
