#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/framework/export.h>

#include <cstdint>
#include <cstring>

class KVORRepresentation;

/// The base of a converter's own casts between the classes of its entities.
class KVOR_FRAMEWORK_API KVORIdentifierCast : public KVORReferenceCount {};

using KVORIdentifierCastHandle = KVORHandle<KVORIdentifierCast>;

/// The name of an entity. It is a plain value that keeps nothing alive: the converter that hands it
/// out holds the entity, the representation and the type text for as long as it is in use.
class KVOR_FRAMEWORK_API KVORIdentifier {
 public:
  /// Names nothing, and is not valid.
  KVORIdentifier() = default;

  /// A valid identifier, whatever the key. The class name and the cast are not kept.
  KVORIdentifier(void* key, char const* type, KVORRepresentation* representation,
                 [[maybe_unused]] char const* className = nullptr,
                 [[maybe_unused]] KVORIdentifierCastHandle const& cast = {})
      : key_(key), type_(type ? type : ""), representation_(representation) {}

  bool IsValid() const { return type_ != nullptr; }

  /// What tells the entity from the others of its type: an address or a number.
  void* GetKey() const { return key_; }

  /// The kind of entity, such as "KVORBRepTypeFace"; never null.
  char const* GetTypeName() const { return type_ ? type_ : ""; }

  /// Whom to ask about the entity; may be null.
  KVORRepresentation* GetRepresentation() const { return representation_; }

  /// The key as a number. By default hash lists and maps tell identifiers apart by this alone.
  std::uint64_t KeyWord() const { return reinterpret_cast<std::uintptr_t>(key_); }

  /// What the built-in hash mixes: the key taken modulo 2³², so that a set's order follows the
  /// low word of its keys. Keys 2³² apart still differ by `KeyWord`.
  std::uint32_t HashWord() const { return static_cast<std::uint32_t>(KeyWord()); }

  /// Compares key, representation and the letters of the type. Invalid identifiers are all equal.
  bool operator==(KVORIdentifier const& other) const {
    if (key_ != other.key_ || representation_ != other.representation_) return false;
    return type_ == other.type_ || (type_ && other.type_ && std::strcmp(type_, other.type_) == 0);
  }

 private:
  void* key_ = nullptr;
  char const* type_ = nullptr;  // Null marks the invalid identifier.
  KVORRepresentation* representation_ = nullptr;
};
