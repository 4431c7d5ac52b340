// Chain assembly and teardown of the two connection factories.
#include "transport/hostlink/ConnectionFactories.h"

#include "transport/hostlink/BufferingProtocol.h"
#include "transport/hostlink/CupsPrintAdapter.h"
#include "transport/hostlink/Environment.h"
#include "transport/hostlink/NpaProtocol.h"
#include "transport/hostlink/NpaWrapV3Protocol.h"
#include "transport/hostlink/Printer.h"
#include "transport/hostlink/USBPrintAdapter.h"

namespace hostlink {

namespace {

const char* const kSettingNames[] = {"BUFFER", "MAXBUFFERSIZE", "CIRCULARBUFFERSIZE", "PAD", "MAXPACKETSIZE",
                                     "SEQNUMREPEATCOUNT"};

constexpr ChainSettings kPrintSettings = {"1", "131072", "524288", "1", "32768", "16"};
constexpr ChainSettings kUsbSettings = {"1", "2048", "524288", "0", "32768", "16"};

void Link(Connectable& upper, Connectable& lower) {
  upper.setSide(SIDE_BELOW, lower);
  lower.setSide(SIDE_ABOVE, upper);
}

}  // namespace

ChainFactory::~ChainFactory() { doDisconnect(); }

void ChainFactory::build(Connectable* adapter) {
  const char* values[] = {settings_.buffer, settings_.maxBufferSize, settings_.circularBufferSize,
                          settings_.pad,    settings_.maxPacketSize, settings_.seqNumRepeatCount};
  for (int i = 0; i < 6; ++i) env::Set(kSettingNames[i], values[i]);
  auto* printer = new Printer;
  auto* buffering = new BufferingProtocol;
  auto* wrap = new NpaWrapV3Protocol;
  auto* npa = new NpaProtocol;
  top_ = printer;
  Link(*printer, *buffering);
  Link(*buffering, *wrap);
  Link(*wrap, *npa);
  Link(*npa, *adapter);
}

void ChainFactory::doDisconnect() {
  if (top_ == nullptr) return;
  Connectable* printer = top_;
  auto* buffering = static_cast<BufferingProtocol*>(printer->getSide(SIDE_BELOW));
  Connectable* wrap = buffering->getSide(SIDE_BELOW);
  Connectable* npa = wrap->getSide(SIDE_BELOW);
  Connectable* adapter = npa->getSide(SIDE_BELOW);
  // No thread may touch a link once it is deleted: the print thread first
  // sends what is queued (the reader thread still brings its
  // acknowledgements), then the adapter is closed, which stops the reader.
  buffering->stopPrintThread();
  adapter->close();
  delete adapter;
  delete npa;
  delete wrap;
  delete buffering;
  delete printer;
  top_ = nullptr;
  for (const char* name : kSettingNames) env::Unset(name);
}

Connectable& ChainFactory::doGetConnection() { return top_ != nullptr ? *top_ : _nc; }

PrintConnectionFactory* PrintConnectionFactory::_instance = nullptr;

PrintConnectionFactory::PrintConnectionFactory() : ChainFactory(kPrintSettings) {}

PrintConnectionFactory* PrintConnectionFactory::GetInstance() {
  if (_instance == nullptr) _instance = new PrintConnectionFactory;
  return _instance;
}

void PrintConnectionFactory::DestroyInstance() {
  delete _instance;
  _instance = nullptr;
}

void PrintConnectionFactory::doConnect(const std::string&) {
  // A second connect replaces the chain; the old one is taken down first
  // so none of its threads is left running.
  doDisconnect();
  build(new CupsPrintAdapter);
}

USBConnectionFactory* USBConnectionFactory::_instance = nullptr;

USBConnectionFactory::USBConnectionFactory() : ChainFactory(kUsbSettings) {}

USBConnectionFactory* USBConnectionFactory::GetInstance() {
  if (_instance == nullptr) _instance = new USBConnectionFactory;
  return _instance;
}

void USBConnectionFactory::DestroyInstance() {
  delete _instance;
  _instance = nullptr;
}

void USBConnectionFactory::doConnect(const std::string&) {
  doDisconnect();
  build(new USBPrintAdapter);
}

}  // namespace hostlink
