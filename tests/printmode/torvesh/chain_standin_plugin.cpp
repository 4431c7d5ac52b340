// Test plug-in: stand-ins for every element of the Torvesh built-in chain,
// for the elements that do not exist yet and so that the chain can be
// checked alone. Each stand-in appends its "Name" to the message property
// "Path" ("," between names) and passes the message on; with "Marker" set
// in the section named after its class (its configuration section) it
// appends "Name=Marker" instead.
#include <cstring>
#include <new>
#include <string>

#include "framework/core/EObject.h"
#include "framework/core/Factory.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace {

class EChainStandin : public VCOM::EObject {
 public:
  explicit EChainStandin(const char* type) {
    m_Properties.SetProperty("EObjectType", type);
    AddSinkPad(new VCOM::SINKPAD(this, 0));
    AddSourcePad(new VCOM::SOURCEPAD(this));
  }
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type) override {
    char name[256], type[256], marker[256], path[1024];
    m_Properties.GetProperty("Name", name, sizeof name, "");
    m_Properties.GetProperty("EObjectType", type, sizeof type, "");
    m_Properties.GetProperty("Marker", marker, sizeof marker, "", type);
    message->m_Properties.GetProperty("Path", path, sizeof path, "");
    std::string p = path;
    if (!p.empty()) p += ",";
    p += name;
    if (marker[0] != 0) p += std::string("=") + marker;
    message->m_Properties.SetProperty("Path", p.c_str());
    VCOM::SOURCEPAD* out = GetSourcePad(0);
    return out != nullptr && out->m_pPeer != nullptr ? out->Push(message) : 1;
  }
};

const char* const kNames[] = {"EImageSharpen",   "EColorInline",   "ERasterExpansionAlgorithm",
                              "EHalftoneModule", "EDotManagement", "ESwathBuilder",
                              "EPrintCommandGenerator", nullptr};

class ChainFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override {
    const int i = FindClass(kNames, className);
    if (kNames[i] == nullptr) return nullptr;
    return new (std::nothrow) EChainStandin(kNames[i]);
  }
};

class chainfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* chainfactorylist[];
};

ChainFactory s_chain;

}  // namespace

VCOM::Factory* chainfactory::chainfactorylist[] = {&s_chain, nullptr};
static chainfactory s_factory(chainfactory::chainfactorylist);
extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
