// Link base classes and the null connection.
#include "transport/hostlink/Connectable.h"

namespace hostlink {

Connectable::~Connectable() = default;

// Every side other than SIDE_ABOVE, invalid values included, yields the link below.
Connectable* Connectable::doGetSide(int side) { return side == SIDE_ABOVE ? above_ : below_; }

bool Connectable::doSetSide(int side, Connectable& link) {
  if (side == SIDE_ABOVE) {
    above_ = &link;
  } else if (side == SIDE_BELOW) {
    below_ = &link;
  } else {
    return false;
  }
  return true;
}

// By default, open and close succeed with 0, while write and accept refuse the record with error
// code 1.
int Connectable::doOpen() { return 0; }
int Connectable::doClose() { return 0; }
void Connectable::doAccept(Data& data) { data.setErrorCode(1); }
void Connectable::doWrite(Data& data) { data.setErrorCode(1); }
int Connectable::doSetReadCallback(ReadCallback) { return 0; }

// Each pure virtual destructor still needs a definition, because the destructors of derived
// classes call it.
Device::~Device() = default;
void Device::doAccept(Data& data) { data.setErrorCode(1); }
void Device::doWrite(Data& data) { data.setErrorCode(1); }

Protocol::~Protocol() = default;
void Protocol::doAccept(Data& data) { data.setErrorCode(1); }
void Protocol::doWrite(Data& data) { data.setErrorCode(1); }

Adapter::~Adapter() = default;
void Adapter::doAccept(Data& data) { data.setErrorCode(1); }
void Adapter::doWrite(Data& data) { data.setErrorCode(1); }

NullConnectable::~NullConnectable() = default;
// Every call returns or sets code 7, which is distinct from the base links' refusal code 1.
int NullConnectable::doOpen() { return 7; }
int NullConnectable::doClose() { return 7; }
void NullConnectable::doAccept(Data& data) { data.setErrorCode(7); }
void NullConnectable::doWrite(Data& data) { data.setErrorCode(7); }

}  // namespace hostlink
