#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORString.h>
#include <norbel/base/export.h>
#include <norbel/base/process_wide.h>

#include <utility>
#include <vector>

class KVOROutputStream;

/// Something that listeners on the event bus are told of.
class KVOR_BASE_API KVOREvent : public KVORReferenceCount {
 public:
  char const* GetEventName() const { return name_.c_str(); }
  void SetEventName(char const* name) { name_ = name; }

  /// Whether `kind` is the event's name or the name of a class that it derives from.
  virtual bool IsKindOf(char const* kind) const;

  /// Writes the event for people to read; by default its name, as one line.
  virtual void GetFormattedDescription(KVOROutputStream* stream);

  virtual bool IsTimed() const;

 private:
  KVORString name_ = "KVOREvent";
};

using KVOREventHandle = KVORHandle<KVOREvent>;

class KVOR_BASE_API KVOREventListener {
 public:
  virtual ~KVOREventListener();

  /// The event may live on its sender's stack: keep neither a pointer to it nor a handle on it.
  virtual void OnEvent(KVOREvent& event) = 0;
};

/// Delivers events to its listeners at once, in the order in which they subscribed.
class KVOR_BASE_API KVOREventBus {
 public:
  /// The one bus. It is made on first use, and outlives the statics of its callers.
  static KVOREventBus& GetEventBus();

  /// `Send` on the one bus.
  static void Fire(KVOREvent& event);

  void Send(KVOREvent& event);

  /// Listeners are not owned, and are listed once. Both may be called during a delivery.
  void Subscribe(KVOREventListener* listener);
  void Unsubscribe(KVOREventListener* listener);

  KVOREventBus(KVOREventBus const&) = delete;
  KVOREventBus& operator=(KVOREventBus const&) = delete;

 private:
  friend class norbel::ProcessWide<KVOREventBus>;
  KVOREventBus() = default;

  bool isSubscribed(KVOREventListener const* listener) const;

  std::vector<KVOREventListener*> listeners_;
};

/// An event that carries a text, which is also its description.
class KVOR_BASE_API KVORTextEvent : public KVOREvent {
 public:
  KVORString const& GetText() const { return text_; }

  bool IsKindOf(char const* kind) const override;
  void GetFormattedDescription(KVOROutputStream* stream) override;

 protected:
  KVORTextEvent(char const* name, KVORString text) : text_(std::move(text)) { SetEventName(name); }

 private:
  KVORString text_;
};

class KVOR_BASE_API KVORMessageEvent final : public KVORTextEvent {
 public:
  explicit KVORMessageEvent(KVORString text) : KVORTextEvent("KVORMessageEvent", std::move(text)) {}

  /// Formats a text of any length, as `printf` does, and sends it.
  [[gnu::format(printf, 1, 2)]] static void Fire(char const* format, ...);
};

class KVOR_BASE_API KVORWarningEvent final : public KVORTextEvent {
 public:
  explicit KVORWarningEvent(KVORString text) : KVORTextEvent("KVORWarningEvent", std::move(text)) {}

  /// Formats a text of any length, as `printf` does, and sends it.
  [[gnu::format(printf, 1, 2)]] static void Fire(char const* format, ...);
};
