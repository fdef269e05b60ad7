#pragma once

#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/KVORCurveCallback.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/matchers.h"
#include "support/random.h"

/// For typed tests that run in both dimensions.
using Dimensions = testing::Types<std::integral_constant<int, 2>, std::integral_constant<int, 3>>;

/// (x, y, z), without z in 2D.
template <int Dim>
norbel::Point<Dim> pointOf(double x, double y, double z = 0.0) {
  if constexpr (Dim == 2) {
    return {x, y};
  } else {
    return {x, y, z};
  }
}

/// A gently turning rational spline over [0.5, 3] with uneven knots.
template <int Dim>
norbel::CurveSpline<Dim> gentleSpline(int degree = 3) {
  Gk_BreakPt const breaks[] = {{0.5, degree}, {1.1, 1}, {2.3, 1}, {3.0, degree}};
  Gk_Partition const knots(degree, breaks, Gk_Def::FuzzKnot);
  Random random;
  norbel::Polygon<norbel::WeightPoint<Dim>> points;
  for (int i = 0; i < knots.pointCount(); ++i) {
    norbel::Point<Dim> const position = pointOf<Dim>(i, 0.1 * i * i) + random.point<Dim>(0.1);
    points.add(norbel::WeightPoint<Dim>(position, random.real(0.8, 1.3), true));
  }
  return {knots, points, false};
}

/// The cubic Bézier curve (0, 0), (1, 1), (2, 1), (3, 0) over [0, 1].
inline KVORBSplineDef3D bezierArch() {
  double const points[] = {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0};
  double const breaks[] = {0, 1};
  int const multiplicities[] = {3, 3};
  return {3, 4, points, 2, breaks, multiplicities, nullptr, false};
}

class CurveOfNoKind : public KVORBaseCurve3D {
 public:
  int GetKVORCurveType() const override { return KVORCurveType::kOther; }
  bool GetParamScale(double&) const override { return false; }
};

/// A curve class as a converter might write it: it supplies only what it must, hands no definition
/// to visitors, and records the parameters at which it is evaluated.
template <int Dim>
class BareCurve : public norbel::ByDimension<Dim, KVORBaseCurve2D, CurveOfNoKind> {
 public:
  using Point = norbel::Point<Dim>;
  using Derivatives = norbel::CurveDerivatives<Dim>;

  explicit BareCurve(norbel::CurveSpline<Dim> shape = gentleSpline<Dim>())
      : spline(std::move(shape)) {}

  Point eval(double t, Derivatives* record = nullptr) const override {
    evaluatedAt.push_back(t);
    if (record) record->extractDeriv(spline.evalDeriv(t, record->size() - 1));
    return spline.eval(t).GetCoords();
  }
  double invert(Point const& point, Derivatives* record = nullptr) const override {
    return this->invertNewton(point, record, spline.domain().locate(0.5));
  }
  double length(Gk_Domain const& range) const override {
    return eval(range.low()).DistanceTo(eval(range.high()));
  }
  void apply(norbel::Morph<Dim> const& morph) override { spline.Transform(morph, false); }
  void traverse(norbel::CurveCallback<Dim>* visitor) const override {
    visitor->doDefaultCallback(this);
  }
  norbel::Snapper<Dim>* getSnapper() const override { return new norbel::Snapper<Dim>; }
  void dump(KVORStreamFormatter& out) const override { out << "bare"; }

  norbel::CurveSpline<Dim> spline;
  mutable std::vector<double> evaluatedAt;
};

/// The same with the optional operations, which record what they are asked.
template <int Dim>
class FullCurve : public BareCurve<Dim> {
 public:
  Gk_Domain principalRange() const override { return this->spline.domain(); }
  bool snapToPoint(norbel::Point<Dim> const&, double t) override {
    snappedAt = t;
    return true;
  }

  /// Shares its storage with the curve.
  norbel::CurveSpline<Dim> bspline(Gk_Domain const& range, double tol, double*) const override {
    askedRange = range;
    askedTolerance = tol;
    return this->spline;
  }
  using BareCurve<Dim>::bspline;

  double snappedAt = 0.0;
  mutable Gk_Domain askedRange;
  mutable double askedTolerance = 0.0;
};

/// What the object's `dump` writes.
template <class T>
std::string dumpOf(T const& object) {
  KVORStringOutputStream stream;
  KVORStreamFormatter out(&stream);
  object.dump(out);
  return stream.str();
}

/// Checks each derivative at t against central differences of the order below.
template <int Dim>
void expectConsistentDerivatives(norbel::AbstractCurve<Dim> const& curve, double t) {
  constexpr double kStep = 1e-5;
  norbel::CurveDerivatives<Dim> before(4), at(4), after(4);
  curve.eval(t - kStep, &before);
  curve.eval(t + kStep, &after);
  norbel::Point<Dim> const point = curve.eval(t, &at);
  EXPECT_TRUE(isNear(at.location(), point));
  for (int k = 1; k < at.size(); ++k) {
    norbel::Point<Dim> const difference = (after[k - 1] - before[k - 1]) / (2.0 * kStep);
    EXPECT_TRUE(isNear(at[k], difference, 1e-6 * (1.0 + at[k].Length()))) << "order " << k;
  }
}
