#pragma once

#include <norbel/base/small_array.h>
#include <norbel/bspline/gk_partition.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>

#include "PrivateInterfaces/ascending_search.h"

// The B-spline basis at one parameter, on the stack: what curves, nets and surfaces evaluate with.
namespace norbel {

/// t moved into the domain of a closed direction by the fewest whole periods, without the
/// tolerance: just past one end, t lies on the span at the other, however short that span is.
/// Stays as it is when it is not finite or when the domain has no length.
inline double periodParam(Gk_Domain const& domain, double t) {
  double const length = domain.length();
  if ((domain.low() <= t && t <= domain.high()) || !(length > 0.0) || !std::isfinite(t)) return t;
  bool const above = t > domain.high();
  double const excess = std::fmod(above ? t - domain.high() : domain.low() - t, length);
  if (excess == 0.0) return above ? domain.high() : domain.low();
  return above ? domain.low() + excess : domain.high() - excess;
}

/// `spanKnot` where t does not lie in a span of the domain: at its end, outside it, or not a
/// number.
[[gnu::noinline]] inline int spanKnotAtEnd(Gk_Partition const& knots, double& t, bool* outside) {
  t = knots.settle(t);
  int const k = knots.knotIndex(knots.findSpan(t));
  double const* const all = knots.knotValues().data();
  if (outside) *outside = t < all[k] || t > all[k + 1];
  return k;
}

/// The index of the knot at which the span that holds t starts, by the rules of
/// `Gk_Partition::findSpan`: a query answers for t itself, on every span however short. Beyond an
/// end of the domain by no more than the knot tolerance, t becomes that end. The knots must have a
/// span. `outside`, when given, is set where t lies outside the span found.
inline int spanKnot(Gk_Partition const& knots, double& t, bool* outside = nullptr) {
  int const p = knots.degree();
  double const* const all = knots.knotValues().data();
  double const* const start =
      lastBefore(all + p - 1, knots.n_knots() - 2 * p + 1, [t](double knot) { return knot <= t; });
  if (start[0] <= t && t < start[1]) [[likely]]
    return static_cast<int>(start - all);
  return spanKnotAtEnd(knots, t, outside);
}

/// Knots that a search from a neighbouring span walks over before it halves the rest.
constexpr int kKnotsWalked = 4;

/// `spanKnot`, for a t that lies in the span that starts at knot `near` or in one of the few on
/// either side of it, as the points of a sweep do: those spans are tried first, and the rest are
/// searched. Gives what `spanKnot` gives.
inline int spanKnotFrom(Gk_Partition const& knots, int near, double& t, bool* outside = nullptr) {
  int const p = knots.degree();
  double const* const all = knots.knotValues().data();
  int const last = knots.n_knots() - p - 1;  // The last knot at which a span may start.
  int k = std::clamp(near, p - 1, last);
  for (int walked = 0; walked < kKnotsWalked; ++walked) {
    if (t < all[k]) {
      if (k == p - 1) break;
      --k;
    } else if (t < all[k + 1]) {
      return k;
    } else if (k < last) {
      ++k;
    } else {
      break;
    }
  }
  return spanKnot(knots, t, outside);
}

// In the next two, `next` points at the knot that ends the span, and `row` goes from the j entries
// of degree j − 1 to the j + 1 entries of degree j.

/// One step of the Cox–de Boor recurrence. In this form the ends of a clamped span are exact.
inline void raiseBasis(double* row, int j, double const* next, double t) {
  double carried = 0.0;
  for (int r = 0; r < j; ++r) {
    double const share = row[r] * ((t - next[r - j]) / (next[r] - next[r - j]));
    row[r] = carried + (row[r] - share);
    carried = share;
  }
  row[j] = carried;
}

/// N′(i, j) = j·N(i, j − 1) / Δ(i) − j·N(i + 1, j − 1) / Δ(i + 1), Δ being the length of a support.
inline void differentiateBasis(double* row, int j, double const* next) {
  double carried = 0.0;
  for (int r = 0; r < j; ++r) {
    double const share = row[r] * (j / (next[r] - next[r - j]));
    row[r] = carried - share;
    carried = share;
  }
  row[j] = carried;
}

/// The p + 1 basis functions that do not vanish at t, with their derivatives. Function i belongs to
/// control point `first()` + i. On knots without a span there are none.
class Basis {
 public:
  /// Derivatives are computed up to `order`, or up to the degree, above which they are zero.
  [[gnu::always_inline]] Basis(Gk_Partition const& knots, double t, int order = 0)
      : size_(knots.hasSpan() ? knots.degree() + 1 : 0),
        order_(std::min(order, size_ - 1)),
        rows_((order_ + 1) * size_) {
    if (size_ == 0) return;
    int const k = spanKnot(knots, t, &outside_);
    first_ = k - knots.degree() + 1;
    if (order_ >= 0) compute(knots.knotValues().data() + k + 1, t);
  }

  /// The same at t, found from the span that starts at knot `near` on (as `spanKnotFrom` finds
  /// it); `near` becomes the knot at which t's span starts.
  [[gnu::always_inline]] Basis(Gk_Partition const& knots, double t, int order, int& near)
      : size_(knots.hasSpan() ? knots.degree() + 1 : 0),
        order_(std::min(order, size_ - 1)),
        rows_((order_ + 1) * size_) {
    if (size_ == 0) return;
    int const k = spanKnotFrom(knots, near, t, &outside_);
    near = k;
    first_ = k - knots.degree() + 1;
    if (order_ >= 0) compute(knots.knotValues().data() + k + 1, t);
  }

  int first() const { return first_; }
  int size() const { return size_; }

  /// Whether there are functions, and `pointCount` control points suffice for them.
  bool fits(int pointCount) const { return size_ > 0 && first_ + size_ <= pointCount; }

  /// The highest order computed; negative when there is none.
  int order() const { return order_; }

  /// The value of function i.
  double operator[](int i) const { return rows_[i]; }

  /// The derivatives of order d ≤ `order()` of all the functions.
  std::span<double const> row(int d) const { return {&rows_[d * size_], std::size_t(size_)}; }

  /// Whether t lies outside the span, where the values grow large and cancel.
  bool isOutside() const { return outside_; }

  /// The function of largest value.
  int anchor() const {
    int largest = 0;
    for (int i = 1; i < size_; ++i) {
      if (std::abs(rows_[i]) > std::abs(rows_[largest])) largest = i;
    }
    return largest;
  }

  /// Σ N⁽ᵈ⁾(i)·points[`first()` + i], for d ≤ `order()`.
  template <class Points>
  auto combine(Points const& points, int d = 0) const {
    auto const* const point = &points[first_];
    double const* const factor = &rows_[d * size_];
    auto sum = factor[0] * point[0];
    for (int i = 1; i < size_; ++i) sum += factor[i] * point[i];
    return sum;
  }

  /// The same sum about the anchor's point A: A + Σ N⁽ᵈ⁾(i)·(P(i) − A), A counted only for d = 0,
  /// since the values add up to 1 and the derivatives to 0. What all the points share is then kept
  /// exactly: outside the span, where the values cancel, the weight of a polynomial spline stays 1
  /// and its derivatives 0.
  template <class Points>
  [[gnu::noinline]] auto combineAbout(Points const& points, int d = 0) const {
    auto const* const point = &points[first_];
    double const* const factor = &rows_[d * size_];
    using Point = std::remove_cvref_t<decltype(point[0])>;
    int const a = anchor();
    Point sum = d == 0 ? point[a] : Point();
    for (int i = 0; i < size_; ++i) {
      if (i != a) sum += factor[i] * (point[i] - point[a]);
    }
    return sum;
  }

 private:
  /// The derivatives of order d are the values of degree p − d, differentiated d times.
  void compute(double const* next, double t) {
    int const p = size_ - 1;
    double* const values = rows_.data();
    values[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
      if (int const d = p - j + 1; d <= order_) {
        double* const derivatives = values + d * size_;
        for (int r = 0; r < j; ++r) derivatives[r] = values[r];
        for (int step = j; step <= p; ++step) differentiateBasis(derivatives, step, next);
      }
      raiseBasis(values, j, next, t);
    }
  }

  /// Enough for two derivatives of degree 31, or all of degree 8.
  static constexpr int kOnStack = 96;

  int first_ = 0;
  bool outside_ = false;
  int size_;
  int order_;
  SmallArray<double, kOnStack> rows_;
};

}  // namespace norbel
