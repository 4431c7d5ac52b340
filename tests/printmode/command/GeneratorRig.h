// The command generator element in the element harness, with the
// printer-command factory installed in its framework as if the print-mode
// plug-in were loaded. Everything that leaves the element is recorded in
// order: message type ids, command bytes and error reports.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/messages/QError.h"
#include "engine/core/messages/QPrintCommand.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "printmode/command/EPrintCommandGenerator.h"
#include "tests/support/ElementHarness.h"

namespace command_test {

// Gets every constructor of VCOM::PluginFactory; g_factory below is built from the list
// g_factoryList.
class GeneratorTestFactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
};

// The inline variables give one factory, list and plugin factory per program, however many test
// files include this header. The list holds only the printer-command factory, and its nullptr
// marks the end of the list.
inline FACTORY::PCGAmbrillFactory g_pcg;
inline VCOM::Factory* g_factoryList[] = {&g_pcg, nullptr};
inline GeneratorTestFactory g_factory(g_factoryList);

// Adds one plugin entry to the framework's plugin array. The array is grown by realloc to count +
// 1 before the new entry is stored, and the capacity is then set equal to the count. The entry
// points back at the framework and at g_factory, so that factory answers the framework's lookups
// like that of a loaded plug-in.
inline void InstallFactory(VCOM::FRAMEWORK& framework) {
  auto* plugin = new VCOM::FWPLUGIN("in-process printer-command factory");
  plugin->m_pFramework = &framework;
  plugin->m_pFactory = &g_factory;
  void* grown = std::realloc(framework.m_ppPlugins, (framework.m_b2PluginCount + 1) * sizeof(VCOM::FWPLUGIN*));
  framework.m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(grown);
  framework.m_ppPlugins[framework.m_b2PluginCount++] = plugin;
  framework.m_b2PluginCapacity = framework.m_b2PluginCount;
}

// One record per message that leaves the element. Only print commands fill bytes, and only errors
// fill the error fields; any other message keeps just its type id.
struct Out {
  VCOM::Byte2Type typeId = 0;
  std::vector<std::uint8_t> bytes;  // print commands
  unsigned int errorId = 0;         // errors
  std::string errorText, errorElement;
};

struct GeneratorRig {
  vsd::test::ElementHarness harness{new EPrintCommandGenerator};
  std::vector<Out> out;

  // The factory is installed before the harness starts the element, so it is already there when
  // the element gets its first message.
  GeneratorRig() {
    InstallFactory(harness.Framework());
    harness.Start();
    harness.Output().KeepCopies(false);
    harness.Output().OnArrival([this](VCOM::QObject* m, VCOM::Byte2Type) {
      Out o;
      o.typeId = m->m_b2TypeId;
      if (m->m_b2TypeId == QPrintCommand::kTypeId) {
        auto* c = static_cast<QPrintCommand*>(m);
        o.bytes.assign(c->m_pbCommand, c->m_pbCommand + c->m_b4CommandByteLength);
      } else if (m->m_b2TypeId == QError::kTypeId) {
        // The same buffer serves both error strings. Each string is copied into a std::string
        // before the next read overwrites the buffer.
        char text[256];
        m->m_Properties.GetProperty("ErrorID", &o.errorId, 0u);
        m->m_Properties.GetProperty("ErrorString", text, sizeof text, "");
        o.errorText = text;
        m->m_Properties.GetProperty("EObjectName", text, sizeof text, "");
        o.errorElement = text;
      }
      out.push_back(std::move(o));
    });
  }

  EPrintCommandGenerator& Element() { return static_cast<EPrintCommandGenerator&>(harness.Element()); }
  VCOM::Byte4Type Push(VCOM::QObject* m) { return harness.Push(m); }
  // Swapping with an empty vector returns only what arrived since the previous call and leaves the
  // recording empty.
  std::vector<Out> Take() {
    std::vector<Out> o;
    o.swap(out);
    return o;
  }
  // Reduces a recording to its type ids, so a test can compare the whole order of messages in one
  // expectation.
  std::vector<VCOM::Byte2Type> Types(const std::vector<Out>& o) const {
    std::vector<VCOM::Byte2Type> t;
    for (const Out& x : o) t.push_back(x.typeId);
    return t;
  }
};

}  // namespace command_test
