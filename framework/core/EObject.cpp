// The element base: properties, pads, debug level and the element's share
// of diagnostics.
#include "framework/core/EObject.h"

#include <cstdio>
#include <cstdlib>

#include "framework/core/Framework.h"
#include "framework/core/Pads.h"

namespace VCOM {

namespace {

// Pad arrays grow by this many slots at a time, so an element's first pad allocates room for 16.
constexpr Byte2Type kPadGrowStep = 16;

// Appends to one of the two pad arrays; on 0 nothing changed.
template <typename Pad>
int AppendPad(Pad*** pads, Byte2Type* capacity, Byte2Type* count, Pad* pad) {
  if (pad == nullptr) return 0;
  if (*count == *capacity) {
    if (*capacity > 0xFFFF - kPadGrowStep) return 0;  // the 16-bit count would wrap
    // With the guard above, capacity stops at 65520: 65504 plus 16 gives 65520, and 65520 exceeds
    // 65519, so the next full array refuses the pad and the sum here never wraps.
    Byte2Type grown = static_cast<Byte2Type>(*capacity + kPadGrowStep);
    // realloc of the initial null array acts as malloc; on failure the old array and counts stay
    // as they were, so the caller still owns the pad.
    void* block = std::realloc(*pads, grown * sizeof(Pad*));
    if (block == nullptr) return 0;
    *pads = static_cast<Pad**>(block);
    *capacity = grown;
  }
  (*pads)[(*count)++] = pad;
  return 1;
}

}  // namespace

EObject::EObject()
    : m_pFramework(nullptr),
      m_iDebugLevel(0),
      m_b2SinkPadCapacity(0),
      m_b2SinkPadCount(0),
      m_ppSinkPads(nullptr),
      m_b2SourcePadCapacity(0),
      m_b2SourcePadCount(0),
      m_ppSourcePads(nullptr) {}

// Only the first count entries of each array hold pads; the arrays came from realloc, so they are
// released with free after their pads are deleted.
EObject::~EObject() {
  for (Byte2Type i = 0; i < m_b2SinkPadCount; ++i) delete m_ppSinkPads[i];
  for (Byte2Type i = 0; i < m_b2SourcePadCount; ++i) delete m_ppSourcePads[i];
  std::free(m_ppSinkPads);
  std::free(m_ppSourcePads);
}

int EObject::Initialize() {
  int level = 0;
  // When the element's own lookup returns 0, the framework's properties are asked with the same
  // key, default and section; without a framework the level stays 0.
  if (m_Properties.GetProperty("Debug", &level, 0, "Standard") == 0 && m_pFramework != nullptr) {
    m_pFramework->m_Properties.GetProperty("Debug", &level, 0, "Standard");
  }
  m_iDebugLevel = level;
  return 1;
}

int EObject::Run() {
  char type[64];
  m_Properties.GetProperty("EObjectType", type, sizeof type, nullptr, "Standard");
  std::fprintf(stderr, "EObject::Run: Should not be called: %s.\n", type);
  return 0;
}

Byte2Type EObject::GetSinkPadCount() { return m_b2SinkPadCount; }

SINKPAD* EObject::GetSinkPad(Byte2Type index) {
  // Indexes at or past the count give null instead of reading unused slots of the grown array.
  return index < m_b2SinkPadCount ? m_ppSinkPads[index] : nullptr;
}

Byte2Type EObject::GetSourcePadCount() { return m_b2SourcePadCount; }

SOURCEPAD* EObject::GetSourcePad(Byte2Type index) {
  return index < m_b2SourcePadCount ? m_ppSourcePads[index] : nullptr;
}

int EObject::AddSinkPad(SINKPAD* pad) {
  return AppendPad(&m_ppSinkPads, &m_b2SinkPadCapacity, &m_b2SinkPadCount, pad);
}

int EObject::AddSourcePad(SOURCEPAD* pad) {
  return AppendPad(&m_ppSourcePads, &m_b2SourcePadCapacity, &m_b2SourcePadCount, pad);
}

void EObject::Message(int level, const char* format, ...) {
  // The level test comes before any formatting: with m_iDebugLevel 2, level 3 is dropped and level
  // 1 goes through.
  if (m_pFramework == nullptr || level > m_iDebugLevel) return;
  va_list args;
  va_start(args, format);
  // The arguments travel on as a va_list for the framework to format; va_end runs only after that
  // call returns.
  m_pFramework->Message(this, level, format, args);
  va_end(args);
}

void EObject::ErrorMessage(const char* format, ...) {
  // Unlike Message, errors pass whatever the debug level.
  if (m_pFramework == nullptr) return;
  va_list args;
  va_start(args, format);
  m_pFramework->ErrorMessage(this, format, args);
  va_end(args);
}

}  // namespace VCOM
