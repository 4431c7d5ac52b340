// The queue's PPD file: see PPDFile.h.
#include "maintenance/inkcare/PPDFile.h"

#include "maintenance/inkcare/InkcarePaths.h"

// The PPD functions are the ones the package depends on, deprecated or not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

PPDFile::PPDFile(const std::string& queue)
{
    const std::string path = std::string(inkcare::kPpdDir) + queue + ".ppd";
    m_ppd = ppdOpenFile(path.c_str());
}

PPDFile::~PPDFile()
{
    if (m_ppd)
        ppdClose(m_ppd);
}

int PPDFile::GetAttribute(const std::string& name, std::string& value)
{
    value.clear();
    if (!m_ppd)
        return 1;
    ppd_attr_t* attr = ppdFindAttr(m_ppd, name.c_str(), nullptr);
    if (!attr)
        return 1;
    value = attr->value ? attr->value : "";
    return 0;
}
#pragma GCC diagnostic pop

bool PPDFile::IsUsableModelPrefix(const std::string& prefix)
{
    return prefix.find('/') == std::string::npos && prefix.find("..") == std::string::npos;
}
