// Puts a factory into a framework as if a plug-in had been loaded, so that a
// test can have the framework create classes by name without a library file
// on disk. The framework deletes the plug-in record (it has no library to
// close) and frees its list as usual.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/core/Factory.h"
#include "framework/core/Framework.h"

namespace vsd::test {

// Appends a plug-in that answers with factory; the factory stays the
// caller's and must outlive the framework.
inline void AddFactory(VCOM::FRAMEWORK& framework, VCOM::Factory* factory) {
  auto* plugin = new VCOM::FWPLUGIN("");
  plugin->m_pFactory = factory;
  plugin->m_pFramework = &framework;
  void* grown = std::realloc(framework.m_ppPlugins, (framework.m_b2PluginCount + 1u) * sizeof(VCOM::FWPLUGIN*));
  ASSERT_NE(grown, nullptr);
  framework.m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(grown);
  framework.m_ppPlugins[framework.m_b2PluginCount++] = plugin;
  framework.m_b2PluginCapacity = framework.m_b2PluginCount;
}

}  // namespace vsd::test
