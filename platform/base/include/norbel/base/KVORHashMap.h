#pragma once

#include <norbel/base/export.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace norbel {

/// The word by which a key is hashed and compared. A key class supplies it as `KeyWord()`.
template <class Key>
std::uint64_t keyWord(Key const& key) {
  if constexpr (std::is_class_v<Key>) {
    return key.KeyWord();
  } else if constexpr (std::is_pointer_v<Key>) {
    return reinterpret_cast<std::uintptr_t>(key);
  } else {
    return static_cast<std::uint64_t>(key);
  }
}

/// Thomas Wang's 32-bit integer mix, with arithmetic right shifts.
constexpr std::uint32_t wangHash(std::uint32_t k) {
  auto const signedShift = [](std::uint32_t k, int bits) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(k) >> bits);
  };
  k += ~(k << 15);
  k ^= signedShift(k, 10);
  k += k << 3;
  k ^= signedShift(k, 6);
  k += ~(k << 11);
  return k ^ signedShift(k, 16);
}

/// The built-in hash of a word: the mix of its two halves folded together.
constexpr std::uint32_t hashWord(std::uint64_t word) {
  return wangHash(static_cast<std::uint32_t>(word ^ (word >> 32)));
}

/// The built-in hash of a key. A key class may supply the 32-bit word to mix as `HashWord()`;
/// otherwise its `keyWord` is folded.
template <class Key>
std::uint32_t builtInHash(Key const& key) {
  if constexpr (requires { key.HashWord(); }) {
    return wangHash(key.HashWord());
  } else {
    return hashWord(keyWord(key));
  }
}

/// Open addressing with linear probing. An `Entry` is a key, or a pair that starts with one.
/// Copies are independent. Adding or removing an entry invalidates iterators and pointers.
template <class Key, class Entry>
class KVOR_BASE_API HashTable {
  using Slot = std::optional<Entry>;

 public:
  using HashFunction = std::uint32_t (*)(Key const*);
  using EqualityFunction = bool (*)(Key const*, Key const*);

  /// Runs over the entries in slot order.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = Entry const*;
    using reference = Entry const&;

    Iterator() = default;
    Iterator(Slot const* slot, Slot const* end) : slot_(slot), end_(end) {
      while (slot_ != end_ && !*slot_) ++slot_;
    }

    reference operator*() const { return **slot_; }
    pointer operator->() const { return &**slot_; }
    Iterator& operator++() { return *this = Iterator(slot_ + 1, end_); }
    Iterator operator++(int) { return std::exchange(*this, Iterator(slot_ + 1, end_)); }
    bool operator==(Iterator const&) const = default;

   private:
    Slot const* slot_ = nullptr;
    Slot const* end_ = nullptr;
  };

  HashTable() : HashTable(kDefaultCapacity) {}

  /// The load factor is clamped to [0.05, 0.95]. A null function selects the built-in one.
  explicit HashTable(int capacity, float loadFactor = 0.75F, HashFunction hash = nullptr,
                     EqualityFunction equal = nullptr)
      : slots_(std::max(capacity, 1)),
        hash_(hash),
        equal_(equal),
        loadFactor_(loadFactor > 0.05F ? std::min(loadFactor, 0.95F) : 0.05F) {}

  // No moves: they would leave a table without slots.
  HashTable(HashTable const&) = default;
  HashTable& operator=(HashTable const&) = default;

  int Count() const { return count_; }
  int Capacity() const { return static_cast<int>(slots_.size()); }

  /// Starts to load the key's slot into the cache, ahead of a use in a large table.
  void Prefetch(Key const& key) const {
    Slot const* const slot = &slots_[home(key)];
    __builtin_prefetch(slot);
    __builtin_prefetch(slot + 1);  // A slot may straddle two cache lines.
  }

  /// False when the key was not there.
  bool Remove(Key const& key) {
    std::size_t slot = probe(key);
    if (!slots_[slot]) return false;
    slots_[slot].reset();
    --count_;
    // The rest of the cluster may have been placed past the slot that is now free.
    for (slot = next(slot); slots_[slot]; slot = next(slot)) {
      place(*std::exchange(slots_[slot], std::nullopt));
    }
    return true;
  }

  Iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

 protected:
  /// The table grows before it looks at the key, so also for one that it then refuses.
  bool add(Entry entry) {
    while (static_cast<float>(count_ + 1) > loadFactor_ * static_cast<float>(Capacity())) grow();
    Slot& slot = slots_[probe(keyOf(entry))];
    if (slot) return false;
    slot = std::move(entry);
    ++count_;
    return true;
  }

  Slot const& slotOf(Key const& key) const { return slots_[probe(key)]; }
  Slot& slotOf(Key const& key) { return slots_[probe(key)]; }

 private:
  static constexpr int kDefaultCapacity = 17;

  static Key const& keyOf(Entry const& entry) {
    if constexpr (std::is_same_v<Key, Entry>) {
      return entry;
    } else {
      return entry.first;
    }
  }

  bool same(Key const& a, Key const& b) const {
    return equal_ ? equal_(&a, &b) : keyWord(a) == keyWord(b);
  }

  std::size_t next(std::size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }

  std::size_t home(Key const& key) const {
    std::uint32_t const hash = hash_ ? hash_(&key) : builtInHash(key);
    return hash % static_cast<std::uint32_t>(slots_.size());
  }

  /// The slot that holds the key, or else the free one where it belongs.
  std::size_t probe(Key const& key) const {
    std::size_t slot = home(key);
    while (slots_[slot] && !same(keyOf(*slots_[slot]), key)) slot = next(slot);
    return slot;
  }

  void place(Entry entry) {
    Slot& slot = slotOf(keyOf(entry));
    slot = std::move(entry);
  }

  void grow() {
    for (Slot& old : std::exchange(slots_, std::vector<Slot>(2 * slots_.size()))) {
      if (old) place(std::move(*old));
    }
  }

  std::vector<Slot> slots_;
  HashFunction hash_;
  EqualityFunction equal_;
  float loadFactor_;
  int count_ = 0;
};

}  // namespace norbel

/// A hash map. Iteration gives (key, value) pairs.
template <class Key, class Value>
class KVOR_BASE_API KVORHashMap : public norbel::HashTable<Key, std::pair<Key, Value>> {
 public:
  using norbel::HashTable<Key, std::pair<Key, Value>>::HashTable;

  /// False when the key is there already; it then keeps its value.
  bool Add(Key const& key, Value const& value) { return this->add({key, value}); }

  /// The value under the key, or null.
  Value const* Find(Key const& key) const { return valueIn(this->slotOf(key)); }
  Value* Find(Key const& key) { return valueIn(this->slotOf(key)); }

 private:
  static auto* valueIn(auto& slot) { return slot ? &slot->second : nullptr; }
};

/// A hash set.
template <class Key>
class KVOR_BASE_API KVORHashList : public norbel::HashTable<Key, Key> {
 public:
  using norbel::HashTable<Key, Key>::HashTable;

  /// False when an equal key is there already.
  bool Add(Key const& key) { return this->add(key); }

  bool Find(Key const& key) const { return this->slotOf(key).has_value(); }
};
