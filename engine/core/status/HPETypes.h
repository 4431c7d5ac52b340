// Enumerations of the engine interface and of the page properties that travel
// through the pipeline, with the exported name tables a print filter uses to
// print a value it passes in or gets back. All values travel as 32-bit
// integers; the fixed underlying type keeps values past the last name (which
// the setters accept for some enumerations) well defined.
#pragma once

#include <cstdint>

enum tagHPEInputResolutionType : uint32_t { IR_HORIZONTAL = 0, IR_VERTICAL = 1 };

enum tagHPECartridgeLocationType : uint32_t { CL_SLOT1 = 0, CL_SLOT2 = 1, CL_ENDOF = 2 };

enum tagHPEColorBankType : uint32_t {
    CB_COLORBANK1 = 0, CB_COLORBANK2 = 1, CB_COLORBANK3 = 2, CB_ENDOF = 3
};

enum tagHPECartridgeType : uint32_t {
    CT_NOT_SET = 0, CT_NONE = 1, CT_Kcm = 2, CT_K = 3, CT_CMY = 4, CT_CMY_PIGMENTED = 5, CT_ENDOF = 6
};

// Colour order of a cartridge's drop counts (QDropCounts, tagDropCounts).
enum tagHPEColorOrderDescriptorType : uint32_t {
    CD_NONE = 0, CD_CMY = 1, CD_CcMmYy = 2, CD_Kcm = 3, CD_K = 4
};

enum tagHPEPageIntentType : uint32_t { PI_NOT_SET = 0, PI_PHOTO = 1, PI_GRAPHIC = 2, PI_ENDOF = 3 };

enum tagHPEOutputPrintQualityType : uint32_t {
    PQ_NOT_SET = 0, PQ_QUICK_PRINT = 1, PQ_NORMAL = 2, PQ_BETTER = 3, PQ_BEST = 4, PQ_ENDOF = 5
};

enum tagHPEColorPreferenceType : uint32_t {
    CP_NOT_SET = 0, CP_VIVID = 1, CP_NATURAL = 2, CP_AUTOMATIC = 3, CP_ENDOF = 4
};

enum tagHPEMediaType : uint32_t {
    MT_NOT_SET = 0, MT_PLAIN = 1, MT_COATED = 2, MT_GLOSSY = 3, MT_TRANSPARENCY = 4,
    MT_IRON_ON_TRANSFER = 5, MT_GREETING_CARD = 6, MT_ENDOF = 7
};

enum tagHPEPaperTrayLocationType : uint32_t {
    PT_NOT_SET = 0, PT_MANUAL = 1, PT_TRAY1 = 2, PT_TRAY2 = 3, PT_PRINTER_SELECTED = 4, PT_ENDOF = 5
};

enum tagHPEHalftoneAlgorithmType : uint32_t {
    HA_NOT_SET = 0, HA_QUALITY_DIFFUSION = 1, HA_SPEED_DIFFUSION = 2, HA_BAYER_MATRIX = 3,
    HA_CLUSTER_MATRIX = 4, HA_ENDOF = 5
};

enum tagPrinterFamily : uint32_t {
    PF_NOT_SET = 0, PF_PELLOR = 1, PF_DUNMIRK = 2, PF_SILKANE = 3, PF_TORVESH = 4, PF_ENDOF = 5
};

enum tagPrinterSubFamily : uint32_t {
    PSF_NOT_SET = 0, PSF_ORRINDEL = 1, PSF_ORRINDELPLUS = 2, PSF_CADDICK = 3, PSF_FENNOW = 4,
    PSF_HASKETT = 5, PSF_ENDOF = 6
};

enum tagPrintDirection : uint32_t { PD_RTOL = 0, PD_LTOR = 1, PD_BIDI = 2, PD_DEFAULT = 3, PD_ENDOF = 4 };

enum tagCartridgeFamily : uint32_t {
    CF_NOT_SET = 0, CF_TOLLIVER = 1, CF_MOSSEL = 2, CF_CORRABEL = 3, CF_WENDRICK = 4, CF_BRAKKAN = 5,
    CF_ENDOF = 6
};

enum tagHPERasterFormatType : uint32_t {
    RF_NOT_SET = 0,
    RF_RGBCONTONE_RGBRGB = 1,
    RF_RGBCONTONE_BGRBGR = 2,
    RF_RGBCONTONE_XRGBXRGB = 3,
    RF_RGBCONTONE_RGBMRGBM = 4,
    RF_RGBCONTONE_RGBXRGBX = 5,
    RF_RGBCONTONE_RRGGBBMM = 6,
    RF_RGBCONTONE_RRGGBBXX = 7,
    RF_RGBCONTONE_GRAY = 8,
    RF_CMYKCONTONE_CCCMMMYYYKKK = 9,
    RF_CMYKCONTONE_CMYKCMYKCMYK = 10,
    RF_CMYKBINARY_K = 11,
    RF_CMYKBINARY_CMY = 12,
    RF_CMYKBINARY_CMYK = 13,
    RF_CMYKBINARY_CCMMYY = 14,
    RF_CMYKBINARY_CCMMYYK = 15,
    RF_CMYKBINARY_CMYcmK = 16,
    RF_CMYKBINARY_CcMmYy = 17,
    RF_CMYKBINARY_CcMmYyK = 18,
    RF_CMYKBINARY_CCccMMmmYYyy = 19,
    RF_CMYKBINARY_CCccMMmmYYyyK = 20,
    RF_CMYKBINARY_CCMMYYcmK = 21,
    RF_CMYKBINARY_CcMmYyCcMmKk = 22,
    RF_ENDOF = 23,
};

enum tagHPEPaperCharacteristicsType : uint32_t {
    PC_NOT_SET = 0, PC_NORMAL = 1, PC_BANNER = 2, PC_ENVELOPE = 3, PC_HAGAKI = 4, PC_CARDSTOCK = 5,
    PC_LABEL = 6, PC_A5 = 7, PC_A4 = 8, PC_LEGAL = 9, PC_EXECTIVE = 10, PC_4X6_IN = 11,
    PC_10X15_CM = 12, PC_4X8_IN = 13, PC_10X20_CM = 14, PC_B5 = 15, PC_STATEMENT = 16, PC_L = 17,
    PC_2L = 18, PC_3_5X5_IN = 19, PC_13X18_CM = 20, PC_ENDOF = 21
};

// Ids 12 to 36 are accepted by SetAlignmentInformation but have no name here.
enum tagHPEAlignmentFieldType : uint32_t {
    AF_DRAFT_HORIZONTAL = 0, AF_NONDRAFT_HORIZONTAL = 1, AF_DRAFT_VERTICAL = 2,
    AF_NONDRAFT_VERTICAL = 3, AF_SLOT1_DRAFT_BIDI = 4, AF_SLOT2_DRAFT_BIDI = 5,
    AF_SLOT1_NONDRAFT_BIDI = 6, AF_SLOT2_NONDRAFT_BIDI = 7, AF_SLOT1_SKEW_VALUE = 8,
    AF_SLOT2_SKEW_VALUE = 9, AF_SLOT1_SKEW_PATTERN = 10, AF_SLOT2_SKEW_PATTERN = 11
};

// Enumerations without names: their values are used by number (ranges are
// the setters' business).
enum tagHPEDuplexType : uint32_t {};
enum tagHPEDuplexDryTimeDelayType : uint32_t {};
enum tagHPEImageSharpeningLevel : uint32_t {};
enum tagHPEcolorContentType : uint32_t {};
enum tagPageCharacteristicsType : uint32_t {};
enum tagGrayScaleType : uint32_t {};
// 1 none, 2 the word coder, 3 the unit coder.
enum tagHPECompressionType : uint32_t {};
#if !defined(VSD_FAMILY_M)
enum tagSmartCopyType : uint32_t {};
#endif

extern "C" {
// Name tables, index = value; the same in every family's library.
extern const char* const HPEInputResolutionTypeStrings[2];
extern const char* const HPECartridgeLocationTypeStrings[3];
extern const char* const HPEColorBankTypeStrings[4];
extern const char* const HPECartridgeTypeStrings[7];
extern const char* const HPEColorOrderDescriptorStrings[5];
extern const char* const HPEPageIntentTypeStrings[4];
extern const char* const HPEOutputPrintQualityTypeStrings[6];
extern const char* const HPEColorPreferenceTypeStrings[5];
extern const char* const HPEMediaTypeStrings[8];
extern const char* const HPEPaperTrayLocationTypeStrings[6];
extern const char* const HPEHalftoneAlgorithmTypeStrings[6];
extern const char* const PrinterFamilyStrings[6];
extern const char* const PrinterSubFamilyStrings[7];
extern const char* const PrintDirectionStrings[5];
extern const char* const CartridgeFamilyStrings[7];
extern const char* const HPERasterFormatTypeStrings[24];
extern const char* const HPEPaperCharacteristicsTypeStrings[22];
extern const char* const HPEAlignmentFieldTypeStrings[12];
}
