#pragma once

#include <norbel/base/export.h>

#include <functional>
#include <type_traits>
#include <utility>

/// The base of every object that handles can hold. The count starts at 0, in a copy too, and only
/// a handle deletes; so a counted object may also live on the stack, as long as no handle releases
/// its last reference.
class KVOR_BASE_API KVORReferenceCount {
 public:
  KVORReferenceCount() = default;
  KVORReferenceCount(KVORReferenceCount const&) noexcept {}
  KVORReferenceCount& operator=(KVORReferenceCount const&) noexcept { return *this; }
  virtual ~KVORReferenceCount();

  /// Both return the new count.
  virtual int RaiseReference() const noexcept;
  virtual int LowerReference() const noexcept;

  /// A text for diagnostics: by default the compiler's name for the object's class.
  virtual char const* GetName() const;

 private:
  mutable int references_ = 0;
};

/// Holds one reference on a counted object, or nothing. Compares and orders by address.
class KVOR_BASE_API KVORReferenceHandle {
 public:
  KVORReferenceHandle() = default;
  explicit KVORReferenceHandle(KVORReferenceCount const* object) noexcept : object_(object) {
    if (object_) object_->RaiseReference();
  }
  KVORReferenceHandle(KVORReferenceHandle const& other) noexcept
      : KVORReferenceHandle(other.object_) {}
  KVORReferenceHandle(KVORReferenceHandle&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)) {}

  /// Takes the new reference before it drops the old one.
  KVORReferenceHandle& operator=(KVORReferenceHandle other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  ~KVORReferenceHandle() {
    if (object_) release(object_);
  }

  bool IsValid() const { return object_ != nullptr; }

  friend bool operator==(KVORReferenceHandle const& a, KVORReferenceHandle const& b) {
    return a.object_ == b.object_;
  }
  friend bool operator<(KVORReferenceHandle const& a, KVORReferenceHandle const& b) {
    return std::less<>()(a.object_, b.object_);
  }

 protected:
  KVORReferenceCount* object() const { return const_cast<KVORReferenceCount*>(object_); }

 private:
  static void release(KVORReferenceCount const* object) noexcept;

  KVORReferenceCount const* object_ = nullptr;
};

/// The handle of a class `T`, which may still be incomplete where the handle is only passed on.
template <class T>
class KVOR_BASE_API KVORHandle : public KVORReferenceHandle {
 public:
  KVORHandle() = default;
  KVORHandle(T* object) noexcept : KVORReferenceHandle(object) {}

  template <class Derived, class = std::enable_if_t<std::is_convertible_v<Derived*, T*>>>
  KVORHandle(KVORHandle<Derived> const& other) noexcept : KVORReferenceHandle(other) {}

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  operator T*() const { return get(); }
};
