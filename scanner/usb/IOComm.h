// The scanner transport over libusb 0.1: finds the configured scanners,
// opens and claims one, runs the command exchange (a command, then replies
// until the expected one) and the image read (one bulk read, then a status
// record or payload freed of its block headers).
#pragma once

#include <usb.h>

#include <memory>
#include <string>

#include "scanner/log/CLogger.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/protocol/Replies.h"
#include "scanner/usb/ICommunication.h"

class IOComm : public ICommunication, public CLogger {
 public:
  // Transport result codes.
  enum Result {
    kOk = 0,
    kNullArgument = 2,
    kNotOpen = 4,
    kBadCommand = 5,
    kNoEndpoint = 6,
    kNoSuchDevice = 7,
    kOpenFailed = 8,
    kConfigurationNotPermitted = 9,
    kClaimFailed = 10,
    kNotUsbName = 11,
    kCloseFailed = 12,
    kReleaseFailed = 13,
    kWriteFailed = 14,
    kReadFailed = 15,
    kNoVendorString = 96,
    kNoProductString = 97,
  };
  static constexpr int kTimeoutMs = 30000;
  static constexpr int kReplyReadSize = 1024;
  static constexpr int kImageReadSize = 4096;
  static constexpr int kMaxReplyAttempts = 30000;
  // Reads that fail one after another before the exchange gives up: a
  // device that has gone away would otherwise hold the front end for
  // 30000 attempts of 30 s each.
  static constexpr int kMaxConsecutiveReadFailures = 3;
  static constexpr int kVendorName = 98;
  static constexpr int kProductName = 99;

  IOComm();
  ~IOComm() override;
  IOComm(const IOComm&) = delete;
  IOComm& operator=(const IOComm&) = delete;

  int Write(const unsigned char* bytes, int length) override;
  int Read(unsigned char* bytes, int* length) override;
  int ReadImage(int* count, DataBuffer* data, ImageData* image) override;
  int setDevice(const char* name) override;
  int getVid() const override { return m_VendorId; }
  int getPid() const override { return m_ProductId; }
  int getScanners(std::vector<std::string>& list, int* count, const SaneConfReader* reader) override;
  int openDevice() override;
  int closeDevice() override;
  int getProductName(char* buffer, int size) override;
  int getVendorName(char* buffer, int size) override;
  int writeCommand(int commandId, CResponse* response) override;
  int setCommand(ICommand* command) override;

  int getNameDev(struct usb_device* device, usb_dev_handle* handle, char* buffer, int size, int which);
  int isUSB();

  int LastImageReadFailure() const override { return m_LastImageFailure; }

  int ClaimedInterface() const { return m_Interface; }
  int BulkIn() const { return m_BulkIn; }
  int BulkOut() const { return m_BulkOut; }
  bool IsOpen() const { return m_Open == 1; }

 private:
  // Whether an interface of the device is one the scanner answers on.
  static bool Qualifies(const struct usb_device* device, const struct usb_interface& interface);
  // Reports the status record at the front of the image buffer and drops it.
  int TakeRecord(ImageData* image);

  struct usb_device* m_pDevice = nullptr;
  struct usb_bus* m_pBusses = nullptr;
  usb_dev_handle* m_pHandle = nullptr;
  int m_Open = -1;
  int m_VendorId = -1;
  int m_ProductId = -1;
  int m_Interface = 0;
  int m_BulkIn = -1;
  int m_BulkOut = -1;
  std::string m_DeviceName;
  bool m_HaveDeviceName = false;
  std::string m_BusName;
  std::string m_DeviceFileName;
  ICommand* m_pCommand = nullptr;  // not owned
  std::unique_ptr<DataBuffer> m_pImageBuffer;
  CResponse m_OwnResponse;
  int m_LastImageFailure = kOk;
};
