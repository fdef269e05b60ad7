#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "curves/callers_curve.h"
#include "support/hard_splines.h"
#include "support/matchers.h"

using namespace norbel;

namespace {

constexpr double kOffset = 0.01;  // Of the size of the curve.
constexpr int kDenseSamples = 3000;

template <class Kind>
double sizeOf(BSplineDef<Kind> const& curve) {
  Box<Kind::kDimension> box;
  for (auto const& point : curve.controlPoints()) box.ExtendTo(point.GetCoords());
  return box.low().DistanceTo(box.high());
}

template <class Kind>
double onCurveTolerance(BSplineDef<Kind> const& curve) {
  double size = 1.0;
  for (auto const& point : curve.controlPoints()) {
    for (int c = 0; c < Kind::kDimension; ++c)
      size = std::max(size, std::abs(point.GetCoords()[c]));
  }
  return Gk_Def::FuzzPos * size;
}

/// A unit vector across the curve at t.
template <int Dim>
Point<Dim> across(BSCurve<Dim> const& curve, double t) {
  CurveDerivatives<Dim> record(2);
  curve.eval(t, &record);
  Point<Dim> const tangent = record[1].Normalize();
  if constexpr (Dim == 3) {
    return tangent.Orthogonalize();
  } else {
    return {-tangent[1], tangent[0]};
  }
}

/// The least distance from `point` to dense samples of the curve over its domain.
template <int Dim>
double nearestBySampling(BSCurve<Dim> const& curve, Point<Dim> const& point) {
  Gk_Domain const domain = curve.principalRange();
  double least = std::numeric_limits<double>::infinity();
  for (int k = 0; k <= kDenseSamples; ++k) {
    least = std::min(least, curve.eval(domain.locate(double(k) / kDenseSamples)).DistanceTo(point));
  }
  return least;
}

/// The curve point at t, found again in the period for a periodic curve.
template <class Kind>
auto pointAt(BSplineDef<Kind> const& curve, double t) {
  return pointOn(curve, curve.isPeriodic() ? curve.domain().principalParam(t) : t);
}

template <class>
class SplineCurveInversion : public testing::Test {};
TYPED_TEST_SUITE(SplineCurveInversion, Dimensions);

TYPED_TEST(SplineCurveInversion, FindsEveryPointOfTheCurve) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : hardCurves<Dim>()) {
    SCOPED_TRACE(name);
    BSCurve<Dim> const curve(spline.Copy());
    double const tol = onCurveTolerance(spline);
    int misses = 0;
    for (double const t : sampleParameters(spline.knots(), spline.domain(), 4)) {
      Point<Dim> const point = pointOn(spline, t);
      double const found = curve.invert(point);
      double const miss = pointAt(spline, found).DistanceTo(point);
      if (!(miss <= tol) && ++misses <= 3) {
        ADD_FAILURE() << t << " inverts to " << found << ", " << miss << " away";
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

TYPED_TEST(SplineCurveInversion, FindsTheNearestFootOfPointsOffTheCurve) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : hardCurves<Dim>()) {
    SCOPED_TRACE(name);
    BSCurve<Dim> const curve(spline.Copy());
    double const height = kOffset * sizeOf(spline);
    double const tol = onCurveTolerance(spline);
    int misses = 0;
    for (double const t : sampleParameters(spline.knots(), spline.domain(), 2)) {
      for (double const side : {-1.0, 1.0}) {
        Point<Dim> const point = pointOn(spline, t) + side * height * across<Dim>(curve, t);
        double const nearest = std::min(height, nearestBySampling<Dim>(curve, point));
        CurveDerivatives<Dim> record(3);
        double const found = curve.invert(point, &record);
        double const distance = pointAt(spline, found).DistanceTo(point);
        EXPECT_TRUE(isNear(record.location(), pointAt(spline, found),
                           1e-9 * std::max(1.0, sizeOf(spline))));
        if (!(distance <= nearest + tol) && ++misses <= 3) {
          ADD_FAILURE() << "from " << t << " on side " << side << " the foot " << found << " is "
                        << distance << " away, not " << nearest;
        }
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

TYPED_TEST(SplineCurveInversion, LeavesTheCurveAsItWasAndAnswersTheSameTwice) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : hardCurves<Dim>()) {
    SCOPED_TRACE(name);
    CurveSpline<Dim> const before = spline.Copy();
    BSCurve<Dim> const curve(spline);
    double const height = kOffset * sizeOf(spline);
    for (double const t : sampleParameters(spline.knots(), spline.domain(), 1)) {
      Point<Dim> const point = pointOn(spline, t) + height * across<Dim>(curve, t);
      double const first = curve.invert(point);
      EXPECT_EQ(curve.invert(point), first);
    }
    EXPECT_TRUE(isConsistent(spline));
    EXPECT_EQ(breaksOf(spline.knots()), breaksOf(before.knots()));
  }
}

TEST(SplineCurveInversion, HoldsThroughARegisteredCurve) {
  for (auto const& [name, spline] : hardCurves<3>()) {
    SCOPED_TRACE(name);
    KVORBaseCurve3DHandle const base = new KVORBSCurve3D(spline.Copy());
    Gk_LinMap map(-2.0, 0.5);
    KVORCurve3DHandle const registered = KVORCurve3D::Create(base, &map);
    for (double const t : sampleParameters(spline.knots(), spline.domain(), 1)) {
      KVORPoint3D const point = pointOn(spline, t);
      EXPECT_TRUE(isNear(registered->eval(registered->invert(point)), point, 1e-6));
    }
  }
}

}  // namespace
