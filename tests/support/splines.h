#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// Oracles

/// A knot vector from breaks in short form: `knotsOf(3, {{0, 3}, {0.4, 1}, {1, 3}})`.
Gk_Partition knotsOf(int degree, std::initializer_list<Gk_BreakPt> breaks);

/// A knot vector of simple knots at the whole numbers from `first` to `last`.
Gk_Partition uniformKnots(int degree, int first, int last);

std::vector<Gk_BreakPt> breaksOf(Gk_Partition const& knots);
std::ostream& operator<<(std::ostream& out, Gk_BreakPt const& point);

/// The homogeneous point at t, or its derivative of that order, by de Boor's algorithm. It uses
/// none of the library's evaluation and moves no break. Outside the domain the end spans continue.
template <int Dim>
norbel::WeightPoint<Dim> deBoor(Gk_Partition const& knots,
                                norbel::Polygon<norbel::WeightPoint<Dim>> const& points, double t,
                                int order = 0);

template <norbel::CurveKind Kind>
auto deBoor(norbel::BSplineDef<Kind> const& curve, double t, int order = 0) {
  return deBoor(curve.knots(), curve.controlPoints(), t, order);
}

/// The parameter at which a query at t answers: t itself within the domain, however near a break,
/// and outside it the break within the knot tolerance, which is the end nearest to t.
double answeredAt(Gk_Partition const& knots, double t);

/// The row at t, column by column.
KVORPolygonWeight3D deBoor(KVORBSplineDefPolygon3D const& rows, double t, int order = 0);

/// The Cartesian point at t.
template <norbel::CurveKind Kind>
auto pointOn(norbel::BSplineDef<Kind> const& curve, double t) {
  return deBoor(curve, t).GetCoords();
}

/// Both ends of `range`, the breaks inside it, and `perSpan` parameters between each two of those.
std::vector<double> sampleParameters(Gk_Partition const& knots, Gk_Domain const& range,
                                     int perSpan = 5);

/// Whether the knots ascend, enclose a span and imply exactly the control points that there are.
template <class Kind>
testing::AssertionResult isConsistent(norbel::BSplineDef<Kind> const& spline);

/// Whether both are consistent, and at each parameter of `range` at the same Cartesian position.
template <class Kind>
testing::AssertionResult sameShapeOver(norbel::BSplineDef<Kind> const& actual,
                                       norbel::BSplineDef<Kind> const& expected,
                                       Gk_Domain const& range, double tol = 1e-12);

/// The same over the whole domain, which must be the same for both.
template <class Kind>
testing::AssertionResult sameShape(norbel::BSplineDef<Kind> const& actual,
                                   norbel::BSplineDef<Kind> const& expected, double tol = 1e-12);

// Sample geometry

template <class Kind>
struct SampleSpline {
  std::string name;
  norbel::BSplineDef<Kind> curve;
};

/// A spline on these knots whose control points wander around a circle of radius about 2, three
/// quarters of it or, when `periodic`, all of it. A rational one with a clamped seam has unequal
/// end weights. Rows have three points.
template <class Kind>
norbel::BSplineDef<Kind> splineOn(Gk_Partition const& knots, bool rational, bool periodic = false);

/// Fresh splines of degree 1 to 5 on uneven knots, rational and not: clamped, unclamped, wrapped
/// periodic and closed with a clamped seam, with repeated knots, a single span and a short period.
template <class Kind>
std::vector<SampleSpline<Kind>> sampleSplines();

/// `sampleCurves()` in space, `sampleCurves<2>()` in the plane.
template <int Dim = 3>
auto sampleCurves() {
  return sampleSplines<norbel::Weighted<Dim>>();
}
