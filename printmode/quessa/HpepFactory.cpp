// Registration table of the Quessa print-mode and printer-command plug-in
// (libvsdrhpep of family r): the factories it lists, in the order the
// framework asks them. Unlike the Torvesh plug-in it records no class names
// in the framework: its settings object knows its own.
#include "framework/core/Factory.h"
#include "printmode/command/EPrintCommandGenerator.h"
#include "printmode/quessa/PMIQuessaFactory.h"
#include "printmode/quessa/PSSQuessaFactory.h"

class hpepfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* hpepfactorylist[];
};

static FACTORY::PCGAmbrillFactory pcg;
static FACTORY::PMIQuessaFactory pmi;
static FACTORY::PSSQuessaFactory pss;

// In the order pcg, pmi, pss: the command generator's factory makes
// "EPrintCommandGenerator", "SendCommand" and "AmbrillPrinterCommand".
VCOM::Factory* hpepfactory::hpepfactorylist[] = {&pcg, &pmi, &pss, nullptr};

static hpepfactory hpepfactoryobject(hpepfactory::hpepfactorylist);

extern "C" VCOM::Factory* GetFactory() { return &hpepfactoryobject; }
