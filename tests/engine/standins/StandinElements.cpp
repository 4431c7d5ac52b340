// The platform stand-in's elements (StandinElements.h).
#include "StandinElements.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <new>
#include <vector>

#include "StandinTrace.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QPrintCommand.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace standin {

namespace {

// Gives the element one sink pad (index 0) and one source pad. If an allocation fails or a pad is
// refused, the pad just made is deleted and false is returned. A sink pad that was already added
// stays on the element when the source pad then fails.
bool AddPads(VCOM::EObject* e) {
  auto* in = new (std::nothrow) VCOM::SINKPAD(e, 0);
  if (in == nullptr || !e->AddSinkPad(in)) {
    delete in;
    return false;
  }
  auto* out = new (std::nothrow) VCOM::SOURCEPAD(e);
  if (out == nullptr || !e->AddSourcePad(out)) {
    delete out;
    return false;
  }
  return true;
}

// Copies the message's "QObjectType" property into out, at most size bytes. If the message has no
// such property, it writes "?".
void TypeName(VCOM::QObject* m, char* out, unsigned short size) {
  m->m_Properties.GetProperty("QObjectType", out, size, "?");
}

// Type ids 5, 6 and 7 are the raster messages. These are the same ids EStandinPrinter handles as
// rows.
bool IsRaster(VCOM::Byte2Type id) { return id >= 5 && id <= 7; }

// Settings come from the configuration section named after the class (how
// the settings object configures the fixed chain) or from "property" lines
// of a pipe file (section "Standard").
template <typename T>
void Setting(const VCOM::EObject* e, const char* key, T* out, T defaultValue) {
  // Looks first in the section named after the element's "EObjectType", for example
  // "EStandinPrinter". Only if the key is absent there does it fall back to the lookup without a
  // section, so a class section overrides a pipe file's property line.
  char type[64];
  e->m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  if (!e->m_Properties.GetProperty(key, out, defaultValue, type)) e->m_Properties.GetProperty(key, out, defaultValue);
}

// Uses the same two-step lookup for strings, with "" as the default. Callers test out[0] to tell
// whether the setting exists at all.
void Setting(const VCOM::EObject* e, const char* key, char* out, VCOM::Byte2Type size) {
  char type[64];
  e->m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  if (!e->m_Properties.GetProperty(key, out, size, "", type)) e->m_Properties.GetProperty(key, out, size, "");
}

}  // namespace

// The type name set here is the section that Setting consults, so this element's configuration
// section must be named "EStandinRecorder".
EStandinRecorder::EStandinRecorder() { m_Properties.SetProperty("EObjectType", "EStandinRecorder"); }

EStandinRecorder::~EStandinRecorder() {
  char trace[512];
  Setting(this, "LifeTrace", trace, sizeof trace);
  Trace(trace, "~EStandinRecorder");
}

// Returns 1 only if base initialization and both pads succeed. Because && short-circuits, no pads
// are added when the base fails.
int EStandinRecorder::Initialize() { return VCOM::EObject::Initialize() && AddPads(this) ? 1 : 0; }

VCOM::Byte4Type EStandinRecorder::DataArrived(VCOM::QObject* message, VCOM::Byte2Type) {
  char trace[512], type[64];
  Setting(this, "Trace", trace, sizeof trace);
  TypeName(message, type, sizeof type);
  // A raster line records the start row and column, the first and end pixel offsets, and the pixel
  // and byte counts. Any other message records only its type, plus AbortFlag when that is
  // non-empty.
  if (IsRaster(message->m_b2TypeId)) {
    auto* r = static_cast<QRaster*>(message);
    Trace(trace, "%s y=%u x=%u off=%u,%u px=%u bytes=%u", type, r->m_b4YStart, r->m_b4XStart,
          r->m_b4XStartOffsetPixel, r->m_b4XEndOffsetPixel, r->m_b4PixelsPerRaster, r->m_b4BytesPerRaster);
  } else {
    char abort[16] = "";
    message->m_Properties.GetProperty("AbortFlag", abort, sizeof abort, "");
    Trace(trace, abort[0] != 0 ? "%s AbortFlag=%s" : "%s", type, abort);
  }
  if (message->m_b2TypeId == QStartDoc::kTypeId) {
    char file[512];
    Setting(this, "StartDocFile", file, sizeof file);
    if (file[0] != 0) {
      auto* doc = static_cast<QStartDoc*>(message);
      // The old file is deleted before the dump is written, so the dump starts from an empty file
      // for each start-of-document message.
      std::remove(file);
      char key[256], value[1024];
      for (VCOM::Byte2Type i = 0; i < doc->m_Properties.GetNumberOfProperties(); ++i) {
        if (doc->m_Properties.GetKeyValuePair(i, "Standard", key, value)) Trace(file, "%s=%s", key, value);
      }
      Trace(file, "m_b4LengthDownloadData=%u", doc->m_b4LengthDownloadData);
      std::string bytes;
      // Each download byte is written as a decimal value followed by a comma, so bytes 3 and 250
      // become "3,250,". A null pointer gives an empty list even when the length is nonzero.
      for (VCOM::Byte4Type i = 0; doc->m_pbDownloadData != nullptr && i < doc->m_b4LengthDownloadData; ++i) {
        bytes += std::to_string(doc->m_pbDownloadData[i]) + ",";
      }
      Trace(file, "m_pbDownloadData=%s", bytes.c_str());
      // These file names are read from the framework's properties, not from the message. A missing
      // one is printed as empty.
      if (m_pFramework != nullptr) {
        m_pFramework->m_Properties.GetProperty("ColorTableFilename", value, sizeof value, "");
        Trace(file, "framework ColorTableFilename=%s", value);
        m_pFramework->m_Properties.GetProperty("CoCoDataFilename", value, sizeof value, "");
        Trace(file, "framework CoCoDataFilename=%s", value);
      }
    }
  }
  if (message->m_b2TypeId == QStartPage::kTypeId) {
    char file[512];
    Setting(this, "StartPageFile", file, sizeof file);
    if (file[0] != 0) {
      auto* page = static_cast<QStartPage*>(message);
      std::remove(file);
      char key[256], value[1024];
      for (VCOM::Byte2Type i = 0; i < page->m_Properties.GetNumberOfProperties(); ++i) {
        if (page->m_Properties.GetKeyValuePair(i, "Standard", key, value)) Trace(file, "%s=%s", key, value);
      }
      // The header lines separate the message's own properties from its descriptor block and from
      // the fixed member fields that follow.
      Trace(file, "[descriptor]");
      for (VCOM::Byte2Type i = 0; i < page->m_DescriptorBlock.GetNumberOfProperties(); ++i) {
        if (page->m_DescriptorBlock.GetKeyValuePair(i, "Standard", key, value)) Trace(file, "%s=%s", key, value);
      }
      Trace(file, "[members]");
      Trace(file, "m_sb4LeftMargin=%d", page->m_sb4LeftMargin);
      Trace(file, "m_sb4TopMargin=%d", page->m_sb4TopMargin);
      Trace(file, "m_b4ColorCoCoDataLength=%u", page->m_b4ColorCoCoDataLength);
      Trace(file, "m_b4PhotoCoCoDataLength=%u", page->m_b4PhotoCoCoDataLength);
    }
  }
  VCOM::SOURCEPAD* out = GetSourcePad(0);
  // With no source pad, or no peer on it, the message stops here and counts as handled (1).
  // Otherwise the result of the downstream push is returned.
  if (out == nullptr || out->m_pPeer == nullptr) return 1;
  return out->Push(message);
}

EStandinPrinter::EStandinPrinter() { m_Properties.SetProperty("EObjectType", "EStandinPrinter"); }

int EStandinPrinter::Initialize() { return VCOM::EObject::Initialize() && AddPads(this) ? 1 : 0; }

VCOM::Byte4Type EStandinPrinter::Send(const void* bytes, unsigned int length) {
  // The command points at the caller's bytes without copying them, so those bytes must stay valid
  // until Push returns.
  QPrintCommand command;
  command.m_pbCommand = static_cast<VCOM::ByteType*>(const_cast<void*>(bytes));
  command.m_b4CommandByteLength = length;
  VCOM::SOURCEPAD* out = GetSourcePad(0);
  return out != nullptr ? out->Push(&command) : 0;
}

VCOM::Byte4Type EStandinPrinter::DataArrived(VCOM::QObject* message, VCOM::Byte2Type) {
  int failOn = -1;
  Setting(this, "FailOnType", &failOn, -1);
  // A matching message is refused with 0, whether or not an error was pushed first. A FailErrorId
  // of 0 refuses without pushing any error.
  if (failOn == message->m_b2TypeId) {
    int id = 0;
    Setting(this, "FailErrorId", &id, 0);
    if (id != 0) {
      QError error;
      char name[128];
      m_Properties.GetProperty("Name", name, sizeof name, "EStandinPrinter");
      error.m_Properties.SetProperty("ErrorID", id);
      error.m_Properties.SetProperty("EObjectName", name);
      error.m_Properties.SetProperty("ErrorString", "refused by script");
      VCOM::SOURCEPAD* out = GetSourcePad(0);
      if (out != nullptr) out->Push(&error);
    }
    return 0;
  }
  char line[128];
  int n = 0;
  char abort[16];
  switch (message->m_b2TypeId) {
    // Ids 1 to 4 map to DOC, PAGE, ENDPAGE and ENDDOC. Each of these sends a single text line.
    case 1:
      n = std::snprintf(line, sizeof line, "DOC\n");
      break;
    case 2: {
      unsigned int width = 0, format = 0;
      message->m_Properties.GetProperty("PrintableWidth", &width, 0u);
      message->m_Properties.GetProperty("HPERasterFormat", &format, 0u);
      n = std::snprintf(line, sizeof line, "PAGE %u %u\n", width, format);
      break;
    }
    case 3:
    case 4:
      // The default "0" makes an unflagged end read "ENDPAGE 0" or "ENDDOC 0".
      message->m_Properties.GetProperty("AbortFlag", abort, sizeof abort, "0");
      n = std::snprintf(line, sizeof line, "%s %s\n", message->m_b2TypeId == 3 ? "ENDPAGE" : "ENDDOC", abort);
      break;
    case 5:
    case 6:
    case 7: {
      auto* r = static_cast<QRaster*>(message);
      // For example, y=4, offsets 0 and 640, and 1920 bytes send "ROW 4 0 640 1920\n" followed by
      // the 1920 raw bytes. If the header push fails, the row data is never sent.
      n = std::snprintf(line, sizeof line, "ROW %u %u %u %u\n", r->m_b4YStart, r->m_b4XStartOffsetPixel,
                        r->m_b4XEndOffsetPixel, r->m_b4BytesPerRaster);
      if (!Send(line, static_cast<unsigned>(n))) return 0;
      return Send(r->m_pbRasterData, r->m_b4BytesPerRaster);
    }
    // Any other type is accepted with 1 and produces no output.
    default:
      return 1;
  }
  return Send(line, static_cast<unsigned>(n));
}

}  // namespace standin
