// Stand-in of libusb 0.1 for the tests: the same soname, first on the
// library path, exporting only the calls the scanner transport makes, and
// backed by the simulated scanner of ScannerSim.h.
#include <usb.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/scanner/standins/usbsim/ScannerSim.h"

// The only state a handle has is whether it is open; usb_bulk_write and usb_bulk_read return
// -ENODEV unless open is exactly 1.
struct usb_dev_handle {
  int open;
};

namespace {
// The bus and device records the transport walks, built from the model at
// every scan of the buses. Earlier topologies are kept alive: a transport
// built before may still hold pointers into them.
struct Topology {
  // Bus and device are value-initialised, so their name arrays end in zero bytes that the
  // length-limited strncpy in Build never overwrites.
  struct usb_bus bus{};
  struct usb_device device{};
  struct usb_config_descriptor config{};
  // Interfaces, their single alternate settings and their endpoint lists are parallel vectors
  // indexed by interface number. The descriptors point into them, so they are filled once and not
  // resized afterwards.
  std::vector<struct usb_interface> interfaces;
  std::vector<struct usb_interface_descriptor> alternates;
  std::vector<std::vector<struct usb_endpoint_descriptor>> endpoints;
};

// Owns every topology ever built and frees none, so a usb_bus or usb_device pointer taken from an
// earlier scan stays valid after the model changes.
std::vector<std::unique_ptr<Topology>>& Topologies() {
  static std::vector<std::unique_ptr<Topology>> all;
  return all;
}

struct usb_bus* g_busses = nullptr;
// One handle is shared by every usb_open, so opening again returns the same object, and a
// successful close marks it closed for all holders.
usb_dev_handle g_handle{0};

void Build() {
  const scansim::Model& m = scansim::CurrentModel();
  auto t = std::make_unique<Topology>();
  std::strncpy(t->bus.dirname, m.busName.c_str(), sizeof t->bus.dirname - 1);
  std::strncpy(t->device.filename, m.deviceFile.c_str(), sizeof t->device.filename - 1);
  t->bus.devices = &t->device;
  t->device.bus = &t->bus;
  t->device.descriptor.bDeviceClass = static_cast<uint8_t>(m.deviceClass);
  t->device.descriptor.idVendor = static_cast<uint16_t>(m.vendor);
  t->device.descriptor.idProduct = static_cast<uint16_t>(m.product);
  t->device.descriptor.iManufacturer = static_cast<uint8_t>(m.iManufacturer);
  t->device.descriptor.iProduct = static_cast<uint8_t>(m.iProduct);
  t->device.descriptor.bNumConfigurations = m.hasConfiguration ? 1 : 0;
  const std::size_t n = m.interfaces.size();
  t->interfaces.resize(n);
  t->alternates.resize(n);
  t->endpoints.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (int address : m.interfaces[i].endpoints) {
      struct usb_endpoint_descriptor e{};
      e.bEndpointAddress = static_cast<uint8_t>(address);
      e.bmAttributes = USB_ENDPOINT_TYPE_BULK;
      t->endpoints[i].push_back(e);
    }
    t->alternates[i].bInterfaceNumber = static_cast<uint8_t>(i);
    t->alternates[i].bInterfaceClass = static_cast<uint8_t>(m.interfaces[i].interfaceClass);
    t->alternates[i].bNumEndpoints = static_cast<uint8_t>(t->endpoints[i].size());
    // An interface without endpoints gets a null endpoint pointer and a count of zero, rather than
    // a pointer into an empty vector.
    t->alternates[i].endpoint = t->endpoints[i].empty() ? nullptr : t->endpoints[i].data();
    t->interfaces[i].altsetting = &t->alternates[i];
    t->interfaces[i].num_altsetting = 1;
  }
  t->config.bNumInterfaces = static_cast<uint8_t>(n);
  t->config.bConfigurationValue = 1;
  t->config.interface = n > 0 ? t->interfaces.data() : nullptr;
  // Without a configuration the device reports zero configurations and a null config pointer, so
  // the interfaces built above cannot be reached.
  t->device.config = m.hasConfiguration ? &t->config : nullptr;
  // The bus list holds only this newest bus; older topologies are reachable only through pointers
  // taken earlier.
  g_busses = &t->bus;
  Topologies().push_back(std::move(t));
}
}  // namespace

extern "C" {
void usb_init(void) {}
int usb_find_busses(void) { return 1; }
// Every device scan rebuilds the topology from the current model, so a test that resets the model
// sees the change at the next scan.
int usb_find_devices(void) {
  Build();
  return 1;
}
struct usb_bus* usb_get_busses(void) { return g_busses; }

usb_dev_handle* usb_open(struct usb_device*) {
  scansim::Recorded().opens++;
  if (scansim::CurrentModel().openFails) return nullptr;
  g_handle.open = 1;
  return &g_handle;
}

int usb_close(usb_dev_handle* handle) {
  scansim::Recorded().closes++;
  const int result = scansim::CurrentModel().closeResult;
  // A negative close result leaves the handle open, so bulk transfers through it still reach the
  // simulator.
  if (result >= 0 && handle != nullptr) handle->open = 0;
  return result;
}

int usb_set_configuration(usb_dev_handle*, int configuration) {
  if (scansim::CurrentModel().setConfigurationEperm) {
    errno = EPERM;
    return -EPERM;
  }
  scansim::Recorded().configuration = configuration;
  return 0;
}

int usb_claim_interface(usb_dev_handle*, int interface) {
  scansim::Recorded().claims++;
  scansim::Model& m = scansim::CurrentModel();
  // The first claimBusyTimes claims fail; they are counted but record no interface. With 2, claims
  // one and two return -EBUSY and the third succeeds.
  if (m.claimBusyTimes > 0) {
    --m.claimBusyTimes;
    return -EBUSY;
  }
  scansim::Recorded().claimedInterface = interface;
  return 0;
}

int usb_release_interface(usb_dev_handle*, int) {
  scansim::Recorded().releases++;
  return scansim::CurrentModel().releaseResult;
}

int usb_detach_kernel_driver_np(usb_dev_handle*, int) {
  scansim::Recorded().detaches++;
  return scansim::CurrentModel().detachResult;
}

int usb_bulk_write(usb_dev_handle* handle, int, const char* bytes, int size, int) {
  if (handle == nullptr || handle->open != 1) return -ENODEV;
  scansim::HandleWrite(reinterpret_cast<const std::uint8_t*>(bytes), size);
  return size;
}

int usb_bulk_read(usb_dev_handle* handle, int, char* bytes, int size, int timeout) {
  if (handle == nullptr || handle->open != 1) return -ENODEV;
  return scansim::HandleRead(reinterpret_cast<std::uint8_t*>(bytes), size, timeout);
}

int usb_get_string_simple(usb_dev_handle*, int index, char* buffer, size_t size) {
  const scansim::Model& m = scansim::CurrentModel();
  if (m.stringsFail || size == 0) return -EIO;
  // An index that matches both string indices gets the manufacturer text; any other index fails
  // with -EIO.
  const std::string* text = index == m.iManufacturer ? &m.manufacturer : index == m.iProduct ? &m.productName : nullptr;
  if (text == nullptr) return -EIO;
  // The text is cut to leave room for the terminator: a 15-character name in an 8-byte buffer
  // yields 7 characters and a zero byte, and the call returns 7.
  const std::size_t n = std::min(text->size(), size - 1);
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

char* usb_strerror(void) {
  static char text[] = "simulated failure";
  return text;
}
}
