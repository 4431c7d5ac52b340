// Helpers of the message tests: a writer into memory, a reader over a text
// held in memory, a framework that answers from factory objects linked into
// the test (no library loaded), and a property-by-property comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/base/Properties.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

namespace vsd::test {

class StringWriter : public VCOM::SWrite {
 public:
  VCOM::Byte4Type WriteData(const char* data, VCOM::Byte4Type length) override {
    text.append(data, length);
    return length;
  }
  std::string text;
};

// Hands out the lines of a text (without their line feeds); a last line
// without a line feed is returned too.
class StringReader : public VCOM::SRead {
 public:
  explicit StringReader(std::string text) : m_text(std::move(text)) {}
  char* ReadLine() override {
    if (m_at >= m_text.size()) return nullptr;
    std::size_t end = m_text.find('\n', m_at);
    if (end == std::string::npos) end = m_text.size();
    m_line.assign(m_text, m_at, end - m_at);
    m_at = end + 1;
    return &m_line[0];
  }
  bool AtEnd() const { return m_at >= m_text.size(); }

 private:
  std::string m_text;
  std::string m_line;
  std::size_t m_at = 0;
};

// Registers factory objects of the test program in a framework as if a
// plug-in had been loaded, so classes are made "by name through the
// framework" from object libraries alone. The entry has no library, so the
// framework's destructor deletes it without closing anything.
inline void InstallFactories(VCOM::FRAMEWORK& framework, std::initializer_list<VCOM::Factory*> factories) {
  for (VCOM::Factory* factory : factories) {
    auto* plugin = new VCOM::FWPLUGIN("in-process");
    plugin->m_pFramework = &framework;
    plugin->m_pFactory = factory;
    if (framework.m_b2PluginCount == framework.m_b2PluginCapacity) {
      framework.m_b2PluginCapacity = static_cast<VCOM::Byte2Type>(framework.m_b2PluginCapacity + 16);
      framework.m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(
          std::realloc(framework.m_ppPlugins, framework.m_b2PluginCapacity * sizeof(VCOM::FWPLUGIN*)));
    }
    framework.m_ppPlugins[framework.m_b2PluginCount++] = plugin;
  }
}

// Every (key, value) of section "Standard", in store order.
inline std::vector<std::pair<std::string, std::string>> Entries(const VCOM::PROPERTIES& properties) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (VCOM::Byte2Type i = 0; i < properties.GetNumberOfProperties(); ++i) {
    char key[1024];
    char value[1024];
    if (properties.GetKeyValuePair(i, "Standard", key, value)) entries.emplace_back(key, value);
  }
  return entries;
}

inline std::vector<std::string> Keys(const VCOM::PROPERTIES& properties) {
  std::vector<std::string> keys;
  for (const auto& entry : Entries(properties)) keys.push_back(entry.first);
  return keys;
}

inline std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  } else {
    ADD_FAILURE() << "cannot read " << path;
  }
  return text;
}

inline std::string TestData(const std::string& name) {
  const char* dir = std::getenv("VSD_TEST_DATA");
  return std::string(dir != nullptr ? dir : ".") + "/" + name;
}

}  // namespace vsd::test
