// The framework library's own component factory: the plain message object.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

// Makes "QObject" (VCOM::QObject) by class name.
class FWLibFactory : public VCOM::LibraryFactory {
 public:
  static const char* const m_apchClassNames[];
  VCOM::QObject* CreateQObject(const char* className) override;
};

}  // namespace FACTORY
