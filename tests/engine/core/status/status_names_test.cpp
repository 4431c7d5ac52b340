// The exported name tables must hold exactly the listed names, index = value,
// and be reachable by their plain (unmangled) names in the engine library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/status/HPEStatus.h"
#include "engine/core/status/HPETypes.h"

namespace {

// One exported table: the symbol to look up with dlsym, the table as linked, its element count and
// its names in value order.
struct NameTable {
    const char* symbol;
    const char* const* table;
    size_t size;
    std::vector<std::string> expected;
};

// N is taken from the array's declared bound. A table that grows or shrinks without its expected
// list being updated therefore fails the size check.
template <size_t N>
NameTable Table(const char* symbol, const char* const (&table)[N], std::vector<std::string> expected)
{
    return NameTable{symbol, table, N, std::move(expected)};
}

// The expected names are listed in value order, so each name's position is the value it stands
// for.
std::vector<NameTable> AllTables()
{
    return {
        Table("HPEStatusStrings", HPEStatusStrings,
              {"HPE_SUCCESS", "HPE_FAILED", "HPE_FAILED_TO_LOAD_PLUGINS", "HPE_FAILED_TO_READ_INI_FILE",
               "HPE_INVALID_STATE", "HPE_INVALID_MECHANISM_PREFIX", "HPE_INVALID_PRINTHEAD_PREFIX",
               "HPE_INVALID_COMMON_PREFIX", "HPE_INSUFFICIENT_MEMORY", "HPE_INVALID_SENDCOMMAND_POINTER",
               "HPE_NEGATIVE_FORM_MOVEMENT", "HPE_INVALID_HORIZONTAL_POSITION", "HPE_INVALID_INDEX",
               "HPE_INVALID_VALUE", "HPE_INVALID_HORIZONTAL_RESOLUTION", "HPE_INVALID_VERTICAL_RESOLUTION",
               "HPE_INVALID_LEFT_MARGIN", "HPE_INVALID_TOP_MARGIN", "HPE_INVALID_PRINTABLE_WIDTH",
               "HPE_INVALID_PRINTABLE_HEIGHT", "HPE_INVALID_PHYSICAL_WIDTH", "HPE_INVALID_PRINT_QUALITY",
               "HPE_INVALID_COLOR_PREFERENCE", "HPE_INVALID_MEDIA_TYPE", "HPE_INVALID_PAPER_TRAY",
               "HPE_INVALID_PAPER_CHARACTERISTICS", "HPE_INVALID_PAGE_INTENT",
               "HPE_INVALID_HALFTONE_ALGORITHM", "HPE_INVALID_RASTER_FORMAT", "HPE_INVALID_CARTRIDGE",
               "HPE_INVALID_ALIGNMENT_DRAFT_HORIZONTAL", "HPE_INVALID_ALIGNMENT_NONDRAFT_HORIZONTAL",
               "HPE_INVALID_ALIGNMENT_DRAFT_VERTICAL", "HPE_INVALID_ALIGNMENT_NONDRAFT_VERTICAL",
               "HPE_INVALID_ALIGNMENT_SLOT1_DRAFT_BIDI", "HPE_INVALID_ALIGNMENT_SLOT2_DRAFT_BIDI",
               "HPE_INVALID_ALIGNMENT_SLOT1_NONDRAFT_BIDI", "HPE_INVALID_ALIGNMENT_SLOT2_NONDRAFT_BIDI",
               "HPE_INVALID_ALIGNMENT_SLOT1_SKEW_VALUE", "HPE_INVALID_ALIGNMENT_SLOT2_SKEW_VALUE",
               "HPE_INVALID_ALIGNMENT_SLOT1_SKEW_PATTERN", "HPE_INVALID_ALIGNMENT_SLOT2_SKEW_PATTERN",
               "HPE_INVALID_COLOR_TABLE", "HPE_INVALID_HPE_POINTER", "HPE_NOT_SUPPORTED"}),
        Table("HPEInputResolutionTypeStrings", HPEInputResolutionTypeStrings, {"IR_HORIZONTAL", "IR_VERTICAL"}),
        Table("HPECartridgeLocationTypeStrings", HPECartridgeLocationTypeStrings,
              {"CL_SLOT1", "CL_SLOT2", "CL_ENDOF"}),
        Table("HPEColorBankTypeStrings", HPEColorBankTypeStrings,
              {"CB_COLORBANK1", "CB_COLORBANK2", "CB_COLORBANK3", "CB_ENDOF"}),
        Table("HPECartridgeTypeStrings", HPECartridgeTypeStrings,
              {"CT_NOT_SET", "CT_NONE", "CT_Kcm", "CT_K", "CT_CMY", "CT_CMY_PIGMENTED", "CT_ENDOF"}),
        Table("HPEColorOrderDescriptorStrings", HPEColorOrderDescriptorStrings,
              {"CD_NONE", "CD_CMY", "CD_CcMmYy", "CD_Kcm", "CD_K"}),
        Table("HPEPageIntentTypeStrings", HPEPageIntentTypeStrings,
              {"PI_NOT_SET", "PI_PHOTO", "PI_GRAPHIC", "PI_ENDOF"}),
        Table("HPEOutputPrintQualityTypeStrings", HPEOutputPrintQualityTypeStrings,
              {"PQ_NOT_SET", "PQ_QUICK_PRINT", "PQ_NORMAL", "PQ_BETTER", "PQ_BEST", "PQ_ENDOF"}),
        Table("HPEColorPreferenceTypeStrings", HPEColorPreferenceTypeStrings,
              {"CP_NOT_SET", "CP_VIVID", "CP_NATURAL", "CP_AUTOMATIC", "CP_ENDOF"}),
        Table("HPEMediaTypeStrings", HPEMediaTypeStrings,
              {"MT_NOT_SET", "MT_PLAIN", "MT_COATED", "MT_GLOSSY", "MT_TRANSPARENCY", "MT_IRON_ON_TRANSFER",
               "MT_GREETING_CARD", "MT_ENDOF"}),
        Table("HPEPaperTrayLocationTypeStrings", HPEPaperTrayLocationTypeStrings,
              {"PT_NOT_SET", "PT_MANUAL", "PT_TRAY1", "PT_TRAY2", "PT_PRINTER_SELECTED", "PT_ENDOF"}),
        Table("HPEHalftoneAlgorithmTypeStrings", HPEHalftoneAlgorithmTypeStrings,
              {"HA_NOT_SET", "HA_QUALITY_DIFFUSION", "HA_SPEED_DIFFUSION", "HA_BAYER_MATRIX",
               "HA_CLUSTER_MATRIX", "HA_ENDOF"}),
        Table("PrinterFamilyStrings", PrinterFamilyStrings,
              {"PF_NOT_SET", "PF_PELLOR", "PF_DUNMIRK", "PF_SILKANE", "PF_TORVESH", "PF_ENDOF"}),
        Table("PrinterSubFamilyStrings", PrinterSubFamilyStrings,
              {"PSF_NOT_SET", "PSF_ORRINDEL", "PSF_ORRINDELPLUS", "PSF_CADDICK", "PSF_FENNOW", "PSF_HASKETT",
               "PSF_ENDOF"}),
        Table("PrintDirectionStrings", PrintDirectionStrings,
              {"PD_RTOL", "PD_LTOR", "PD_BIDI", "PD_DEFAULT", "PD_ENDOF"}),
        Table("CartridgeFamilyStrings", CartridgeFamilyStrings,
              {"CF_NOT_SET", "CF_TOLLIVER", "CF_MOSSEL", "CF_CORRABEL", "CF_WENDRICK", "CF_BRAKKAN",
               "CF_ENDOF"}),
        Table("HPERasterFormatTypeStrings", HPERasterFormatTypeStrings,
              {"RF_NOT_SET", "RF_RGBCONTONE_RGBRGB", "RF_RGBCONTONE_BGRBGR", "RF_RGBCONTONE_XRGBXRGB",
               "RF_RGBCONTONE_RGBMRGBM", "RF_RGBCONTONE_RGBXRGBX", "RF_RGBCONTONE_RRGGBBMM",
               "RF_RGBCONTONE_RRGGBBXX", "RF_RGBCONTONE_GRAY", "RF_CMYKCONTONE_CCCMMMYYYKKK",
               "RF_CMYKCONTONE_CMYKCMYKCMYK", "RF_CMYKBINARY_K", "RF_CMYKBINARY_CMY", "RF_CMYKBINARY_CMYK",
               "RF_CMYKBINARY_CCMMYY", "RF_CMYKBINARY_CCMMYYK", "RF_CMYKBINARY_CMYcmK",
               "RF_CMYKBINARY_CcMmYy", "RF_CMYKBINARY_CcMmYyK", "RF_CMYKBINARY_CCccMMmmYYyy",
               "RF_CMYKBINARY_CCccMMmmYYyyK", "RF_CMYKBINARY_CCMMYYcmK", "RF_CMYKBINARY_CcMmYyCcMmKk",
               "RF_ENDOF"}),
        Table("HPEPaperCharacteristicsTypeStrings", HPEPaperCharacteristicsTypeStrings,
              {"PC_NOT_SET", "PC_NORMAL", "PC_BANNER", "PC_ENVELOPE", "PC_HAGAKI", "PC_CARDSTOCK", "PC_LABEL",
               "PC_A5", "PC_A4", "PC_LEGAL", "PC_EXECTIVE", "PC_4X6_IN", "PC_10X15_CM", "PC_4X8_IN",
               "PC_10X20_CM", "PC_B5", "PC_STATEMENT", "PC_L", "PC_2L", "PC_3_5X5_IN", "PC_13X18_CM",
               "PC_ENDOF"}),
        Table("HPEAlignmentFieldTypeStrings", HPEAlignmentFieldTypeStrings,
              {"AF_DRAFT_HORIZONTAL", "AF_NONDRAFT_HORIZONTAL", "AF_DRAFT_VERTICAL", "AF_NONDRAFT_VERTICAL",
               "AF_SLOT1_DRAFT_BIDI", "AF_SLOT2_DRAFT_BIDI", "AF_SLOT1_NONDRAFT_BIDI",
               "AF_SLOT2_NONDRAFT_BIDI", "AF_SLOT1_SKEW_VALUE", "AF_SLOT2_SKEW_VALUE",
               "AF_SLOT1_SKEW_PATTERN", "AF_SLOT2_SKEW_PATTERN"}),
    };
}

// SCOPED_TRACE tags each failure with the table's symbol. Asserting the sizes first stops the loop
// from reading past either array.
TEST(NameTables, HoldExactlyTheNamedValues)
{
    for (const NameTable& t : AllTables()) {
        SCOPED_TRACE(t.symbol);
        ASSERT_EQ(t.size, t.expected.size());
        for (size_t i = 0; i < t.size; ++i) {
            // Checked before building a std::string, since constructing one from a null pointer is
            // undefined.
            ASSERT_NE(t.table[i], nullptr) << i;
            EXPECT_EQ(std::string(t.table[i]), t.expected[i]) << i;
        }
    }
}

// Checks one late enumerator from several tables against its name. HPE_INVALID_HPE_POINTER is 43,
// second to last of the 45 status names. kHPEStatusUnknownPrinterId is 49, past those 45 entries,
// so it must not index HPEStatusStrings.
TEST(NameTables, EnumeratorsIndexTheirNames)
{
    EXPECT_STREQ(HPEStatusStrings[HPE_INVALID_HPE_POINTER], "HPE_INVALID_HPE_POINTER");
    EXPECT_EQ(uint32_t(HPE_INVALID_HPE_POINTER), 43u);
    EXPECT_EQ(kHPEStatusNameCount, 45u);
    EXPECT_EQ(uint32_t(kHPEStatusUnknownPrinterId), 49u);
    EXPECT_STREQ(HPERasterFormatTypeStrings[RF_CMYKBINARY_CcMmYyCcMmKk], "RF_CMYKBINARY_CcMmYyCcMmKk");
    EXPECT_STREQ(HPEPaperCharacteristicsTypeStrings[PC_13X18_CM], "PC_13X18_CM");
    EXPECT_STREQ(HPECartridgeTypeStrings[CT_CMY_PIGMENTED], "CT_CMY_PIGMENTED");
    EXPECT_STREQ(HPEAlignmentFieldTypeStrings[AF_SLOT2_SKEW_PATTERN], "AF_SLOT2_SKEW_PATTERN");
    EXPECT_STREQ(PrintDirectionStrings[PD_DEFAULT], "PD_DEFAULT");
    EXPECT_STREQ(HPEColorOrderDescriptorStrings[CD_K], "CD_K");
}

// The tables are exported under their plain names: a C caller finds them by
// symbol name in the engine library of the family.
TEST(NameTables, ExportedUnmangledFromTheEngineLibrary)
{
    // The test needs VSD_LIB_DIR pointing at the directory that holds the library. When it is
    // unset, the test fails rather than skips.
    const char* libDir = std::getenv("VSD_LIB_DIR");
    ASSERT_NE(libDir, nullptr);
    const std::string path = std::string(libDir) + "/libvsduhpec.so";
    // Lazy binding: only the data symbols are looked at here.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const NameTable& t : AllTables()) {
        // dlsym finds the symbol only under exactly this name, so a mangled C++ name would give a
        // null pointer. The address it returns is the array's first element.
        auto* table = static_cast<const char* const*>(dlsym(handle, t.symbol));
        ASSERT_NE(table, nullptr) << t.symbol;
        for (size_t i = 0; i < t.size; ++i) {
            // Compares the text rather than the pointers, so the check holds whether or not the
            // library's copy is the one linked into this test.
            EXPECT_EQ(std::string(table[i]), t.expected[i]) << t.symbol << "[" << i << "]";
        }
    }
    // The handle is closed only when every lookup succeeded, because a failed ASSERT returns from
    // the test first.
    dlclose(handle);
}

}  // namespace
