// The comparison form of a recorded swath stream (the text form that an
// ESerialize recorder wrote): every line as recorded, except that each
// swath's data block is shown as its size and its non-zero bytes
// (offset:value, hexadecimal) and the print-head addresses of a start of
// page as "<head>" (they differ from run to run). Golden files hold this
// form, with "#" comment lines that the comparison skips.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/messages/QSwath.h"
#include "framework/core/Framework.h"
#include "framework/text/SRead.h"

namespace vsd::test {

// The recording in the comparison form described at the top.
inline std::string ReviewForm(VCOM::FRAMEWORK& framework, const char* path) {
  // The swaths read back, for their data blocks.
  std::vector<std::unique_ptr<QSwath>> swaths;
  {
    VCOM::SFileRead in(path);
    while (const char* type = in.ReadLine()) {
      std::unique_ptr<VCOM::QObject> m(framework.CreateQObject(type));
      if (!m) break;
      m->Deserialize(&in);
      if (m->m_b2TypeId == QSwath::kTypeId) swaths.emplace_back(static_cast<QSwath*>(m.release()));
    }
  }
  std::ifstream text(path);
  std::ostringstream review;
  std::string line;
  std::size_t swath = 0;
  while (std::getline(text, line)) {
    if (line.rfind("m_pbSwathStart=", 0) == 0 && swath < swaths.size()) {
      const QSwath& s = *swaths[swath++];
      review << "m_pbSwathStart: " << s.m_b4SwathByteSize << " bytes, non-zero:";
      char item[32];
      for (VCOM::Byte4Type i = 0; s.m_pbSwathStart != nullptr && i < s.m_b4SwathByteSize; ++i)
        if (s.m_pbSwathStart[i] != 0) {
          std::snprintf(item, sizeof item, " %X:%02X", i, s.m_pbSwathStart[i]);
          review << item;
        }
      review << "\n";
    } else if (line.rfind("Slot1PrintHead=", 0) == 0 || line.rfind("Slot2PrintHead=", 0) == 0) {
      // Addresses differ from run to run: only whether one is there.
      const std::string value = line.substr(line.find('=') + 1);
      review << line.substr(0, line.find('=') + 1) << (value == "(nil)" || value == "0" ? "(nil)" : "<head>")
             << "\n";
    } else {
      review << line << "\n";
    }
  }
  return review.str();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The golden file without its comment lines ("#" first).
inline std::string GoldenBody(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::ostringstream body;
  std::string line;
  while (std::getline(in, line))
    if (line.empty() || line[0] != '#') body << line << "\n";
  return body.str();
}

}  // namespace vsd::test
