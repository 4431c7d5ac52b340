// Hand-built colour-table files for the reader tests, laid out byte by byte
// from the file formats (not made by the package's writer).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ColourTestFiles.h"

namespace colourtest {

constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

// Smallest row code of a grid bin of the given planes whose first row holds
// the 17 marker bytes and all other rows zeros.
inline Bytes MarkedGrid(unsigned planes, const Bytes& marker) {
    Bytes rows = {0x80};
    rows.insert(rows.end(), marker.begin(), marker.end());
    ZeroRows(rows, planes * 289 - 1);
    return RowCode(Bytes(planes, 0), rows);
}

// Format 2: index of the five fixed dimensions (sizes 4 6 2 4 2), then the
// bins; offsets[e] / sizes[e] per entry (kAbsent for none).
struct Format2File {
    std::vector<std::uint32_t> offsets = std::vector<std::uint32_t>(384, kAbsent);
    std::vector<std::uint32_t> sizes = std::vector<std::uint32_t>(384, kAbsent);
    Bytes data;

    Bytes Build(std::uint32_t headerSize = 3096) const {
        Bytes f;
        Le32(f, headerSize);
        Le32(f, 5);
        for (std::uint32_t s : {4, 6, 2, 4, 2}) Le32(f, s);
        for (std::uint32_t o : offsets) Le32(f, o);
        for (std::uint32_t s : sizes) Le32(f, s);
        f.insert(f.end(), data.begin(), data.end());
        return f;
    }
    // Appends a bin and points the entry at it; returns its offset.
    std::uint32_t Add(unsigned entry, const Bytes& stored) {
        std::uint32_t at = static_cast<std::uint32_t>(data.size());
        data.insert(data.end(), stored.begin(), stored.end());
        offsets[entry] = at;
        sizes[entry] = static_cast<std::uint32_t>(stored.size());
        return at;
    }
};

// "LUT3": a 44-byte header, then sizes, types, values, bin offset table and
// the records.
struct Lut3Record {
    Bytes keys;
    Bytes values;
    Bytes stored;
    std::uint32_t expanded;
};

struct Lut3File {
    std::string types;
    std::vector<std::string> values;  // per dimension
    std::vector<int> entries;         // record index per table entry, -1 none
    std::vector<Lut3Record> records;

    Lut3File(std::string t, std::vector<std::string> v) : types(std::move(t)), values(std::move(v)) {
        std::size_t p = 1;
        for (const auto& s : values) p *= s.size();
        entries.assign(p, -1);
    }
    int AddRecord(Lut3Record r) {
        records.push_back(std::move(r));
        return static_cast<int>(records.size() - 1);
    }
    Bytes Build() const {
        const std::size_t D = types.size();
        std::size_t S = 0;
        for (const auto& s : values) S += s.size();
        Bytes f(44, 0);
        std::memcpy(f.data(), "LUT3", 4);
        const std::size_t sizesAt = 44, typesAt = sizesAt + D, valuesAt = typesAt + D, tableAt = valuesAt + S;
        auto put16 = [&](std::size_t at, std::size_t v) {
            f[at] = static_cast<std::uint8_t>(v);
            f[at + 1] = static_cast<std::uint8_t>(v >> 8);
        };
        put16(34, D);
        put16(36, sizesAt);
        put16(38, typesAt);
        put16(40, valuesAt);
        put16(42, tableAt);
        for (const auto& s : values) f.push_back(static_cast<std::uint8_t>(s.size()));
        for (char t : types) f.push_back(static_cast<std::uint8_t>(t));
        for (const auto& s : values) f.insert(f.end(), s.begin(), s.end());
        f.resize(tableAt + 4 * entries.size(), 0);
        std::vector<std::uint32_t> at;
        for (const Lut3Record& r : records) {
            at.push_back(static_cast<std::uint32_t>(f.size()));
            const std::uint32_t n = static_cast<std::uint32_t>(r.keys.size());
            const std::uint32_t L = 20 + 2 * n;
            f.insert(f.end(), {'R', 'E', 'C', '3'});
            Le32(f, L + static_cast<std::uint32_t>(r.stored.size()));
            Le32(f, L + r.expanded);
            Le16(f, L);
            Le32(f, 0);
            Le16(f, n);
            f.insert(f.end(), r.keys.begin(), r.keys.end());
            f.insert(f.end(), r.values.begin(), r.values.end());
            f.insert(f.end(), r.stored.begin(), r.stored.end());
        }
        for (std::size_t e = 0; e < entries.size(); ++e)
            SetLe32(f, tableAt + 4 * e, entries[e] < 0 ? kAbsent : at[entries[e]]);
        return f;
    }
};

// A plain 256-byte curve whose first two bytes carry a marker.
inline Bytes MarkedCurve(unsigned marker) {
    Bytes c(256, 0);
    c[0] = static_cast<std::uint8_t>(marker);
    c[1] = static_cast<std::uint8_t>(marker >> 8);
    return c;
}

}  // namespace colourtest
