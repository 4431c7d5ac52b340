// Element tests create classes by name (output rasters, the colour-correction
// object) through their framework. This puts factories into a framework as
// if a plug-in had been loaded: the engine core's message factory and the
// stand-in colour-correction object of family r.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CoCoStandIn.h"
#include "engine/core/messages/QObjectsFactory.h"
#include "engine/core/messages/QRaster.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "framework/core/QObject.h"
#include "tests/support/ElementHarness.h"

namespace image_test {

class TestPluginFactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
};

inline FACTORY::QObjectsFactory g_messages;
inline CoCoStandInFactory g_coco;
inline VCOM::Factory* g_factoryList[] = {&g_messages, &g_coco, nullptr};
inline TestPluginFactory g_factory(g_factoryList);

// Appends an in-process plug-in that answers with g_factory. The framework
// deletes the plug-in (no library to close) and frees its list as usual.
inline void InstallTestFactory(VCOM::FRAMEWORK& framework) {
  auto* plugin = new VCOM::FWPLUGIN("in-process test factory");
  plugin->m_pFramework = &framework;
  plugin->m_pFactory = &g_factory;
  void* grown = std::realloc(framework.m_ppPlugins, (framework.m_b2PluginCount + 1) * sizeof(VCOM::FWPLUGIN*));
  framework.m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(grown);
  framework.m_ppPlugins[framework.m_b2PluginCount++] = plugin;
  framework.m_b2PluginCapacity = framework.m_b2PluginCount;
}

// What a raster looked like when it left the element.
struct Line {
  VCOM::Byte2Type typeId = 0;
  VCOM::Byte4Type format = 0, xStart = 0, y = 0, s0 = 0, e0 = 0, pixels = 0, bytes = 0;
  const VCOM::ByteType* pointer = nullptr;
  std::vector<VCOM::ByteType> data;
  VCOM::Byte4Type errorId = 0;
  std::string errorText, errorElement;
};

// Records every message that reaches the sink, rasters with their bytes.
inline void RecordLines(vsd::test::RecordingSink& sink, std::vector<Line>* lines) {
  sink.OnArrival([lines](VCOM::QObject* m, VCOM::Byte2Type) {
    Line l;
    l.typeId = m->m_b2TypeId;
    if (l.typeId >= 5 && l.typeId <= 7) {
      auto* r = static_cast<QRaster*>(m);
      l.format = r->m_eHPERasterFormatType;
      l.xStart = r->m_b4XStart;
      l.y = r->m_b4YStart;
      l.s0 = r->m_b4XStartOffsetPixel;
      l.e0 = r->m_b4XEndOffsetPixel;
      l.pixels = r->m_b4PixelsPerRaster;
      l.bytes = r->m_b4BytesPerRaster;
      l.pointer = r->m_pbRasterData;
      if (r->m_pbRasterData) l.data.assign(r->m_pbRasterData, r->m_pbRasterData + r->m_b4BytesPerRaster);
    } else if (l.typeId == 11) {
      unsigned int id = 0;
      char text[256];
      m->m_Properties.GetProperty("ErrorID", &id, 0u);
      l.errorId = id;
      m->m_Properties.GetProperty("ErrorString", text, sizeof text, "");
      l.errorText = text;
      m->m_Properties.GetProperty("EObjectName", text, sizeof text, "");
      l.errorElement = text;
    }
    lines->push_back(std::move(l));
  });
}

}  // namespace image_test
