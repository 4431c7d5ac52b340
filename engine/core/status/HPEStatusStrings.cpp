// The exported name tables. Their texts are part of the interface: print
// filters compare and print them, so they stand exactly as the values' names.
#include "engine/core/status/HPEStatus.h"
#include "engine/core/status/HPETypes.h"

extern "C" {

// The index is the status value, so entry v must stay the exact name of value v in tagHPEStatus.
// Codes 45 to 49 have no entry, so a caller checks v < kHPEStatusNameCount before indexing.
// Reordering or inserting a text would shift the name of every later code.
const char* const HPEStatusStrings[45] = {
    "HPE_SUCCESS",
    "HPE_FAILED",
    "HPE_FAILED_TO_LOAD_PLUGINS",
    "HPE_FAILED_TO_READ_INI_FILE",
    "HPE_INVALID_STATE",
    "HPE_INVALID_MECHANISM_PREFIX",
    "HPE_INVALID_PRINTHEAD_PREFIX",
    "HPE_INVALID_COMMON_PREFIX",
    "HPE_INSUFFICIENT_MEMORY",
    "HPE_INVALID_SENDCOMMAND_POINTER",
    "HPE_NEGATIVE_FORM_MOVEMENT",
    "HPE_INVALID_HORIZONTAL_POSITION",
    "HPE_INVALID_INDEX",
    "HPE_INVALID_VALUE",
    "HPE_INVALID_HORIZONTAL_RESOLUTION",
    "HPE_INVALID_VERTICAL_RESOLUTION",
    "HPE_INVALID_LEFT_MARGIN",
    "HPE_INVALID_TOP_MARGIN",
    "HPE_INVALID_PRINTABLE_WIDTH",
    "HPE_INVALID_PRINTABLE_HEIGHT",
    "HPE_INVALID_PHYSICAL_WIDTH",
    "HPE_INVALID_PRINT_QUALITY",
    "HPE_INVALID_COLOR_PREFERENCE",
    "HPE_INVALID_MEDIA_TYPE",
    "HPE_INVALID_PAPER_TRAY",
    "HPE_INVALID_PAPER_CHARACTERISTICS",
    "HPE_INVALID_PAGE_INTENT",
    "HPE_INVALID_HALFTONE_ALGORITHM",
    "HPE_INVALID_RASTER_FORMAT",
    "HPE_INVALID_CARTRIDGE",
    "HPE_INVALID_ALIGNMENT_DRAFT_HORIZONTAL",
    "HPE_INVALID_ALIGNMENT_NONDRAFT_HORIZONTAL",
    "HPE_INVALID_ALIGNMENT_DRAFT_VERTICAL",
    "HPE_INVALID_ALIGNMENT_NONDRAFT_VERTICAL",
    "HPE_INVALID_ALIGNMENT_SLOT1_DRAFT_BIDI",
    "HPE_INVALID_ALIGNMENT_SLOT2_DRAFT_BIDI",
    "HPE_INVALID_ALIGNMENT_SLOT1_NONDRAFT_BIDI",
    "HPE_INVALID_ALIGNMENT_SLOT2_NONDRAFT_BIDI",
    "HPE_INVALID_ALIGNMENT_SLOT1_SKEW_VALUE",
    "HPE_INVALID_ALIGNMENT_SLOT2_SKEW_VALUE",
    "HPE_INVALID_ALIGNMENT_SLOT1_SKEW_PATTERN",
    "HPE_INVALID_ALIGNMENT_SLOT2_SKEW_PATTERN",
    "HPE_INVALID_COLOR_TABLE",
    "HPE_INVALID_HPE_POINTER",
    "HPE_NOT_SUPPORTED",
};

// Index 0 is IR_HORIZONTAL and index 1 is IR_VERTICAL; the size must stay equal to the enum's
// value count.
const char* const HPEInputResolutionTypeStrings[2] = {"IR_HORIZONTAL", "IR_VERTICAL"};

// Three entries, so CL_ENDOF (2) also has a name; a slot value above 2 lies past the table.
const char* const HPECartridgeLocationTypeStrings[3] = {"CL_SLOT1", "CL_SLOT2", "CL_ENDOF"};

// Entry v names the colour bank of value v, including CB_ENDOF at index 3.
const char* const HPEColorBankTypeStrings[4] = {"CB_COLORBANK1", "CB_COLORBANK2", "CB_COLORBANK3",
                                                "CB_ENDOF"};

// The seven texts follow tagHPECartridgeType from CT_NOT_SET (0) to CT_ENDOF (6); the mixed-case
// texts match the enum names exactly.
const char* const HPECartridgeTypeStrings[7] = {"CT_NOT_SET", "CT_NONE", "CT_Kcm",  "CT_K",
                                                "CT_CMY",     "CT_CMY_PIGMENTED", "CT_ENDOF"};

// This enum has no end value, so the five entries cover CD_NONE (0) to CD_K (4) and nothing past
// them.
const char* const HPEColorOrderDescriptorStrings[5] = {"CD_NONE", "CD_CMY", "CD_CcMmYy", "CD_Kcm",
                                                       "CD_K"};

// PI_ENDOF (3) is the last named index.
const char* const HPEPageIntentTypeStrings[4] = {"PI_NOT_SET", "PI_PHOTO", "PI_GRAPHIC", "PI_ENDOF"};

// Entries run from PQ_NOT_SET (0) through PQ_ENDOF (5), in value order.
const char* const HPEOutputPrintQualityTypeStrings[6] = {"PQ_NOT_SET", "PQ_QUICK_PRINT", "PQ_NORMAL",
                                                         "PQ_BETTER",  "PQ_BEST",        "PQ_ENDOF"};

// CP_AUTOMATIC is value 3 and must stay at index 3.
const char* const HPEColorPreferenceTypeStrings[5] = {"CP_NOT_SET", "CP_VIVID", "CP_NATURAL",
                                                      "CP_AUTOMATIC", "CP_ENDOF"};

// Eight entries, matching MT_NOT_SET (0) through MT_ENDOF (7).
const char* const HPEMediaTypeStrings[8] = {"MT_NOT_SET",  "MT_PLAIN",           "MT_COATED",
                                            "MT_GLOSSY",   "MT_TRANSPARENCY",    "MT_IRON_ON_TRANSFER",
                                            "MT_GREETING_CARD", "MT_ENDOF"};

// PT_PRINTER_SELECTED is value 4, PT_ENDOF is 5.
const char* const HPEPaperTrayLocationTypeStrings[6] = {"PT_NOT_SET", "PT_MANUAL", "PT_TRAY1",
                                                        "PT_TRAY2", "PT_PRINTER_SELECTED", "PT_ENDOF"};

// Index order follows tagHPEHalftoneAlgorithmType; HA_ENDOF (5) is the last entry.
const char* const HPEHalftoneAlgorithmTypeStrings[6] = {"HA_NOT_SET",        "HA_QUALITY_DIFFUSION",
                                                        "HA_SPEED_DIFFUSION", "HA_BAYER_MATRIX",
                                                        "HA_CLUSTER_MATRIX", "HA_ENDOF"};

// Names the printer family values 0 to 5, including PF_ENDOF.
const char* const PrinterFamilyStrings[6] = {"PF_NOT_SET", "PF_PELLOR",  "PF_DUNMIRK",
                                             "PF_SILKANE", "PF_TORVESH", "PF_ENDOF"};

// Seven entries, PSF_NOT_SET (0) to PSF_ENDOF (6).
const char* const PrinterSubFamilyStrings[7] = {"PSF_NOT_SET", "PSF_ORRINDEL", "PSF_ORRINDELPLUS",
                                                "PSF_CADDICK", "PSF_FENNOW",   "PSF_HASKETT",
                                                "PSF_ENDOF"};

// PD_RTOL is 0 and PD_LTOR is 1, so the first two texts must not swap.
const char* const PrintDirectionStrings[5] = {"PD_RTOL", "PD_LTOR", "PD_BIDI", "PD_DEFAULT", "PD_ENDOF"};

// CF_ENDOF (6) is the seventh and last entry.
const char* const CartridgeFamilyStrings[7] = {"CF_NOT_SET", "CF_TOLLIVER", "CF_MOSSEL", "CF_CORRABEL",
                                               "CF_WENDRICK", "CF_BRAKKAN", "CF_ENDOF"};

// Twenty-four entries, one for each value from RF_NOT_SET (0) to RF_ENDOF (23). Adding a raster
// format to the enum needs a text at the same index here and a larger size in this definition and
// in HPETypes.h.
const char* const HPERasterFormatTypeStrings[24] = {
    "RF_NOT_SET",
    "RF_RGBCONTONE_RGBRGB",
    "RF_RGBCONTONE_BGRBGR",
    "RF_RGBCONTONE_XRGBXRGB",
    "RF_RGBCONTONE_RGBMRGBM",
    "RF_RGBCONTONE_RGBXRGBX",
    "RF_RGBCONTONE_RRGGBBMM",
    "RF_RGBCONTONE_RRGGBBXX",
    "RF_RGBCONTONE_GRAY",
    "RF_CMYKCONTONE_CCCMMMYYYKKK",
    "RF_CMYKCONTONE_CMYKCMYKCMYK",
    "RF_CMYKBINARY_K",
    "RF_CMYKBINARY_CMY",
    "RF_CMYKBINARY_CMYK",
    "RF_CMYKBINARY_CCMMYY",
    "RF_CMYKBINARY_CCMMYYK",
    "RF_CMYKBINARY_CMYcmK",
    "RF_CMYKBINARY_CcMmYy",
    "RF_CMYKBINARY_CcMmYyK",
    "RF_CMYKBINARY_CCccMMmmYYyy",
    "RF_CMYKBINARY_CCccMMmmYYyyK",
    "RF_CMYKBINARY_CCMMYYcmK",
    "RF_CMYKBINARY_CcMmYyCcMmKk",
    "RF_ENDOF",
};

// Twenty-two entries: PC_NOT_SET (0) through PC_ENDOF (21), spelled exactly as the enum's names.
const char* const HPEPaperCharacteristicsTypeStrings[22] = {
    "PC_NOT_SET",  "PC_NORMAL",    "PC_BANNER",  "PC_ENVELOPE", "PC_HAGAKI",   "PC_CARDSTOCK",
    "PC_LABEL",    "PC_A5",        "PC_A4",      "PC_LEGAL",    "PC_EXECTIVE", "PC_4X6_IN",
    "PC_10X15_CM", "PC_4X8_IN",    "PC_10X20_CM", "PC_B5",      "PC_STATEMENT", "PC_L",
    "PC_2L",       "PC_3_5X5_IN",  "PC_13X18_CM", "PC_ENDOF",
};

// Only ids 0 to 11 have a text. Ids 12 to 36, which SetAlignmentInformation accepts, lie past the
// table, so a caller checks the id before indexing.
const char* const HPEAlignmentFieldTypeStrings[12] = {
    "AF_DRAFT_HORIZONTAL",    "AF_NONDRAFT_HORIZONTAL", "AF_DRAFT_VERTICAL",
    "AF_NONDRAFT_VERTICAL",   "AF_SLOT1_DRAFT_BIDI",    "AF_SLOT2_DRAFT_BIDI",
    "AF_SLOT1_NONDRAFT_BIDI", "AF_SLOT2_NONDRAFT_BIDI", "AF_SLOT1_SKEW_VALUE",
    "AF_SLOT2_SKEW_VALUE",    "AF_SLOT1_SKEW_PATTERN",  "AF_SLOT2_SKEW_PATTERN",
};

}  // extern "C"
