// Scanner commands: the 8-byte headers (all beginning ESC "S"), the scan
// parameter block in the 326, 401 and 402 layouts chosen by the model's
// "COMMANDVERSION", the optional NPA wrapping, and the stripping of the
// block headers from the image data the scanner sends back.
#pragma once

#include <memory>
#include <vector>

#include "scanner/log/CLogger.h"

class ConfigReader;
class DataBuffer;

enum ScannerCommandId {
  CMD_CANCEL = 0,
  CMD_ADF_STATUS = 1,
  CMD_PROPERTIES = 2,
  CMD_LOCK = 3,
  CMD_START = 4,
  CMD_UNLOCK = 5,
  CMD_DATA = 6,
};

// The command headers by id.
extern const unsigned char AIO_ESC_CMD[7][8];

class ICommand : public CLogger {
 public:
  static constexpr int kHeaderSize = 8;
  static constexpr int kRecordTypeAt = 8;  // record type in an image-data block

  ICommand() = default;
  virtual ~ICommand() = default;
  // 401 gives the 401 layout, 402 the 402 one, anything else the 326 one.
  static std::unique_ptr<ICommand> createCmdInstance(int version);

  // 0, or 2 for a null store (not kept).
  virtual int setConfigReader(ConfigReader* config);
  // Ids outside 0..6 select the cancel command.
  virtual void setCommandId(int id);
  virtual void setNpa(int value) { m_Npa = value > 0 ? 1 : 0; }
  virtual void setVersion(int version) { m_Version = version; }
  virtual void setStripSize(int size) { m_StripSize = size; }
  virtual void setStripMin(int size) { m_StripMin = size; }
  // Wraps command bytes into an NPA packet; 0 (2 when memory runs out).
  virtual int addNPA(std::vector<unsigned char>& out, const unsigned char* command, int length);
  // Strips block headers from the image buffer's unprocessed bytes and
  // marks the payload processed; 1 when more than a strip size of
  // unprocessed bytes remains (another header may follow), else 0. It stops
  // in front of a status record (see recordAhead).
  virtual int removeESC(DataBuffer* buffer);
  virtual int getNpa() const { return m_Npa; }
  virtual int getCommandId() const { return m_CommandId; }
  virtual int getPixelPerLine() const;
  virtual int getLines() const;
  virtual int getScanOffsetX() const;
  virtual int getScanOffsetY() const;
  virtual int getCurrentDPI() const;
  virtual int getCompression() const;
  virtual int getCompressionLevel() const;
  virtual int getFilter() const;
  virtual int getColorDepth() const;
  virtual int getVersion() const { return m_Version; }
  virtual int getSource() const;
  // The command bytes of the current id (wrapped when the NPA flag is on);
  // 0, or 2 when memory runs out.
  virtual int getCommand(std::vector<unsigned char>& out) = 0;
  // Writes the layout's parameter block behind the header in place.
  virtual void appendData(unsigned char* command) = 0;

  // The record type (byte 8, never 0) of the status record that stands at
  // the front of the buffer's unprocessed bytes where the block stream
  // expects a header, else 0. Inside a payload, bytes that happen to read
  // 1B 53 02 are image data.
  int recordAhead(DataBuffer* buffer) const;

  int getStripSize() const { return m_StripSize; }
  int getStripMin() const { return m_StripMin; }
  int getRemainingPayload() const { return iDataSize; }

 protected:
  int Int(const char* key) const;

  ConfigReader* m_pConfig = nullptr;  // not owned
  int iDataSize = 0;
  int m_CommandId = 0;
  int m_Npa = 0;
  int m_Version = 0;
  int m_StripSize = 9;
  int m_StripMin = 1;
};

class Cmd326 : public ICommand {
 public:
  Cmd326();
  int getCommand(std::vector<unsigned char>& out) override;
  void appendData(unsigned char* command) override;
  void setCmdLen(int length) { m_CommandLength = length; }
  int getCmdLen() const { return m_CommandLength; }

 protected:
  int m_CommandLength = 32;
};

class Cmd401 : public Cmd326 {
 public:
  Cmd401();
  void appendData(unsigned char* command) override;
};

class Cmd402 : public Cmd326 {
 public:
  Cmd402();
  void appendData(unsigned char* command) override;
};
