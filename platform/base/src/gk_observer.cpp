#include <norbel/base/gk_observer.h>
#include <norbel/base/process_wide.h>

#include <algorithm>
#include <map>

namespace {

constinit norbel::ProcessWide<std::map<Gk_ROString, Gk_Observable>> observables;

[[gnu::destructor]] void releaseObservables() { observables.release(); }

}  // namespace

Gk_Observer::~Gk_Observer() = default;

void Gk_Observable::attach(Gk_Observer* observer) {
  bool const isListed = std::ranges::find(observers_, observer) != observers_.end();
  if (observer && !isListed) observers_.push_back(observer);
}

Gk_ObsWraper Gk_ObservableDoc::addObservable(Gk_ROString const& key, Gk_Observer::Type type) {
  return {&observables.get().try_emplace(key, type).first->second, key.c_str()};
}

Gk_ObsWraper Gk_ObservableDoc::fetchObservable(Gk_ROString const& key, char const*) {
  auto const found = observables.get().find(key);
  if (found == observables.get().end()) return {};
  return {&found->second, key.c_str()};
}

void Gk_ObservableDoc::attachObserver(Gk_ROString const& key, Gk_Observer* observer) {
  addObservable(key, Gk_Observer::kUntyped).observable()->attach(observer);
}

void Gk_ObservableDoc::removeAllObserver(Gk_ROString const& key) {
  if (Gk_Observable* const observable = fetchObservable(key).observable()) observable->removeAll();
}
