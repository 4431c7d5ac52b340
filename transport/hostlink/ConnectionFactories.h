// The two connection factories. Each builds the chain
//   Printer -> BufferingProtocol -> NpaWrapV3Protocol -> NpaProtocol -> adapter
// after setting the six layer settings in the environment (which the layers
// read when they are made), and tears it down again. The print factory
// builds the CUPS chain, the USB factory the chain over a USB printer node.
#pragma once

#include "transport/hostlink/ConnectionFactory.h"

namespace hostlink {

// The environment values that a factory sets before building its chain.
struct ChainSettings {
  const char* buffer;
  const char* maxBufferSize;
  const char* circularBufferSize;
  const char* pad;
  const char* maxPacketSize;
  const char* seqNumRepeatCount;
};

// Builds and tears down the chain above one kind of adapter.
class ChainFactory : public ConnectionFactory {
 protected:
  explicit ChainFactory(const ChainSettings& settings) : settings_(settings) {}
  ~ChainFactory() override;

  void doDisconnect() override;
  Connectable& doGetConnection() override;
  // Sets the environment, builds the links over the given adapter and
  // stores the Printer as the top link.
  void build(Connectable* adapter);

 private:
  const ChainSettings settings_;
};

class PrintConnectionFactory : public ChainFactory {
 public:
  static PrintConnectionFactory* GetInstance();
  static void DestroyInstance();
  static PrintConnectionFactory* _instance;

 protected:
  void doConnect(const std::string& name) override;

 private:
  PrintConnectionFactory();
};

class USBConnectionFactory : public ChainFactory {
 public:
  static USBConnectionFactory* GetInstance();
  static void DestroyInstance();
  static USBConnectionFactory* _instance;

 protected:
  void doConnect(const std::string& name) override;

 private:
  USBConnectionFactory();
};

}  // namespace hostlink
