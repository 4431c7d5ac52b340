/* Looks the mask-set tables up by their unmangled names from C: linking this
   file proves that the tables are exported with C linkage. */
#include <string.h>

extern const unsigned char CyanMaskSets_12To48[512];
extern const unsigned char MagentaMaskSets_12To48[512];
extern const unsigned char YellowMaskSets_12To48[512];
extern const unsigned char CyanMaskSets_24To48[128];
extern const unsigned char MagentaMaskSets_24To48[128];
extern const unsigned char YellowMaskSets_24To48[128];

const unsigned char* MaskSetTableByName(const char* name) {
  if (strcmp(name, "CyanMaskSets_12To48") == 0) return CyanMaskSets_12To48;
  if (strcmp(name, "MagentaMaskSets_12To48") == 0) return MagentaMaskSets_12To48;
  if (strcmp(name, "YellowMaskSets_12To48") == 0) return YellowMaskSets_12To48;
  if (strcmp(name, "CyanMaskSets_24To48") == 0) return CyanMaskSets_24To48;
  if (strcmp(name, "MagentaMaskSets_24To48") == 0) return MagentaMaskSets_24To48;
  if (strcmp(name, "YellowMaskSets_24To48") == 0) return YellowMaskSets_24To48;
  return 0;
}
