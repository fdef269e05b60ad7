#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/export.h>

#include <cstddef>
#include <string>
#include <utility>

/// An immutable text, held as bytes. A null pointer gives the empty text.
class KVOR_BASE_API KVORString {
 public:
  KVORString() = default;
  KVORString(std::nullptr_t) {}

  /// Keeps the bytes as they are, also when they are not valid UTF-8; the encoding is ignored.
  KVORString(char const* text, [[maybe_unused]] char const* encoding = nullptr)
      : bytes_(text ? text : "") {}
  KVORString(std::string text) : bytes_(std::move(text)) {}

  /// Stores the text as UTF-8; what is not a Unicode character becomes U+FFFD.
  KVORString(wchar_t const* text);

  /// The length in bytes.
  int length() const { return static_cast<int>(bytes_.size()); }

  std::string const& str() const { return bytes_; }
  char const* c_str() const { return bytes_.c_str(); }

  /// At most `count` bytes from `start` on; both are clamped to the text.
  [[nodiscard]] KVORString substring(int start, int count) const;

  /// Negative, 0 or positive as this text is before, equal to or after `other`, ASCII case aside.
  int compareToIgnoreCase(KVORString const& other) const;

  /// Writes as many bytes as fit into `size` with their terminator, and returns how many. The last
  /// two arguments are ignored.
  int convertToMBCS(char* buffer, int size, char const* encoding = nullptr,
                    bool strict = false) const;

  friend KVORString operator+(KVORString const& a, KVORString const& b) {
    return a.bytes_ + b.bytes_;
  }
  friend bool operator==(KVORString const& a, KVORString const& b) { return a.bytes_ == b.bytes_; }

  /// Orders by unsigned byte.
  friend bool operator<(KVORString const& a, KVORString const& b) { return a.bytes_ < b.bytes_; }

 private:
  std::string bytes_;
};

/// The narrow form of a string, for as long as this object lives.
class KVOR_BASE_API KVORStringUtil {
 public:
  explicit KVORStringUtil(KVORString text, bool /*strict*/ = false) : text_(std::move(text)) {}
  operator char const*() const { return text_.c_str(); }

 private:
  KVORString text_;
};

/// Reads a whole text as a decimal `int`, with an optional sign. A failure leaves `value` alone.
KVOR_BASE_API KVOIResult KVORStringToInteger(KVORString const& text, int& value);

/// The read-only text of a `Gk_String`.
using Gk_ROString = KVORString;

/// A text that grows by appending.
class KVOR_BASE_API Gk_String {
 public:
  Gk_String() = default;
  Gk_String(char const* text) : text_(text) {}

  Gk_String& append(char const* text) {
    text_ = text_ + text;
    return *this;
  }

  Gk_ROString const& rwString() const { return text_; }

 private:
  Gk_ROString text_;
};

/// A name that orders by its text. It needs no other static, so static objects may hold one.
class KVOR_BASE_API Gk_Marker {
 public:
  Gk_Marker(char const* name) : name_(name) {}

  char const* name() const { return name_.c_str(); }

  bool operator==(Gk_Marker const& other) const { return name_ == other.name_; }
  bool operator<(Gk_Marker const& other) const { return name_ < other.name_; }

 private:
  KVORString name_;
};
