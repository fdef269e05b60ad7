#pragma once

#include <norbel/base/export.h>

/// The parameter map t ↦ scale·t + shift; by default the identity.
class KVOR_BASE_API Gk_LinMap {
 public:
  constexpr Gk_LinMap() = default;
  constexpr Gk_LinMap(double scale, double shift) : scale_(scale), shift_(shift) {}

  constexpr double scale() const { return scale_; }
  constexpr double shift() const { return shift_; }

  constexpr bool isReversed() const { return scale_ < 0.0; }

  /// True for t ↦ t and also for t ↦ −t; `isReversed` tells them apart.
  constexpr bool isIdentity() const { return (scale_ == 1.0 || scale_ == -1.0) && shift_ == 0.0; }

  constexpr double apply(double t) const { return scale_ * t + shift_; }

  /// The t that is sent to x.
  constexpr double invert(double x) const { return (x - shift_) / scale_; }

  [[nodiscard]] constexpr Gk_LinMap inverse() const { return {1.0 / scale_, invert(0.0)}; }

  /// Negates the result of the map: both scale and shift.
  constexpr void negate() { *this = {-scale_, -shift_}; }

  /// Becomes `other` after this map when `otherLast` is set, else this map after `other`.
  constexpr void compose(Gk_LinMap const& other, bool otherLast) {
    Gk_LinMap const& first = otherLast ? *this : other;
    Gk_LinMap const& last = otherLast ? other : *this;
    *this = {last.scale_ * first.scale_, last.apply(first.shift_)};
  }

 private:
  double scale_ = 1.0;
  double shift_ = 0.0;
};
