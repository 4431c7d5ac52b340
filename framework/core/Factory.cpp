// The default component factory and the plug-in factory over a list.
#include "framework/core/Factory.h"

#include <cstring>

namespace VCOM {

// Every kind gives null here, so a component factory overrides only the kinds it makes, and
// PluginFactory moves on to the next factory for the rest.
EObject* LibraryFactory::CreateElement(const char* className) { return nullptr; }
QObject* LibraryFactory::CreateQObject(const char* className) { return nullptr; }
void* LibraryFactory::CreateObject(const char* className) { return nullptr; }
// Nothing to set up by default; reports success.
int LibraryFactory::Initialize(FRAMEWORK* framework) { return 1; }

int LibraryFactory::FindClass(const char* const* table, const char* className) {
  int i = 0;
  if (table == nullptr) return 0;
  // A null name matches nothing, so the loop runs to the end: with table {"A", "B", null}, "B"
  // gives 1 while "C" or a null name give 2, and a null table gives 0.
  for (; table[i] != nullptr; ++i) {
    if (className != nullptr && std::strcmp(table[i], className) == 0) return i;
  }
  return i;
}

PluginFactory::PluginFactory(Factory** factories) : m_ppFactories(factories) {}

namespace {

template <typename Result, typename Ask>
Result* AskFactories(Factory** factories, Ask ask) {
  if (factories == nullptr) return nullptr;
  for (Factory** f = factories; *f != nullptr; ++f) {
    // The first factory that makes the object wins, so an earlier factory shadows a later one
    // offering the same class name.
    Result* made = ask(*f);
    if (made != nullptr) return made;
  }
  return nullptr;
}

}  // namespace

EObject* PluginFactory::CreateElement(const char* className) {
  return AskFactories<EObject>(m_ppFactories, [&](Factory* f) { return f->CreateElement(className); });
}

QObject* PluginFactory::CreateQObject(const char* className) {
  return AskFactories<QObject>(m_ppFactories, [&](Factory* f) { return f->CreateQObject(className); });
}

void* PluginFactory::CreateObject(const char* className) {
  return AskFactories<void>(m_ppFactories, [&](Factory* f) { return f->CreateObject(className); });
}

int PluginFactory::Initialize(FRAMEWORK* framework) {
  // A null list is tolerated here as well: nothing to initialise.
  if (m_ppFactories == nullptr) return 1;
  // Results are ignored, so one factory's failure neither stops the others nor changes the 1
  // returned.
  for (Factory** f = m_ppFactories; *f != nullptr; ++f) (*f)->Initialize(framework);
  return 1;
}

}  // namespace VCOM
