// Test one element alone: push messages into it, collect what comes out.
//
//   ElementHarness h(new MyElement);          // the harness owns the element
//   h.Element().m_Properties.SetProperty("Name", "e1");
//   ASSERT_EQ(h.Start(), 1);                   // Initialize, then connect
//   VCOM::QObject in;
//   EXPECT_EQ(h.Push(&in), 1u);                // through sink pad 0
//   EXPECT_EQ(h.Output(0).Count(), 1u);        // what left source pad 0
//   EXPECT_EQ(h.Output(0).Type(0), "QObject");
//
// Every source pad of the element is connected to a RecordingSink, which
// keeps a duplicate of each message (Duplicate), its "QObjectType", type id
// and the sink pad it arrived on, and answers each push with a result the
// test chooses (1 unless set). The harness brings its own framework (or
// uses the caller's), so diagnostics and error reports of the element are
// printed and the framework's failed flag can be checked.
//
// A test that uses it links the framework's object libraries
// (vsdu_flib_core, vsdu_flib_text, vsdu_flib_base) or the framework library.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace vsd::test {

// An element with one sink pad (index 0 unless given) that records what
// arrives.
class RecordingSink : public VCOM::EObject {
 public:
  struct Arrival {
    std::string type;      // "QObjectType" of the message ("" when absent)
    VCOM::Byte2Type typeId;
    VCOM::Byte2Type pad;   // index of the sink pad it arrived on
    std::unique_ptr<VCOM::QObject> copy;  // Duplicate of the message (may be null)
    int eof;
  };

  explicit RecordingSink(VCOM::Byte2Type padCount = 1) {
    m_Properties.SetProperty("EObjectType", "RecordingSink");
    for (VCOM::Byte2Type i = 0; i < padCount; ++i) AddSinkPad(new VCOM::SINKPAD(this, i));
  }

  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type pad) override {
    Arrival a{"", 0, pad, nullptr, 0};
    if (message != nullptr) {
      char type[256];
      message->m_Properties.GetProperty("QObjectType", type, sizeof type, "");
      a.type = type;
      a.typeId = message->m_b2TypeId;
      a.eof = message->GetEOF();
      if (m_bDuplicate) a.copy.reset(message->Duplicate());
      if (m_onArrival) m_onArrival(message, pad);
    }
    m_arrivals.push_back(std::move(a));
    return m_b4Result;
  }

  // The result every push into this sink gives from now on.
  void SetResult(VCOM::Byte4Type result) { m_b4Result = result; }
  // Whether to keep a Duplicate of each message (on by default).
  void KeepCopies(bool keep) { m_bDuplicate = keep; }
  // Called with each non-null message during the push, to look at members
  // that Duplicate does not carry.
  void OnArrival(std::function<void(VCOM::QObject*, VCOM::Byte2Type)> f) { m_onArrival = std::move(f); }

  std::size_t Count() const { return m_arrivals.size(); }
  const Arrival& At(std::size_t i) const { return m_arrivals.at(i); }
  const std::string& Type(std::size_t i) const { return m_arrivals.at(i).type; }
  // A text property of the duplicate of arrival i ("" when absent).
  std::string Property(std::size_t i, const char* key) const {
    const Arrival& a = m_arrivals.at(i);
    if (!a.copy) return "";
    char value[1024];
    a.copy->m_Properties.GetProperty(key, value, sizeof value, "");
    return value;
  }
  void Clear() { m_arrivals.clear(); }

 private:
  std::vector<Arrival> m_arrivals;
  VCOM::Byte4Type m_b4Result = 1;
  bool m_bDuplicate = true;
  std::function<void(VCOM::QObject*, VCOM::Byte2Type)> m_onArrival;
};

class ElementHarness {
 public:
  // Takes ownership of the element. Without a framework the harness makes
  // one (no plug-ins); a given framework must outlive the harness.
  explicit ElementHarness(VCOM::EObject* element, VCOM::FRAMEWORK* framework = nullptr)
      : m_pOwnFramework(framework == nullptr ? new VCOM::FRAMEWORK : nullptr),
        m_pFramework(framework != nullptr ? framework : m_pOwnFramework.get()),
        m_pElement(element) {
    if (m_pElement && m_pElement->m_pFramework == nullptr) m_pElement->m_pFramework = m_pFramework;
  }

  ~ElementHarness() {
    // The element goes first: its code may live in a plug-in the framework
    // closes, and it may hold pointers into the sinks.
    m_pElement.reset();
    m_sinks.clear();
    m_inputs.clear();
  }

  ElementHarness(const ElementHarness&) = delete;
  ElementHarness& operator=(const ElementHarness&) = delete;

  VCOM::EObject& Element() { return *m_pElement; }
  VCOM::FRAMEWORK& Framework() { return *m_pFramework; }

  // Initialize the element, then connect a RecordingSink to each of its
  // source pads and a feeding source pad to each of its sink pads. Returns
  // what Initialize returned (nothing is connected on 0).
  int Start() {
    int result = m_pElement->Initialize();
    if (result == 0) return result;
    Connect();
    return result;
  }

  // Connects (again) without Initialize, for elements set up by hand.
  void Connect() {
    m_sinks.clear();
    m_inputs.clear();
    VCOM::Byte2Type sources = m_pElement->GetSourcePadCount();
    for (VCOM::Byte2Type i = 0; i < sources; ++i) {
      m_sinks.push_back(std::make_unique<RecordingSink>());
      m_pElement->GetSourcePad(i)->m_pPeer = m_sinks.back()->GetSinkPad(0);
    }
    VCOM::Byte2Type sinks = m_pElement->GetSinkPadCount();
    for (VCOM::Byte2Type i = 0; i < sinks; ++i) {
      m_inputs.push_back(std::make_unique<VCOM::SOURCEPAD>(nullptr));
      m_inputs.back()->m_pPeer = m_pElement->GetSinkPad(i);
    }
  }

  // Pushes a message into sink pad `pad` the way an upstream element would;
  // 0 when the element has no such pad.
  VCOM::Byte4Type Push(VCOM::QObject* message, VCOM::Byte2Type pad = 0) {
    if (pad >= m_inputs.size()) return 0;
    return m_inputs[pad]->Push(message);
  }

  // The recorder on source pad `pad` (created by Start/Connect).
  RecordingSink& Output(VCOM::Byte2Type pad = 0) { return *m_sinks.at(pad); }
  std::size_t OutputCount() const { return m_sinks.size(); }

 private:
  std::unique_ptr<VCOM::FRAMEWORK> m_pOwnFramework;
  VCOM::FRAMEWORK* m_pFramework;
  std::unique_ptr<VCOM::EObject> m_pElement;
  std::vector<std::unique_ptr<RecordingSink>> m_sinks;
  std::vector<std::unique_ptr<VCOM::SOURCEPAD>> m_inputs;
};

}  // namespace vsd::test
