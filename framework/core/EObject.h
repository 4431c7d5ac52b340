// The element base class: every stage of a pipeline derives from EObject.
//
// An element receives message objects on its sink pads (DataArrived), works
// on them and sends messages out through its source pads (SOURCEPAD::Push).
// By convention its properties hold, in section "Standard", "EObjectType"
// (the class name, set by each constructor), "Name" (the instance name, set
// by the creator) and "Debug" (the diagnostic level read by Initialize).
//
// Life: created (FRAMEWORK::CreateElement sets the framework pointer; code
// that constructs an element directly sets it itself), named, Initialize
// once (elements with pads create them here), pads connected, messages,
// deleted by its owner. The pad operations are virtual so that a pipeline
// can stand as one element and offer the pads of its inner elements.
#pragma once

#include <cstdarg>

#include "framework/base/Properties.h"
#include "framework/base/Types.h"

namespace VCOM {

class FRAMEWORK;
class QObject;
class SINKPAD;
class SOURCEPAD;

class EObject {
 public:
  EObject();
  // Deletes every sink pad, then every source pad.
  virtual ~EObject();

  // Debug level := own "Debug", else the framework's "Debug", else 0; 1.
  virtual int Initialize();
  // One message on the given sink pad; nonzero for success. The receiver
  // neither deletes the message nor keeps it after returning.
  virtual Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) = 0;
  // Drives a source element. Here: not a source, reports and gives 0.
  virtual int Run();
  virtual Byte2Type GetSinkPadCount();
  virtual SINKPAD* GetSinkPad(Byte2Type index);  // null past the last pad
  virtual Byte2Type GetSourcePadCount();
  virtual SOURCEPAD* GetSourcePad(Byte2Type index);  // null past the last pad

  // Append a pad; the element owns it on success (1). On 0 the caller
  // still owns the pad.
  int AddSinkPad(SINKPAD* pad);
  int AddSourcePad(SOURCEPAD* pad);

  // Diagnostic line on standard output when level <= the debug level and the
  // element has a framework.
  void Message(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Error report on standard error through the framework (which marks itself
  // failed); nothing without a framework.
  void ErrorMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

  PROPERTIES m_Properties;
  FRAMEWORK* m_pFramework;  // not owned; null until the creator sets it
  int m_iDebugLevel;
  Byte2Type m_b2SinkPadCapacity;
  Byte2Type m_b2SinkPadCount;
  SINKPAD** m_ppSinkPads;  // owned pads
  Byte2Type m_b2SourcePadCapacity;
  Byte2Type m_b2SourcePadCount;
  SOURCEPAD** m_ppSourcePads;  // owned pads

  EObject(const EObject&) = delete;
  EObject& operator=(const EObject&) = delete;
};

}  // namespace VCOM
