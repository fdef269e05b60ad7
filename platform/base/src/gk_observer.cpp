#include <norbel/base/gk_observer.h>

#include <algorithm>
#include <map>

namespace {

std::map<Gk_ROString, Gk_Observable>& observables() {
  // Never destroyed, since the destructors of other statics may still detach their observers.
  static auto* const all = new std::map<Gk_ROString, Gk_Observable>;
  return *all;
}

}  // namespace

Gk_Observer::~Gk_Observer() = default;

void Gk_Observable::attach(Gk_Observer* observer) {
  bool const isListed = std::ranges::find(observers_, observer) != observers_.end();
  if (observer && !isListed) observers_.push_back(observer);
}

Gk_ObsWraper Gk_ObservableDoc::addObservable(Gk_ROString const& key, Gk_Observer::Type type) {
  return {&observables().try_emplace(key, type).first->second, key.c_str()};
}

Gk_ObsWraper Gk_ObservableDoc::fetchObservable(Gk_ROString const& key, char const*) {
  auto const found = observables().find(key);
  if (found == observables().end()) return {};
  return {&found->second, key.c_str()};
}

void Gk_ObservableDoc::attachObserver(Gk_ROString const& key, Gk_Observer* observer) {
  addObservable(key, Gk_Observer::kUntyped).observable()->attach(observer);
}

void Gk_ObservableDoc::removeAllObserver(Gk_ROString const& key) {
  if (Gk_Observable* const observable = fetchObservable(key).observable()) observable->removeAll();
}
