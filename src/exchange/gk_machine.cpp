/*
 * Starts and stops the registered engines as a group and builds the path under which options are
 * looked up. Gk_System::Instance goes first on start and last on stop, whatever its place in the
 * registry.
 */
#include <norbel/base/KVOROption.h>
#include <norbel/base/gk_errmgr.h>
#include <norbel/exchange/gk_engine.h>
#include <norbel/exchange/gk_machine.h>

#include <iterator>
#include <vector>

namespace {

// Engines registered as A, B, C are visited as C, B, A.
void fromYoungestToOldest(void (Gk_Engine::*action)()) {
  KVORDynamicArray<Gk_Engine*> const& registry = Gk_Engine::_engines();
  // An engine may make or destroy others as it starts or stops.
  std::vector<Gk_Engine*> const engines(std::reverse_iterator(registry.end()),
                                        std::reverse_iterator(registry.begin()));
  for (Gk_Engine* engine : engines) {
    // The copy may hold an engine destroyed meanwhile, so the pointer is sought in the live
    // registry before it is used.
    if (engine && kvorArrayFind(registry, engine) >= 0) (engine->*action)();
  }
}

}  // namespace

bool Gk_Machine::stFlg = false;

bool Gk_Machine::areEnginesRunning() { return stFlg; }

void Gk_Machine::startAllEngines() {
  Gk_System::Instance.startEngine();
  fromYoungestToOldest(&Gk_Engine::startEngine);
  stFlg = true;
}

void Gk_Machine::stopAllEngines() {
  // Cleared before the first engine stops, as it is set only after the last has started.
  stFlg = false;
  fromYoungestToOldest(&Gk_Engine::stopEngine);
  Gk_System::Instance.stopEngine();
}

void Gk_Machine::setAbort() { Gk_ErrMgr::setAbort(); }

int Gk_Machine::setAmbient(char const*) { return 0; }

Gk_Engine* Gk_Machine::findEngine(char const*) { return nullptr; }

KVOROption* Gk_Machine::fetchBiOption(char const* name, char const* target, char const*) {
  return Gk_OptionDoc::fetchOption(KVORString("/") + target + "/" + name);
}
