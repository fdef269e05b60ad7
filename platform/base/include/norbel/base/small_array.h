/*
 * Holds a fixed number of elements either in a buffer inside the object or in one heap block.
 * `size_` alone tells which, so `acquire` sets it before it picks the storage, and `release` must
 * run while it still holds the old count. Constructors acquire storage and then build the elements
 * in it; assignment reuses the storage only between equal sizes.
 */
#pragma once

#include <norbel/base/export.h>
#include <norbel/base/gk_errmgr.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace norbel {

/// An array of run-time size that stays off the heap up to `InlineCount` elements: the scratch of
/// hot paths and the storage of small values. Copies are independent.
template <class T, int InlineCount>
class KVOR_BASE_API SmallArray {
  // The `noexcept` moves copy inline elements, so a throwing copy would end the process there.
  static_assert(std::is_nothrow_copy_constructible_v<T>);

 public:
  SmallArray() : SmallArray(0) {}

  /// `count` elements, none for a negative count. Numbers are left uninitialised.
  explicit SmallArray(int count) {
    acquire(count);
    std::uninitialized_default_construct_n(data_, size_);
  }

  SmallArray(int count, T const& fill) {
    acquire(count);
    std::uninitialized_fill_n(data_, size_, fill);
  }

  SmallArray(SmallArray const& other) {
    acquire(other.size_);
    std::uninitialized_copy_n(other.data_, size_, data_);
  }

  SmallArray(SmallArray&& other) noexcept { take(other); }

  SmallArray& operator=(SmallArray const& other) {
    // The copy is complete before the old elements go, so a failed allocation leaves this array as
    // it was.
    if (size_ != other.size_) return *this = SmallArray(other);
    if (this != &other) std::copy_n(other.data_, size_, data_);
    return *this;
  }

  SmallArray& operator=(SmallArray&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }

  ~SmallArray() { release(); }

  int size() const { return size_; }

  T& operator[](int i) {
    checkIndex(i, size_);
    return data_[i];
  }
  T const& operator[](int i) const {
    checkIndex(i, size_);
    return data_[i];
  }

  T* data() { return data_; }
  T const* data() const { return data_; }
  T* begin() { return data_; }
  T const* begin() const { return data_; }
  T* end() { return data_ + size_; }
  T const* end() const { return data_ + size_; }

 private:
  bool onHeap() const { return size_ > InlineCount; }

  void acquire(int count) {
    size_ = std::max(count, 0);
    data_ = onHeap() ? std::allocator<T>().allocate(size_) : inline_;
  }

  void take(SmallArray& other) noexcept {
    size_ = other.size_;
    if (onHeap()) {
      data_ = other.data_;
      // Leaves the source empty and on its own buffer, so that its destructor does not free the
      // block taken here.
      other.acquire(0);
    } else {
      data_ = inline_;
      std::uninitialized_copy_n(other.data_, size_, data_);
    }
  }

  void release() noexcept {
    std::destroy_n(data_, size_);
    if (onHeap()) std::allocator<T>().deallocate(data_, size_);
  }

  T* data_;
  int size_;
  // The union stops the compiler from constructing and destroying the buffer; only the first
  // `size_` elements ever live in it.
  union {
    T inline_[InlineCount];
  };
};

}  // namespace norbel
