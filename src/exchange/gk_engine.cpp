/*
 * Keeps a registry that engines join in their constructor and leave in their destructor, so that
 * start-up and shutdown can walk those alive. The base hooks do nothing or return null or an empty
 * array, while Gk_System counts its starts.
 */
#include <norbel/exchange/gk_engine.h>

int Gk_Engine::argc = 0;
char** Gk_Engine::argv = nullptr;

Gk_ObsWraper Gk_ObserverUtil::OndrexPhase;
Gk_ObsWraper Gk_ObserverUtil::CoreTransPhase;
Gk_ObsWraper Gk_ObserverUtil::CoreAssemblyBodyTransPhase;
Gk_ObsWraper Gk_ObserverUtil::CoreTplgyBodyTransPhase;
Gk_ObsWraper Gk_ObserverUtil::CoreSheetBodyTransPhase;
Gk_ObsWraper Gk_ObserverUtil::CoreWireBodyTransPhase;

Gk_System Gk_System::Instance;

// A function-local static is made at first use, so static engines in other source files can
// register whatever order they are initialised in.
KVORDynamicArray<Gk_Engine*>& Gk_Engine::_engines() {
  // Made inside the first engine's constructor, and so destroyed after every static engine.
  static KVORDynamicArray<Gk_Engine*> registry;
  return registry;
}

KVORDynamicArray<Gk_Engine*>& Gk_Engine::fetchStack() { return _engines(); }

Gk_Engine::Gk_Engine(Gk_Marker const& marker) : Gk_Marker(marker) { _engines().add(this); }

Gk_Engine::~Gk_Engine() { kvorArrayRemove(_engines(), this); }

void Gk_Engine::setAmbient(bool) {}
void Gk_Engine::startEngine() {}
void Gk_Engine::stopEngine() {}
char const* Gk_Engine::shortName() const { return nullptr; }
char const* Gk_Engine::exportExtn() const { return nullptr; }
KVORDynamicArray<KVORString> Gk_Engine::fileSelector() const { return {}; }

// Keeps the pointer and copies nothing, so the array must outlive its readers.
void Gk_Engine::setProgArgs(int count, char** arguments) {
  argc = count;
  argv = arguments;
}

Gk_System::Gk_System() : Gk_Engine("Tavlo") {}

void Gk_System::startEngine() {
  // Of two starts in a row only the first, at count 0, initializes.
  if (startCount_++ <= 0) Gk_ObserverUtil::initialize();
}

void Gk_System::stopEngine() { --startCount_; }

void Gk_System::dumpMemStat(KVORStreamFormatter&) {}

void Gk_ObserverUtil::initialize() {}
