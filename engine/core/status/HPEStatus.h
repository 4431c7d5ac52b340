// Status codes of the print engine. Every engine interface call returns one,
// and pipeline errors (QError "ErrorID") carry one as their id, so a print
// filter can turn any failure into a name through HPEStatusStrings.
#pragma once

#include <cstdint>

enum tagHPEStatus : uint32_t {
    HPE_SUCCESS = 0,
    HPE_FAILED = 1,
    HPE_FAILED_TO_LOAD_PLUGINS = 2,
    HPE_FAILED_TO_READ_INI_FILE = 3,
    HPE_INVALID_STATE = 4,
    HPE_INVALID_MECHANISM_PREFIX = 5,
    HPE_INVALID_PRINTHEAD_PREFIX = 6,
    HPE_INVALID_COMMON_PREFIX = 7,
    HPE_INSUFFICIENT_MEMORY = 8,
    HPE_INVALID_SENDCOMMAND_POINTER = 9,
    HPE_NEGATIVE_FORM_MOVEMENT = 10,
    HPE_INVALID_HORIZONTAL_POSITION = 11,
    HPE_INVALID_INDEX = 12,
    HPE_INVALID_VALUE = 13,
    HPE_INVALID_HORIZONTAL_RESOLUTION = 14,
    HPE_INVALID_VERTICAL_RESOLUTION = 15,
    HPE_INVALID_LEFT_MARGIN = 16,
    HPE_INVALID_TOP_MARGIN = 17,
    HPE_INVALID_PRINTABLE_WIDTH = 18,
    HPE_INVALID_PRINTABLE_HEIGHT = 19,
    HPE_INVALID_PHYSICAL_WIDTH = 20,
    HPE_INVALID_PRINT_QUALITY = 21,
    HPE_INVALID_COLOR_PREFERENCE = 22,
    HPE_INVALID_MEDIA_TYPE = 23,
    HPE_INVALID_PAPER_TRAY = 24,
    HPE_INVALID_PAPER_CHARACTERISTICS = 25,
    HPE_INVALID_PAGE_INTENT = 26,
    HPE_INVALID_HALFTONE_ALGORITHM = 27,
    HPE_INVALID_RASTER_FORMAT = 28,
    HPE_INVALID_CARTRIDGE = 29,
    HPE_INVALID_ALIGNMENT_DRAFT_HORIZONTAL = 30,
    HPE_INVALID_ALIGNMENT_NONDRAFT_HORIZONTAL = 31,
    HPE_INVALID_ALIGNMENT_DRAFT_VERTICAL = 32,
    HPE_INVALID_ALIGNMENT_NONDRAFT_VERTICAL = 33,
    HPE_INVALID_ALIGNMENT_SLOT1_DRAFT_BIDI = 34,
    HPE_INVALID_ALIGNMENT_SLOT2_DRAFT_BIDI = 35,
    HPE_INVALID_ALIGNMENT_SLOT1_NONDRAFT_BIDI = 36,
    HPE_INVALID_ALIGNMENT_SLOT2_NONDRAFT_BIDI = 37,
    HPE_INVALID_ALIGNMENT_SLOT1_SKEW_VALUE = 38,
    HPE_INVALID_ALIGNMENT_SLOT2_SKEW_VALUE = 39,
    HPE_INVALID_ALIGNMENT_SLOT1_SKEW_PATTERN = 40,
    HPE_INVALID_ALIGNMENT_SLOT2_SKEW_PATTERN = 41,
    HPE_INVALID_COLOR_TABLE = 42,
    HPE_INVALID_HPE_POINTER = 43,
    HPE_NOT_SUPPORTED = 44,
};

// Codes past the named ones. They have no entry in HPEStatusStrings (callers
// print the number); the constants only keep the engine's own code readable.
inline constexpr tagHPEStatus kHPEStatusBannerEdgeToEdge = static_cast<tagHPEStatus>(45);
inline constexpr tagHPEStatus kHPEStatusEntryElementInit = static_cast<tagHPEStatus>(46);
inline constexpr tagHPEStatus kHPEStatusEndPageStillEnds = static_cast<tagHPEStatus>(47);
inline constexpr tagHPEStatus kHPEStatusPaperSizeNotSet = static_cast<tagHPEStatus>(48);
inline constexpr tagHPEStatus kHPEStatusUnknownPrinterId = static_cast<tagHPEStatus>(49);

// Number of named codes: HPEStatusStrings[v] names v for v below this.
inline constexpr uint32_t kHPEStatusNameCount = 45;

extern "C" {
// Index = status value; exported from every engine core library.
extern const char* const HPEStatusStrings[45];
}
