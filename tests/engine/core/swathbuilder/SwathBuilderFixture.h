// Test set-up of the swath builder element: a framework whose one plug-in
// lives in the test program and makes, by class name, the stand-in print
// mode ("StandInPrintMode", with the mode the test put in TestObjects), the
// stand-in movement ("StandInMovement"), the drop-count message
// ("QDropCounts", unless the test makes it fail) and the classes of the
// swath builder's own factory. Also builders of the messages the element
// receives.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/swathbuilder/SwathBuilderFactory.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "tests/engine/core/swathbuilder/StandInMovement.h"
#include "tests/support/StandInPrintMode.h"

namespace vsd::test {

struct TestObjects {
  // The mode the next "StandInPrintMode" gets, and the last one made.
  static inline StandInMode mode = StandInMode::TwoPassColour(8);
  static inline StandInPrintMode* lastMode = nullptr;
  static inline bool failDropCounts = false;
};

class TestObjectsFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override {
    static const char* const kNames[] = {"StandInPrintMode", "StandInMovement", nullptr};
    switch (FindClass(kNames, className)) {
      case 0: {
        auto* mode = new StandInPrintMode(TestObjects::mode);
        TestObjects::lastMode = mode;
        return static_cast<PrintModeInfo*>(mode);
      }
      case 1: return static_cast<Movement*>(new StandInMovement);
      default: return nullptr;
    }
  }
  VCOM::QObject* CreateQObject(const char* className) override {
    static const char* const kNames[] = {"QDropCounts", nullptr};
    if (TestObjects::failDropCounts || FindClass(kNames, className) != 0) return nullptr;
    return new QDropCounts;
  }
};

// A plug-in whose factory is in this program.
class InProcessPlugin : public VCOM::FWPLUGIN {
 public:
  InProcessPlugin() : FWPLUGIN("in-process") {}
  int Initialize(VCOM::FRAMEWORK* framework) override {
    static TestObjectsFactory objects;
    static FACTORY::SwathBuilderFactory swathBuilder;
    static VCOM::Factory* list[] = {&objects, &swathBuilder, nullptr};
    static struct Plugin : VCOM::PluginFactory {
      using PluginFactory::PluginFactory;
    } factory(list);
    m_pFramework = framework;
    m_pFactory = &factory;
    return 1;
  }
};

// A framework holding the in-process plug-in.
inline std::unique_ptr<VCOM::FRAMEWORK> MakeFramework() {
  auto framework = std::make_unique<VCOM::FRAMEWORK>();
  auto* plugin = new InProcessPlugin;
  plugin->Initialize(framework.get());
  framework->m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(std::malloc(16 * sizeof(VCOM::FWPLUGIN*)));
  if (framework->m_ppPlugins == nullptr) std::abort();
  framework->m_ppPlugins[0] = plugin;
  framework->m_b2PluginCapacity = 16;
  framework->m_b2PluginCount = 1;
  return framework;
}

inline std::unique_ptr<QStartDoc> MakeStartDoc(const char* movement = "StandInMovement",
                                               const char* printMode = "StandInPrintMode") {
  auto m = std::make_unique<QStartDoc>();
  m->m_Properties.SetProperty("MovementManagerClassName", movement);
  m->m_Properties.SetProperty("PrintModeInfoClassName", printMode);
  return m;
}

// A page of `width` x `height` pixels at 600 dpi in and out, slot 1 a
// colour cartridge with three planes and no slot 2; every value can be
// overwritten by the test. Without buildSwathsKey the page has no
// "BuildSwaths".
inline std::unique_ptr<QStartPage> MakeStartPage(unsigned width = 64, unsigned height = 16,
                                                 bool buildSwathsKey = true) {
  auto m = std::make_unique<QStartPage>();
  VCOM::PROPERTIES& p = m->m_Properties;
  p.SetProperty("PrintableWidth", width);
  p.SetProperty("PrintableHeight", height);
  p.SetProperty("HorizontalInputResolution", 600);
  p.SetProperty("VerticalInputResolution", 600);
  p.SetProperty("PrinterFamily", 2);
  p.SetProperty("PrintQuality", 2);
  p.SetProperty("MediaType", 1);
  if (buildSwathsKey) p.SetProperty("BuildSwaths", 1);
  VCOM::PROPERTIES& d = m->m_DescriptorBlock;
  d.SetProperty("CMYKBinaryDescriptor", 1);
  d.SetProperty("FileType", 0);
  d.SetProperty("Slot1Type", 4);
  d.SetProperty("Slot2Type", 1);
  d.SetProperty("Slot1NumberOfPlanes", 3);
  d.SetProperty("Slot2NumberOfPlanes", 0);
  d.SetProperty("Slot1NumPasses", 2);
  d.SetProperty("Slot2NumPasses", 0);
  for (const char* key : {"Slot1VerticalRes", "Slot1HorizontalRes", "Slot1VerticalInputRes",
                          "Slot1HorizontalInputRes", "Slot2VerticalRes", "Slot2HorizontalRes",
                          "Slot2VerticalInputRes", "Slot2HorizontalInputRes"})
    d.SetProperty(key, 600);
  return m;
}

// One binary raster line over caller-owned bytes (the whole buffer).
inline std::unique_ptr<QCMYKBinaryRaster> MakeRaster(unsigned row, std::vector<VCOM::ByteType>& bytes,
                                                     unsigned pixels) {
  auto m = std::make_unique<QCMYKBinaryRaster>();
  m->m_eHPERasterFormatType = RF_CMYKBINARY_CMY;
  m->m_b4YStart = row;
  m->m_b4PixelsPerRaster = pixels;
  m->m_b4BytesPerRaster = static_cast<VCOM::Byte4Type>(bytes.size());
  m->m_pbRasterData = bytes.empty() ? nullptr : bytes.data();
  m->m_b4XStartOffsetPixel = 0;
  m->m_b4XEndOffsetPixel = pixels;
  return m;
}

inline std::unique_ptr<QEndPage> MakeEndPage(unsigned abort = 0) {
  auto m = std::make_unique<QEndPage>();
  m->m_Properties.SetProperty("AbortFlag", abort);
  return m;
}

}  // namespace vsd::test
