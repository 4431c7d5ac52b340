// The installed maintenance program, run in place: `cmake --install` laid
// inkcare and the package's component libraries into a staging tree that
// the program was built over; install_print_test.sh builds and installs it
// and then runs these cases against the simulated printer on a
// pseudo-terminal.
#include "tests/maintenance/inkcare/InkcareRun.h"

#include <gtest/gtest.h>

namespace {

using namespace inkcare_e2e;

class InstalledInkcare : public InkcareRunBase {
protected:
    void SetUp() override { SetUpRun(Paths::kInstalled); }
};

TEST_F(InstalledInkcare, ShowsTheInkLevels)
{
    EXPECT_EQ(Run({"-i", "-x", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), (Lines{"SetUIMode 0", "ShowMessage 93 0", "ShowValue 59 6 100", "ShowValue 62 6 90"}));
    EXPECT_EQ(Commands(), Lines{"info"});
}

TEST_F(InstalledInkcare, CleansThroughTheInstalledBlastFile)
{
    WriteBlast("Z515cln.out", 5000);
    EXPECT_EQ(Run({"-c", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), (Lines{"ShowMessage 88 0", "ShowMessage 89 0"}));
    ASSERT_TRUE(printer.model().waitForJobBytes(blast.size(), std::chrono::seconds(5)));
    EXPECT_EQ(printer.model().jobStream(), blast);
}

}  // namespace
