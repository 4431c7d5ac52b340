// The framework object: plug-in loading, creation by class name and the
// printing of element diagnostics and error reports.
#include "framework/core/Framework.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/core/EObject.h"
#include "framework/core/Factory.h"
#include "framework/core/QObject.h"

namespace VCOM {

namespace {

// Plug-in array slots added per growth; capacity runs 0, 16, 32 and so on, so the 17th plug-in is
// the first to trigger a second realloc.
constexpr Byte2Type kPluginGrowStep = 16;

// "EObjectType" and "Name" of an element, at most 31 characters each.
struct ElementLabel {
  char type[32];
  char name[32];
  explicit ElementLabel(EObject* element) {
    element->m_Properties.GetProperty("EObjectType", type, sizeof type, "[No Element Type]", "Standard");
    element->m_Properties.GetProperty("Name", name, sizeof name, "[No Element Name]", "Standard");
  }
};

// Whether the symbol lies in the library of the handle itself.
bool DefinedIn(void* handle, void* symbol) {
  // RTLD_DI_LINKMAP gives the link map of the handle's own library, and dladdr1 with
  // RTLD_DL_LINKMAP gives the link map of the object holding the symbol; the two pointers are
  // equal only when it is the same loaded object.
  struct link_map* library = nullptr;
  struct link_map* holder = nullptr;
  Dl_info info;
  // Failing to find the handle's link map also answers true, so the symbol is then accepted.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &library) != 0 || library == nullptr) return true;
  if (dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 || holder == nullptr) {
    return true;  // cannot tell: trust the loader
  }
  return holder == library;
}

}  // namespace

PLUGIN::PLUGIN() : m_pFramework(nullptr), m_pFactory(nullptr) {}

PLUGIN::~PLUGIN() = default;

FWPLUGIN::FWPLUGIN(const char* path) : m_hLibrary(nullptr) {
  m_achPath[0] = '\0';
  if (path != nullptr) {
    // A 300-character path keeps its first 255 characters here, but the flag below is set and
    // Initialize refuses it before dlopen.
    std::strncpy(m_achPath, path, sizeof m_achPath - 1);
    m_achPath[sizeof m_achPath - 1] = '\0';
    m_bPathTooLong = std::strlen(path) >= sizeof m_achPath;
  }
}

FWPLUGIN::~FWPLUGIN() {
  if (m_hLibrary != nullptr) dlclose(m_hLibrary);
}

int FWPLUGIN::Initialize(FRAMEWORK* framework) {
  m_pFramework = framework;
  if (m_bPathTooLong) {
    std::fprintf(stderr, "FWPLUGIN: dlopen() Error: %s...: path longer than %d characters\n", m_achPath,
                 static_cast<int>(sizeof m_achPath - 1));
    return 0;
  }
  // RTLD_NOW resolves every undefined symbol now, so a plug-in with a missing symbol fails here
  // rather than at its first call; RTLD_LOCAL keeps its symbols from resolving references of
  // libraries loaded later.
  m_hLibrary = dlopen(m_achPath, RTLD_NOW | RTLD_LOCAL);
  if (m_hLibrary == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "FWPLUGIN: dlopen() Error: %s\n", why != nullptr ? why : "");
    return 0;
  }
  // Clears any pending loader error, so that the text read after a failed dlsym belongs to dlsym.
  dlerror();
  void* symbol = dlsym(m_hLibrary, "GetFactory");
  if (symbol == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "FWPLUGIN: dlsym() Error: %s\n", why != nullptr ? why : "");
    return 0;
  }
  // dlsym also searches the library's dependencies: a library that lacks
  // GetFactory but links the framework library would hand out the
  // framework's factory as its own.
  if (!DefinedIn(m_hLibrary, symbol)) {
    std::fprintf(stderr, "FWPLUGIN: dlsym() Error: %s: undefined symbol: GetFactory\n", m_achPath);
    return 0;
  }
  GetFactoryFunction getFactory = reinterpret_cast<GetFactoryFunction>(symbol);
  m_pFactory = getFactory();
  if (m_pFactory == nullptr) {
    std::fprintf(stderr, "FWPLUGIN: Error: Could not get factory.\n");
    return 0;
  }
  // The factory gets the framework before success is reported, so it is set up before any creation
  // request reaches it.
  m_pFactory->Initialize(framework);
  return 1;
}

FRAMEWORK::FRAMEWORK()
    : m_i4Failed(0), m_b2PluginCapacity(0), m_b2PluginCount(0), m_ppPlugins(nullptr) {}

FRAMEWORK::~FRAMEWORK() {
  for (Byte2Type i = 0; i < m_b2PluginCount; ++i) delete m_ppPlugins[i];
  std::free(m_ppPlugins);
}

FWPLUGIN* FRAMEWORK::LoadPlugin(const char* path) {
  FWPLUGIN* plugin = new (std::nothrow) FWPLUGIN(path);
  if (plugin == nullptr) return nullptr;
  // On failure the plug-in is deleted; its destructor closes the library when dlopen had already
  // succeeded, for example when GetFactory is missing.
  if (plugin->Initialize(this) == 0) {
    delete plugin;
    return nullptr;
  }
  return plugin;
}

int FRAMEWORK::AddPlugin(const char* path) {
  FWPLUGIN* plugin = LoadPlugin(path);
  if (plugin == nullptr) return 0;
  if (m_b2PluginCount == m_b2PluginCapacity) {
    // A 16-bit capacity must not wrap past its last step.
    if (m_b2PluginCapacity > 0xFFFF - kPluginGrowStep) {
      delete plugin;
      return 0;
    }
    Byte2Type capacity = static_cast<Byte2Type>(m_b2PluginCapacity + kPluginGrowStep);
    // On the first growth the array pointer is null and realloc allocates; when it fails the old
    // array stays valid with every plug-in in it.
    void* grown = std::realloc(m_ppPlugins, capacity * sizeof(FWPLUGIN*));
    if (grown == nullptr) {
      delete plugin;
      return 0;
    }
    m_ppPlugins = static_cast<FWPLUGIN**>(grown);
    m_b2PluginCapacity = capacity;
  }
  m_ppPlugins[m_b2PluginCount++] = plugin;
  return 1;
}

namespace {

// Asks each plug-in in load order; a plug-in without a factory is reported
// and skipped.
template <typename Result, typename Ask>
Result* AskPlugins(FWPLUGIN** plugins, Byte2Type count, Ask ask) {
  for (Byte2Type i = 0; i < count; ++i) {
    Factory* factory = plugins[i]->m_pFactory;
    if (factory == nullptr) {
      std::fprintf(stderr, "ERROR: PLUGIN::GetFactory(): Factory is NULL!\n");
      continue;
    }
    // The first non-null result ends the search, so a later plug-in is never asked once an earlier
    // one has made the object.
    Result* made = ask(factory);
    if (made != nullptr) return made;
  }
  return nullptr;
}

}  // namespace

EObject* FRAMEWORK::CreateElement(const char* className) {
  EObject* element = AskPlugins<EObject>(m_ppPlugins, m_b2PluginCount,
                                         [&](Factory* f) { return f->CreateElement(className); });
  if (element == nullptr) {
    std::fprintf(stderr, "FRAMEWORK::CreateElement: Could not instantiate: %s\n",
                 className != nullptr ? className : "(null)");
    return nullptr;
  }
  // Only elements get the back pointer; messages and plain objects made below do not.
  element->m_pFramework = this;
  return element;
}

QObject* FRAMEWORK::CreateQObject(const char* className) {
  QObject* message = AskPlugins<QObject>(m_ppPlugins, m_b2PluginCount,
                                         [&](Factory* f) { return f->CreateQObject(className); });
  if (message == nullptr) {
    std::fprintf(stderr, "FRAMEWORK::CreateQObject: Could not instantiate: %s\n",
                 className != nullptr ? className : "(null)");
  }
  return message;
}

void* FRAMEWORK::CreateObject(const char* className) {
  void* object = AskPlugins<void>(m_ppPlugins, m_b2PluginCount,
                                  [&](Factory* f) { return f->CreateObject(className); });
  if (object == nullptr) {
    std::fprintf(stderr, "FRAMEWORK::CreateObject: Could not instantiate: %s\n",
                 className != nullptr ? className : "(null)");
  }
  return object;
}

void FRAMEWORK::Message(EObject* element, int level, const char* format, va_list args) {
  if (element == nullptr) return;
  ElementLabel label(element);
  // The type and name go through "%s", so a percent sign in them is printed as is and not read as
  // a conversion.
  std::printf("%s - %s: ", label.type, label.name);
  // The argument list is used up by this call; a caller that wants to print it again must pass a
  // fresh copy.
  if (format != nullptr) std::vprintf(format, args);
}

void FRAMEWORK::Message(const char* name, int level, const char* format, va_list args) {
  if (name == nullptr) return;
  std::printf("%s: ", name);
  if (format != nullptr) std::vprintf(format, args);
}

void FRAMEWORK::ErrorMessage(EObject* element, const char* format, va_list args) {
  // The flag is set before anything is printed, so even a report with a null element or a null
  // format marks the run as failed.
  m_i4Failed = 1;
  if (element == nullptr) {
    std::fprintf(stderr, "ERROR: [No Element Pointer]: ");
  } else {
    ElementLabel label(element);
    std::fprintf(stderr, "ERROR: %s - %s: ", label.type, label.name);
  }
  if (format != nullptr) std::vfprintf(stderr, format, args);
}

int FRAMEWORK::GetDataRecorderComponentPortal(const char* componentName,
                                              VOSCATS::IComponent** component) {
  return 1;
}

}  // namespace VCOM
