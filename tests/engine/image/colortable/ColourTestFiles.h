// Helpers of the colour-table tests: a private temporary folder for table
// files, little-endian builders and a hand-assembled row code (header, plane
// codes, rows, then the format's scrambling).
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/image/colortable/TableRowCode.h"

namespace colourtest {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own under TMPDIR (mkdtemp), removed with its files.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/colourtest.XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) m_path = buf.data();
    }
    // Removes the folder with every file in it.
    ~TempDir() {
        if (m_path.empty()) return;
        if (DIR* d = opendir(m_path.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") std::remove((m_path + "/" + name).c_str());
            }
            closedir(d);
        }
        rmdir(m_path.c_str());
    }
    // Writes the bytes to <dir>/<name> and returns the full path.
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = m_path + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline void Le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void Le16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void SetLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Stored row code: 4 unused bytes, the plane-code count and codes, the rows
// as given, scrambled as the file format says.
inline Bytes RowCode(const Bytes& codes, const Bytes& rows) {
    Bytes s = {0, 0, 0, 0, static_cast<std::uint8_t>(codes.size())};
    s.insert(s.end(), codes.begin(), codes.end());
    s.insert(s.end(), rows.begin(), rows.end());
    vsd::colortable::ScrambleRowCode(s.data(), static_cast<std::uint32_t>(s.size()));
    return s;
}

// A block of the expanded size with the stored bytes at its end, as the
// format objects hand it to the decoder.
inline Bytes InTail(const Bytes& stored, std::size_t expanded) {
    Bytes block(expanded, 0);
    std::copy(stored.begin(), stored.end(), block.end() - static_cast<std::ptrdiff_t>(stored.size()));
    return block;
}

// Zero rows up to a total count, in repeat groups of at most 256.
inline void ZeroRows(Bytes& rows, std::size_t count) {
    while (count > 0) {
        std::size_t k = count > 256 ? 256 : count;
        if (k == 1) {
            rows.push_back(0x00);
        } else {
            rows.push_back(0x0C);
            rows.push_back(static_cast<std::uint8_t>(k - 1));
        }
        count -= k;
    }
}

}  // namespace colourtest
