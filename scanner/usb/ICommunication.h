// The scan controller's view of the scanner transport.
#pragma once

#include <string>
#include <vector>

class CResponse;
class DataBuffer;
class ICommand;
class ImageData;
class SaneConfReader;

class ICommunication {
 public:
  virtual ~ICommunication() = default;
  virtual int Write(const unsigned char* bytes, int length) = 0;
  virtual int Read(unsigned char* bytes, int* length) = 0;
  virtual int ReadImage(int* count, DataBuffer* data, ImageData* image) = 0;
  virtual int setDevice(const char* name) = 0;
  virtual int getVid() const = 0;
  virtual int getPid() const = 0;
  // One "vendor/product/libusb:BUS:DEV" text per qualifying interface of
  // every configured scanner attached.
  virtual int getScanners(std::vector<std::string>& list, int* count, const SaneConfReader* reader) = 0;
  virtual int openDevice() = 0;
  virtual int closeDevice() = 0;
  virtual int getProductName(char* buffer, int size) = 0;
  virtual int getVendorName(char* buffer, int size) = 0;
  virtual int writeCommand(int commandId, CResponse* response) = 0;
  virtual int setCommand(ICommand* command) = 0;
  // The transport's own failure code of the last ReadImage (0 when it
  // delivered image bytes or a device record): record types and failure
  // codes share their numbers.
  virtual int LastImageReadFailure() const = 0;
};
