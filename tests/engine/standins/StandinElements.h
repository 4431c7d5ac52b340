// Elements of the platform stand-in plug-in: enough of a pipeline for the
// engine's paths and the sample filter before the real elements exist.
//
// EStandinRecorder writes one line per message into the file named by its
// property "Trace" (and every property of a start-of-page message in order
// into "StartPageFile", and those of a start-of-document message with the
// framework's file names into "StartDocFile"), then passes the message on.
//
// EStandinPrinter turns the messages into a small printer command stream
// through QPrintCommand: "DOC\n", "PAGE <width> <format>\n", per raster
// "ROW <y> <first> <end> <bytes>\n" followed by the line's bytes,
// "ENDPAGE <abort>\n", "ENDDOC <abort>\n". With "FailOnType" set to a type
// id it refuses such a message, first sending a QError with "FailErrorId"
// when that is not 0.
#pragma once

#include "framework/core/EObject.h"

namespace standin {

class EStandinRecorder : public VCOM::EObject {
 public:
  EStandinRecorder();
  // Notes its end in the file named by "LifeTrace", if any.
  ~EStandinRecorder() override;
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type sinkPadIndex) override;
};

class EStandinPrinter : public VCOM::EObject {
 public:
  EStandinPrinter();
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type sinkPadIndex) override;

 private:
  VCOM::Byte4Type Send(const void* bytes, unsigned int length);
};

}  // namespace standin
