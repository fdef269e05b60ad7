/*
 * Answers the questions an import from a source to a target asks: which modes and conversions are
 * on, what scale applies, and which callbacks watch an entity. Settings go through one helper that
 * reads a stored option or falls back to the default given at the call, so the defaults live in
 * this code. Callbacks are reached by a text key that their three methods build alike.
 */
#include <norbel/base/KVOROption.h>
#include <norbel/exchange/gk_importmachine.h>
#include <norbel/exchange/gk_machine.h>

namespace {

using Name = KVOROptionName;

// T is deduced from the fallback, so passing 1.0 reads a double and true a bool; a new caller must
// pick a literal of the option's type. Although the source is handed on, fetchBiOption leaves it
// out of its lookup, so one stored setting serves every source of a target.
template <class T>
T option(KVORString const& name, char const* target, char const* source, T fallback) {
  KVOROption const* const stored = Gk_Machine::fetchBiOption(name.c_str(), target, source);
  T value = fallback;
  if (stored) stored->GetValue(value);
  return value;
}

// Entity "E", target "T" and source "S" give "/T/Import/Callbacks/S!E", so here, unlike for
// options, the source does tell entries apart. The first piece must be a Gk_ROString, since two
// plain char pointers cannot be added.
Gk_ROString callbackKey(char const* entity, char const* target, char const* source) {
  return Gk_ROString("/") + target + "/Import/Callbacks/" + source + "!" + entity;
}

}  // namespace

bool Gk_ImportMachine::filterForProcessPreImport(char const* target, char const* source) {
  return option(Name::Import_Preprocess_Split, target, source, false);
}

bool Gk_ImportMachine::filterForFree(char const* target, char const* source) {
  return option(Name::Import_Mode_Free, target, source, true);
}

bool Gk_ImportMachine::filterForTplgy(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Tplgy, target, source, true);
}

bool Gk_ImportMachine::filterForTrim(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Trim, target, source, true);
}

bool Gk_ImportMachine::filterForWire(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Wire, target, source, true);
}

bool Gk_ImportMachine::filterForPoint(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Point, target, source, true);
}

bool Gk_ImportMachine::adapterForTplgyToTrim(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Tplgy_false_Trim, target, source, true);
}

bool Gk_ImportMachine::adapterForTplgyToWire(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Tplgy_false_Wire, target, source, true);
}

bool Gk_ImportMachine::flagForTrimStitch(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Trim_true_Stitch, target, source, true);
}

bool Gk_ImportMachine::flagForTplgyToTrimStitch(char const* target, char const* source) {
  return option(Name::Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, target, source, true);
}

bool Gk_ImportMachine::filterForAssem(char const* target, char const* source) {
  return option(Name::Import_Mode_Assem, target, source, true);
}

bool Gk_ImportMachine::adapterForAssemToFree(char const* target, char const* source) {
  return option(Name::Import_Mode_Assem_true_Free, target, source, true);
}

bool Gk_ImportMachine::adapterForAssemToFlattenFree(char const* target, char const* source) {
  return option(Name::Import_Mode_Assem_true_Flatten, target, source, true);
}

bool Gk_ImportMachine::flagForFreeAsAssem(char const* target, char const* source) {
  return option(Name::Import_Mode_Free_true_Assem, target, source, false);
}

bool Gk_ImportMachine::filterForApplyScalePostImport(char const* target, char const* source) {
  return option(Name::Import_ApplyScale, target, source, false);
}

// Read without regard to filterForApplyScalePostImport, so a value may come back while scaling is
// off. Unset, it is 1.0, which changes nothing.
double Gk_ImportMachine::valueForScalePostImport(char const* target, char const* source) {
  return option(Name::Import_ApplyScale_true_Value, target, source, 1.0);
}

// The option is a bool although the result is a double: 1.0 for on, 0.0 for off or unset.
double Gk_ImportMachine::filterForRepairPostImport(char const* target, char const* source) {
  return option(Name::Import_Repair, target, source, false) ? 1.0 : 0.0;
}

Gk_ObsWraper Gk_ImportMachine::fetchCallbackForEntity(char const* entity, char const* target,
                                                      char const* source, bool create) {
  Gk_ROString const key = callbackKey(entity, target, source);
  // Only with create set does this go through addObservable; otherwise it is a plain lookup.
  return create ? Gk_ObservableDoc::addObservable(key, Gk_Observer::kCallback)
                : Gk_ObservableDoc::fetchObservable(key, nullptr);
}

void Gk_ImportMachine::setCallbackForEntity(char const* entity, char const* target,
                                            char const* source, Gk_Observer* observer) {
  Gk_ObservableDoc::attachObserver(callbackKey(entity, target, source), observer);
}

void Gk_ImportMachine::clearCallbackForEntity(char const* entity, char const* target,
                                              char const* source) {
  // Clears every observer under the key, not just the one attached last.
  Gk_ObservableDoc::removeAllObserver(callbackKey(entity, target, source));
}
