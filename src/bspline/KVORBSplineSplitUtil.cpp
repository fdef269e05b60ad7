/*
 * Cuts a spline at a parameter and copies out the spans on one side. A cut raises the knot at t to
 * full multiplicity, so that one control point there belongs to both sides. split() makes both
 * pieces of an open spline, while subset() chains up to two cuts and opens a periodic spline
 * first.
 */
#include <norbel/bspline/KVORBSplineSplitUtil.h>

#include <algorithm>
#include <concepts>
#include <vector>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

struct RangeChecks {
  constexpr RangeChecks(char const* source, int number)
      : isEmpty{source, number, "the range of a subset is empty"},
        leavesDomain{source, number + 1, "the range of a subset leaves the spline's domain"} {}

  Check isEmpty;
  Check leavesDomain;
};

template <class Kind>
constexpr RangeChecks kRange{"KVORBSplineSplitUtilWeight3D", 78};
template <>
constexpr RangeChecks kRange<Weighted2D>{"KVORBSplineSplitUtilWeight2D", 77};
template <>
constexpr RangeChecks kRange<Rows3D>{"KVORBSplineSplitUtilPolyWt3D", 80};

/// Refines an open spline so that it can part at t, and returns that break: for a t outside the
/// domain, the nearer end. A t within the knot tolerance of a break parts there, and the break
/// stays where it is.
template <class Kind>
int cutAt(BSpline<Kind>& spline, double t) {
  spline.insertKnot(t, spline.degree());
  Gk_Partition const& knots = spline.knots();
  int cut = 0;
  knots.find(t, &cut);
  return std::clamp(cut, knots.begin(), knots.end());
}

/// The breaks of the knots `first` … `last`.
Gk_Partition knotRun(Gk_Partition const& knots, int first, int last) {
  int const firstBreak = knots.breakIndex(first);
  int const lastBreak = knots.breakIndex(last);
  std::vector run(knots.breaks().begin() + firstBreak, knots.breaks().begin() + lastBreak + 1);
  // A run may start or end inside a break, whose surplus knots are then taken off. knotIndex()
  // gives a break's last knot: for a break at knots 4 to 6 and first = 5, one of the three goes.
  run.front().multiplicity -= first - (knots.knotIndex(firstBreak - 1) + 1);
  run.back().multiplicity -= knots.knotIndex(lastBreak) - last;
  return {knots.degree(), run, knots.tolerance()};
}

/// An independent copy of the spans between two breaks; empty when there are none.
template <class Kind>
BSpline<Kind> pieceBetween(BSpline<Kind> const& spline, int fromBreak, int toBreak) {
  Gk_Partition const& knots = spline.knots();
  // The values are equal when t lies at or beyond an end of the domain, as cutAt() then returns
  // that end.
  if (knots.value(fromBreak) == knots.value(toBreak)) return {};

  int const p = knots.degree();
  // For degree 3 and three breaks of multiplicity 3, the piece from break 1 to break 2 has points
  // 5 - 3 + 1 = 3 to 5 + 1 = 6 and knots 3 to 8: four points, six knots.
  int const first = knots.knotIndex(fromBreak) - p + 1;
  int const last = knots.knotIndex(toBreak - 1) + 1;
  typename Kind::Polygon points;
  points.array().reserve(last - first + 1);
  for (int i = first; i <= last; ++i) points.add(spline.controlPoint(i).Copy());
  return {knotRun(knots, first, last + p - 1), std::move(points), false};
}

template <class Kind>
BSpline<Kind> pieceUpTo(BSpline<Kind> spline, double t) {
  if (spline.isEmpty()) return {};
  int const cut = cutAt(spline, t);
  return pieceBetween(spline, spline.knots().begin(), cut);
}

template <class Kind>
BSpline<Kind> pieceFrom(BSpline<Kind> spline, double t) {
  if (spline.isEmpty()) return {};
  int const cut = cutAt(spline, t);
  return pieceBetween(spline, cut, spline.knots().end());
}

}  // namespace

template <class Kind>
bool SplitUtil<Kind>::split(double t, Spline& left, Spline& right) {
  if (spline_.isPeriodic()) return false;
  // An output whose piece is empty keeps what it held before, and the call still returns true.
  if (Spline piece = pieceUpTo(spline_, t); !piece.isEmpty()) left = std::move(piece);
  if (Spline piece = pieceFrom(spline_, t); !piece.isEmpty()) right = std::move(piece);
  return true;
}

template <class Kind>
BSpline<Kind> SplitUtil<Kind>::subset(Gk_Domain const& range) {
  Gk_Domain const domain = spline_.domain();
  require(range.isFinite(), kRange<Kind>.isEmpty);
  require(domain.isContained(range), kRange<Kind>.leavesDomain);

  // Only this kind returns the spline itself, with its periodic flag; the others go on to make a
  // piece.
  if (std::same_as<Kind, Weighted3D> && domain.isSame(range)) return spline_;
  // Opened at range.low(), the spline starts there, so only the upper cut is left.
  if (spline_.isPeriodic()) return pieceUpTo(spline_.splitOpen(range.low()), range.high());
  if (domain.isLow(range.low())) return pieceUpTo(spline_, range.high());
  if (domain.isHigh(range.high())) return pieceFrom(spline_, range.low());
  return pieceUpTo(pieceFrom(spline_, range.low()), range.high());
}

template class SplitUtil<Weighted2D>;
template class SplitUtil<Weighted3D>;
template class SplitUtil<Rows3D>;

}  // namespace norbel
