// The queue's PPD file, read with the CUPS PPD reader for the attributes
// the maintenance program needs ("ModelPrefix").
#pragma once

#include <string>

typedef struct ppd_file_s ppd_file_t;

class PPDFile {
public:
    // Opens the PPD folder's file of the queue. The queue name must already
    // be one that CUPS accepts.
    explicit PPDFile(const std::string& queue);
    ~PPDFile();
    PPDFile(const PPDFile&) = delete;
    PPDFile& operator=(const PPDFile&) = delete;

    // 0 with the value of the first attribute of the name; 1 when there is
    // none or the file could not be opened.
    int GetAttribute(const std::string& name, std::string& value);

    // The model prefix becomes part of the blast file's path in the
    // package's folder: one that could lead out of it ("/" or "..") comes
    // from a damaged PPD and is not used.
    static bool IsUsableModelPrefix(const std::string& prefix);

private:
    ppd_file_t* m_ppd = nullptr;
};
