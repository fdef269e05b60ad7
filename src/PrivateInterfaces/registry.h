#pragma once

#include <norbel/base/KVORHashMap.h>

namespace norbel {

/// The live objects of one class by persistent identifier. It holds no reference on them.
///
/// Define one as `constinit`. It has no destructor, so that objects in callers' statics may come
/// and go at any time; its table lives only while it has entries, so that unloading leaks nothing.
template <class T>
class Registry {
 public:
  constexpr Registry() = default;
  Registry(Registry const&) = delete;
  Registry& operator=(Registry const&) = delete;

  /// The object listed under `id`, or null.
  T* find(unsigned long id) const {
    T* const* const listed = table_ ? table_->Find(id) : nullptr;
    return listed ? *listed : nullptr;
  }

  /// Lists `object` under an identifier that is not in use, and returns it.
  T* add(unsigned long id, T* object) {
    if (!table_) table_ = new Table;
    table_->Add(id, object);
    return object;
  }

  /// Strikes out the entry under `id` if it names `object`: an unlisted copy has the same id.
  void remove(unsigned long id, T const* object) {
    if (find(id) != object) return;
    table_->Remove(id);
    if (table_->Count() > 0) return;
    delete table_;
    table_ = nullptr;
  }

 private:
  using Table = KVORHashMap<unsigned long, T*>;

  Table* table_ = nullptr;
};

}  // namespace norbel
