// The delivered configuration reader looks under the literal package root.
#include "maintenance/jobctl/ConfigData.h"
#include "tests/maintenance/standins/StandInDictionary.h"

#include <gtest/gtest.h>

TEST(ConfigPath, DeliveredBuildUsesThePackageEtcFolder)
{
    StandInDictionary dict;
    EXPECT_EQ(ConfigData(&dict).GetConfigFilePath(), "/usr/derivazuv/k4tide/etc/k4tide.conf");
    dict.StoreData(124, "Z51x9", 5);
    EXPECT_EQ(ConfigData(&dict).GetConfigFilePath(), "/usr/derivazuv/k4tide/etc/Z51x.conf");
}
