/*
 * Builds sample curves in the plane, in space and with whole rows as control points.
 * `sampleSplines` picks knots and flags, `splineOn` places the points around the z axis, and
 * `sampleElement` makes each one.
 */
#include <cmath>

#include "support/splines.h"

using namespace norbel;

namespace {

/// Control point i of the sample, at an angle around the z axis.
template <class Kind>
typename Kind::Element sampleElement(int i, double angle, bool rational, int column = 0) {
  // A row is three spatial points at the same angle, whose column number shifts their height,
  // radius and weight.
  if constexpr (Kind::kIsRows) {
    KVORPolygonWeight3D row;
    for (int j = 0; j < 3; ++j) row.add(sampleElement<Weighted3D>(i, angle, rational, j));
    return row;
  } else {
    double const radius = 2.0 + 0.2 * std::sin(2.3 * i + column);
    typename Kind::Point position;
    position[0] = 0.5 + radius * std::cos(angle + 0.3);
    position[1] = -0.25 + radius * std::sin(angle + 0.3);
    if constexpr (Kind::kDimension == 3) position[2] = column + 0.4 * std::cos(1.7 * i);
    return {position, rational ? 1.1 + 0.4 * std::sin(1.9 * i + column + 0.5) : 1.0, true};
  }
}

constexpr double kUnevenSteps[] = {0.7, 0.4, 1.1, 0.6, 0.9, 0.5, 0.8};

/// Simple knots whose spacing repeats after seven, with the domain starting at −0.3.
Gk_Partition unevenKnots(int degree, int spans) {
  // Adding 7 keeps the index from going negative for the knots before the domain.
  auto const step = [](int k) { return kUnevenSteps[(k + 7) % 7]; };
  double value = -0.3;
  // Steps back so that knot 0 lands on -0.3. For degree 3 the steps are 0.5 and 0.8, so the knots
  // start at -1.6, -1.1, -0.3. Seven spans add up to 5.0, one full round of the spacing, as the
  // periodic samples need.
  for (int k = 1 - degree; k < 0; ++k) value -= step(k);

  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  for (int k = 1 - degree; k < spans + degree; value += step(k++)) knots.append(value, 1);
  return knots;
}

Gk_Partition clampedKnots(int degree) {
  return knotsOf(degree, {{0.5, degree}, {1.2, 1}, {1.6, 1}, {2.7, 1}, {3.3, degree}});
}

}  // namespace

template <class Kind>
BSplineDef<Kind> splineOn(Gk_Partition const& knots, bool rational, bool periodic) {
  int const count = knots.pointCount();
  int const period = periodic ? knots.pointPeriod() : count;
  // An open curve covers three quarters of a turn, less one step, so its ends stay apart.
  double const turn = periodic ? Gk_Def::KVOR2PI / period : 1.5 * Gk_Def::KVORPI / count;

  typename Kind::Polygon points;
  for (int i = 0; i < count; ++i) {
    points.add(sampleElement<Kind>(i % period, turn * (i % period), rational));
  }
  // Scaling the homogeneous end point keeps its position but gives the seam unequal weights on its
  // two sides.
  if (periodic && rational && knots.isClamped(true) && knots.degree() > 1) points.back() *= 2.5;
  return {knots, points, periodic};
}

template <class Kind>
std::vector<SampleSpline<Kind>> sampleSplines() {
  std::vector<SampleSpline<Kind>> samples;
  auto const add = [&](char const* form, Gk_Partition const& knots, bool rational, bool periodic) {
    samples.push_back({std::string(rational ? "rational " : "") + form + " of degree " +
                           std::to_string(knots.degree()),
                       splineOn<Kind>(knots, rational, periodic)});
  };
  for (int p = 1; p <= 5; ++p) {
    bool const odd = p % 2 == 1;
    add("clamped", clampedKnots(p), !odd, false);
    add("periodic", unevenKnots(p, 7), odd, true);
    // At degree 1 simple end knots are already clamped, so there is no unclamped form to add.
    if (p > 1) add("unclamped", unevenKnots(p, 3), odd, false);
  }
  add("single span", knotsOf(3, {{-1, 3}, {2, 3}}), true, false);
  add("repeated knots", knotsOf(3, {{0, 3}, {1, 1}, {2.5, 2}, {3, 3}, {4, 3}}), true, false);
  add("double unclamped ends", knotsOf(3, {{0, 1}, {1, 2}, {2.2, 1}, {3, 1}, {4, 2}, {5.5, 1}}),
      false, false);
  add("clamped seam", clampedKnots(2), true, true);
  add("clamped seam", clampedKnots(3), false, true);
  // The breaks repeat with period 4: -1 is 3 - 4, and 4.5 is 0.5 + 4, each with the same
  // multiplicity.
  add("double seam", knotsOf(3, {{-1, 1}, {0, 2}, {0.5, 1}, {1.75, 2}, {3, 1}, {4, 2}, {4.5, 1}}),
      true, true);
  add("short period", uniformKnots(4, -3, 6), true, true);
  return samples;
}

// The templates are defined only here, so each kind that tests use must be instantiated here.
template KVORBSplineDef2D splineOn(Gk_Partition const&, bool, bool);
template KVORBSplineDef3D splineOn(Gk_Partition const&, bool, bool);
template KVORBSplineDefPolygon3D splineOn(Gk_Partition const&, bool, bool);
template std::vector<SampleSpline<Weighted2D>> sampleSplines();
template std::vector<SampleSpline<Weighted3D>> sampleSplines();
template std::vector<SampleSpline<Rows3D>> sampleSplines();
