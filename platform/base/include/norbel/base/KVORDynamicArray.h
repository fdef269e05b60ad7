#pragma once

#include <norbel/base/export.h>
#include <norbel/base/gk_errmgr.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

/// A growable array with shared storage. A copy is another holder of the same array, even of an
/// empty one: every holder sees writes, growth and removal. `Copy()` makes an independent array.
/// Constness is shallow, as for a pointer. A value to add may be one of the array's own elements.
template <class T>
class KVOR_BASE_API KVORDynamicArray {
 public:
  using value_type = T;

  /// A new, empty array. It allocates nothing until it is filled or shared.
  KVORDynamicArray() = default;

  /// `count` copies of `value`; none for a count below 1.
  KVORDynamicArray(int count, T const& value) : KVORDynamicArray() { insert(0, count, value); }

  /// A new array of copies of the values.
  explicit KVORDynamicArray(std::span<T const> values) : KVORDynamicArray() {
    int const count = static_cast<int>(values.size());
    if (count == 0) return;
    reserve(count);
    std::uninitialized_copy_n(values.data(), count, storage_->elements);
    storage_->count = count;
  }
  KVORDynamicArray(std::initializer_list<T> values)
      : KVORDynamicArray(std::span<T const>(values.begin(), values.size())) {}

  /// A new array of `count` elements, each made once, in its place: element i is `make(i)`, asked
  /// for from the last to the first. None for a count below 1. This is how an algorithm that
  /// finishes its result from the back writes it without filling it first.
  template <class Make>
  [[nodiscard]] static KVORDynamicArray madeBackwards(int count, Make make) {
    KVORDynamicArray array;
    if (count < 1) return array;
    array.reserve(count);
    Storage& s = *array.storage_;

    // The elements made so far lie at the back; an abort that unwinds through `make` takes them.
    struct Made {
      T* first;
      T* const end;
      ~Made() { std::destroy(first, end); }
    } made{s.elements + count, s.elements + count};
    while (made.first != s.elements) {
      int const i = static_cast<int>(made.first - s.elements) - 1;
      std::construct_at(made.first - 1, make(i));
      --made.first;
    }
    s.count = count;
    made.first = made.end;
    return array;
  }

  /// The same from the first element to the last: element i is `make(i, first)`, which may read
  /// the elements before i through `first`. This is how a recurrence writes its result.
  template <class Make>
  [[nodiscard]] static KVORDynamicArray madeForwards(int count, Make make) {
    KVORDynamicArray array;
    if (count < 1) return array;
    array.reserve(count);
    Storage& s = *array.storage_;

    // The elements made so far lie at the front; an abort that unwinds through `make` takes them.
    struct Made {
      T* const first;
      T* end;
      ~Made() { std::destroy(first, end); }
    } made{s.elements, s.elements};
    for (int i = 0; i < count; ++i) {
      std::construct_at(made.end, make(i, static_cast<T const*>(made.first)));
      ++made.end;
    }
    s.count = count;
    made.end = made.first;
    return array;
  }

  /// A new array of the elements that `write(first, made)` makes in their place, at most `count`,
  /// from the first to the last: it constructs the element at `made` and then moves `made` on, and
  /// may read and assign every element before `made`. This is how an algorithm that goes back over
  /// what it has just written, such as knot insertion, writes its result without filling it first.
  template <class Write>
  [[nodiscard]] static KVORDynamicArray madeInPlace(int count, Write write) {
    KVORDynamicArray array;
    if (count < 1) return array;
    array.reserve(count);
    Storage& s = *array.storage_;

    // An abort that unwinds through `write` takes the elements made so far.
    struct Made {
      T* const first;
      T* end;
      ~Made() { std::destroy(first, end); }
    } made{s.elements, s.elements};
    write(made.first, made.end);
    s.count = static_cast<int>(made.end - made.first);
    made.end = made.first;
    return array;
  }

  KVORDynamicArray(KVORDynamicArray const& other) : storage_(&other.storage()) {
    ++storage_->otherHolders;
  }

  /// Takes the place of `other`, which is left a new, empty array.
  KVORDynamicArray(KVORDynamicArray&& other) noexcept
      : storage_(std::exchange(other.storage_, nullptr)) {}

  /// Rebinds this holder alone; the other holders of its old array keep that.
  KVORDynamicArray& operator=(KVORDynamicArray other) noexcept {
    std::swap(storage_, other.storage_);
    return *this;
  }

  ~KVORDynamicArray() {
    if (storage_ && storage_->otherHolders-- == 0) destroy(storage_);
  }

  /// A new array of copies of the elements.
  [[nodiscard]] KVORDynamicArray Copy() const {
    return KVORDynamicArray(std::span<T const>(begin(), end()));
  }

  int size() const { return storage_ ? storage_->count : 0; }
  bool empty() const { return size() == 0; }

  /// The number of other holders.
  int shareCount() const { return storage_ ? storage_->otherHolders : 0; }

  bool sharesWith(KVORDynamicArray const& other) const {
    return this == &other || (storage_ && storage_ == other.storage_);
  }

  T& operator[](int i) const {
    norbel::checkIndex(i, size());
    return storage_->elements[i];
  }
  T& front() const { return (*this)[0]; }
  T& back() const { return (*this)[size() - 1]; }

  /// Pointers to the elements last until any holder makes the array grow.
  T* data() const { return storage_ ? storage_->elements : nullptr; }
  T* begin() const { return data(); }
  T* end() const { return data() + size(); }

  void reserve(int capacity) {
    if (capacity > (storage_ ? storage_->capacity : 0)) storage().reallocate(capacity);
  }

  void add(T value) {
    // The common case is short enough to inline, so that a value made for the call is made in its
    // place.
    if (!storage_ || storage_->count == storage_->capacity) [[unlikely]]
      growForOne();
    std::construct_at(storage_->elements + storage_->count, std::move(value));
    ++storage_->count;
  }

  /// Inserts before `index`, which runs from 0 to `size()`.
  void insert(int index, T value) {
    norbel::checkIndex(index, size() + 1);
    add(std::move(value));
    T added = std::move(back());
    std::move_backward(begin() + index, end() - 1, end());
    (*this)[index] = std::move(added);
  }

  /// Inserts `count` copies before `index`; none for a count below 1.
  void insert(int index, int count, T value) {
    norbel::checkIndex(index, size() + 1);
    if (count < 1) return;
    Storage& s = withRoomFor(count);
    T* const oldEnd = s.elements + s.count;
    std::uninitialized_fill_n(oldEnd, count, value);
    s.count += count;
    T* const gap = s.elements + index;
    std::move_backward(gap, oldEnd, oldEnd + count);
    std::fill(gap, std::min(gap + count, oldEnd), value);
  }

  /// Removes `count` elements from `index` on and keeps the order; none for a count below 1.
  void remove(int index, int count = 1) {
    if (count < 1) return;
    norbel::checkIndex(index, size() - count + 1);
    T* const newEnd = std::move(begin() + index + count, end(), begin() + index);
    storage_->count -= count;
    std::destroy_n(newEnd, count);
  }

  /// Cuts the array to `count` elements, or fills it up with copies of `value`.
  void resize(int count, T const& value = T()) {
    count = std::max(count, 0);
    insert(size(), count - size(), value);
    remove(count, size() - count);
  }

  /// As `resize`, for an algorithm that writes every new element before it reads it: numbers and
  /// other plain values are left as they come, which spares a pass over fresh memory. Elements of
  /// other types are made with their default value.
  void resizeForOverwrite(int count) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      count = std::max(count, 0);
      if (count > size()) withRoomFor(count - size()).count = count;
      remove(count, size() - count);
    } else {
      resize(count);
    }
  }

  /// Empties the array for every holder.
  void clear() { remove(0, size()); }

  /// Gives this array, for every holder, the elements of `source`, which is left with the old
  /// ones. This is how an algorithm installs a result that it built on the side.
  void swapElements(KVORDynamicArray& source) {
    Storage& mine = storage();
    Storage& theirs = source.storage();
    std::swap(mine.elements, theirs.elements);
    std::swap(mine.count, theirs.count);
    std::swap(mine.capacity, theirs.capacity);
  }

 private:
  struct Storage {
    T* elements = nullptr;
    int count = 0;
    int capacity = 0;
    int otherHolders = 0;

    void reallocate(int newCapacity) {
      T* const moved = std::allocator<T>().allocate(newCapacity);
      std::uninitialized_move_n(elements, count, moved);
      release();
      elements = moved;
      capacity = newCapacity;
    }

    void release() noexcept {
      std::destroy_n(elements, count);
      if (elements) std::allocator<T>().deallocate(elements, capacity);
    }
  };

  Storage& storage() const {
    if (!storage_) storage_ = new Storage;
    return *storage_;
  }

  Storage& withRoomFor(int more) {
    constexpr int kLeastCapacity = 4;
    Storage& s = storage();
    if (more > s.capacity - s.count) {
      s.reallocate(s.count + std::max({more, s.count, kLeastCapacity}));
    }
    return s;
  }

  [[gnu::noinline]] void growForOne() { withRoomFor(1); }

  [[gnu::noinline]] static void destroy(Storage* storage) noexcept {
    storage->release();
    delete storage;
  }

  mutable Storage* storage_ = nullptr;
};

/// A new, empty array; the capacity is a hint.
template <class T>
[[nodiscard]] KVORDynamicArray<T> kvorArrayAllocate(int capacity) {
  KVORDynamicArray<T> array;
  array.reserve(capacity);
  return array;
}

template <class T>
int kvorArrayCount(KVORDynamicArray<T> const& array) {
  return array.size();
}

/// Another holder of the same array.
template <class T>
[[nodiscard]] KVORDynamicArray<T> kvorArrayCopy(KVORDynamicArray<T> const& array) {
  return array;
}

/// This holder lets go and is empty; the others keep the elements.
template <class T>
void kvorArrayFree(KVORDynamicArray<T>& array) {
  array = KVORDynamicArray<T>();
}

/// Empties the array for every holder.
template <class T>
void kvorArrayClear(KVORDynamicArray<T>& array) {
  array.clear();
}

template <class T>
void kvorArrayAdd(KVORDynamicArray<T>& array, std::type_identity_t<T> const& value) {
  array.add(value);
}

template <class T>
void kvorArrayInsertAt(KVORDynamicArray<T>& array, int index,
                       std::type_identity_t<T> const& value) {
  array.insert(index, value);
}

template <class T>
void kvorArrayRemoveAt(KVORDynamicArray<T>& array, int index) {
  array.remove(index);
}

/// The index of the first element equal to `value`, or −1.
template <class T>
int kvorArrayFind(KVORDynamicArray<T> const& array, std::type_identity_t<T> const& value) {
  T const* const found = std::find(array.begin(), array.end(), value);
  return found == array.end() ? -1 : static_cast<int>(found - array.begin());
}

/// Removes the first element equal to `value` and returns the index that it had, or −1.
template <class T>
int kvorArrayRemove(KVORDynamicArray<T>& array, std::type_identity_t<T> const& value) {
  int const index = kvorArrayFind(array, value);
  if (index >= 0) array.remove(index);
  return index;
}

/// Appends `value` unless the array holds an equal element; true when it appended.
template <class T>
bool kvorArrayAddUnique(KVORDynamicArray<T>& array, std::type_identity_t<T> const& value) {
  if (kvorArrayFind(array, value) >= 0) return false;
  array.add(value);
  return true;
}
