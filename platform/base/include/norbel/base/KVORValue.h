#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORString.h>
#include <norbel/base/export.h>

#include <utility>
#include <variant>

/// A truth value, an integer, a real number or a text; by default empty.
class KVOR_BASE_API KVORValue {
 public:
  KVORValue() = default;
  KVORValue(bool value) : value_(value) {}
  KVORValue(int value) : value_(value) {}
  KVORValue(double value) : value_(value) {}
  KVORValue(KVORString text) : value_(std::move(text)) {}
  KVORValue(char const* text) : value_(KVORString(text)) {}
  KVORValue(wchar_t const* text) : value_(KVORString(text)) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }

  /// Nothing is converted: a value of another type fails, and leaves the argument alone.
  KVOIResult GetValue(bool& value) const;
  KVOIResult GetValue(int& value) const;
  KVOIResult GetValue(double& value) const;
  KVOIResult GetValue(KVORString& value) const;

 private:
  std::variant<std::monostate, bool, int, double, KVORString> value_;
};
