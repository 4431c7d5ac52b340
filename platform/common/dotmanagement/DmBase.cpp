// DmBase: the filter a page left over goes with the object.
#include "platform/common/dotmanagement/DmBase.h"

#include "platform/common/dotmanagement/RasterFilterBase.h"

DmBase::~DmBase() = default;
