// The SANE layer (see SaneScanLib.h).
#include "scanner/sane/SaneScanLib.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scanner/control/ScanLib.h"

namespace {
using sane_backend::kOptionCount;
// The resolution a preview is scanned at: control_option, get_parameters and start all put it into
// CURRENTDPI while PREVIEW is 1, and then write iDpi back.
constexpr int kPreviewDpi = 75;

// These are the option numbers the front end uses and also the indices into m_opt; the eleven
// entries match kOptionCount, and the two group headers are rejected by control_option.
enum Option {
  OPT_NUM_OPTS = 0,
  OPT_IMAGE_GROUP,
  OPT_RESOLUTION,
  OPT_COLOR_DEPTH,
  OPT_SOURCE,
  OPT_PREVIEW,
  OPT_SIZE_GROUP,
  OPT_TL_X,
  OPT_TL_Y,
  OPT_BR_X,
  OPT_BR_Y,
};

// Null-terminated lists that the string descriptors point to; control_option compares a matched
// colour entry by pointer against mode_list[0], so matches must come from these arrays.
SANE_String_Const mode_list[] = {"24-bit Color", "8-bit Grayscale", nullptr};
SANE_String_Const source_list[] = {"Flatbed", nullptr};
SANE_String_Const source_list_ADF[] = {"Flatbed", "Edge Automatic Document Feeder", nullptr};
SANE_String_Const source_list_center_ADF[] = {"Center Automatic Document Feeder", nullptr};

// One descriptor table shared by every handle and rewritten by each open. Its constraints point
// into the globals below, which must stay alive and in place while a front end holds a descriptor.
SANE_Option_Descriptor m_opt[kOptionCount];
SANE_Range srWidth;
SANE_Range srHeight;
std::vector<SANE_Word> g_resolutions;
// The resolution the user chose, kept apart from CURRENTDPI so that a 75 dpi preview can be
// undone; it is refreshed from the store on open, on a resolution set and on a preview set.
int iDpi = 0;

// The device list of the last query, with the texts it points to.
struct DeviceList {
  // Each device's four texts live in their own heap array, so the c_str pointers stored in devices
  // stay valid when this vector grows and moves the unique_ptrs.
  std::vector<std::unique_ptr<std::string[]>> texts;
  std::vector<SANE_Device> devices;
  std::vector<const SANE_Device*> pointers;
};
// Replaced by each get_devices and released by exit, so the array handed to the front end is valid
// only until one of those runs; iNum holds its device count.
std::unique_ptr<DeviceList> g_pDeviceListPtr;
int iNum = 0;

// What a handle points at: the controller and the name it opened.
struct Handle {
  std::string name;
  std::unique_ptr<ScanLib> scanlib;
};

// Yields null for a null handle; any other handle is taken to be a Handle created by open.
ScanLib* Lib(SANE_Handle handle) {
  return handle != nullptr ? static_cast<Handle*>(handle)->scanlib.get() : nullptr;
}

// Converts millimetres to SANE 16.16 fixed point, truncated toward zero and saturated at the
// 32-bit limits: 10.5 mm gives 10.5 * 65536 = 688128, and NaN fails the first test and gives
// INT32_MIN.
SANE_Fixed ToFixed(double millimetres) {
  const double v = millimetres * 65536.0;
  if (!(v > -2147483648.0)) return INT32_MIN;  // also NaN
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<SANE_Fixed>(std::trunc(v));
}

void Describe(int index, const char* name, const char* title, const char* desc, SANE_Value_Type type,
              SANE_Unit unit, SANE_Int size, SANE_Int cap) {
  // The slot is reset to a zeroed descriptor first, so no constraint left from an earlier open
  // survives; InitOptions adds the constraints afterwards.
  SANE_Option_Descriptor& d = m_opt[index];
  d = SANE_Option_Descriptor{};
  d.name = name;
  d.title = title;
  d.desc = desc;
  d.type = type;
  d.unit = unit;
  d.size = size;
  d.cap = cap;
  d.constraint_type = SANE_CONSTRAINT_NONE;
}

void InitOptions(ScanLib& lib) {
  const SANE_Int settable = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
  Describe(OPT_NUM_OPTS, "", "Number of options",
           "Read-only option that specifies how many options a specific devices supports.", SANE_TYPE_INT,
           SANE_UNIT_NONE, 4, SANE_CAP_SOFT_DETECT);
  Describe(OPT_IMAGE_GROUP, "", "Image Settings", "", SANE_TYPE_GROUP, SANE_UNIT_NONE, 0, 0);
  Describe(OPT_RESOLUTION, "resolution", "Resolution", "The resolution of the scan job in dots per inch.",
           SANE_TYPE_INT, SANE_UNIT_DPI, 4, settable);
  Describe(OPT_COLOR_DEPTH, "color-depth", "Color Depth", "The color depth of the scan job.", SANE_TYPE_STRING,
           SANE_UNIT_NONE, 4096, settable);
  Describe(OPT_SOURCE, "source", "Scan source", "Selects the scan source (such as a document-feeder).",
           SANE_TYPE_STRING, SANE_UNIT_NONE, 4096, settable);
  Describe(OPT_PREVIEW, "preview", "Preview", "Request a preview-quality scan.", SANE_TYPE_BOOL, SANE_UNIT_NONE, 4,
           settable);
  Describe(OPT_SIZE_GROUP, "", "Custom Scan Size", "The size of the area to be scanned.", SANE_TYPE_GROUP,
           SANE_UNIT_NONE, 0, 0);
  Describe(OPT_TL_X, "tl-x", "Top-left x", "Top-left x position of scan area.", SANE_TYPE_FIXED, SANE_UNIT_MM, 4,
           settable);
  Describe(OPT_TL_Y, "tl-y", "Top-left y", "Top-left y position of scan area.", SANE_TYPE_FIXED, SANE_UNIT_MM, 4,
           settable);
  Describe(OPT_BR_X, "br-x", "Bottom-right x", "Bottom-right x position of scan area.", SANE_TYPE_FIXED,
           SANE_UNIT_MM, 4, settable);
  Describe(OPT_BR_Y, "br-y", "Bottom-right y", "Bottom-right y position of scan area.", SANE_TYPE_FIXED,
           SANE_UNIT_MM, 4, settable);

  // The device's last square resolution first.
  const int n = lib.GetIntValue("RESOLUTIONS");
  // A SANE word list carries its length in element 0: a RESOLUTIONS of 3 gives {3, RESOLUTIONS_3,
  // RESOLUTIONS_2, RESOLUTIONS_1}, and a count of zero or less gives the empty list {0} with no
  // loop pass.
  g_resolutions.assign(1, n > 0 ? n : 0);
  for (int i = n; i >= 1; --i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", "RESOLUTIONS_", i);
    g_resolutions.push_back(lib.GetIntValue(key));
  }
  m_opt[OPT_RESOLUTION].constraint_type = SANE_CONSTRAINT_WORD_LIST;
  // The descriptor points into g_resolutions, so this assignment must come after the assign above,
  // which may reallocate the vector's storage.
  m_opt[OPT_RESOLUTION].constraint.word_list = g_resolutions.data();

  m_opt[OPT_COLOR_DEPTH].constraint_type = SANE_CONSTRAINT_STRING_LIST;
  m_opt[OPT_COLOR_DEPTH].constraint.string_list = mode_list;
  const int type = lib.GetIntValue("SCANNERTYPE");
  m_opt[OPT_SOURCE].constraint_type = SANE_CONSTRAINT_STRING_LIST;
  // A SCANNERTYPE of 2 offers the flatbed and the edge feeder, 3 only the center feeder, and any
  // other value the flatbed alone.
  m_opt[OPT_SOURCE].constraint.string_list =
      type == 2 ? source_list_ADF : (type == 3 ? source_list_center_ADF : source_list);

  // Each axis range spans the device's whole area in fixed-point millimetres, with quant 0 so any
  // value inside it is accepted; both corners on an axis share one range.
  srWidth = SANE_Range{ToFixed(lib.GetDoubleValue("TOPLEFTX")), ToFixed(lib.GetDoubleValue("BOTTOMRIGHTX")), 0};
  srHeight = SANE_Range{ToFixed(lib.GetDoubleValue("TOPLEFTY")), ToFixed(lib.GetDoubleValue("BOTTOMRIGHTY")), 0};
  for (int o : {OPT_TL_X, OPT_BR_X}) {
    m_opt[o].constraint_type = SANE_CONSTRAINT_RANGE;
    m_opt[o].constraint.range = &srWidth;
  }
  for (int o : {OPT_TL_Y, OPT_BR_Y}) {
    m_opt[o].constraint_type = SANE_CONSTRAINT_RANGE;
    m_opt[o].constraint.range = &srHeight;
  }
}

// Stores CURRENTDPI back into the controller with the value it already holds; this runs after
// option changes and before parameters are read or a scan starts.
void UpdateOptions(ScanLib& lib) { lib.SetIntValue("CURRENTDPI", lib.GetIntValue("CURRENTDPI")); }

// The match is exact and case-sensitive. The result is the list's own entry rather than the
// caller's text, so callers can compare it by pointer; a null list or no match gives nullptr.
SANE_String_Const search_string_list(const SANE_String_Const* list, const char* text) {
  for (; list != nullptr && *list != nullptr; ++list) {
    if (std::strcmp(*list, text) == 0) return *list;
  }
  return nullptr;
}

// Range values are clamped in the caller's buffer, not rejected: with a range of 0 to 100, a given
// -5 becomes 0 and SANE_INFO_INEXACT is set. Word-list values must equal one of list[1] to
// list[list[0]], string values must match an entry exactly, and any other constraint type passes.
SANE_Status CheckValue(const SANE_Option_Descriptor& d, void* value, SANE_Int* info) {
  switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE: {
      SANE_Word* v = static_cast<SANE_Word*>(value);
      const SANE_Word given = *v;
      if (d.constraint.range->min > given) {
        *v = d.constraint.range->min;
        if (info) *info |= SANE_INFO_INEXACT;
      }
      if (d.constraint.range->max < given) {
        *v = d.constraint.range->max;
        if (info) *info |= SANE_INFO_INEXACT;
      }
      return SANE_STATUS_GOOD;
    }
    case SANE_CONSTRAINT_WORD_LIST: {
      const SANE_Word* list = d.constraint.word_list;
      const SANE_Word v = *static_cast<SANE_Word*>(value);
      for (int i = 1; i <= list[0]; ++i) {
        if (list[i] == v) return SANE_STATUS_GOOD;
      }
      return SANE_STATUS_INVAL;
    }
    case SANE_CONSTRAINT_STRING_LIST:
      return search_string_list(d.constraint.string_list, static_cast<const char*>(value)) != nullptr
                 ? SANE_STATUS_GOOD
                 : SANE_STATUS_INVAL;
    default:
      return SANE_STATUS_GOOD;
  }
}

// Maps a scan-area corner option to its configuration key; every option other than the first three
// maps to CURRENTBRY, so only corner options should be passed.
const char* CornerKey(int option) {
  switch (option) {
    case OPT_TL_X: return "CURRENTTLX";
    case OPT_TL_Y: return "CURRENTTLY";
    case OPT_BR_X: return "CURRENTBRX";
    default: return "CURRENTBRY";
  }
}

// Copies a text option into the caller's buffer (the option's size).
void PutText(void* value, const char* text) {
  // The 4096-byte limit is the size declared for both string options, which is the buffer size a
  // SANE front end supplies for them.
  std::snprintf(static_cast<char*>(value), 4096, "%s", text);
}
}  // namespace

extern "C" {
SANE_Status sane_ScanLib_init(SANE_Int* version, SANE_Auth_Callback) {
  // Only the version is reported: the authorization callback is ignored and nothing else is set up
  // here.
  if (version != nullptr) *version = sane_backend::kVersionCode;
  return SANE_STATUS_GOOD;
}

void sane_ScanLib_exit(void) {
  // Frees the last device list, so any array that get_devices handed out becomes invalid after
  // this call.
  g_pDeviceListPtr.reset();
  iNum = 0;
}

SANE_Status sane_ScanLib_get_devices(const SANE_Device*** list, SANE_Bool) {
  std::vector<std::string> found;
  int count = 0;
  // On failure, the previous device list and any array already handed out stay in place.
  if (ScanLib::GetScanners(found, &count) != 0) return SANE_STATUS_INVAL;
  auto devices = std::make_unique<DeviceList>();
  for (const std::string& entry : found) {
    // vendor/model/libusb:BUS:DEV, split as strtok does ("/" runs vanish).
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < entry.size()) {
      // Slashes at the start and empty pieces are skipped, so "a//b/libusb:001:004" splits into
      // "a", "b" and "libusb:001:004".
      at = entry.find_first_not_of('/', at);
      if (at == std::string::npos) break;
      std::size_t end = entry.find('/', at);
      if (end == std::string::npos) end = entry.size();
      pieces.push_back(entry.substr(at, end - at));
      at = end;
    }
    // Fewer than three pieces are padded with empty strings so the indexing below stays in range,
    // and any extra pieces are dropped.
    pieces.resize(3);
    // The device name uses slashes in place of colons, so "libusb:001:004" becomes
    // "libusb/001/004"; open turns them back.
    for (char& c : pieces[2]) {
      if (c == ':') c = '/';
    }
    auto texts = std::make_unique<std::string[]>(4);
    texts[0] = pieces[2];
    texts[1] = pieces[0];
    texts[2] = pieces[1];
    texts[3] = "Scanner";
    devices->devices.push_back(SANE_Device{texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str()});
    devices->texts.push_back(std::move(texts));
  }
  // Pointers are taken only after every device has been pushed, since an earlier push_back could
  // move the elements; the trailing nullptr ends the array as SANE requires.
  for (const SANE_Device& d : devices->devices) devices->pointers.push_back(&d);
  devices->pointers.push_back(nullptr);
  iNum = static_cast<int>(devices->devices.size());
  g_pDeviceListPtr = std::move(devices);
  if (list != nullptr) *list = g_pDeviceListPtr->pointers.data();
  return SANE_STATUS_GOOD;
}

SANE_Status sane_ScanLib_open(SANE_String_Const name, SANE_Handle* handle) {
  if (handle == nullptr) return SANE_STATUS_INVAL;
  auto h = std::make_unique<Handle>();
  // A null name opens the empty name, and every slash turns back into a colon, which undoes what
  // get_devices did.
  h->name = name != nullptr ? name : "";
  for (char& c : h->name) {
    if (c == '/') c = ':';
  }
  h->scanlib = std::make_unique<ScanLib>();
  const SANE_Status status = h->scanlib->Open(h->name.c_str());
  // On failure, h goes out of scope and takes the controller with it, and *handle is left
  // untouched.
  if (status != SANE_STATUS_GOOD) return status;
  // Rebuilds the shared option table from this device, so the table always reflects the handle
  // opened last.
  InitOptions(*h->scanlib);
  iDpi = h->scanlib->GetIntValue("CURRENTDPI");
  *handle = h.release();
  return SANE_STATUS_GOOD;
}

void sane_ScanLib_close(SANE_Handle handle) {
  if (handle == nullptr) return;
  // Reclaims the Handle, so it and its controller are destroyed when this function returns, after
  // pending work has been cancelled and flushed.
  std::unique_ptr<Handle> h(static_cast<Handle*>(handle));
  h->scanlib->CancelAndFlush();
}

// The handle is ignored: every handle gets the same table, indexed from 0 to kOptionCount - 1.
const SANE_Option_Descriptor* sane_ScanLib_get_option_descriptor(SANE_Handle, SANE_Int option) {
  if (option < 0 || option >= kOptionCount) return nullptr;
  return &m_opt[option];
}

SANE_Status sane_ScanLib_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                        SANE_Int* info) {
  ScanLib* lib = Lib(handle);
  if (value == nullptr || lib == nullptr) return SANE_STATUS_INVAL;
  // info is cleared before the option is checked, so even a rejected call reports no flags.
  if (info != nullptr) *info = 0;
  if (option < 0 || option >= kOptionCount || m_opt[option].type == SANE_TYPE_GROUP) return SANE_STATUS_INVAL;
  const SANE_Option_Descriptor& d = m_opt[option];
  if (action == SANE_ACTION_GET_VALUE) {
    switch (option) {
      case OPT_NUM_OPTS: *static_cast<SANE_Word*>(value) = kOptionCount; break;
      case OPT_RESOLUTION: *static_cast<SANE_Word*>(value) = lib->GetIntValue("CURRENTDPI"); break;
      // A COLORDEPTH of 3 is reported as the colour entry; any other value is reported as
      // grayscale.
      case OPT_COLOR_DEPTH: PutText(value, lib->GetIntValue("COLORDEPTH") == 3 ? mode_list[0] : mode_list[1]); break;
      case OPT_SOURCE: {
        const SANE_String_Const* list = d.constraint.string_list;
        // The second entry is shown only when SCANNERTYPE is 2 and the list has one, so the
        // center-feeder list always yields its single entry.
        PutText(value, lib->GetIntValue("SCANNERTYPE") == 2 && list[1] != nullptr ? list[1] : list[0]);
        break;
      }
      case OPT_PREVIEW: *static_cast<SANE_Word*>(value) = lib->GetIntValue("PREVIEW"); break;
      // Only the four corner options reach this case, since group headers were rejected above and
      // every other option has its own case.
      default: *static_cast<SANE_Word*>(value) = ToFixed(lib->GetDoubleValue(CornerKey(option))); break;
    }
  } else if (action == SANE_ACTION_SET_VALUE) {
    SANE_String_Const matched = nullptr;
    if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST) {
      // The caller's text is bounded by the option's size.
      const std::string text(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), d.size));
      matched = search_string_list(d.constraint.string_list, text.c_str());
      if (matched == nullptr) return SANE_STATUS_INVAL;
    }
    // String options were already matched above; all others go through CheckValue, which may clamp
    // the value in place before it is stored.
    const SANE_Status checked = matched != nullptr ? SANE_STATUS_GOOD : CheckValue(d, value, info);
    if (checked != SANE_STATUS_GOOD) return checked;
    switch (option) {
      case OPT_RESOLUTION:
        lib->SetIntValue("CURRENTDPI", *static_cast<SANE_Word*>(value));
        iDpi = lib->GetIntValue("CURRENTDPI");
        break;
      case OPT_COLOR_DEPTH:
        // The pointer comparison holds because matched is an entry of mode_list: colour stores 3
        // and grayscale stores 1.
        lib->SetIntValue("COLORDEPTH", matched == mode_list[0] ? 3 : 1);
        break;
      case OPT_SOURCE:
        // Edge and center store SCAN_SOURCE 2 with SCANNERTYPE 2 or 3, and flatbed stores 1 with
        // 1; the substrings are tested in that order.
        if (strcasestr(matched, "Edge") != nullptr) {
          lib->SetIntValue("SCAN_SOURCE", 2);
          lib->SetIntValue("SCANNERTYPE", 2);
        } else if (strcasestr(matched, "Center") != nullptr) {
          lib->SetIntValue("SCAN_SOURCE", 2);
          lib->SetIntValue("SCANNERTYPE", 3);
        } else if (strcasestr(matched, "Flatbed") != nullptr) {
          lib->SetIntValue("SCAN_SOURCE", 1);
          lib->SetIntValue("SCANNERTYPE", 1);
        }
        break;
      case OPT_PREVIEW:
        // Remembers the resolution in force before the preview changes it; turning preview on also
        // sets 75 dpi and widens the scan area to the whole device area.
        iDpi = lib->GetIntValue("CURRENTDPI");
        if (*static_cast<SANE_Word*>(value)) {
          lib->SetIntValue("CURRENTDPI", kPreviewDpi);
          lib->SetDoubleValue("CURRENTTLX", lib->GetDoubleValue("TOPLEFTX"));
          lib->SetDoubleValue("CURRENTTLY", lib->GetDoubleValue("TOPLEFTY"));
          lib->SetDoubleValue("CURRENTBRX", lib->GetDoubleValue("BOTTOMRIGHTX"));
          lib->SetDoubleValue("CURRENTBRY", lib->GetDoubleValue("BOTTOMRIGHTY"));
          lib->SetIntValue("PREVIEW", 1);
        } else {
          lib->SetIntValue("PREVIEW", 0);
        }
        break;
      case OPT_TL_X:
      case OPT_TL_Y:
      case OPT_BR_X:
      case OPT_BR_Y:
        // Converts fixed point back to millimetres, so 688128 / 65536 gives 10.5.
        lib->SetDoubleValue(CornerKey(option), *static_cast<SANE_Word*>(value) / 65536.0);
        break;
      default:
        break;
    }
    // Every accepted set asks the front end to reload parameters, whichever option it was.
    if (info != nullptr) *info |= SANE_INFO_RELOAD_PARAMS;
  } else if (action == SANE_ACTION_SET_AUTO) {
    // No descriptor built by InitOptions has SANE_CAP_AUTOMATIC, so SET_AUTO is refused for every
    // option; any other action falls through and succeeds.
    if (!(d.cap & SANE_CAP_SOFT_SELECT) || !(d.cap & SANE_CAP_AUTOMATIC)) return SANE_STATUS_INVAL;
  }
  UpdateOptions(*lib);
  return SANE_STATUS_GOOD;
}

SANE_Status sane_ScanLib_get_parameters(SANE_Handle handle, SANE_Parameters* parameters) {
  ScanLib* lib = Lib(handle);
  if (lib == nullptr || parameters == nullptr) return SANE_STATUS_INVAL;
  const int depth = lib->GetIntValue("COLORDEPTH");
  UpdateOptions(*lib);
  // Geometry is read while the scan resolution is in the store, which is 75 dpi for a preview and
  // iDpi otherwise; CURRENTDPI is set back to iDpi afterwards either way.
  lib->SetIntValue("CURRENTDPI", lib->GetIntValue("PREVIEW") == 1 ? kPreviewDpi : iDpi);
  parameters->pixels_per_line = lib->GetIntValue("PIXELS_PER_LINE");
  parameters->lines = lib->GetIntValue("LINES");
  parameters->format = depth == 3 ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
  parameters->bytes_per_line = lib->GetIntValue("BYTES_PER_LINE");
  parameters->last_frame = SANE_TRUE;
  // There is always exactly one 8-bit frame, RGB when COLORDEPTH is 3 and gray otherwise.
  parameters->depth = 8;
  lib->SetIntValue("CURRENTDPI", iDpi);
  return SANE_STATUS_GOOD;
}

SANE_Status sane_ScanLib_start(SANE_Handle handle) {
  ScanLib* lib = Lib(handle);
  if (lib == nullptr) return SANE_STATUS_INVAL;
  UpdateOptions(*lib);
  // Asking for the parameters put the remembered resolution back in the
  // store; a preview is scanned at the 75 dpi its parameters were computed
  // at, or its lines would not be the ones the front end was told of. The
  // scan's geometry is fixed inside the controller's start, so the
  // remembered resolution goes back right after it.
  const bool preview = lib->GetIntValue("PREVIEW") == 1;
  if (preview) lib->SetIntValue("CURRENTDPI", kPreviewDpi);
  const SANE_Status status = lib->Start();
  if (preview) lib->SetIntValue("CURRENTDPI", iDpi);
  if (lib->MirroredForFeeder()) {
    // Mirrors the x span about the device's right edge: with BOTTOMRIGHTX 216, TLX 10 and BRX 110,
    // the width w is 100, BRX becomes 206 and TLX becomes 106.
    const double w = lib->GetDoubleValue("CURRENTBRX") - lib->GetDoubleValue("CURRENTTLX");
    const double right = lib->GetDoubleValue("BOTTOMRIGHTX");
    const double left = lib->GetDoubleValue("CURRENTTLX");
    lib->SetDoubleValue("CURRENTBRX", right - left);
    lib->SetDoubleValue("CURRENTTLX", right - left - w);
  }
  if (status != SANE_STATUS_GOOD) {
    // A failed start leaves the store at the user's resolution rather than at the preview value.
    lib->SetIntValue("CURRENTDPI", iDpi);
    UpdateOptions(*lib);
  }
  return status;
}

SANE_Status sane_ScanLib_read(SANE_Handle handle, SANE_Byte* buffer, SANE_Int maxLength, SANE_Int* length) {
  ScanLib* lib = Lib(handle);
  if (lib == nullptr) return SANE_STATUS_INVAL;
  // Image data comes straight from the controller; maxLength and length are passed through
  // unchanged.
  return lib->AcquireImage(buffer, maxLength, length);
}

void sane_ScanLib_cancel(SANE_Handle handle) {
  if (ScanLib* lib = Lib(handle)) lib->CancelAndFlush();
}

// Only blocking I/O is offered; both calls report SANE_STATUS_UNSUPPORTED.
SANE_Status sane_ScanLib_set_io_mode(SANE_Handle, SANE_Bool) { return SANE_STATUS_UNSUPPORTED; }
SANE_Status sane_ScanLib_get_select_fd(SANE_Handle, SANE_Int*) { return SANE_STATUS_UNSUPPORTED; }
}
