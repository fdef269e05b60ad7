#pragma once

#include <norbel/base/KVORString.h>
#include <norbel/base/export.h>

#include <span>
#include <utility>
#include <vector>

/// The base of whatever converters attach to an observable; they agree on how it is called.
class KVOR_BASE_API Gk_Observer {
 public:
  enum Type { kUntyped = 0, kCallback = 4 };

  virtual ~Gk_Observer();
};

/// A list of observers, which it does not own.
class KVOR_BASE_API Gk_Observable {
 public:
  explicit Gk_Observable(Gk_Observer::Type type) : type_(type) {}

  Gk_Observer::Type type() const { return type_; }

  /// In the order in which they were attached. The view lasts until the list changes.
  std::span<Gk_Observer* const> observers() const { return observers_; }

  /// An observer is listed once, and null never.
  void attach(Gk_Observer* observer);
  void removeAll() { observers_.clear(); }

 private:
  Gk_Observer::Type type_;
  std::vector<Gk_Observer*> observers_;
};

/// An observable, which is not owned, with its name; by default neither.
class KVOR_BASE_API Gk_ObsWraper {
 public:
  Gk_ObsWraper() = default;
  Gk_ObsWraper(Gk_Observable* observable, Gk_String name)
      : observable_(observable), name_(std::move(name)) {}

  Gk_Observable* observable() const { return observable_; }
  Gk_String const& name() const { return name_; }

 private:
  Gk_Observable* observable_ = nullptr;
  Gk_String name_;
};

/// The observables of the process, each named by its key. They outlive the statics of all callers.
class KVOR_BASE_API Gk_ObservableDoc {
 public:
  /// The observable under the key, made with that type if it is missing.
  static Gk_ObsWraper addObservable(Gk_ROString const& key, Gk_Observer::Type type);

  /// The observable under the key, or an empty wrapper. The second argument is ignored.
  static Gk_ObsWraper fetchObservable(Gk_ROString const& key, char const* = nullptr);

  /// Makes an untyped observable if the key has none.
  static void attachObserver(Gk_ROString const& key, Gk_Observer* observer);

  /// Empties the observable's list; the observable stays.
  static void removeAllObserver(Gk_ROString const& key);
};
