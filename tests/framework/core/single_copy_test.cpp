// The framework library linked by name and loaded again by its path without
// ".so" (as the engine does with "prefix + flib") is one mapped copy: the
// loader hands back the same GetFactory and the same factory object.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/core/Factory.h"
#include "framework/core/Framework.h"

extern "C" VCOM::Factory* GetFactory();

TEST(FrameworkLibrary, LinkedAndLoadedByPathIsOneCopy) {
  const char* dir = std::getenv("VSD_LIB_DIR");
  ASSERT_NE(dir, nullptr);
  const std::string path = std::string(dir) + "/libvsduflib";

  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(path.c_str()), 1);
  ASSERT_EQ(framework.m_b2PluginCount, 1);
  VCOM::FWPLUGIN* plugin = framework.m_ppPlugins[0];

  // The factory object the loaded library handed out is the linked one.
  EXPECT_EQ(plugin->m_pFactory, GetFactory());
  void* symbol = dlsym(plugin->m_hLibrary, "GetFactory");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol, reinterpret_cast<void*>(&GetFactory));

  // And the loader resolves both to the same file.
  Dl_info linked{}, loaded{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetFactory), &linked), 0);
  ASSERT_NE(dladdr(symbol, &loaded), 0);
  EXPECT_EQ(linked.dli_fbase, loaded.dli_fbase);
}
