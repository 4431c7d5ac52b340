// The job and page settings the caller sets through the engine interface.
// The engine owns one PrintJob for its whole life (settings persist from one
// document to the next); the setters write it, the printer-specific settings
// object reads it through a pointer and may adjust it, and the start-of-page
// message copies it. Fields that mark "not set" start as all-ones patterns.
#pragma once

#include <cstdint>

#include "engine/core/status/HPETypes.h"

struct PrintJob {
    uint32_t m_b4HorizontalInputResolution = 0xFFFFFFFFu;
    uint32_t m_b4VerticalInputResolution = 0xFFFFFFFFu;
    tagHPEDuplexDryTimeDelayType m_eDuplexDryTimeDelay = tagHPEDuplexDryTimeDelayType(0);
    // The quality the job prints at, as the settings object mapped it; this,
    // not the requested one, goes into the start-of-page message.
    tagHPEOutputPrintQualityType m_ePrintQuality = PQ_NOT_SET;
    tagHPEOutputPrintQualityType m_eRequestedPrintQuality = PQ_NOT_SET;
    tagHPEColorPreferenceType m_eColorPreference = CP_AUTOMATIC;
    tagHPEHalftoneAlgorithmType m_eHalftoneAlgorithm = HA_NOT_SET;
    tagHPERasterFormatType m_eHPERasterFormat = RF_NOT_SET;
    tagHPEPageIntentType m_ePageIntent = PI_NOT_SET;
    tagHPEcolorContentType m_eColorContent = tagHPEcolorContentType(0);
    uint32_t m_fEdgeDetection = 0;
    uint32_t m_fQuickPick = 0;
    uint32_t m_fEdgeToEdge = 0;
    tagGrayScaleType m_eGrayscaleOutput = tagGrayScaleType(1);
#if !defined(VSD_FAMILY_M)
    tagSmartCopyType m_eSmartCopy = tagSmartCopyType(2);
#endif
    tagHPEImageSharpeningLevel m_eImageSharpeningLevel = tagHPEImageSharpeningLevel(0);
    tagPageCharacteristicsType m_ePageCharacteristics = tagPageCharacteristicsType(1);
    uint32_t m_fPrintMaximumResolution = 0;
    // Meaningful only while m_fPaperSizeSet is 1.
    uint32_t m_b4PaperSize = 0;
    uint32_t m_fPaperSizeSet = 0;
    tagHPEDuplexType m_eDuplexType = tagHPEDuplexType(0);
};
