/*
 * Exercises what the curve base classes do by themselves, through test curves that override very
 * little. The first tests cover the derivative record, whose storage copies share and through
 * which evaluation hands back its results. The rest run Newton inversion and the inherited default
 * operations, and a scripted curve logs the parameters it is asked for, which pins down single
 * steps of the iteration.
 */
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/KVORLine.h>

#include <cmath>
#include <functional>
#include <limits>

#include "curves/callers_curve.h"
#include "support/matchers.h"
#include "support/reports.h"

namespace {

template <class>
class BaseCurves : public testing::Test {};
TYPED_TEST_SUITE(BaseCurves, Dimensions);

// Writes must travel both ways, from the original into its copies and from an assigned record back
// into the original. The assigned record starts with three entries and takes the size of its
// source.
TEST(CurveDerivatives, CopiesShareTheirEntries) {
  KVORPoint3D const p(1, 2, 3), q(4, 5, 6);
  for (int const count : {2, 4, 5, 9}) {
    SCOPED_TRACE(count);
    KVORCurveDerivatives3D record(count), assigned(3);
    record.setDerivative(0, p);
    KVORCurveDerivatives3D copy(record);
    assigned = copy;
    record.setDerivative(count - 1, q);
    EXPECT_EQ(assigned.size(), count);
    EXPECT_EQ(assigned.location(), p);
    EXPECT_EQ(copy[count - 1], q);
    assigned.setDerivative(0, q);
    EXPECT_EQ(record.location(), q);
  }

  KVORDynamicArray<KVORPoint3D> const array{p, p};
  KVORCurveDerivatives3D(array).setDerivative(1, q);
  EXPECT_EQ(array[1], q);
}

TEST(CurveDerivatives, AnEmptyRecordTakesOneEntryAtAnyIndex) {
  for (int const count : {0, -1}) {
    // A count of zero or below gives an empty record. Index 5 then lands in entry 0, and the copy
    // taken beforehand must see the new entry too.
    KVORCurveDerivatives3D record(count);
    KVORCurveDerivatives3D const copy(record);
    EXPECT_EQ(record.size(), 0);
    record.setDerivative(5, {1, 2, 3});
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(copy.location(), KVORPoint3D(1, 2, 3));
  }
}

TEST(CurveDerivatives, Dump) {
  EXPECT_EQ(dumped(KVORCurveDerivatives2D({1, 2}, {3, 4})),
            "KVORCurveDerivatives2D : 2\n  (1, 2)\n  (3, 4)\n");
  EXPECT_EQ(dumped(KVORCurveDerivatives3D(1)), "KVORCurveDerivatives3D : 1\n  (0, 0, 0)\n");
}

TYPED_TEST(BaseCurves, RationalDerivativesMatchDifferences) {
  constexpr int Dim = TypeParam::value;
  for (int degree = 1; degree <= 5; ++degree) {
    SCOPED_TRACE(degree);
    BareCurve<Dim> const curve(gentleSpline<Dim>(degree));
    // One parameter lies inside each span between the knots 0.5, 1.1, 2.3 and 3, so the difference
    // steps do not straddle a knot, where derivatives may jump.
    for (double const t : {0.7, 1.6, 2.8}) expectConsistentDerivatives(curve, t);
  }
}

TYPED_TEST(BaseCurves, ExcessHomogeneousDerivativesAreReportedAndDropped) {
  constexpr int Dim = TypeParam::value;
  auto const spline = gentleSpline<Dim>();
  norbel::CurveDerivatives<Dim> record(5);
  record.extractDeriv(spline.evalDeriv(1.5, 7));
  EXPECT_TRUE(reported({Dim == 2 ? "KVORCurveDerivatives2D:84" : "KVORCurveDerivatives3D:77"}));
  EXPECT_EQ(record.size(), 5);
  EXPECT_TRUE(isNear(record.location(), spline.eval(1.5).GetCoords()));
}

TYPED_TEST(BaseCurves, NewtonFindsTheFoot) {
  constexpr int Dim = TypeParam::value;
  BareCurve<Dim> const curve;
  for (double const foot : {0.6, 1.4, 2.9}) {
    norbel::CurveDerivatives<Dim> at(2);
    curve.eval(foot, &at);
    // (-y', x') is perpendicular to the tangent in 3D too, as its z is zero, so the foot of the
    // point is known beforehand.
    auto const point = at[0] + 0.05 * pointOf<Dim>(-at[1][1], at[1][0]).Normalize();

    EXPECT_NEAR(curve.invertNewton(point, nullptr, foot + 0.2), foot, 1e-9);
    EXPECT_EQ(curve.invertNewton(point, nullptr, foot), foot);

    double const t = curve.invertNewton(point, &at, foot - 0.1);
    ASSERT_EQ(at.size(), 3);
    EXPECT_TRUE(isNear(at.location(), curve.eval(t)));
  }
}

/// A curve with dictated derivatives, for steering the iteration.
struct ScriptedCurve : BareCurve<2> {
  KVORPoint2D eval(double t, KVORCurveDerivatives2D* record) const override {
    evaluatedAt.push_back(t);
    record->setDerivative(0, location(t));
    record->setDerivative(1, {1, 0});
    record->setDerivative(2, second);
    return record->location();
  }

  std::function<KVORPoint2D(double)> location;
  KVORPoint2D second;
};

TEST(Newton, DampsByCurvatureOfEitherSignAndStopsAfterFiftySteps) {
  for (double const bend : {3.0, -3.0}) {
    ScriptedCurve curve;
    curve.location = [](double) { return KVORPoint2D(0, 0); };
    curve.second = {7, bend};
    // The offset (1, 1) projects to 1 on the tangent (1, 0), and the step is 1 / (1 + |bend|) =
    // 1/4 for either sign; the 7 along the tangent plays no part. The offset never shrinks, so
    // only the step limit ends the loop, at 2 + 12.5 = 14.5.
    EXPECT_EQ(curve.invertNewton({1, 1}, nullptr, 2.0), 2.0 + 50 * 0.25);
    EXPECT_EQ(curve.evaluatedAt.size(), 50U);
  }
}

TEST(Newton, TakesBackOnlyHalfOfAStepThatOvershot) {
  ScriptedCurve curve;
  curve.location = [](double t) { return KVORPoint2D(4 * t, 0); };
  curve.invertNewton({0, 0}, nullptr, 1.0);
  curve.evaluatedAt.resize(5);
  // The position moves four times as fast as the derivative claims. From 1 the step is -4, to -3;
  // the way back would be 12 but is held to half of 4, giving -1; the next step keeps its
  // direction and is taken whole, to 3; then -12 is cut to -2, giving 1.
  EXPECT_EQ(curve.evaluatedAt, (std::vector<double>{1, -3, -1, 3, 1}));
}

TYPED_TEST(BaseCurves, NewtonStopsWhereItHasNoStep) {
  constexpr int Dim = TypeParam::value;
  Gk_BreakPt const breaks[] = {{0, 3}, {1, 3}};
  norbel::Polygon<norbel::WeightPoint<Dim>> points;
  for (auto const& p :
       {pointOf<Dim>(0, 0), pointOf<Dim>(0, 0), pointOf<Dim>(1, 1), pointOf<Dim>(2, 0)}) {
    points.add(norbel::WeightPoint<Dim>(p, 1.0, true));
  }
  BareCurve<Dim> const cusp({Gk_Partition(3, breaks, Gk_Def::FuzzKnot), points, false});
  // The first two control points coincide, so the derivative at 0 vanishes and the start must come
  // back unchanged.
  EXPECT_EQ(cusp.invertNewton(pointOf<Dim>(1, 1), nullptr, 0.0), 0.0);

  double const nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(cusp.invertNewton(pointOf<Dim>(nan, 1), nullptr, 0.5), 0.5);
}

TYPED_TEST(BaseCurves, OperationsThatAreNotSupplied) {
  constexpr int Dim = TypeParam::value;
  BareCurve<Dim> curve;
  EXPECT_FALSE(curve.principalRange().isFinite());
  EXPECT_FALSE(curve.snapToPoint(curve.eval(1.0), 1.0));
  EXPECT_FALSE(curve.clone().IsValid());

  norbel::Box<Dim> box(pointOf<Dim>(0, 0), pointOf<Dim>(1, 1));
  EXPECT_EQ(curve.GetBoundingBox({1, 2}, box), norbel::kNotSupplied);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_TRUE(curve.bspline(Gk_Domain(1, 2)).isEmpty());
  EXPECT_TRUE(reported({"GetBoundingBox not implemented", "bspline not implemented"}));

  if constexpr (Dim == 3) {
    EXPECT_EQ(curve.GetParamMap().apply(7.0), 7.0);
    EXPECT_TRUE(curve.bspline(1e-3, nullptr).isEmpty());
    EXPECT_FALSE(curve.getDomain().isFinite());
  }
}

TYPED_TEST(BaseCurves, TheDefaultCloneRebuildsALine) {
  constexpr int Dim = TypeParam::value;
  struct Straight : BareCurve<Dim> {
    // The default clone is built from what the visitor receives, so it follows the line and not
    // the spline that `eval` uses.
    void traverse(norbel::CurveCallback<Dim>* visitor) const override { line.traverse(visitor); }
    norbel::Line<Dim> line{pointOf<Dim>(1, 2, 3), pointOf<Dim>(2, -1, 2)};
  } const curve;
  auto const clone = curve.clone();
  ASSERT_TRUE(clone.IsValid());
  EXPECT_EQ(clone->eval(1.5), curve.line.eval(1.5));
}

}  // namespace
