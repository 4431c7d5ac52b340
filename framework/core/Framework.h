// The registry of loaded plug-ins and the one front through which any code
// creates an element, a message object or another object by class name.
//
// A plug-in is a shared library loaded by path that exports GetFactory; the
// framework keeps the plug-ins in load order, so when two plug-ins know the
// same class name the one loaded first wins. The framework also carries the
// property set shared by every plug-in (the "Debug" level elements fall back
// to, class names registered by the print modes) and prints the diagnostics
// and error reports of elements.
//
// Text arguments are const char*: the framework never writes through them.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "framework/base/Properties.h"
#include "framework/base/Types.h"

namespace VOSCATS {
class IComponent;
}

namespace VCOM {

class EObject;
class QObject;
class Factory;
class FRAMEWORK;

// A loaded plug-in. The factory it hands out is a static object of the
// plug-in library and is never deleted.
class PLUGIN {
 public:
  PLUGIN();
  virtual ~PLUGIN();
  virtual int Initialize(FRAMEWORK* framework) = 0;

  FRAMEWORK* m_pFramework;  // not owned
  Factory* m_pFactory;      // not owned; lives in the plug-in library

  PLUGIN(const PLUGIN&) = delete;
  PLUGIN& operator=(const PLUGIN&) = delete;
};

// A plug-in loaded from a shared-library path; closes its library when
// destroyed, so every object its factory made must be gone by then.
class FWPLUGIN : public PLUGIN {
 public:
  explicit FWPLUGIN(const char* path);  // keeps at most 255 characters
  ~FWPLUGIN() override;
  // 1 when loaded. A longer path is refused rather than cut: the cut path
  // could name another library.
  int Initialize(FRAMEWORK* framework) override;

  char m_achPath[256];
  void* m_hLibrary;  // dynamic loader handle, null until loaded

 private:
  bool m_bPathTooLong = false;
};

class FRAMEWORK {
 public:
  FRAMEWORK();
  // Deletes the plug-ins, first loaded first, closing their libraries.
  ~FRAMEWORK();

  // Loads the library at the path and appends it; 1 on success, 0 when it
  // cannot be loaded (the reason is printed on standard error).
  int AddPlugin(const char* path);
  // A new, initialised plug-in for the path (caller owns it), or null.
  FWPLUGIN* LoadPlugin(const char* path);

  // Asks each plug-in in load order; the caller owns the result and deletes
  // it through its virtual destructor before this framework is destroyed.
  // CreateElement sets the element's framework pointer to this framework.
  // No taker: a line on standard error and null.
  EObject* CreateElement(const char* className);
  QObject* CreateQObject(const char* className);
  void* CreateObject(const char* className);

  // Diagnostic line of an element on standard output: "%s - %s: " with its
  // type and name, then the text. The level is tested by the element.
  void Message(EObject* element, int level, const char* format, va_list args);
  // "%s: " with the name, then the text, on standard output; null name: nothing.
  void Message(const char* name, int level, const char* format, va_list args);
  // Sets the failed flag; "ERROR: %s - %s: " and the text on standard error.
  void ErrorMessage(EObject* element, const char* format, va_list args);

  // No data recorder is offered: returns 1 (not available), writes nothing.
  int GetDataRecorderComponentPortal(const char* componentName, VOSCATS::IComponent** component);

  // Shared by every holder of the framework pointer; read and written directly.
  PROPERTIES m_Properties;
  // 0 when created, 1 after any error report; nothing in the framework clears it.
  int32_t m_i4Failed;
  Byte2Type m_b2PluginCapacity;
  Byte2Type m_b2PluginCount;
  FWPLUGIN** m_ppPlugins;  // owned, load order

  FRAMEWORK(const FRAMEWORK&) = delete;
  FRAMEWORK& operator=(const FRAMEWORK&) = delete;
};

}  // namespace VCOM
