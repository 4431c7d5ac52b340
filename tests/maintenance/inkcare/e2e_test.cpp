// inkcare run as a user runs it, over a private tree of its paths: the
// package's libraries with the stand-in dictionary and user interface, a
// stand-in device-listing program and lp, the queue's PPD, a per-model
// configuration, blast files, and the simulated printer on a
// pseudo-terminal linked where the program looks for the USB printer. Each
// case checks what the user interface showed, what the printer received and
// the exit status.
#include "tests/maintenance/inkcare/InkcareRun.h"

#include <gtest/gtest.h>

namespace {

using namespace inkcare_e2e;

TEST_P(InkcareRun, InkLevelsNonInteractive)
{
    EXPECT_EQ(Run({"-i", "-x", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), (Lines{"SetUIMode 0", "ShowMessage 93 0", "ShowValue 59 6 100", "ShowValue 62 6 90"}));
    EXPECT_EQ(Commands(), Lines{"info"});
    EXPECT_EQ(ReadLines(root / "lsusbdevice.args"), (Lines{"-q", "Office", "-o", "Printer#%n:"}));
    EXPECT_EQ(ReadFile(root / "stdout"), "");
}

TEST_P(InkcareRun, StatusAndPrinterInformation)
{
    EXPECT_EQ(Run({"-s", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), Lines{"ShowMessage 66 0"});
    fs::remove(root / "ui.log");
    EXPECT_EQ(Run({"--printerinfo", "--destination", "Office"}), 0);
    Lines ui = Ui();
    ASSERT_GE(ui.size(), 4u);
    EXPECT_EQ(ui[0], "ShowValue 95 1 0");
    EXPECT_EQ(ui[1], "ShowValue 96 1 0");
    EXPECT_TRUE(Contains(ui, "ShowValue 100 1 81"));
    EXPECT_TRUE(Contains(ui, "ShowValue 112 1 1"));
    EXPECT_TRUE(Contains(ui, "ShowValue 113 1 90"));
}

TEST_P(InkcareRun, CleaningStreamsTheBlastFile)
{
    WriteBlast("Z515cln.out", 5000);
    EXPECT_EQ(Run({"-c", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), (Lines{"ShowMessage 88 0", "ShowMessage 89 0"}));
    ASSERT_TRUE(printer.model().waitForJobBytes(blast.size(), std::chrono::seconds(5)));
    EXPECT_EQ(printer.model().jobStream(), blast);
    Lines commands = Commands();
    EXPECT_EQ(Lines(commands.begin(), commands.begin() + 6), (Lines{"power", "test", "info", "dsa", "paper", "coco"}));
    EXPECT_EQ(Lines(commands.end() - 6, commands.end()), (Lines{"dsa", "params", "start", "end", "jobs", "dsa"}));
}

TEST_P(InkcareRun, ManualAlignmentSendsTheAnswers)
{
    WriteBlast("Z515algn.out", 3000);
    EXPECT_EQ(Run({"-a", "-d", "Office"}, "input 1\ninput 2\ninput 3\ninput 4\ninput 5\ninput 6\ninput 77\ninput 7\n"), 0);
    Lines ui = Ui();
    ASSERT_FALSE(ui.empty());
    EXPECT_EQ(ui.front(), "ShowMessage 82 0");
    EXPECT_TRUE(Contains(ui, "ShowMessage 72 0")) << "77 is above the limit of prompt 81";
    EXPECT_EQ(ui.back(), "ShowMessage 86 0");
    // Ink set 2 (colour and black): seven values as triplets.
    const Bytes expected = {0xA5, 0x00, 0x23, 0x50, 0xE0, 0x81, 0x00, 0x01, 0x00, 0x07, 0x03, 0x03,
                            0x01, 0x18, 0x03, 0x05, 0x01, 0x04, 0x03, 0x07, 0x01, 0x08, 0x03, 0x02,
                            0x01, 0x28, 0x03, 0x04, 0x01, 0x10, 0x03, 0x00, 0x01, 0x68, 0x03, 0x01,
                            0x01, 0x70};
    auto commands = printer.model().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), expected);
    EXPECT_EQ(printer.model().jobStream(), blast);
}

TEST_P(InkcareRun, TestPageGoesThroughLp)
{
    EXPECT_EQ(Run({"-t", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), Lines{"ShowMessage 91 0"});
    EXPECT_EQ(ReadLines(root / "lp.args"),
              (Lines{"-d", "Office", (PackageDir() / "etc/testpage.pdf").string()}));
    EXPECT_TRUE(Commands().empty());
}

TEST_P(InkcareRun, AnInterruptDuringCleaningCancelsAndFlushes)
{
    WriteBlast("Z515cln.out", 2048 * 40);
    EXPECT_EQ(Run({"-c", "-d", "Office"}, "mode 2\n",
                  [this](pid_t child) {
                      while (!stopWatcher && !printer.model().waitForJobBytes(4096, std::chrono::milliseconds(50))) {
                      }
                      kill(child, SIGINT);
                      // The printer reports the drain while the flush runs.
                      while (!stopWatcher) {
                          printer.model().sendToHost(printerscript::DrainedAlert());
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      }
                  }),
              0);
    EXPECT_EQ(Ui(), (Lines{"ShowMessage 88 0", "ShowMessage 90 0"}));
    Bytes job = printer.model().jobStream();
    EXPECT_LT(job.size(), blast.size() + 64 * 4096);
    EXPECT_TRUE(std::equal(blast.begin(), blast.begin() + 4096, job.begin()));
}

TEST_P(InkcareRun, AFatalAlertMidJob)
{
    WriteBlast("Z515cln.out", 2048 * 40);
    EXPECT_EQ(Run({"-c", "-d", "Office"}, "mode 2\n",
                  [this](pid_t) {
                      while (!stopWatcher && !printer.model().waitForJobBytes(4096, std::chrono::milliseconds(50))) {
                      }
                      printer.model().sendToHost(printerscript::DeviceStatusAlert(printerscript::StatusPayload(0x4013)));
                      while (!stopWatcher) {
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                          printer.model().sendToHost(printerscript::DrainedAlert());
                      }
                  }),
              0);
    Lines ui = Ui();
    ASSERT_FALSE(ui.empty());
    EXPECT_TRUE(Contains(ui, "ShowFatal 45"));
    EXPECT_EQ(ui.back(), "ShowMessage 90 0");
}

TEST_P(InkcareRun, StartUpFailuresEndQuietlyWithStatusZero)
{
    // No arguments: nothing at all.
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(ReadFile(root / "stdout"), "");
    EXPECT_FALSE(fs::exists(root / "ui.log"));
    // Help prints the usage only.
    EXPECT_EQ(Run({"-h"}), 0);
    EXPECT_EQ(ReadFile(root / "stdout").rfind("USAGE:\n\tinkcare -d [printer queue name] [options]\n", 0), 0u);
    // A queue name no queue can have never reaches another program.
    fs::remove(root / "lsusbdevice.args");
    EXPECT_EQ(Run({"-s", "-d", "Office;touch x"}), 0);
    EXPECT_FALSE(fs::exists(root / "lsusbdevice.args"));
    // The listing program knows no printer number for the queue.
    WriteFile(root / "usr/derivazuv/k4tide/bin/.scripts/lsusbdevice", "#!/bin/sh\necho 'Printer#0:'\n", true);
    EXPECT_EQ(Run({"-s", "-d", "Office"}), 0);
    EXPECT_EQ(ReadFile(root / "stdout"),
              "This option is not available because the printer is currently not communicating or busy.\n");
    // A component that cannot be loaded.
    WriteFile(root / "usr/derivazuv/k4tide/bin/.scripts/lsusbdevice", "#!/bin/sh\necho 'Printer#1:'\n", true);
    fs::remove(root / "usr/derivazuv/k4tide/lib/libpanelio.so");
    EXPECT_EQ(Run({"-s", "-d", "Office"}), 0);
    EXPECT_EQ(ReadFile(root / "stderr").rfind("ERROR: ", 0), 0u);
    EXPECT_FALSE(fs::exists(root / "ui.log"));
}

// A device-listing program that never ends: a stop request (SIGTERM) ends
// the wait, the program is killed, and inkcare ends quietly at once.
TEST_P(InkcareRun, AStopRequestEndsTheWaitForAListingProgramThatNeverEnds)
{
    const fs::path pidFile = root / "listing.pid";
    WriteFile(root / "usr/derivazuv/k4tide/bin/.scripts/lsusbdevice",
              "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 600\n", true);
    EXPECT_EQ(Run({"-s", "-d", "Office"}, "mode 2\n",
                  [&](pid_t child) {
                      while (!stopWatcher && !fs::exists(pidFile))
                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      kill(child, SIGTERM);
                  }),
              0);
    EXPECT_EQ(ReadFile(root / "stdout"), "");
    EXPECT_FALSE(fs::exists(root / "ui.log"));
    std::ifstream in(pidFile);
    pid_t pid = 0;
    ASSERT_TRUE(in >> pid);
    // The listing program went with the run (its orphan is reaped by init).
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = kill(pid, 0) != 0;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

INSTANTIATE_TEST_SUITE_P(Paths, InkcareRun, ::testing::Values(Paths::kTestBuild, Paths::kMountNamespace),
                         [](const ::testing::TestParamInfo<Paths>& info) {
                             return info.param == Paths::kTestBuild ? "TestBuildPaths" : "MountNamespace";
                         });

}  // namespace
