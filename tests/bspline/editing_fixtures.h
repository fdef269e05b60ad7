#pragma once

#include <norbel/bspline/KVORBSpline.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/splines.h"

using AllKinds = testing::Types<norbel::Weighted2D, norbel::Weighted3D, norbel::Rows3D>;
using Breaks = std::vector<Gk_BreakPt>;

inline KVORWeightPoint2D at(double x, double y, double weight = 1.0) {
  return {{x, y}, weight, true};
}

/// Whether the breaks agree: multiplicities exactly, and values to rounding.
inline testing::AssertionResult hasBreaks(KVORBSplineDef const& spline, Breaks const& expected) {
  auto const same = [](Gk_BreakPt const& a, Gk_BreakPt const& b) {
    return a.multiplicity == b.multiplicity && std::abs(a.value - b.value) < 1e-12;
  };
  if (std::ranges::equal(spline.knots().breaks(), expected, same)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << testing::PrintToString(breaksOf(spline.knots()));
}

/// Whether the first and the last break have the degree as their multiplicity.
inline bool endsAtItsDomain(KVORBSplineDef const& spline) {
  auto const breaks = spline.knots().breaks();
  return breaks.front().multiplicity == spline.degree() &&
         breaks.back().multiplicity == spline.degree();
}

/// Whether no two control points of these splines, and no two points of their rows, are one object.
template <class Kind>
bool shareNoPoint(std::vector<norbel::BSpline<Kind>> const& splines) {
  std::set<void const*> seen;
  for (auto const& spline : splines) {
    for (auto const& element : spline.controlPoints()) {
      if (!seen.insert(&element[0]).second) return false;
    }
  }
  return true;
}

/// Whether `piece` runs over `range` and follows the closed curve there, period after period.
template <class Kind>
testing::AssertionResult followsRound(norbel::BSpline<Kind> const& piece,
                                      norbel::BSplineDef<Kind> const& closed,
                                      Gk_Domain const& range) {
  if (!piece.domain().isSame(range, 1e-12)) return testing::AssertionFailure() << "wrong domain";
  for (int turn = -3; turn <= 3; ++turn) {
    norbel::BSplineDef<Kind> shifted = closed.Copy();
    shifted.apply({1.0, turn * closed.domain().length()});
    Gk_Domain const common = shifted.domain().intersection(range);
    if (common.isDegenerate()) continue;
    if (auto same = sameShapeOver(piece, shifted, common); !same) return same;
  }
  return testing::AssertionSuccess();
}
