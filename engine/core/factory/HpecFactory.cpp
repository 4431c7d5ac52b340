// The engine core as a framework plug-in: its registration table and
// GetFactory. The engine loads this library into its framework and then
// creates its exit element, its entry element ("EDS") and every message
// class by name through it; print-mode pipe files name the engine core's
// elements the same way.
//
// To add a component factory: include its header and list one static object
// of it in hpecfactory::hpecfactorylist, in the order the classes must be
// looked up: HPESFactory, QObjectsFactory, SwathBuilderFactory, REAFactory,
// ImageSharpenFactory, EDSFactory, ColorInlineEnhancedLUTFactory.
#include <new>

#include "engine/core/exit/EProcessedData.h"
#include "engine/core/interface/HostPrintEngine.h"
#include "engine/core/messages/QObjectsFactory.h"
#include "engine/core/swathbuilder/SwathBuilderFactory.h"
#include "engine/image/elements/EColorInline.h"
#include "engine/image/elements/EImageSharpen.h"
#include "engine/image/elements/ERasterExpansionAlgorithm.h"
#include "framework/builtins/EPassthrough.h"
#include "framework/core/Factory.h"

namespace FACTORY {

// The engine object and its exit element.
class HPESFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override
  {
    static const char* const kElements[] = {"EProcessedData", nullptr};
    switch (FindClass(kElements, className)) {
      case 0: return new (std::nothrow) EProcessedData;
      default: return nullptr;
    }
  }
  // The caller owns the engine object and deletes it as a HostPrintEngine.
  void* CreateObject(const char* className) override
  {
    static const char* const kObjects[] = {"HostPrintEngine", nullptr};
    switch (FindClass(kObjects, className)) {
      case 0: return new (std::nothrow) HostPrintEngine;
      default: return nullptr;
    }
  }
};

// The engine's entry element: a pass-through under the name "EDS".
class EDSFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override
  {
    static const char* const kElements[] = {"EDS", nullptr};
    switch (FindClass(kElements, className)) {
      case 0: return new (std::nothrow) VCOM::EPassthrough;
      default: return nullptr;
    }
  }
};

}  // namespace FACTORY

class hpecfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* hpecfactorylist[];
};

namespace {

FACTORY::HPESFactory s_hpesFactory;
FACTORY::QObjectsFactory s_qObjectsFactory;
FACTORY::SwathBuilderFactory s_swathBuilderFactory;
FACTORY::REAFactory s_reaFactory;
FACTORY::ImageSharpenFactory s_imageSharpenFactory;
FACTORY::EDSFactory s_edsFactory;
FACTORY::ColorInlineEnhancedLUTFactory s_colorInlineFactory;

}  // namespace

VCOM::Factory* hpecfactory::hpecfactorylist[] = {
    &s_hpesFactory,
    &s_qObjectsFactory,
    &s_swathBuilderFactory,
    &s_reaFactory,
    &s_imageSharpenFactory,
    &s_edsFactory,
    &s_colorInlineFactory,
    nullptr,
};

namespace {

hpecfactory s_hpecfactory(hpecfactory::hpecfactorylist);

}  // namespace

extern "C" VCOM::Factory* GetFactory() { return &s_hpecfactory; }
