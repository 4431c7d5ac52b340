// The engine core's component factory for the swath-building side: the
// swath builder element by its name, and by their class names the objects
// it works with (colour layers and their heap, the print controller, the
// rotators, the swath sender, the shinglers and their manager), so that a
// print mode or a test can make them through the framework.
//
// Objects come back as void*: a class with an interface base is returned as
// a pointer to that base (Rotator*, Shingler*), every other as a pointer to
// its own class; the caller casts back to exactly that type and owns the
// object.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class SwathBuilderFactory : public VCOM::LibraryFactory {
 public:
  // Null-terminated name lists, in lookup order.
  static const char* const kElements[];
  static const char* const kObjects[];

  VCOM::EObject* CreateElement(const char* className) override;
  void* CreateObject(const char* className) override;
};

}  // namespace FACTORY
