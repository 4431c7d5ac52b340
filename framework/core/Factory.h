// Factories: how a plug-in library makes its classes by name.
//
// Every plug-in exports one plain function, GetFactory, returning its
// factory object. That object is a PluginFactory over a static,
// null-terminated list of component factories (LibraryFactory subclasses in
// the plug-in's namespace FACTORY), each of which knows a few class names.
// Factory objects are static objects of their library: they have no virtual
// destructor and are never deleted. Every object a factory creates belongs to
// the caller, who deletes it through its virtual destructor before the
// framework that loaded the library is destroyed.
//
// A plug-in's registration table, the pattern in full:
//
//   namespace FACTORY {
//   class MyElementsFactory : public VCOM::LibraryFactory {
//    public:
//     VCOM::EObject* CreateElement(const char* className) override;
//   };
//   }
//   class myfactory : public VCOM::PluginFactory {
//    public:
//     using VCOM::PluginFactory::PluginFactory;
//     static VCOM::Factory* myfactorylist[];
//   };
//   static FACTORY::MyElementsFactory s_elements;
//   VCOM::Factory* myfactory::myfactorylist[] = {&s_elements, nullptr};
//   static myfactory s_factory(myfactory::myfactorylist);
//   extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
#pragma once

#include "framework/base/Types.h"

namespace VCOM {

class EObject;
class QObject;
class FRAMEWORK;

class Factory {
 public:
  // Each gives a new object owned by the caller, or null when the class is
  // not this factory's.
  virtual EObject* CreateElement(const char* className) = 0;
  virtual QObject* CreateQObject(const char* className) = 0;
  virtual void* CreateObject(const char* className) = 0;
  // Called once per load of the plug-in; 1 for success.
  virtual int Initialize(FRAMEWORK* framework) = 0;

 protected:
  ~Factory() = default;  // static objects, never deleted through the base
};

// Base of every component factory: knows no class; overrides pick one kind.
class LibraryFactory : public Factory {
 public:
  EObject* CreateElement(const char* className) override;
  QObject* CreateQObject(const char* className) override;
  void* CreateObject(const char* className) override;
  int Initialize(FRAMEWORK* framework) override;

  // Position of the first entry of a null-terminated class-name table that
  // equals the name exactly, or the table's length when none does (also for
  // a null name). Component factories switch on it.
  static int FindClass(const char* const* table, const char* className);

 protected:
  ~LibraryFactory() = default;
};

// The factory a plug-in's GetFactory returns: asks its listed component
// factories in order. The list is static in the plug-in and not copied.
class PluginFactory : public Factory {
 public:
  explicit PluginFactory(Factory** factories);
  EObject* CreateElement(const char* className) override;
  QObject* CreateQObject(const char* className) override;
  void* CreateObject(const char* className) override;
  // Initialises every listed factory in order, ignoring their results; 1.
  int Initialize(FRAMEWORK* framework) override;

  Factory** m_ppFactories;  // null-terminated, not owned

 protected:
  ~PluginFactory() = default;
};

// The plug-in export.
extern "C" {
typedef Factory* (*GetFactoryFunction)();
}

}  // namespace VCOM
