#pragma once

#include <norbel/base/export.h>

#include <concepts>

/// The result code of an interface function; by default 0, plain success.
class KVOR_BASE_API KVOIResult {
 public:
  constexpr KVOIResult(long code = 0) : code_(code) {}
  constexpr operator long() const { return code_; }

  /// True for every code without the failure bit, not only for 0.
  constexpr bool IsSuccess() const { return (code_ & kFailureBit) == 0; }

  /// Folds in a further result: keeps the first failure, or else the first code other than 0.
  constexpr KVOIResult& operator&=(KVOIResult next) {
    if (code_ == 0 || (IsSuccess() && !next.IsSuccess())) code_ = next.code_;
    return *this;
  }

  constexpr bool operator==(KVOIResult const&) const = default;
  constexpr bool operator==(std::integral auto code) const {
    return code_ == static_cast<long>(code);
  }

 private:
  static constexpr long kFailureBit = 0x1000000;

  long code_;
};

namespace norbel {

inline constexpr KVOIResult kSuccess = 0;

/// The answer of an interface that is not supplied, and the general failure.
inline constexpr KVOIResult kNotSupplied = 0x1000001;

}  // namespace norbel
