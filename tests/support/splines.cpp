/*
 * Evaluates B-splines independently of the library and compares their shapes, as a reference for
 * tests. Breaks are expanded into flat knots, a span is chosen, and de Boor's recurrence runs on
 * the control points; rows go through it column by column. The shape checks first make sure that
 * knots and points fit together, then compare Cartesian positions at samples taken between the
 * breaks of both splines. A knot vector here has p - 1 more knots than there are control points,
 * so a clamped end repeats its knot p times, not p + 1.
 */
#include "support/splines.h"

#include <algorithm>

#include "support/matchers.h"

using namespace norbel;

namespace {

// Each break appears as often as its multiplicity: 0 (3), 0.4 (1), 1 (3) becomes 0 0 0 0.4 1 1 1.
std::vector<double> flatKnots(Gk_Partition const& knots) {
  std::vector<double> flat;
  for (Gk_BreakPt const& each : knots.breaks())
    flat.insert(flat.end(), each.multiplicity, each.value);
  return flat;
}

/// The last span of positive length that starts at or before t, or else the first one.
int spanOf(std::vector<double> const& u, int p, double t) {
  // On 0 0 0 0.4 1 1 1 with p = 3 the candidates are spans 2 and 3. A t of 0.4 gives 3, the span
  // to its right; 1 also gives 3, and -5 gives 2. The result stays -1 when no span has a length.
  int span = -1;
  for (int k = p - 1; k + p < std::ssize(u); ++k) {
    if (u[k] < u[k + 1] && (span < 0 || u[k] <= t)) span = k;
  }
  return span;
}

// Compares after division by the weight, so points with different weights but the same position
// agree.
template <int Dim>
testing::AssertionResult samePosition(WeightPoint<Dim> const& a, WeightPoint<Dim> const& b,
                                      double tol) {
  return isNear(a.GetCoords(), b.GetCoords(), tol);
}

testing::AssertionResult samePosition(KVORPolygonWeight3D const& a, KVORPolygonWeight3D const& b,
                                      double tol) {
  if (a.size() != b.size()) return testing::AssertionFailure() << "the rows differ in size";
  for (int j = 0; j < a.size(); ++j) {
    if (auto same = samePosition(a[j], b[j], tol); !same) return same << " in column " << j;
  }
  return testing::AssertionSuccess();
}

}  // namespace

Gk_Partition knotsOf(int degree, std::initializer_list<Gk_BreakPt> breaks) {
  return {degree, std::span(breaks), Gk_Def::FuzzKnot};
}

// The ends are not clamped, so the domain is shorter than the knots: degree 3 from 0 to 7 has its
// domain from 2 to 5 and six control points.
Gk_Partition uniformKnots(int degree, int first, int last) {
  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  for (int value = first; value <= last; ++value) knots.append(value, 1);
  return knots;
}

std::vector<Gk_BreakPt> breaksOf(Gk_Partition const& knots) {
  return {knots.breaks().begin(), knots.breaks().end()};
}

// GoogleTest uses this operator to print breaks in failure messages.
std::ostream& operator<<(std::ostream& out, Gk_BreakPt const& point) {
  return out << point.value << " (" << point.multiplicity << ")";
}

namespace {

/// De Boor's recurrence on the flat knots `u` of degree p, over the span that holds t, on the
/// control points that `point(i)` gives.
template <class Point>
auto deBoorOn(std::vector<double> const& u, int p, double t, int order, Point const& point,
              int count) -> std::decay_t<decltype(point(0))> {
  int const span = p < 1 ? -1 : spanOf(u, p, t);
  // The recurrence reads points up to `span + 1`, so too few of them would be read past the end.
  // The failure is recorded without stopping the test, and the caller gets a default point.
  if (span < 0 || span + 1 >= count) {
    ADD_FAILURE() << "there is no spline to evaluate at " << t;
    return {};
  }
  // A piece of degree p has no derivative left beyond order p.
  if (order > p) return {};

  int const first = span - p + 1;
  std::vector<std::decay_t<decltype(point(0))>> d;
  d.reserve(p + 1);
  for (int i = 0; i <= p; ++i) d.push_back(point(first + i));
  for (int level = 0; level < p; ++level) {
    for (int i = 0; i < p - level; ++i) {
      // `low` has an index of at most `span` and `high` one of at least `span + 1`, so their
      // difference is at least the length of the span and never zero, even among repeated knots.
      double const low = u[first + i + level];
      double const high = u[first + i + p];
      // The first `order` levels take differences and the others blend at t. For p = 2 and order
      // 1, level 0 scales the differences by 2 and level 1 interpolates between them. Overwriting
      // `d[i]` is fine because the next step needs only `d[i + 1]` and later ones.
      if (level < order) {
        d[i] = (d[i + 1] - d[i]) * ((p - level) / (high - low));
      } else {
        d[i] = d[i] * ((high - t) / (high - low)) + d[i + 1] * ((t - low) / (high - low));
      }
    }
  }
  return d[0];
}

}  // namespace

template <int Dim>
WeightPoint<Dim> deBoor(Gk_Partition const& knots, Polygon<WeightPoint<Dim>> const& points,
                        double t, int order) {
  auto const point = [&](int i) { return points[i]; };
  return deBoorOn(flatKnots(knots), knots.degree(), t, order, point, points.size());
}

double answeredAt(Gk_Partition const& knots, double t) {
  Gk_Domain const domain = knots.domain();
  return t >= domain.low() && t <= domain.high() ? t : knots.settle(t);
}

KVORPolygonWeight3D deBoor(KVORBSplineDefPolygon3D const& rows, double t, int order) {
  KVORPolygonWeight3D result;
  // The first row sets the number of columns, so the other rows must be at least as long. Without
  // rows the result is empty.
  int const columns = rows.controlPoints().empty() ? 0 : rows.controlPoint(0).size();
  std::vector<double> const u = flatKnots(rows.knots());
  for (int j = 0; j < columns; ++j) {
    auto const point = [&](int i) { return rows.controlPoint(i)[j]; };
    result.add(deBoorOn(u, rows.knots().degree(), t, order, point, rows.controlPoints().size()));
  }
  return result;
}

std::vector<double> sampleParameters(Gk_Partition const& knots, Gk_Domain const& range,
                                     int perSpan) {
  std::vector<double> parameters{range.low()};
  auto const advanceTo = [&](double end) {
    // Built before the loop, because `parameters.back()` changes with each push. The last step
    // lands on `end` itself: range 0 to 1 with a break at 0.4 and one parameter per span gives 0,
    // 0.2, 0.4, 0.7, 1.
    Gk_Domain const span(parameters.back(), end);
    for (int i = 1; i <= perSpan + 1; ++i) parameters.push_back(span.locate(i / (perSpan + 1.0)));
  };
  for (Gk_BreakPt const& each : knots.breaks()) {
    if (each.value > parameters.back() && each.value < range.high()) advanceTo(each.value);
  }
  advanceTo(range.high());
  return parameters;
}

template <class Kind>
testing::AssertionResult isConsistent(BSplineDef<Kind> const& spline) {
  std::vector<double> const u = flatKnots(spline.knots());
  int const p = spline.degree();
  int const points = spline.controlPoints().size();
  if (!std::ranges::is_sorted(u)) return testing::AssertionFailure() << "the knots descend";
  // The parameter 0.0 is arbitrary: `spanOf` is negative only when no span has a length, whatever
  // t is.
  if (p < 1 || spanOf(u, p, 0.0) < 0) return testing::AssertionFailure() << "there is no span";
  // For example, 0 0 0 0.4 1 1 1 has seven knots, which at degree 3 call for exactly five points.
  if (std::ssize(u) != points + p - 1) {
    return testing::AssertionFailure()
           << u.size() << " knots do not fit " << points << " points of degree " << p;
  }
  return testing::AssertionSuccess();
}

template <class Kind>
testing::AssertionResult sameShapeOver(BSplineDef<Kind> const& actual,
                                       BSplineDef<Kind> const& expected, Gk_Domain const& range,
                                       double tol) {
  if (auto sound = isConsistent(actual); !sound) return sound;
  if (auto sound = isConsistent(expected); !sound) return sound << " in the expected spline";

  // With the breaks of both splines merged, neither has a break inside a sampled interval. Each
  // interval gets as many inner samples as the higher degree, plus its ends, which is more than
  // enough to tell two polynomial pieces of that degree apart.
  Gk_Partition both = actual.knots().Copy();
  both.merge(expected.knots());
  for (double t : sampleParameters(both, range, std::max(actual.degree(), expected.degree()))) {
    auto same = samePosition(deBoor(actual, t), deBoor(expected, t), tol);
    if (!same) return same << " at " << t;
  }
  return testing::AssertionSuccess();
}

template <class Kind>
testing::AssertionResult sameShape(BSplineDef<Kind> const& actual, BSplineDef<Kind> const& expected,
                                   double tol) {
  // The domains have to be compared first. `deBoor` continues the end spans outside the domain, so
  // samples over the expected domain alone would not notice that the actual one is shorter or
  // longer.
  if (auto same = isNear(actual.domain(), expected.domain(), tol); !same) return same;
  return sameShapeOver(actual, expected, expected.domain(), tol);
}

template KVORWeightPoint2D deBoor(Gk_Partition const&, KVORPolygonWeight2D const&, double, int);
template KVORWeightPoint3D deBoor(Gk_Partition const&, KVORPolygonWeight3D const&, double, int);

using Result = testing::AssertionResult;
using Def2D = KVORBSplineDef2D;
using Def3D = KVORBSplineDef3D;
using DefRows = KVORBSplineDefPolygon3D;

// These templates are defined in this file, so tests can link against them just for the kinds
// instantiated here.
template Result isConsistent(Def2D const&);
template Result isConsistent(Def3D const&);
template Result isConsistent(DefRows const&);
template Result sameShapeOver(Def2D const&, Def2D const&, Gk_Domain const&, double);
template Result sameShapeOver(Def3D const&, Def3D const&, Gk_Domain const&, double);
template Result sameShapeOver(DefRows const&, DefRows const&, Gk_Domain const&, double);
template Result sameShape(Def2D const&, Def2D const&, double);
template Result sameShape(Def3D const&, Def3D const&, double);
template Result sameShape(DefRows const&, DefRows const&, double);
