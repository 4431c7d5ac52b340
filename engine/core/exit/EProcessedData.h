// The exit element, last of every print pipeline. It hands the bytes of
// each QPrintCommand to the caller's send-command function (the only way
// printer data leaves the engine), adds up QDropCounts for GetDropCounts,
// and keeps the last QError so the engine can turn a failed push into the
// status of the interface call. Nothing leaves it: it has one sink pad and
// no source pad, and it never deletes what arrives.
#pragma once

#include <stdint.h>

#include "engine/core/exit/DropCounts.h"
#include "engine/core/status/HPEStatus.h"
#include "framework/core/EObject.h"

class EProcessedData : public VCOM::EObject {
 public:
  // The caller's function: user context, command bytes (valid during the
  // call only) and their count; its result is ignored.
  typedef void (*SendCommandFunction)(void* userContext, const uint8_t* bytes, uint32_t length);

  static constexpr int kErrorTextSize = 550;

  EProcessedData();
  // Clears the function and context; the pad goes with the element.
  ~EProcessedData() override;

  // One sink pad; no function, no context, drop counts and kept error
  // cleared. 1.
  int Initialize() override;
  // Sends print commands, adds drop counts, keeps errors; anything else, a
  // null message or a pad other than 0 is accepted and ignored (1). A print
  // command that cannot be sent gives 0.
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type padIndex) override;

  // function is a SendCommandFunction passed as an untyped pointer. 1.
  int SetSendCommandDetails(void* function, void* userContext);
  // 0 without a function, without command bytes, or for a message that is
  // not a QPrintCommand; else calls the function and gives 1.
  int SendPrintCommand(VCOM::QObject* message);
  // Adds a QDropCounts message into the running counts; 1.
  int CalculateDropCounts(VCOM::QObject* message);
  // Copies the running counts into out (when given) and resets them; 1.
  int GetDropCounts(tagDropCounts* out);
  // Puts record, or the element's own counts when null, into the initial
  // state: cartridge type 1, everything else 0, both slots. 1.
  int InitDropCounts(tagDropCounts* record);
  // Keeps a QError (replacing one nobody has read); 1.
  int ProcessError(VCOM::QObject* message);
  // When an error with a non-empty element name is kept: stores its id and
  // copies name and text (each cut to its buffer, NUL-terminated), then
  // clears it. Otherwise the outputs are left alone. 1.
  int GetErrorDetails(tagHPEStatus* id, char* name, unsigned short nameSize, char* text,
                      unsigned short textSize);
  // Error id 1 ("HPE_FAILED"), name and text all zero bytes. 1.
  int InitErrorDetails();

  SendCommandFunction m_pfnSendCommand;
  void* m_pUserContext;
  tagDropCounts m_DropCounts;
  tagHPEStatus m_eErrorId;
  char m_achElementName[kErrorTextSize];
  char m_achErrorText[kErrorTextSize];
};
