// Connection factory base and the shared null connection.
#include "transport/hostlink/ConnectionFactory.h"

namespace hostlink {

NullConnectable ConnectionFactory::_nc;

ConnectionFactory::~ConnectionFactory() = default;

void ConnectionFactory::doConnect(const std::string&) {}
void ConnectionFactory::doDisconnect() {}
Connectable& ConnectionFactory::doGetConnection() { return _nc; }

}  // namespace hostlink
