// Base of the connection factories: a factory builds one chain, owns its
// top link and tears the chain down again. Without a chain it hands out the
// shared null connection.
#pragma once

#include <string>

#include "transport/hostlink/Connectable.h"

namespace hostlink {

class ConnectionFactory {
 public:
  ConnectionFactory() = default;
  ConnectionFactory(const ConnectionFactory&) = delete;
  ConnectionFactory& operator=(const ConnectionFactory&) = delete;
  virtual ~ConnectionFactory() = 0;

  void connect(const std::string& name) { doConnect(name); }
  void disconnect() { doDisconnect(); }
  Connectable& getConnection() { return doGetConnection(); }

  static NullConnectable _nc;  // the shared null connection

 protected:
  virtual void doConnect(const std::string& name);
  virtual void doDisconnect();
  virtual Connectable& doGetConnection();

  Connectable* top_ = nullptr;  // owned; null while no chain exists
};

}  // namespace hostlink
