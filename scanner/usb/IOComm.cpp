// The scanner transport over libusb 0.1 (see IOComm.h).
#include "scanner/usb/IOComm.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "scanner/config/SaneConfReader.h"
#include "scanner/pipeline/ImageData.h"
#include "scanner/protocol/Commands.h"

namespace {
// Compared with usb_claim_interface's result to tell an interface that is busy, which openDevice
// retries after detaching the kernel driver, from any other failure.
constexpr int kBusy = -16;

// Reads a little-endian 32-bit value, so the bytes 00 04 00 00 give 1024.
int Read32(const unsigned char* at) {
  return static_cast<int>(static_cast<unsigned int>(at[0]) | (static_cast<unsigned int>(at[1]) << 8) |
                          (static_cast<unsigned int>(at[2]) << 16) | (static_cast<unsigned int>(at[3]) << 24));
}

// Looks only at the first configuration; a device without configurations or an interface array
// yields nullptr with a count of 0.
const struct usb_interface* Interfaces(const struct usb_device* device, int* count) {
  *count = 0;
  if (device == nullptr || device->config == nullptr || device->config[0].interface == nullptr) return nullptr;
  *count = device->config[0].bNumInterfaces;
  return device->config[0].interface;
}
}  // namespace

// The bus and device list is enumerated once, here, so a scanner attached after construction is
// not seen by this object.
IOComm::IOComm() {
  usb_init();
  usb_find_busses();
  usb_find_devices();
  m_pBusses = usb_get_busses();
}

IOComm::~IOComm() {
  // Releases the interface and the device handle if the device is still open.
  if (m_Open == 1) closeDevice();
}

int IOComm::setDevice(const char* name) {
  if (name == nullptr) return kNullArgument;
  // Only stores the name; isUSB splits it into bus and device file when openDevice or closeDevice
  // runs.
  m_DeviceName = name;
  m_HaveDeviceName = true;
  return kOk;
}

int IOComm::setCommand(ICommand* command) {
  if (command == nullptr) return kNullArgument;
  m_pCommand = command;
  return kOk;
}

int IOComm::isUSB() {
  // Any name containing "libusb" counts, and a name with no colon still returns 1, with an empty
  // bus and device file that no bus entry matches.
  if (!m_HaveDeviceName || m_DeviceName.find("libusb") == std::string::npos) return 0;
  // "libusb:BUS:DEV": the parts are kept whole, so a long name can never be
  // cut into the name of another device.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 3) {
    const std::size_t colon = m_DeviceName.find(':', start);
    parts.push_back(m_DeviceName.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // For "libusb:001:004", the bus becomes "001" and the device file "004".
  m_BusName = parts.size() > 1 ? parts[1] : std::string();
  m_DeviceFileName = parts.size() > 2 ? parts[2] : std::string();
  return 1;
}

bool IOComm::Qualifies(const struct usb_device* device, const struct usb_interface& interface) {
  // A device of class 0xFF accepts every interface; a device of class 0 leaves the choice to the
  // interface's first alternate setting; any other device class is rejected.
  if (device->descriptor.bDeviceClass == 0xFF) return true;
  if (device->descriptor.bDeviceClass != 0) return false;
  if (interface.num_altsetting < 1 || interface.altsetting == nullptr) return false;
  const int cls = interface.altsetting[0].bInterfaceClass;
  return cls == 0x10 || cls == 0xFF || cls == 0;
}

int IOComm::openDevice() {
  if (m_Open == 1) {
    log_debug(" -> usb device opened");
    return kOk;
  }
  if (isUSB() != 1) {
    log_debug(" -> invalid usb device");
    return kNotUsbName;
  }
  struct usb_device* found = nullptr;
  // The device is found by matching both the bus directory name and the device file name taken
  // from the stored name.
  for (struct usb_bus* bus = m_pBusses; bus != nullptr && found == nullptr; bus = bus->next) {
    if (m_BusName != bus->dirname) continue;
    for (struct usb_device* dev = bus->devices; dev != nullptr; dev = dev->next) {
      if (m_DeviceFileName == dev->filename) {
        found = dev;
        break;
      }
    }
  }
  if (found == nullptr) {
    log_debug(" -> unable to open selected device, device maybe                     detached");
    return kNoSuchDevice;
  }
  m_pDevice = found;
  m_VendorId = found->descriptor.idVendor;
  m_ProductId = found->descriptor.idProduct;
  m_pHandle = usb_open(found);
  if (m_pHandle == nullptr) {
    log_debug(" -> device open failed");
    return kOpenFailed;
  }
  m_Open = 1;
  // A device without configurations stays open with no interface chosen and its endpoints unset,
  // so Read and Write will then report kNoEndpoint.
  if (found->config == nullptr) return kOk;

  int count = 0;
  const struct usb_interface* interfaces = Interfaces(found, &count);
  bool chosen = false;
  // Stops at the first qualifying interface; if none qualifies, m_Interface is left at the last
  // index.
  for (int i = 0; i < count && !chosen; ++i) {
    chosen = Qualifies(found, interfaces[i]);
    m_Interface = i;
  }
  if (count > 0) {
    const struct usb_interface& interface = interfaces[m_Interface];
    if (interface.num_altsetting > 0 && interface.altsetting != nullptr) {
      const struct usb_interface_descriptor& alt = interface.altsetting[0];
      for (int e = 0; e < alt.bNumEndpoints && alt.endpoint != nullptr; ++e) {
        const int address = alt.endpoint[e].bEndpointAddress;
        // Bit 0x80 of the address marks an IN endpoint; if several share a direction, the last one
        // listed wins.
        if (address & 0x80) {
          m_BulkIn = address;
        } else {
          m_BulkOut = address;
        }
      }
    }
  }

  // errno is cleared first so a stale value cannot make an ordinary failure look like EPERM; any
  // other set_configuration failure is ignored.
  errno = 0;
  if (usb_set_configuration(m_pHandle, found->config[0].bConfigurationValue) < 0 && errno == EPERM) {
    closeDevice();
    return kConfigurationNotPermitted;
  }
  int claimed = usb_claim_interface(m_pHandle, m_Interface);
  // Success returns the claim result, and so does any failure other than busy; only a busy
  // interface goes on to the detach and retry below.
  if (claimed >= 0 || claimed != kBusy) return claimed;
  const int detached = usb_detach_kernel_driver_np(m_pHandle, m_Interface);
  if (detached != 0) {
    log_debug(" -> unable to release kernel lock                                     on usb %s", usb_strerror());
    return detached;
  }
  claimed = usb_claim_interface(m_pHandle, m_Interface);
  if (claimed >= 0) {
    log_debug(" -> usb interface claimed");
    return claimed;
  }
  // A second failed claim closes the device before reporting kClaimFailed.
  closeDevice();
  return kClaimFailed;
}

int IOComm::closeDevice() {
  // Does nothing unless the name is a libusb name and the device is open; if release or close
  // fails, m_Open stays 1.
  if (isUSB() != 1 || m_Open != 1) return kOk;
  if (usb_release_interface(m_pHandle, m_Interface) < 0) {
    log_debug(" -> Unable to release interface %s interface num %d", usb_strerror(), m_Interface);
    return kReleaseFailed;
  }
  if (usb_close(m_pHandle) < 0) {
    log_debug(" -> unable to close device");
    return kCloseFailed;
  }
  m_pDevice = nullptr;
  m_pHandle = nullptr;
  m_Open = 0;
  return kOk;
}

int IOComm::Read(unsigned char* bytes, int* length) {
  if (m_Open != 1) {
    log_debug(" -> device is closed, open first");
    return kNotOpen;
  }
  if (m_BulkIn == -1) {
    log_debug(" -> invalid read endpoint");
    return kNoEndpoint;
  }
  if (bytes == nullptr || length == nullptr || *length <= 0) return kNullArgument;
  // *length is the buffer's capacity going in and the byte count coming out; a transfer of zero
  // bytes counts as a failure.
  const int got = usb_bulk_read(m_pHandle, m_BulkIn, reinterpret_cast<char*>(bytes), *length, kTimeoutMs);
  if (got > 0) {
    *length = got < *length ? got : *length;
    return kOk;
  }
  log_debug(" -> read error %d = %s\n", got, usb_strerror());
  *length = 0;
  return kReadFailed;
}

int IOComm::Write(const unsigned char* bytes, int length) {
  if (m_Open != 1) {
    log_debug(" -> device is closed, open first");
    return kNotOpen;
  }
  if (m_BulkOut == -1) {
    log_debug(" -> endpoint invalid\n");
    return kNoEndpoint;
  }
  if (bytes == nullptr || length < 0) return kNullArgument;
  const int wrote = usb_bulk_write(m_pHandle, m_BulkOut, reinterpret_cast<const char*>(bytes), length, kTimeoutMs);
  // Only a negative result counts as a failure; a transfer that writes fewer bytes than requested
  // still returns kOk.
  if (wrote < 0) {
    log_debug(" -> write error %d = %s\n", wrote, usb_strerror());
    return kWriteFailed;
  }
  return kOk;
}

int IOComm::writeCommand(int commandId, CResponse* response) {
  if (m_pCommand == nullptr) {
    log_debug(" -> command object NULL");
    return kNullArgument;
  }
  // A new scan, or a cancelled one whose cut-short block is of no use. A
  // record that came behind the last image bytes stays: it may be the
  // scan's end, which the device does not send again.
  const bool recordWaits = m_pImageBuffer && m_pCommand->recordAhead(m_pImageBuffer.get()) != 0;
  if (commandId == CMD_START || (commandId == CMD_CANCEL && !recordWaits)) {
    m_pImageBuffer = std::make_unique<DataBuffer>();
  }
  m_pCommand->setCommandId(commandId);
  std::vector<unsigned char> command;
  if (m_pCommand->getCommand(command) != 0) {
    log_debug(" -> invalid command");
    return kBadCommand;
  }
  if (Write(command.data(), static_cast<int>(command.size())) != kOk) {
    log_debug(" -> unable to write command");
    return kWriteFailed;
  }
  const int expected = m_pCommand->getCommandId();
  // Only commands numbered from CMD_ADF_STATUS to CMD_UNLOCK wait for a reply; any other command
  // returns as soon as it has been written.
  if (expected < CMD_ADF_STATUS || expected > CMD_UNLOCK) return kOk;

  // Without a caller's response, the reply lands in m_OwnResponse.
  CResponse* reply = response != nullptr ? response : &m_OwnResponse;
  int result = kReadFailed;
  int failures = 0;
  unsigned char buffer[kReplyReadSize];
  for (int attempt = 0; attempt < kMaxReplyAttempts; ++attempt) {
    std::memset(buffer, 0, sizeof buffer);
    int length = kReplyReadSize;
    if (Read(buffer, &length) == kOk) {
      failures = 0;
      reply->setHeader(buffer, length);
      result = reply->getReply();
      if (result == expected) break;
      continue;  // another kind of reply (a left-over image block): skip it
    }
    log_debug("<< begin of dump >>");
    log_debug("<< end of dump >>");
    result = kReadFailed;
    // failures counts consecutive read errors only, because a good read resets it. The loop
    // returns the last reply type read, or kReadFailed if the last attempt was a read error.
    if (++failures >= kMaxConsecutiveReadFailures || m_Open != 1) break;
  }
  return result;
}

int IOComm::ReadImage(int* count, DataBuffer* data, ImageData* image) {
  // Reset on every call, so LastImageFailure reports only this call.
  m_LastImageFailure = kOk;
  if (count == nullptr || data == nullptr || m_pCommand == nullptr) {
    m_LastImageFailure = kNullArgument;
    return kNullArgument;
  }
  // Created lazily, since writeCommand may not yet have started a scan.
  if (!m_pImageBuffer) m_pImageBuffer = std::make_unique<DataBuffer>();
  // A record that came behind image data in the last read is reported now,
  // without a new transfer.
  if (m_pCommand->recordAhead(m_pImageBuffer.get()) == 0) {
    unsigned char buffer[kImageReadSize];
    std::memset(buffer, 0, sizeof buffer);
    int length = kImageReadSize;
    const int read = Read(buffer, &length);
    if (read != kOk) {
      log_debug(" -> unable to read image %d", read);
      m_LastImageFailure = read;
      return read;
    }
    m_pImageBuffer->SetRawData(buffer, length);
  }
  // Records are looked for only where the block stream expects a header: a
  // read can begin inside a payload, whose bytes may read 1B 53 02 too.
  int moved = 0;
  int more = 0;
  do {
    if (m_pCommand->recordAhead(m_pImageBuffer.get()) != 0) break;
    more = m_pCommand->removeESC(m_pImageBuffer.get());
    // Each pass moves whatever removeESC has made ready into data, and the loop stops at a record
    // or when removeESC returns 0.
    moved += m_pImageBuffer->GetProcessedData(data, m_pImageBuffer->GetProcessedDataSize());
  } while (more != 0);
  *count += moved;
  // The image bytes in front of a record go on first; the record follows
  // at the next call.
  if (moved > 0 || m_pCommand->recordAhead(m_pImageBuffer.get()) == 0) return kOk;
  return TakeRecord(image);
}

int IOComm::TakeRecord(ImageData* image) {
  // The record runs to the end of what was read, as a record read on its
  // own is taken whole.
  const int length = m_pImageBuffer->GetRawDataSize();
  const unsigned char* at = m_pImageBuffer->GetRawDataPtr();
  std::vector<unsigned char> record(at, at + length);
  // Every raw byte is taken as part of the record and dropped from the buffer.
  m_pImageBuffer->DropRaw(length);
  // Its interleave geometry is only taken when the record arrived whole.
  if (record[8] == 9 && length >= 31 && record[10] == 1 && image != nullptr) {
    const unsigned char* r = record.data();
    // The five fields are little-endian 32-bit values at offsets 11, 15, 19, 23 and 27, so the
    // last one ends at byte 31, which is why a length of at least 31 is required.
    const int width = Read32(r + 11), height = Read32(r + 15), offsetX = Read32(r + 19),
              offsetY = Read32(r + 23), trim = Read32(r + 27);
    log_debug(" -> width = %d", width);
    log_debug(" -> height = %d", height);
    log_debug(" -> offsetX = %d", offsetX);
    log_debug(" -> offsetY = %d", offsetY);
    log_debug(" -> trim = %d", trim);
    image->SetInterleaveInfo(width, height, offsetX, offsetY, trim);
  }
  m_OwnResponse.setHeader(record.data(), length);
  // The record's type byte becomes ReadImage's return value, and its header is kept in
  // m_OwnResponse.
  return record[8];
}

int IOComm::getNameDev(struct usb_device* device, usb_dev_handle* handle, char* buffer, int size, int which) {
  if (device == nullptr || buffer == nullptr || size <= 0) return kNullArgument;
  const int index = which == kVendorName ? device->descriptor.iManufacturer : device->descriptor.iProduct;
  // A string index of 0 means the device has no such string, and the buffer is left as it was.
  if (index == 0) return which == kVendorName ? kNoVendorString : kNoProductString;
  // A missing handle or a failed string read falls back to an "Unknown" text and still returns
  // kOk.
  if (handle == nullptr || usb_get_string_simple(handle, index, buffer, static_cast<size_t>(size)) < 0) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s", which == kVendorName ? "Unknown Vendor" : "Unknown Scanner");
  }
  return kOk;
}

int IOComm::getVendorName(char* buffer, int size) {
  return getNameDev(m_pDevice, m_pHandle, buffer, size, kVendorName);
}

int IOComm::getProductName(char* buffer, int size) {
  return getNameDev(m_pDevice, m_pHandle, buffer, size, kProductName);
}

int IOComm::getScanners(std::vector<std::string>& list, int* count, const SaneConfReader* reader) {
  list.clear();
  if (count == nullptr) return kNullArgument;
  *count = 0;
  // With no reader, the list stays empty and the call succeeds.
  if (reader == nullptr) return kOk;
  for (struct usb_bus* bus = m_pBusses; bus != nullptr; bus = bus->next) {
    for (struct usb_device* dev = bus->devices; dev != nullptr; dev = dev->next) {
      // Only devices whose vendor and product pair the reader lists are considered.
      if (!reader->isFound(dev->descriptor.idVendor, dev->descriptor.idProduct)) continue;
      int interfaces = 0;
      const struct usb_interface* all = Interfaces(dev, &interfaces);
      for (int i = 0; i < interfaces; ++i) {
        // Each qualifying interface adds its own entry, so a device with two qualifying interfaces
        // is listed twice.
        if (!Qualifies(dev, all[i])) continue;
        // Names that cannot be read are listed as unknown.
        char vendor[100] = "Unknown Vendor";
        char product[100] = "Unknown Scanner";
        // The device is opened briefly just to read its names; if the open fails, the default
        // texts stay.
        usb_dev_handle* handle = usb_open(dev);
        if (handle != nullptr) {
          getNameDev(dev, handle, vendor, sizeof vendor, kVendorName);
          getNameDev(dev, handle, product, sizeof product, kProductName);
          usb_close(handle);
        }
        // At most 255 bytes with the terminator, as the front end's list holds.
        std::string entry = std::string(vendor) + "/" + product + "/libusb:" + bus->dirname + ":" + dev->filename;
        // The entry is cut to 254 characters, so "V/P/libusb:001:004" is unaffected and only very
        // long names lose their tail.
        if (entry.size() > 254) entry.resize(254);
        list.push_back(entry);
        ++*count;
      }
    }
  }
  return kOk;
}
