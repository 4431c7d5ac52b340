// A print-mode plug-in for family r's tests that prints every page in one
// print mode the test names, also a mode the settings object never chooses
// for a job. It is the real Quessa plug-in (command generator, print modes,
// printer command) with a settings object that is the real one except for
// the job check: after the job's own checks and mode choice it replaces the
// descriptor block with the keys of section "FixedMode" of the engine
// configuration file "cfg.ini". The block travels from there as any other
// (start of page, swath builder, print mode, command generator), so the
// page is printed by the same classes a job of that mode would use.
#include <new>

#include "framework/base/Properties.h"
#include "framework/core/Factory.h"
#include "printmode/command/EPrintCommandGenerator.h"
#include "printmode/quessa/PMIQuessaFactory.h"
#include "printmode/quessa/PSS.h"

namespace {

class FixedModePSS : public PSS {
 public:
  tagHPEStatus VerifyJobSettings() override {
    // The mode brings its own input grid: the resolutions the job's
    // quality admits for the modes the settings object chooses do not
    // apply to it.
    const tagHPEStatus s = PSSCommon::VerifyJobSettings();
    if (s != HPE_SUCCESS && s != HPE_INVALID_HORIZONTAL_RESOLUTION && s != HPE_INVALID_VERTICAL_RESOLUTION) return s;
    GenerateBinaryCMYKDescriptor();  // the cartridge, dual-head and black-fade choices of the job
    VCOM::PROPERTIES fixed;
    if (fixed.ReadConfig(m_achConfigFile, "FixedMode") == 0 || fixed.GetNumberOfProperties() == 0) return HPE_FAILED;
    char key[256], value[1024];
    for (VCOM::Byte2Type i = 0; i < fixed.GetNumberOfProperties(); ++i) {
      if (fixed.GetKeyValuePair(i, "FixedMode", key, value)) m_DescriptorProperties.SetProperty(key, value);
    }
    return HPE_SUCCESS;
  }
};

class FixedModePSSFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override {
    static const char* const kNames[] = {"PSS", nullptr};
    return FindClass(kNames, className) == 0 ? static_cast<PSSBase*>(new (std::nothrow) FixedModePSS) : nullptr;
  }
};

class FixedModeFactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
};

// The Quessa plug-in's list with the settings object replaced.
FACTORY::PCGAmbrillFactory s_pcg;
FACTORY::PMIQuessaFactory s_pmi;
FixedModePSSFactory s_pss;
VCOM::Factory* s_list[] = {&s_pcg, &s_pmi, &s_pss, nullptr};
FixedModeFactory s_factory(s_list);

}  // namespace

extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
