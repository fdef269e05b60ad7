/*
 * Builds 55 splines per dimension from plain arrays and checks that inversion finds the nearest
 * point on them. One function turns arrays into a spline, another chooses the arrays, and a third
 * takes points on and off a curve and inverts them. Distances are judged against dense sampling,
 * with a tolerance that grows with the coordinates. The typed test joins these and then confirms
 * that the calls did not alter the splines.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "curves/callers_curve.h"
#include "support/splines.h"

// Inversion on curves as a converter reads them from a file: raw arrays of coordinates, weights and
// breaks in short form, of degrees 1 to 12, with crowded and uneven breaks, strongly uneven
// weights, closed and periodic forms, and coordinates from tiny to huge.

using namespace norbel;

namespace {

// Sampling takes in both ends, so one search costs 4001 evaluations, and a curve needs 80
// searches: ten parameters, four heights and two sides.
constexpr int kDenseSamples = 4000;

template <int Dim>
struct Case {
  std::string name;
  CurveSpline<Dim> spline;
};

/// The curve of these arrays: `points` gives (x, y, z, w) of point i of n; a periodic curve
/// repeats its first points at its end.
template <int Dim, class Points>
CurveSpline<Dim> readCurve(int degree, std::vector<double> const& values,
                           std::vector<int> const& multiplicities, bool periodic,
                           Points const& points) {
  int const count = static_cast<int>(values.size());
  Gk_Partition const knots(degree, values.data(), count, multiplicities.data(), count, false,
                           Gk_Def::FuzzKnot);
  int const n = knots.pointCount();
  int const period = periodic ? knots.pointPeriod() : n;
  std::vector<double> coordinates;
  std::vector<double> weights;
  for (int i = 0; i < n; ++i) {
    std::array<double, 4> const p = points(i % period, period);
    coordinates.insert(coordinates.end(), p.begin(), p.begin() + Dim);
    weights.push_back(p[3]);
  }
  return {degree,         n,       coordinates.data(), count, values.data(), multiplicities.data(),
          weights.data(), periodic};
}

template <int Dim>
std::vector<Case<Dim>> readCurves() {
  std::vector<Case<Dim>> cases;
  for (int degree = 1; degree <= 12; ++degree) {
    std::vector<double> values = {0.0};
    std::vector<int> multiplicities = {degree};
    double const inner[] = {1e-3, 2.5e-3, 0.3, 0.31, 0.74};
    for (int k = 0; k < 5; ++k) {
      values.push_back(inner[k]);
      // Multiplicities run from 1 to the degree. Degree 3 gives 1, 3, 2, 1, 3; a break repeated as
      // often as the degree leaves the curve merely continuous there.
      multiplicities.push_back(1 + (k * 5 + degree) % degree);
    }
    values.push_back(1.0);
    multiplicities.push_back(degree);
    for (bool const rational : {false, true}) {
      for (auto const& scale : {std::pair{1e-4, 3e-4}, std::pair{1e5, -2e5}}) {
        double const size = scale.first;
        double const centre = scale.second;
        auto const wave = [=](int i, int n) {
          double const x = double(i) / std::max(1, n - 1);
          // The weights lie between e⁻³ and e³, so they stay positive while their ratio can
          // approach 400.
          double const w = rational ? std::exp(3.0 * std::sin(2.9 * i + 0.3)) : 1.0;
          return std::array<double, 4>{centre + size * x,
                                       centre + size * 0.4 * std::sin(7.3 * x + 0.2 * i * i),
                                       centre + size * 0.3 * std::cos(5.1 * x), w};
        };
        cases.push_back({"degree " + std::to_string(degree) + (rational ? " rational" : "") +
                             (size < 1 ? " tiny" : " huge"),
                         readCurve<Dim>(degree, values, multiplicities, false, wave)});
      }
    }
  }
  for (int degree : {2, 3, 6}) {
    std::vector<double> values;
    std::vector<int> multiplicities;
    constexpr double kSteps[] = {0.7, 0.4, 1.1, 0.6, 0.9};
    double value = -0.3;
    // The 10 + 2 · degree - 1 breaks leave ten spans once degree - 1 are dropped at either end: 13
    // breaks become 11 for degree 2. The five steps fit twice into ten spans, so the spacing
    // repeats from one period to the next.
    for (int k = 0; k < 10 + 2 * degree - 1; value += kSteps[k++ % 5]) {
      values.push_back(value);
      multiplicities.push_back(1);
    }
    for (double const size : {1e-4, 1e5}) {
      auto const loop = [=](int i, int n) {
        double const a = Gk_Def::KVOR2PI * i / n;
        double const r = size * (1.0 + 0.3 * std::sin(3.0 * a));
        return std::array<double, 4>{r * std::cos(a), r * std::sin(a), 0.2 * size * std::cos(a),
                                     1.0 + 0.6 * std::sin(2.0 * i)};
      };
      cases.push_back(
          {"periodic of degree " + std::to_string(degree) + (size < 1 ? " tiny" : " huge"),
           readCurve<Dim>(degree, values, multiplicities, true, loop)});
    }
  }
  // A whole circle of radius 3 as four rational quadratic arcs, closed at its seam.
  double const h = std::sqrt(0.5);
  // Coordinates are given apart from the weight, not multiplied by it: the first corner is (3, 3)
  // with weight √0.5. Five double breaks at degree 2 call for nine points, the last repeating the
  // first.
  double const ring[9][3] = {{1, 0, 1},   {1, 1, h},  {0, 1, 1},  {-1, 1, h}, {-1, 0, 1},
                             {-1, -1, h}, {0, -1, 1}, {1, -1, h}, {1, 0, 1}};
  cases.push_back(
      {"circle", readCurve<Dim>(2, {0, 1, 2, 3, 4}, {2, 2, 2, 2, 2}, false, [&](int i, int) {
         return std::array<double, 4>{3 * ring[i][0], 3 * ring[i][1], 0, ring[i][2]};
       })});
  return cases;
}

template <class Kind>
double largestCoordinate(BSplineDef<Kind> const& spline) {
  // Starts at 1, so the tolerance for tiny curves does not shrink with them.
  double size = 1.0;
  for (auto const& point : spline.controlPoints()) {
    for (int c = 0; c < Kind::kDimension; ++c)
      size = std::max(size, std::abs(point.GetCoords()[c]));
  }
  return size;
}

// The diagonal of the control points' box. With the positive weights used here the curve lies
// inside that box, so a height of 3 leads well away from it.
template <class Kind>
double sizeOf(BSplineDef<Kind> const& spline) {
  Box<Kind::kDimension> box;
  for (auto const& point : spline.controlPoints()) box.ExtendTo(point.GetCoords());
  return box.low().DistanceTo(box.high());
}

template <int Dim>
Point<Dim> across(BaseCurve<Dim> const& curve, double t) {
  CurveDerivatives<Dim> record(2);
  curve.eval(t, &record);
  // A vanishing first derivative has no direction, so the curves must be moving at the parameters
  // that are tried.
  Point<Dim> const tangent = record[1].Normalize();
  if constexpr (Dim == 3) {
    return tangent.Orthogonalize();
  } else {
    return {-tangent[1], tangent[0]};
  }
}

template <int Dim>
double nearestBySampling(BaseCurve<Dim> const& curve, Point<Dim> const& point) {
  Gk_Domain const domain = curve.principalRange();
  // The least sampled distance cannot be below the true one, so a correct foot is at most that far
  // away, up to the tolerance.
  double least = std::numeric_limits<double>::infinity();
  for (int k = 0; k <= kDenseSamples; ++k) {
    least = std::min(least, curve.eval(domain.locate(double(k) / kDenseSamples)).DistanceTo(point));
  }
  return least;
}

/// Every point of the curve at parameters that reach its ends closely comes back to itself; each
/// moved across it by fractions of its size comes back no farther than dense samples find; the
/// record holds the answer's point, and the same call answers the same.
template <int Dim>
void checkInversions(BaseCurve<Dim> const& curve, double size, double tol) {
  Gk_Domain const domain = curve.principalRange();
  int misses = 0;
  auto const miss = [&](std::string const& what) {
    // Reports stop after four misses, but the count goes on for the final check.
    if (++misses <= 4) ADD_FAILURE() << what;
  };
  for (double const fraction : {0.0, 1e-9, 7e-4, 0.0017, 0.1, 0.305, 0.5, 0.77, 1 - 1e-9, 1.0}) {
    double const t = domain.locate(fraction);
    Point<Dim> const point = curve.eval(t);
    CurveDerivatives<Dim> record(3);
    double const found = curve.invert(point, &record);
    // Positions are compared rather than parameters because a closed curve has one point at two of
    // them: on the circle 0 and 4 are equally right.
    double const distance = curve.eval(found).DistanceTo(point);
    // Written as a negated comparison, the test also catches a distance that is not a number.
    if (!std::isfinite(found) || !(distance <= tol)) {
      miss("the point at " + std::to_string(t) + " comes back " + std::to_string(distance) +
           " away, at " + std::to_string(found));
    }
    if (!(record.location().DistanceTo(curve.eval(found)) <= tol)) miss("the record");
    if (!(curve.invert(point) == found)) miss("a second call");
    Point<Dim> const normal = across<Dim>(curve, t);
    for (double const height : {1e-3, 0.05, 0.4, 3.0}) {
      for (double const side : {-1.0, 1.0}) {
        Point<Dim> const off = point + side * height * size * normal;
        double const foot = curve.invert(off);
        double const far = curve.eval(foot).DistanceTo(off);
        // The foot need not be the point started from. On the plane circle, of diagonal 8.49, a
        // height of 0.4 can move a point inward by 3.39, past the centre, and the far side is then
        // only 2.61 away.
        double const nearest = std::min(height * size, nearestBySampling(curve, off));
        if (!std::isfinite(foot) || !(far <= nearest + tol)) {
          miss("from " + std::to_string(t) + " moved " + std::to_string(side * height) +
               " the foot is " + std::to_string(far) + " away, not " + std::to_string(nearest));
        }
      }
    }
  }
  EXPECT_EQ(misses, 0);
}

template <class>
class ReadCurveInversion : public testing::Test {};
TYPED_TEST_SUITE(ReadCurveInversion, Dimensions);

TYPED_TEST(ReadCurveInversion, FindsThePointsOfCurvesReadFromArrays) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : readCurves<Dim>()) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(spline.isEmpty());
    // Taken before the curve is built, so that a change made through storage shared with the
    // spline would show.
    CurveSpline<Dim> const before = spline.Copy();
    BSCurve<Dim> const curve(spline);
    checkInversions<Dim>(curve, sizeOf(spline), Gk_Def::FuzzPos * largestCoordinate(spline));
    EXPECT_EQ(breaksOf(spline.knots()), breaksOf(before.knots()));
    EXPECT_TRUE(sameShape(spline, before, 0.0));
  }
}

}  // namespace
