// Input rasters and their bin lists; see InputRaster.h.
#include "engine/image/colortable/InputRaster.h"

#include <cstring>

#include "FamilySettings.h"
#include "engine/image/colortable/ColorConvert.h"
#include "engine/image/colortable/ReadLUT.h"
#include "framework/base/FwWrappers.h"

namespace {

// The bin list has one entry per value of the selector byte, so 256 pointers.
constexpr unsigned kEntries = 256;

// The page intent and colour preference that name one bin to GetBin.
struct BinArgs {
    tagHPEPageIntentType intent;
    tagHPEColorPreferenceType preference;
};

// The photo bin's letter, the graphic bin's letter, the bytes of the photo
// bin and the size it is widened to (one more plane, of zeros).
struct Widening {
    unsigned char photo;
    unsigned char graphic;
    std::uint32_t bytes;
    std::uint32_t widened;
};

// Only these letter pairs may be mixed, and each gains exactly one plane: 'C'/'D' adds 1024 - 768
// = 256 bytes, 'O'/'P' adds 68 - 51 = 17, and 'U'/'V' adds 19652 - 14739 = 4913.
constexpr Widening kWidenings[] = {
    {'C', 'D', 768, 1024},    {'E', 'F', 1536, 1792}, {'O', 'P', 51, 68},       {'Q', 'R', 102, 119},
    {'U', 'V', 14739, 19652}, {'W', 'X', 29478, 34391}, {'a', 'b', 2187, 2916}, {'c', 'd', 4374, 5103},
};

// A bin comes from a file: the converters read its whole layout, so a bin
// smaller than its letter's layout is refused before any converter sees it.
// Called right after the bin is read (GetInfo describes the last bin read).
bool BinFitsLetter(ReadLUT* reader, unsigned char letter) {
    unsigned offsets[9];
    unsigned char planes = 0;
    if (!ReadLUT::GetInfo(letter, offsets, &planes)) return false;
    // The start of the last plane; a one-plane layout starts at 0.
    const unsigned last = planes == 1 ? 0 : offsets[planes - 1];
    // A plane's size is fixed for 'A' and 'T', and for other letters it is the distance from plane
    // 0 to plane 1. For example, three planes at offsets 0, 256 and 512 need at least 512 + 256 =
    // 768 expanded bytes.
    const unsigned planeBytes = letter == 'A' ? 256 : letter == 'T' ? 4913 : offsets[1];
    unsigned offset = 0, stored = 0, expanded = 0;
    reader->GetInfo(&offset, &stored, &expanded);
    // The expanded size is checked, not the stored one, because the converters read the expanded
    // layout.
    return expanded >= last + planeBytes;
}

}  // namespace

InputRaster::InputRaster() : m_pbLine(nullptr), m_pbNext(nullptr) {
    // Every entry starts as pending, so EnumBin works without a prior ResetEnum.
    std::memset(m_fBinPending, 1, sizeof m_fBinPending);
}

InputRaster::~InputRaster() = default;

template <class Derived>
InputRasterOf<Derived>::~InputRasterOf() {
    // Only the converter is freed; bins still in its list are not given back here.
    delete m_pColorConvert;
    m_pColorConvert = nullptr;
}

template <class Derived>
int InputRasterOf<Derived>::SetupColorConvert(tagColorAlgorithmType letter) {
    // The old converter goes first; if the letter has none, m_pColorConvert is left null.
    delete m_pColorConvert;
    m_pColorConvert = ChooseConvertFunction<Derived>(letter);
    return m_pColorConvert != nullptr ? 1 : 0;
}

template <class Derived>
void InputRasterOf<Derived>::FillBinList(unsigned char* bin) {
    // This needs a converter, so it is called only after SetupColorConvert succeeds.
    for (unsigned i = 0; i < kEntries; ++i) m_pColorConvert->m_pbBinList[i] = bin;
}

template <class Derived>
void InputRasterOf<Derived>::GiveBack(ReadLUT* reader, unsigned char* bin) {
    if (bin != nullptr) reader->DeleteBin(bin);
}

template <class Derived>
int InputRasterOf<Derived>::GetBinList(ReadLUT* reader, unsigned char* types, unsigned char* values,
                                       unsigned char count) {
    if (reader == nullptr) return 0;
    unsigned char* bin = reader->GetBin(types, values, count);
    if (bin == nullptr) return 0;
    unsigned char letter = 0;
    // The letter, the size check and the converter are tried in that order. GetInfo must come
    // right after GetBin because it describes the last bin read.
    if (!reader->GetInfo('H', &letter) || !BinFitsLetter(reader, letter) ||
        !SetupColorConvert(static_cast<tagColorAlgorithmType>(letter))) {
        GiveBack(reader, bin);
        return 0;
    }
    FillBinList(bin);
    return 1;
}

template <class Derived>
int InputRasterOf<Derived>::DeleteBinList(ReadLUT* reader) {
    if (reader == nullptr) return 0;
    // Without a converter there is no list and nothing to give back.
    if (m_pColorConvert == nullptr) return 1;
    unsigned char** list = m_pColorConvert->m_pbBinList;
    for (unsigned i = 0; i < kEntries; ++i) {
        unsigned char* bin = list[i];
        if (bin == nullptr) continue;
        // Every later entry holding the same pointer is cleared, so each bin is deleted once. With
        // the RGBM list (photo in 0 and 1, graphic from 2 to 255), i = 0 deletes photo and clears
        // 0 and 1, and i = 2 deletes graphic.
        for (unsigned j = i; j < kEntries; ++j) {
            if (list[j] == bin) list[j] = nullptr;
        }
        reader->DeleteBin(bin);
    }
    return 1;
}

template <class Derived>
void InputRasterOf<Derived>::Convert(unsigned char* line, unsigned char* out, unsigned int start,
                                     unsigned int end, unsigned int stride) {
    // Both pointers are set before the converter runs, so Offset and GetData read from this line.
    m_pbLine = line;
    m_pbNext = line;
    // The derived pointer lets the converter call Offset and GetData directly.
    m_pColorConvert->Convert(static_cast<Derived*>(this), out, start, end, stride);
}

template <class Derived>
void InputRasterOf<Derived>::ResetEnum() {
    std::memset(m_fBinPending, 1, sizeof m_fBinPending);
}

template <class Derived>
unsigned char* InputRasterOf<Derived>::EnumBin() {
    if (m_pColorConvert == nullptr) return nullptr;
    unsigned char** list = m_pColorConvert->m_pbBinList;
    for (unsigned i = 0; i < kEntries; ++i) {
        unsigned char* bin = list[i];
        if (bin == nullptr || m_fBinPending[i] == 0) continue;
        // Entries before i already hold other bins or are done, so marking from i on retires this
        // bin for good.
        for (unsigned j = i; j < kEntries; ++j) {
            if (list[j] == bin) m_fBinPending[j] = 0;
        }
        return bin;
    }
    return nullptr;
}

namespace {

// The one bin of an RGB or gray page.
bool SingleBinArgs(tagHPEColorPreferenceType preference, tagHPEPageIntentType intent, BinArgs* args) {
    // Any intent other than PI_GRAPHIC, including unset, takes the photo bin.
    const bool graphic = intent == PI_GRAPHIC;
    switch (preference) {
        case CP_VIVID: *args = {graphic ? PI_GRAPHIC : PI_PHOTO, CP_VIVID}; return true;
        case CP_NATURAL: *args = {graphic ? PI_GRAPHIC : PI_PHOTO, CP_NATURAL}; return true;
        case CP_AUTOMATIC: *args = graphic ? BinArgs{PI_GRAPHIC, CP_VIVID} : BinArgs{PI_PHOTO, CP_NATURAL}; return true;
        default: return false;
    }
}

template <class Derived>
int SingleBinList(InputRasterOf<Derived>* raster, ReadLUT* reader) {
    if (reader == nullptr) return 0;
    BinArgs args;
    // An unknown preference fails before any bin is loaded.
    if (!SingleBinArgs(reader->GetColorPreference(), reader->GetPageIntent(), &args)) return 0;
    unsigned char* bin = reader->GetBin(args.intent, args.preference);
    if (bin == nullptr) return 0;
    unsigned char letter = 0;
    if (!reader->GetInfo('H', &letter) || !BinFitsLetter(reader, letter) ||
        !raster->SetupColorConvert(static_cast<tagColorAlgorithmType>(letter))) {
        reader->DeleteBin(bin);
        return 0;
    }
    // This repeats FillBinList, which is protected and cannot be called from this free function.
    for (unsigned i = 0; i < kEntries; ++i) raster->m_pColorConvert->m_pbBinList[i] = bin;
    return 1;
}

}  // namespace

int RGBInputRaster::GetBinList(ReadLUT* reader) {
    return SingleBinList(this, reader);
}

int GRAYInputRaster::GetBinList(ReadLUT* reader) {
    return SingleBinList(this, reader);
}

int RGBMInputRaster::GetBinList(ReadLUT* reader) {
    if (reader == nullptr) return 0;
    BinArgs photoArgs;
    BinArgs graphicArgs;
    switch (reader->GetColorPreference()) {
        case CP_VIVID: photoArgs = {PI_PHOTO, CP_VIVID}; graphicArgs = {PI_GRAPHIC, CP_VIVID}; break;
        case CP_NATURAL: photoArgs = {PI_PHOTO, CP_NATURAL}; graphicArgs = {PI_GRAPHIC, CP_NATURAL}; break;
        // Automatic pairs the natural photo bin with the vivid graphic bin, as in SingleBinArgs.
        case CP_AUTOMATIC: photoArgs = {PI_PHOTO, CP_NATURAL}; graphicArgs = {PI_GRAPHIC, CP_VIVID}; break;
        default: return 0;
    }
    unsigned char photoLetter = 0;
    unsigned char graphicLetter = 0;
    unsigned char* photo = reader->GetBin(photoArgs.intent, photoArgs.preference);
    if (photo == nullptr) return 0;
    // Each bin is checked right after its own GetBin, while GetInfo still describes it.
    if (!reader->GetInfo('H', &photoLetter) || !BinFitsLetter(reader, photoLetter)) {
        reader->DeleteBin(photo);
        return 0;
    }
    unsigned char* graphic = reader->GetBin(graphicArgs.intent, graphicArgs.preference);
    if (graphic == nullptr) {
        reader->DeleteBin(photo);
        return 0;
    }
    if (!reader->GetInfo('H', &graphicLetter) || !BinFitsLetter(reader, graphicLetter)) {
        reader->DeleteBin(photo);
        reader->DeleteBin(graphic);
        return 0;
    }
    auto fail = [&]() {
        reader->DeleteBin(photo);
        reader->DeleteBin(graphic);
        return 0;
    };

    if (photoLetter != graphicLetter) {
        const Widening* w = nullptr;
        for (const Widening& candidate : kWidenings) {
            // The pairs in the table are distinct, so at most one candidate matches.
            if (candidate.photo == photoLetter && candidate.graphic == graphicLetter) w = &candidate;
        }
        if (w == nullptr) return fail();
        // The photo bin gains a last plane of zeros so that both bins have
        // the graphic bin's layout.
        unsigned char* widened = static_cast<unsigned char*>(VCOM::fwmalloc(w->widened));
        if (widened == nullptr) return fail();
        // The block is zeroed before the photo bytes are copied in, so the extra plane at the end
        // stays all zeros.
        VCOM::fwmemset(widened, 0, static_cast<int>(w->widened));
        VCOM::fwmemcpy(widened, photo, static_cast<int>(w->bytes));
        VCOM::fwfree(photo);
        photo = widened;
    }
    // The converter follows the graphic letter, whose layout both bins now share.
    if (!SetupColorConvert(static_cast<tagColorAlgorithmType>(graphicLetter))) return fail();

    unsigned char** list = m_pColorConvert->m_pbBinList;
    tagHPEPageIntentType intent = reader->GetPageIntent();
    // When the family setting is off, both bins stay whatever the page intent.
    if (!vsd::family::kRgbmBinsByPageIntent) intent = PI_NOT_SET;
    if (intent == PI_PHOTO) {
        for (unsigned i = 0; i < kEntries; ++i) list[i] = photo;
        // The unused bin is given back, so the list holds only bins that DeleteBinList will free.
        reader->DeleteBin(graphic);
    } else if (intent == PI_GRAPHIC) {
        for (unsigned i = 0; i < kEntries; ++i) list[i] = graphic;
        reader->DeleteBin(photo);
    } else {
        // Selectors 0 and 1 use the photo bin and all others use the graphic bin.
        list[0] = list[1] = photo;
        for (unsigned i = 2; i < kEntries; ++i) list[i] = graphic;
    }
    return 1;
}

// The template's members are defined in this file, so each raster's instance is made here.
template class InputRasterOf<RGBInputRaster>;
template class InputRasterOf<RGBMInputRaster>;
template class InputRasterOf<GRAYInputRaster>;
