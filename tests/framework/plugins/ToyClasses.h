// Toy classes of the test plug-ins, shared by the plug-ins and the tests
// that load them. Each plug-in library compiles its own copy; a test only
// uses what a plug-in's factory made, through virtual calls and properties.
#pragma once

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/core/EObject.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace toy {

// An object made by CreateObject: the test deletes it through this base.
class ToyObject {
 public:
  virtual ~ToyObject() = default;
  virtual const char* Origin() const = 0;
};

class ToyObjectOf : public ToyObject {
 public:
  explicit ToyObjectOf(const char* origin) : m_origin(origin) {}
  const char* Origin() const override { return m_origin; }

 private:
  const char* m_origin;
};

// A message class of its own: type id 42 and "QObjectType" "QToy".
class QToy : public VCOM::QObject {
 public:
  QToy() {
    m_Properties.SetProperty("QObjectType", "QToy");
    m_b2TypeId = 42;
  }
};

// Source: "TotalSourcePads" source pads (default 1); Run pushes "Count"
// plain messages (default 3) through pad 0, each with "Seq" = its number,
// and gives 1 when every push gave nonzero.
class EToySource : public VCOM::EObject {
 public:
  EToySource() { m_Properties.SetProperty("EObjectType", "EToySource"); }
  int Initialize() override {
    EObject::Initialize();
    VCOM::Byte2Type pads = 1;
    m_Properties.GetProperty("TotalSourcePads", &pads, static_cast<VCOM::Byte2Type>(1));
    for (VCOM::Byte2Type i = 0; i < pads; ++i) AddSourcePad(new VCOM::SOURCEPAD(this));
    return 1;
  }
  VCOM::Byte4Type DataArrived(VCOM::QObject*, VCOM::Byte2Type) override { return 0; }
  int Run() override {
    VCOM::SOURCEPAD* pad = GetSourcePad(0);
    if (pad == nullptr) return 0;
    int count = 3;
    m_Properties.GetProperty("Count", &count, 3);
    int ok = 1;
    VCOM::QObject message;
    for (int i = 0; i < count; ++i) {
      message.m_Properties.SetProperty("Seq", i);
      message.m_Properties.SetProperty("Path", "");
      if (pad->Push(&message) == 0) ok = 0;
    }
    return ok;
  }
};

// One sink pad, one source pad: appends "/" and its own "Name" to the
// message's "Path" and pushes it on, giving the push's result.
class EToyRelay : public VCOM::EObject {
 public:
  EToyRelay() { m_Properties.SetProperty("EObjectType", "EToyRelay"); }
  int Initialize() override {
    EObject::Initialize();
    AddSinkPad(new VCOM::SINKPAD(this, 0));
    AddSourcePad(new VCOM::SOURCEPAD(this));
    return 1;
  }
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type) override {
    char path[200];
    char name[32];
    message->m_Properties.GetProperty("Path", path, sizeof path, "");
    m_Properties.GetProperty("Name", name, sizeof name, "");
    std::size_t used = std::strlen(path);
    std::snprintf(path + used, sizeof path - used, "/%s", name);
    message->m_Properties.SetProperty("Path", path);
    return GetSourcePad(0)->Push(message);
  }
};

// Sink: "SinkPads" sink pads (default 1); counts arrivals in its property
// "Arrivals", keeps the last "Path" as "LastPath" and answers with its
// "Result" (default 1).
class EToyResult : public VCOM::EObject {
 public:
  EToyResult() { m_Properties.SetProperty("EObjectType", "EToyResult"); }
  int Initialize() override {
    EObject::Initialize();
    VCOM::Byte2Type pads = 1;
    m_Properties.GetProperty("SinkPads", &pads, static_cast<VCOM::Byte2Type>(1));
    for (VCOM::Byte2Type i = 0; i < pads; ++i) AddSinkPad(new VCOM::SINKPAD(this, i));
    return 1;
  }
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type) override {
    int arrivals = 0;
    m_Properties.GetProperty("Arrivals", &arrivals, 0);
    m_Properties.SetProperty("Arrivals", arrivals + 1);
    char path[200];
    if (message != nullptr && message->m_Properties.GetProperty("Path", path, sizeof path, nullptr)) {
      m_Properties.SetProperty("LastPath", path);
    }
    unsigned int result = 1;
    m_Properties.GetProperty("Result", &result, 1u);
    return result;
  }
};

// An element whose Initialize fails.
class EToyFailInit : public VCOM::EObject {
 public:
  EToyFailInit() { m_Properties.SetProperty("EObjectType", "EToyFailInit"); }
  int Initialize() override { return 0; }
  VCOM::Byte4Type DataArrived(VCOM::QObject*, VCOM::Byte2Type) override { return 0; }
};

// A class name that both toy plug-ins know; "Origin" tells which made it.
class EShared : public VCOM::EObject {
 public:
  explicit EShared(const char* origin) {
    m_Properties.SetProperty("EObjectType", "EShared");
    m_Properties.SetProperty("Origin", origin);
  }
  VCOM::Byte4Type DataArrived(VCOM::QObject*, VCOM::Byte2Type) override { return 1; }
};

// Counts its Initialize calls in the framework property "<origin>Inits".
inline void CountInitialize(VCOM::FRAMEWORK* framework, const char* key) {
  if (framework == nullptr) return;
  int n = 0;
  framework->m_Properties.GetProperty(key, &n, 0);
  framework->m_Properties.SetProperty(key, n + 1);
}

}  // namespace toy
