// The engine core's message factory: makes every concrete message class by
// its name, so that elements of other plug-ins and the message player
// (EDeserialize) can create messages through the framework.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class QObjectsFactory : public VCOM::LibraryFactory {
 public:
  // A new message (caller owns it) for an exact, case-sensitive class name
  // of the table; null for any other (the abstract rasters included).
  VCOM::QObject* CreateQObject(const char* className) override;

  static const char* const kClassNames[];
};

}  // namespace FACTORY
