// make-colortable: writes the package's default colour-table file, the table
// that the print filter's colour element reads when the caller names it.
//
//   make-colortable [--format 2|3] OUTPUT.lut
//
// "--format 3" (the default) writes a "LUT3" file, "--format 2" a format-2
// file. The reader adds ".lut" to the name it is given, so hand it OUTPUT
// without the ending (or with it: the reader cuts it off first).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/make-colortable/ColorTableWriter.h"

int main(int argc, char** argv) {
    using vsd::colortable::TableFormat;
    TableFormat format = TableFormat::Lut3;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) {
            const char* f = argv[++i];
            if (std::strcmp(f, "2") == 0) {
                format = TableFormat::Format2;
            } else if (std::strcmp(f, "3") == 0) {
                format = TableFormat::Lut3;
            } else {
                std::fprintf(stderr, "make-colortable: unknown format %s (2 or 3)\n", f);
                return 2;
            }
        } else if (output == nullptr && argv[i][0] != '-') {
            output = argv[i];
        } else {
            std::fprintf(stderr, "usage: make-colortable [--format 2|3] OUTPUT.lut\n");
            return 2;
        }
    }
    if (output == nullptr) {
        std::fprintf(stderr, "usage: make-colortable [--format 2|3] OUTPUT.lut\n");
        return 2;
    }
    std::string error;
    if (!vsd::colortable::WriteDefaultColorTable(output, format, &error)) {
        std::fprintf(stderr, "make-colortable: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
