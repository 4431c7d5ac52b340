// Top link of a connection chain.
#include "transport/hostlink/Printer.h"

namespace hostlink {

// Cleared so that a record reaching doAccept on the reader thread now finds no callback.
Printer::~Printer() { callback_.store(nullptr); }

int Printer::doOpen() { return below() != nullptr ? below()->open() : 1; }
int Printer::doClose() { return below() != nullptr ? below()->close() : 1; }

void Printer::doWrite(Data& data) {
  if (below() != nullptr) {
    below()->write(data);
  } else {
    data.setErrorCode(1);
  }
}

int Printer::doSetReadCallback(ReadCallback callback) {
  callback_.store(callback);
  return below() != nullptr ? below()->setReadCallback(callback) : 1;
}

void Printer::doAccept(Data& data) {
  // Loaded once, so the null check and the call use the same pointer.
  ReadCallback callback = callback_.load();
  if (callback == nullptr) return;
  callback(data.get(), static_cast<unsigned long>(data.getSize()));
  data.clear();
}

}  // namespace hostlink
