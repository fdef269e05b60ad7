#pragma once

#include <norbel/base/export.h>
#include <norbel/base/gk_def.h>
#include <norbel/base/gk_linmap.h>

#include <algorithm>
#include <cmath>

/// A closed parameter interval, or the empty one, with the tolerance of its tests.
class KVOR_BASE_API Gk_Domain {
 public:
  enum EndCondn { kEmpty = 0, kFinite = 1 };

  /// The empty domain: its ends and its length are 0, and it contains nothing.
  Gk_Domain() = default;

  /// [low, high]. The ends are never swapped.
  Gk_Domain(double low, double high, double tolerance = Gk_Def::FuzzKnot)
      : low_(low), high_(high), tolerance_(tolerance), finite_(true) {}

  Gk_Domain(EndCondn condition, double low, double high, double tolerance)
      : low_(condition == kEmpty ? 0.0 : low),
        high_(condition == kEmpty ? 0.0 : high),
        tolerance_(tolerance),
        finite_(condition != kEmpty) {}

  double low() const { return low_; }
  double high() const { return high_; }
  double length() const { return high_ - low_; }
  double tolerance() const { return tolerance_; }

  /// False for the empty domain alone; it says nothing of the values of the ends.
  bool isFinite() const { return finite_; }

  /// Whether the domain is empty or a single parameter.
  bool isDegenerate() const { return Gk_Func::equal(low_, high_, tolerance_) || !finite_; }

  bool isContained(double t) const {
    return finite_ && Gk_Func::lesseq(low_, t, tolerance_) && Gk_Func::lesseq(t, high_, tolerance_);
  }

  /// Whether `inner` lies in this domain. The empty domain lies nowhere.
  bool isContained(Gk_Domain const& inner) const {
    return inner.finite_ && isContained(inner.low_) && isContained(inner.high_);
  }

  /// Whether this domain lies in `outer`, within this domain's tolerance.
  bool isInside(Gk_Domain const& outer) const {
    return outer.finite_ && Gk_Domain(outer.low_, outer.high_, tolerance_).isContained(*this);
  }

  bool isLow(double t) const { return Gk_Func::equal(t, low_, tolerance_); }
  bool isHigh(double t) const { return Gk_Func::equal(t, high_, tolerance_); }
  bool isBoundary(double t) const { return isLow(t) || isHigh(t); }

  /// Whether t lies beyond that end by more than the tolerance.
  bool isBelow(double t) const { return t + tolerance_ < low_; }
  bool isAbove(double t) const { return t > high_ + tolerance_; }

  /// Whether both ends agree within `tol`; a negative `tol` means this domain's own.
  bool isSame(Gk_Domain const& other, double tol = -1.0) const {
    if (tol < 0.0) tol = tolerance_;
    return Gk_Func::equal(low_, other.low_, tol) && Gk_Func::equal(high_, other.high_, tol);
  }

  /// The parameter at a fraction of the length: not clamped, and exactly `high()` at 1.
  double locate(double fraction) const {
    return fraction == 1.0 ? high_ : low_ + fraction * length();
  }

  /// t clamped to the ends.
  double stick(double t) const { return std::min(std::max(t, low_), high_); }

  /// t moved into the domain by the fewest whole lengths. It stays as it is when it is contained
  /// or not finite, or when the length is not positive.
  double principalParam(double t) const {
    if (isContained(t) || !(length() > 0.0) || !std::isfinite(t)) return t;
    bool const above = t > high_;
    double const excess = std::fmod(above ? t - high_ : low_ - t, length());
    if (excess == 0.0) return above ? high_ : low_;
    return above ? low_ + excess : high_ - excess;
  }

  /// Widens the domain to hold t exactly; an empty one becomes [t, t]. True when it changed.
  bool extend(double t) { return extend(Gk_Domain(t, t, tolerance_)); }

  /// Widens the domain to hold `other`, keeping its own tolerance. True when it changed.
  bool extend(Gk_Domain const& other) {
    if (!other.finite_) return false;
    bool const lower = !finite_ || other.low_ < low_;
    bool const higher = !finite_ || other.high_ > high_;
    if (lower) low_ = other.low_;
    if (higher) high_ = other.high_;
    finite_ = true;
    return lower || higher;
  }

  /// The common part, or the empty domain, with this domain's tolerance.
  [[nodiscard]] Gk_Domain intersection(Gk_Domain const& other) const {
    double const low = std::max(low_, other.low_);
    double const high = std::min(high_, other.high_);
    return {finite_ && other.finite_ && low <= high ? kFinite : kEmpty, low, high, tolerance_};
  }

  /// Maps the ends and orders them. The tolerance stays, and an empty domain stays empty.
  void apply(Gk_LinMap const& map) {
    if (!finite_) return;
    low_ = map.apply(low_);
    high_ = map.apply(high_);
    if (high_ < low_) std::swap(low_, high_);
  }

  /// [−high, −low].
  [[nodiscard]] Gk_Domain operator-() const {
    return {finite_ ? kFinite : kEmpty, -high_, -low_, tolerance_};
  }

  /// The map of this domain onto `target`, low to low and high to high; a mere shift when the
  /// length is 0.
  [[nodiscard]] Gk_LinMap mapTo(Gk_Domain const& target) const {
    double const scale = length() == 0.0 ? 1.0 : target.length() / length();
    return {scale, target.low_ - scale * low_};
  }

 private:
  double low_ = 0.0;
  double high_ = 0.0;
  double tolerance_ = Gk_Def::FuzzKnot;
  bool finite_ = false;
};
