// The engine's key log pattern for one interface call: "Method" with the
// call's name when the log is on, the call's arguments (written by the
// caller through Log()), "MethodEntryTime" once the arguments are written
// and "MethodExitTime" on every return, both only with time stamps on.
// Internal to the engine core.
#pragma once

#include "engine/core/interface/HostPrintEngine.h"
#include "framework/base/FwWrappers.h"

class HostPrintEngine::MethodLog {
 public:
  MethodLog(HostPrintEngine& engine, const char* name) : m_Engine(engine) {
    if (m_Engine.m_KeyLog.IsInitialized()) m_Engine.m_KeyLog.LogKeyValueMethodName("Method", name);
  }
  ~MethodLog() { Stamp("MethodExitTime"); }
  MethodLog(const MethodLog&) = delete;
  MethodLog& operator=(const MethodLog&) = delete;

  // Null while the log is off, so argument entries cost nothing then.
  KeyLog* Log() { return m_Engine.m_KeyLog.IsInitialized() ? &m_Engine.m_KeyLog : nullptr; }
  void Entered() { Stamp("MethodEntryTime"); }

 private:
  void Stamp(const char* key) {
    if (m_Engine.m_KeyLog.IsInitialized() && m_Engine.m_b2LogTimeStamp == 1) {
      m_Engine.m_KeyLog.LogKeyValue(key, static_cast<unsigned int>(VCOM::fwclock()));
    }
  }
  HostPrintEngine& m_Engine;
};
