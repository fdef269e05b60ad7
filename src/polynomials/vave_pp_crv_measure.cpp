/*
 * Measures a piecewise curve between two parameters by splitting the range over its arcs. The
 * first arc is cut at a, the last at b, and the arcs between count whole. The pieces are added up
 * as an area or merged into bounds per coordinate.
 */
#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/check.h"

using namespace norbel;

namespace {

constexpr Check kAreaRunsBackwards{"vave_pp_crv", 1517, "the area ends on an earlier arc"};

using Bounds = std::unique_ptr<VAVE_Interval[]>;

Bounds boundsOfPiece(VAVE_PP_Arc const& arc, double a, double b) {
  // A piece that only the tolerance puts on this arc must not wrap round to its start.
  double const end = arc.m_EndParam;
  if (a >= end && b - end <= VAVE_Shared::GetZero()) b = std::min(b, end);
  return Bounds(arc.FindBound(a, b));
}

VAVE_Interval hull(VAVE_Interval a, VAVE_Interval b) {
  return {std::min(a.m_Low, b.m_Low), std::max(a.m_High, b.m_High)};
}

}  // namespace

double VAVE_PP_Crv::GetUArea(double a, double b) const {
  double const zero = VAVE_Shared::GetZero();
  int const first = lastArcHolding(a, zero);
  int const last = firstArcHolding(b, zero);
  // On a joint, a goes to the later arc and b to the earlier. With arcs over 0 to 1 and 1 to 2, a
  // = b = 1 gives first 1 and last 0: an empty range, not a reversed one.
  if (last != kNoArc && last < first) {
    if (std::abs(a - b) <= 2.0 * zero) return 0.0;
    report(kAreaRunsBackwards);
    // A truly reversed range is measured forwards and negated.
    return -areaOverArcs(lastArcHolding(b, zero), firstArcHolding(a, zero), b, a);
  }

  // An end that no arc holds is taken on the first arc.
  require(last != kNoArc || first <= 0, kAreaRunsBackwards);
  return areaOverArcs(std::max(first, 0), std::max(last, 0), a, b);
}

double VAVE_PP_Crv::areaOverArcs(int first, int last, double a, double b) const {
  if (!arcAt(first)) return 0.0;
  auto const areaOf = [&](int i) {
    VAVE_PP_Arc const* const arc = arcAt(i);
    if (!arc) return 0.0;
    return arc->GetUArea(i == first ? a : arc->m_StartParam, i == last ? b : arc->m_EndParam);
  };

  double area = areaOf(first);
  for (int i = first + 1; i < last; ++i) area += areaOf(i);
  // With a single arc, areaOf has already applied both a and b.
  return first == last ? area : area + areaOf(last);
}

VAVE_Interval* VAVE_PP_Crv::FindBound(double a, double b) const {
  if (!arcAt(0)) return nullptr;
  int const first = GetArcIndex(a);
  int const last = GetArcIndex(b);
  auto bounds = std::make_unique<VAVE_Interval[]>(GetDim());
  for (int i = first; i <= last; ++i) {
    VAVE_PP_Arc const* const arc = arcAt(i);
    if (!arc) continue;
    Bounds const piece =
        boundsOfPiece(*arc, i == first ? a : arc->m_StartParam, i == last ? b : arc->m_EndParam);
    for (int d = 0; d < std::min(GetDim(), arc->m_Dim); ++d) {
      // The first piece replaces the initial intervals, whose values must not enter the hull.
      bounds[d] = i == first ? piece[d] : hull(bounds[d], piece[d]);
    }
  }
  // Ownership of the array passes to the caller.
  return bounds.release();
}
