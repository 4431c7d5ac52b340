// Printer-command values of family r: the family-u values, since both share
// one build of the printer command language.
#pragma once

#include "families/u/CommandSettings.h"
