// Per-model configuration: which lines set a key, how values read, which
// dictionary keys they fill, and which file is read for a model prefix.
#include "maintenance/PackagePaths.h"
#include "maintenance/jobctl/ConfigData.h"
#include "tests/maintenance/standins/StandInDictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// Every configuration file these tests write or read lives in this folder under the install root.
const std::string kEtc = std::string(maintenance::kInstallRoot) + "k4tide/etc/";

// SetUp creates the folder and removes each entry in it, so a test sees only the files it writes
// itself.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(kEtc);
        for (const auto& entry : fs::directory_iterator(kEtc))
            fs::remove(entry.path());
    }
    static void WriteFile(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is read.
        std::ofstream(kEtc + name) << text;
    }
    // Writes the fallback file, reads it into a fresh dictionary and collects the keys 79 to 98
    // that hold a value; a key stored as 0 is kept, so it differs from a key never stored.
    std::map<int, int> StoredFrom(const std::string& fileText)
    {
        WriteFile("k4tide.conf", fileText);
        StandInDictionary dict;
        ConfigData config(&dict);
        config.Initialize();
        std::map<int, int> stored;
        for (int key = 79; key <= 98; ++key) {
            if (auto v = dict.Int(key))
                stored[key] = *v;
        }
        return stored;
    }
};

TEST_F(ConfigTest, WhichLinesSetAKeyAndHowTheValueReads)
{
    // Each case pairs a file's text with exactly the keys and values it must store; any other key
    // stored fails the comparison.
    struct Case {
        const char* text;
        std::map<int, int> stored;
    } cases[] = {
        {"ALIGNMENT_METHOD=1\n", {{91, 1}}},
        {"ALIGNMENT_METHOD = 1\n", {}},                 // "=" must follow the key
        {"NPA_WRAPPING_VERSION=10\n", {{94, 16}}},      // hexadecimal
        {"DEVICE_PID=0x4A2b\n", {{79, 0x4A2B}}},
        {"DEVICE_VID=x1\n", {{80, 0}}},                  // no leading digit
        {"INK_STYLE=4z7\n", {{88, 4}}},                  // stops at the first non-digit
        {"INK_STYLE=-1\n", {{88, 0}}},
        {"RECOVERY_METHOD=   5   trailing\n", {{97, 5}}},  // blanks after "=" skipped
        {"  #PRINTLOCKREQUIRED=1\n", {}},                // comment after leading blanks
        {"PRINTLOCKREQUIRED=1 remark\n", {{93, 1}}},
        {"\t  CANCEL_METHOD=2  \r\n", {{98, 2}}},
        {"FAMILY_ID=3\nFAMILY_ID=5\n", {{92, 3}}},       // first occurrence wins
        {"FAMILY_ID=\nFAMILY_ID=5\n", {{92, 5}}},        // a line without value sets nothing
        {"family_id=3\n", {}},                           // keys are case-sensitive
        {"NUMBER_OF_AIO_DEVICES=1\nNUMBER_DEVICES=2\n", {{96, 1}, {81, 2}}},
        {"BASE_PRINTER_ID=FFFFFFFFF\n", {{85, -1}}},     // saturates, never wraps
    };
    // Each case rewrites the file and reads it with its own dictionary, so cases cannot leak into
    // one another.
    for (const Case& c : cases)
        EXPECT_EQ(StoredFrom(c.text), c.stored) << c.text;
}

TEST_F(ConfigTest, EveryKnownKeyFillsItsDictionaryKey)
{
    const char* names[] = {"DEVICE_PID", "DEVICE_VID", "NUMBER_DEVICES", "SOFTWARECATSSUPPORT",
                           "DEFAULT_CART_SLOT1", "DEFAULT_CART_SLOT2", "BASE_PRINTER_ID",
                           "DOWNLOAD_FIRMWARE", "BIN_STYLE", "INK_STYLE", "INK_OUT_ERROR_ON",
                           "NUMBER_OF_PRODUCTS", "ALIGNMENT_METHOD", "FAMILY_ID",
                           "PRINTLOCKREQUIRED", "NPA_WRAPPING_VERSION", "NUMBER_OF_AIO_DEVICES",
                           "RECOVERY_METHOD", "CANCEL_METHOD"};
    // Key 95 is absent: the 19 names map in order onto these 19 keys.
    const int keys[] = {79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 96, 97, 98};
    std::string text;
    std::map<int, int> expected;
    // Values 1 to 19 are written in decimal and read as hexadecimal: i = 9 writes "10", stored as
    // 16; i = 18 writes "19", stored as 1 * 16 + 9 = 25.
    for (int i = 0; i < 19; ++i) {
        text += std::string(names[i]) + "=" + std::to_string(i + 1) + "\n";
        expected[keys[i]] = (i + 1) / 10 * 16 + (i + 1) % 10;  // decimal digits read as hex
    }
    EXPECT_EQ(StoredFrom(text), expected);
}

TEST_F(ConfigTest, ALongLineIsReadInPieces)
{
    // A key past the 4095th character of a line starts a piece of its own.
    std::string line(4095, 'A');
    EXPECT_EQ(StoredFrom(line + "ALIGNMENT_METHOD=2\n"), (std::map<int, int>{{91, 2}}));
}

TEST_F(ConfigTest, NoFileStoresNothing)
{
    StandInDictionary dict;
    ConfigData config(&dict);
    // A missing file is not an error for Initialize.
    EXPECT_EQ(config.Initialize(), 0);
    for (int key = 79; key <= 98; ++key)
        EXPECT_FALSE(dict.Int(key)) << key;
    // The 7 shows that a lookup with no value still overwrites the output with 0.
    unsigned value = 7;
    EXPECT_EQ(config.GetDataInt("ALIGNMENT_METHOD", value), ConfigData::kNoValue);
    EXPECT_EQ(value, 0u);
}

TEST_F(ConfigTest, GetDataAnswersByWhatTheFileHolds)
{
    // The lookups below read the file without Initialize being called.
    WriteFile("k4tide.conf", "INK_STYLE=1f\n");
    StandInDictionary dict;
    ConfigData config(&dict);
    unsigned value = 0;
    EXPECT_EQ(config.GetDataInt("INK_STYLE", value), ConfigData::kValueRead);
    EXPECT_EQ(value, 0x1Fu);
    std::string text;
    EXPECT_EQ(config.GetDataString("INK_STYLE", text), ConfigData::kValueRead);
    EXPECT_EQ(text, "1f");
    // A missing key clears the output string as well.
    EXPECT_EQ(config.GetDataString("BIN_STYLE", text), ConfigData::kNoValue);
    EXPECT_EQ(text, "");
}

TEST_F(ConfigTest, WithoutADictionaryNothingIsRead)
{
    WriteFile("k4tide.conf", "INK_STYLE=1\n");
    ConfigData config(nullptr);
    // Without a dictionary Initialize fails, yet the path still falls back to the default file
    // name.
    EXPECT_NE(config.Initialize(), 0);
    EXPECT_EQ(config.GetConfigFilePath(), kEtc + "k4tide.conf");
}

TEST_F(ConfigTest, TheModelPrefixNamesTheFileByItsFirstFourCharacters)
{
    struct Case {
        const char* prefix;  // nullptr: no key 124
        bool unterminated;
        const char* file;
    } cases[] = {
        {nullptr, false, "k4tide.conf"},
        {"Z51", false, "Z51.conf"},
        {"Z515", false, "Z515.conf"},
        {"Z515AB", false, "Z515.conf"},
        // A component that fills the whole buffer without a zero byte.
        {"Q7", true, "Q7Q7.conf"},
    };
    // Each case builds its own dictionary and reader, so the prefix of one case never reaches the
    // next.
    for (const Case& c : cases) {
        StandInDictionary dict;
        // The stored length leaves out any terminating zero byte.
        if (c.prefix)
            dict.StoreData(124, c.prefix, static_cast<int>(std::string(c.prefix).size()));
        dict.SetUnterminatedFetch(c.unterminated);
        ConfigData config(&dict);
        EXPECT_EQ(config.GetConfigFilePath(), kEtc + c.file) << (c.prefix ? c.prefix : "none");
    }
}

TEST_F(ConfigTest, TheModelFileIsReadAndTheFallbackOnlyWithoutAPrefix)
{
    // Both files exist: with prefix "Z515AB" the name is cut to Z515.conf, which sets key 91 to 1,
    // while the dictionary without a prefix reads the fallback's 2.
    WriteFile("Z515.conf", "ALIGNMENT_METHOD=1\n");
    WriteFile("k4tide.conf", "ALIGNMENT_METHOD=2\n");
    StandInDictionary withPrefix;
    withPrefix.StoreData(124, "Z515AB", 6);
    ConfigData(&withPrefix).Initialize();
    EXPECT_EQ(withPrefix.Int(91), 1);

    StandInDictionary without;
    ConfigData(&without).Initialize();
    EXPECT_EQ(without.Int(91), 2);
}

// Not part of the fixture, so the folder is created here and left uncleared.
TEST(ConfigFile, UsbIdLinesAreCollected)
{
    fs::create_directories(kEtc);
    std::string path = kEtc + "usb.list";
    // Only lines starting with "usb" are collected; ids read as hexadecimal with or without 0x,
    // and a trailing extra word is ignored.
    std::ofstream(path) << "# ids\nusb 4a2 1f\n\nusb 0x43d 0x2a0 extra\nother 1 2\n";
    CConfigFile reader(0x10, 0x20);
    // The ids given to the constructor are reported before any file is read.
    EXPECT_EQ(reader.GetVID(), 0x10u);
    EXPECT_EQ(reader.GetPID(), 0x20u);
    ASSERT_TRUE(reader.ReadConfFile(path));
    using Ids = std::vector<std::pair<unsigned, unsigned>>;
    EXPECT_EQ(reader.UsbIds(), (Ids{{0x4A2, 0x1F}, {0x43D, 0x2A0}}));
    // A file that does not exist makes the read return false.
    EXPECT_FALSE(reader.ReadConfFile(kEtc + "missing.list"));
}

}  // namespace
