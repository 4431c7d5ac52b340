// Line reading shared by the two configuration readers: the plain text is
// cut into lines exactly as reading it with fgets into a 4096-byte buffer
// would cut it (a longer line comes in pieces of 4095 characters), and each
// piece is trimmed of white space at both ends.
#pragma once

#include <cstddef>
#include <string>

namespace scanconf {

class ConfigLines {
 public:
  static constexpr int kLineBuffer = 4096;

  explicit ConfigLines(const std::string& text) : m_text(text) {}

  // The next raw piece as fgets would return it (line end included, cut at
  // an embedded NUL as C text is); false at the end of the text.
  bool NextRaw(std::string& raw);

  // Removes trailing then leading white space.
  static void Trim(std::string& line);

 private:
  const std::string& m_text;
  std::size_t m_pos = 0;
};

// The first character of text that is not white space (null stays null).
const char* SkipWhiteSpace(const char* text);

}  // namespace scanconf
