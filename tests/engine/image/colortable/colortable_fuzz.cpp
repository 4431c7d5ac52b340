// Fuzz target over colour-table files: the input is written as a table file,
// opened, its header read, bins selected by the page values (every
// preference, intent and a few media, qualities and descriptors), by letters
// and by offset, and expanded; the input rasters load their bins and convert
// a few pixels through them. A second pass hands the raw input to the bin
// decoder as a stored bin. Nothing may read or write outside its buffers.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/image/colortable/Compression.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/colortable/ReadLUT.h"

namespace {

std::string g_dir;

void RemoveTable() {
    if (g_dir.empty()) return;
    std::remove((g_dir + "/t.lut").c_str());
    rmdir(g_dir.c_str());
}

// One private file per process, rewritten for every input, removed at exit.
const std::string& TablePath() {
    static std::string path;
    if (path.empty()) {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/colortable-fuzz.XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        char* dir = mkdtemp(buf.data());
        if (dir != nullptr) {
            g_dir = dir;
            std::atexit(RemoveTable);
        }
        path = std::string(dir != nullptr ? dir : ".") + "/t";
    }
    return path;
}

template <class R>
void Raster(ReadLUT& reader) {
    R raster;
    if (raster.GetBinList(&reader) == 1) {
        std::uint8_t line[4 * 6] = {0, 0, 0, 255, 255, 255, 255, 1, 17, 34, 51, 2, 200, 100, 50, 0, 1, 2, 3, 4};
        std::uint8_t out[9 * 6];
        raster.Convert(line, out, 0, 6, 6);  // at least 6 pixels in every layout
        raster.ResetEnum();
        while (raster.EnumBin() != nullptr) {
        }
        raster.DeleteBinList(&reader);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = TablePath();
    if (std::FILE* f = std::fopen((path + ".lut").c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        ReadLUT reader;
        if (reader.OpenLUT(path.c_str()) == 1 && reader.ReadLUTHeader() == 1) {
            static const int kDescriptors[] = {5, 6, 7, 104, 10};
            for (int d : kDescriptors) {
                for (int media : {1, 3, 11}) {
                    reader.SetReadLUTProperties(d, static_cast<tagColorCartridgeSetType>("ABG*"[media % 4]),
                                                static_cast<tagHPEMediaType>(media), CP_NATURAL, PI_PHOTO,
                                                static_cast<tagHPEOutputPrintQualityType>(1 + media % 4), PC_ENVELOPE);
                    for (int pref = 1; pref <= 3; ++pref)
                        for (int intent = 1; intent <= 2; ++intent) {
                            unsigned char* bin = reader.GetBin(static_cast<tagHPEPageIntentType>(intent),
                                                               static_cast<tagHPEColorPreferenceType>(pref));
                            unsigned char v = 0;
                            reader.GetInfo('H', &v);
                            reader.DeleteBin(bin);
                        }
                }
            }
            unsigned char types[] = "DBFAC";
            unsigned char values[] = "BbV2N";
            reader.DeleteBin(reader.GetBin(types, values, 5));
            unsigned idx[5] = {1, 1, 1, 2, 1};
            reader.DeleteBin(reader.GetBin(idx));
            for (unsigned char dim = 0; dim < 4; ++dim) {
                reader.GetDimensionSize(dim);
                reader.GetDimensionType(dim);
                reader.GetValidValues(dim, 1);
            }
            reader.SetReadLUTProperties(6, static_cast<tagColorCartridgeSetType>('A'), MT_PLAIN, CP_AUTOMATIC,
                                        PI_NOT_SET, PQ_NORMAL, PC_NORMAL);
            Raster<RGBInputRaster>(reader);
            Raster<RGBMInputRaster>(reader);
            Raster<GRAYInputRaster>(reader);
            reader.DeleteLUTHeader();
        }
        if (size >= 4) {
            // A record offset taken from the input.
            unsigned offset = data[0] | data[1] << 8;
            reader.DeleteBin(reader.GetBin(offset));
        }
    }
    // The raw input as a stored bin of one of the layouts' sizes.
    if (size >= 1) {
        static const int kExpanded[] = {256, 4913, 9826, 14739, 19652, 29478, 34391, 44217};
        const int expanded = kExpanded[data[0] % 8];
        const int stored = static_cast<int>(size - 1);
        if (stored > 0 && stored <= expanded) {
            std::vector<std::uint8_t> block(static_cast<std::size_t>(expanded), 0);
            std::copy(data + 1, data + size, block.end() - stored);
            Decompress d;
            d.deCompressTable(block.data(), expanded, stored);
        }
    }
    return 0;
}
