// MonoPrinthead: head data and bank delay of black heads.
#include "platform/common/heads/MonoPrinthead.h"

#include <algorithm>

MonoPrinthead::MonoPrinthead() { m_bHeadData = 0x21; }

void MonoPrinthead::GetColorDelays(int* delays) {
  const int banks = std::min<int>(m_b2NumberOfColorsOnHead, kMaxColors);
  for (int b = 0; b < banks; ++b) delays[b] = static_cast<int>(m_ab4ColorDelay[b]);
}
