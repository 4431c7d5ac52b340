// The status client's table of command index to command id, as the
// received packets are parsed against it.
#pragma once

#include <map>

namespace vsdtest {

inline std::map<int, int> ClientIdList() {
  const unsigned ids[] = {0x304,      0xE0820203, 0xFF0100,   0xF07301,   0xFF800000, 0x01,       0x500,
                          0x501,      0x502,      0xE07301,   0xE07302,   0xE0810001, 0xE0810002, 0xE0810003,
                          0xE0810004, 0xE0810011, 0xE0810020, 0xE0810021, 0xE0810022, 0xE08100F0, 0xE08100FF,
                          0xE0820201, 0xE0820202, 0xE0820301, 0xE0830001, 0xE0810023, 0xE0810005};
  std::map<int, int> list;
  int index = 1;
  for (unsigned id : ids) list[index++] = static_cast<int>(id);
  return list;
}

}  // namespace vsdtest
