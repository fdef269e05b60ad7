/*
 * Delivers events to the listeners of one process-wide bus, in the order of their subscription and
 * before `Fire` returns. The printf-like `Fire` functions build their event on the stack, so a
 * listener must not keep its address.
 */
#include <norbel/base/KVOREvent.h>
#include <norbel/base/KVORStreamFormatter.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

constinit norbel::ProcessWide<KVOREventBus> bus;

[[gnu::destructor]] void releaseBus() { bus.release(); }

// Formats in two passes, one to measure and one to write. The first works on a copy because it
// uses up its argument list. A formatting error gives a negative length, which is clamped to 0.
[[gnu::format(printf, 1, 0)]] std::string formatted(char const* format, va_list arguments) {
  if (!format) return {};
  va_list measured;
  va_copy(measured, arguments);
  int const length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);

  std::string text(std::max(length, 0), '\0');
  // The extra 1 lets the terminator land on the string's own; without it the last character would
  // be lost.
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

}  // namespace

bool KVOREvent::IsKindOf(char const* kind) const {
  return name_ == kind || KVORString("KVOREvent") == kind;
}

void KVOREvent::GetFormattedDescription(KVOROutputStream* stream) {
  KVORStreamFormatter out(stream);
  out << name_ << out.endLine();
}

bool KVOREvent::IsTimed() const { return false; }

KVOREventListener::~KVOREventListener() = default;

KVOREventBus& KVOREventBus::GetEventBus() { return bus.get(); }

void KVOREventBus::Fire(KVOREvent& event) { GetEventBus().Send(event); }

void KVOREventBus::Send(KVOREvent& event) {
  // A listener may change the list, and may destroy another one that it has taken off it.
  for (KVOREventListener* listener : std::vector(listeners_)) {
    // Checks the live list, not the copy: if A unsubscribes and deletes B, B is skipped. A
    // listener added during the round waits for the next event.
    if (isSubscribed(listener)) listener->OnEvent(event);
  }
}

void KVOREventBus::Subscribe(KVOREventListener* listener) {
  // Listing a listener once means one call per event.
  if (listener && !isSubscribed(listener)) listeners_.push_back(listener);
}

void KVOREventBus::Unsubscribe(KVOREventListener* listener) { std::erase(listeners_, listener); }

bool KVOREventBus::isSubscribed(KVOREventListener const* listener) const {
  return std::ranges::find(listeners_, listener) != listeners_.end();
}

bool KVORTextEvent::IsKindOf(char const* kind) const {
  return KVORString("KVORTextEvent") == kind || KVOREvent::IsKindOf(kind);
}

void KVORTextEvent::GetFormattedDescription(KVOROutputStream* stream) {
  KVORStreamFormatter(stream) << text_;
}

void KVORMessageEvent::Fire(char const* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  KVORMessageEvent event(formatted(format, arguments));
  va_end(arguments);
  KVOREventBus::Fire(event);
}

void KVORWarningEvent::Fire(char const* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  KVORWarningEvent event(formatted(format, arguments));
  va_end(arguments);
  KVOREventBus::Fire(event);
}
