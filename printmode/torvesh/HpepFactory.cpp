// Registration table of the Torvesh print-mode and printer-command plug-in
// (libvsd<f>hpep of families q, u and m): the factories it lists, in the
// order the framework asks them, and the class names it records in the
// framework's section "HPEP" each time it is loaded.
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "printmode/command/EPrintCommandGenerator.h"
#include "printmode/torvesh/PMITorveshFactory.h"
#include "printmode/torvesh/PSSTorveshFactory.h"

class hpepfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  // Records the print-mode and printer-command class names for the
  // settings object, then initialises the listed factories; 1.
  int Initialize(VCOM::FRAMEWORK* framework) override {
    framework->m_Properties.SetProperty("PSS", "TorveshPSS", "HPEP");
    framework->m_Properties.SetProperty("PMI", "TorveshPMI", "HPEP");
    framework->m_Properties.SetProperty("PCG", "AmbrillPrinterCommand", "HPEP");
    return VCOM::PluginFactory::Initialize(framework);
  }
  static VCOM::Factory* hpepfactorylist[];
};

static FACTORY::PCGAmbrillFactory pcg;
static FACTORY::PMITorveshFactory pmi;
static FACTORY::PSSTorveshFactory pss;

// In the order pcg, pmi, pss: the command generator's factory makes
// "EPrintCommandGenerator", "SendCommand" and "AmbrillPrinterCommand".
VCOM::Factory* hpepfactory::hpepfactorylist[] = {&pcg, &pmi, &pss, nullptr};

static hpepfactory hpepfactoryobject(hpepfactory::hpepfactorylist);

extern "C" VCOM::Factory* GetFactory() { return &hpepfactoryobject; }
