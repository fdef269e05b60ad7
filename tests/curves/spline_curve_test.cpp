/*
 * Exercises the spline curve class through its public calls: evaluation with derivative records,
 * inversion, snapping, cutting, cloning and reparametrisation. Expected values come from a power
 * form worked out by hand, from pointOn on the definition, or from a copy taken before the curve
 * is changed. Much depends on who shares a definition: a curve built from a spline directly acts
 * on that spline, while one built from Copy() leaves it alone. Tests that change a curve therefore
 * keep an untouched copy to compare with.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVORGkCurveCallBack.h>

#include <cmath>
#include <limits>
#include <memory>

#include "curves/callers_curve.h"
#include "support/reports.h"
#include "support/splines.h"

using namespace norbel;

namespace {

template <class>
class SplineCurves : public testing::Test {};
TYPED_TEST_SUITE(SplineCurves, Dimensions);

bool isFinite(KVORPoint3D const& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Far outside the knots the basis functions grow large and cancel; the derivatives must not.
TEST(SplineCurve, HasFiniteDerivativesWhereverItsPointIsFinite) {
  // A cubic Bezier, against its power form a + b t + c t^2 + e t^3.
  KVORPoint3D const p[] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
  // For these four points a = (0, 0, 0), b = (3, 6, 0), c = (3, -6, 3) and e = (-2, 0, -3), and a
  // + b + c + e gives the last point (4, 0, 0) at t = 1.
  KVORPoint3D const a = p[0];
  KVORPoint3D const b = 3 * (p[1] - p[0]);
  KVORPoint3D const c = 3 * (p[2] - 2 * p[1] + p[0]);
  KVORPoint3D const e = p[3] - 3 * p[2] + 3 * p[1] - p[0];
  KVORPolygonWeight3D points;
  for (KVORPoint3D const& q : p) points.add(KVORWeightPoint3D(q, 1.0, true));
  KVORBSCurve3DHandle const bezier = new KVORBSCurve3D(
      KVORBSCurveDef3D(KVORBSplineDef3D(knotsOf(3, {{0, 3}, {1, 3}}), points, false)));
  // The registered curve at s is the base curve at -2 s + 5. The query below therefore uses s = (t
  // - 5) / -2, and by the chain rule its first derivative is -2 times that of the base.
  Gk_LinMap const map(-2, 5);
  KVORCurve3DHandle const registered = KVORCurve3D::Create(bezier, &map);
  for (double const t : {-3e7, -1e6, 1e6, 1e8, 1e100}) {
    SCOPED_TRACE(t);
    KVORCurveDerivatives3D d(4);
    // A record of four entries holds the point and three derivatives. At t = 1e100 the cubic term
    // is near 1e300, still within the range of a double.
    KVORPoint3D const point = bezier->eval(t, &d);
    KVORPoint3D const expected[] = {a + t * (b + t * (c + t * e)), b + t * (2 * c + 3 * t * e),
                                    2 * c + 6 * t * e, 6 * e};
    for (int k = 0; k < 4; ++k) {
      // The tolerance is relative to the expected length, since an absolute one would mean nothing
      // for values of this size.
      EXPECT_TRUE(isNear(d[k], expected[k], 1e-12 * expected[k].Length())) << k;
    }
    EXPECT_TRUE(isNear(point, expected[0], 1e-12 * expected[0].Length()));

    KVORCurveDerivatives3D mapped(3);
    ASSERT_TRUE(isFinite(registered->eval((t - 5) / -2, &mapped)));
    EXPECT_TRUE(isNear(mapped[1], -2 * expected[1], 1e-12 * expected[1].Length()));
  }

  for (auto const& [name, spline] : sampleCurves()) {
    SCOPED_TRACE(name);
    BSCurve<3> const curve(spline.Copy());
    for (double const t : {-1e6, 1e6, 1e9, 1e40, 1e80}) {
      KVORCurveDerivatives3D d(4);
      // A point that overflows promises nothing about its derivatives, so such parameters are
      // passed over.
      if (!isFinite(curve.eval(t, &d))) continue;
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(isFinite(d[k])) << t << " " << k;
    }
  }
}

TYPED_TEST(SplineCurves, EvaluateAndFoldOnlyWhenPeriodic) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : sampleCurves<Dim>()) {
    SCOPED_TRACE(name);
    BSCurve<Dim> const curve(spline.Copy());
    Gk_Domain const domain = curve.principalRange();
    EXPECT_TRUE(isNear(domain, spline.domain()));

    double const t = domain.locate(0.963);
    double const beyond = domain.locate(1.037);
    // On a periodic curve 1.037 of the domain is 0.037 one period on; an open curve is continued
    // past its end instead, so the parameter stays as it is.
    double const image = spline.isPeriodic() ? domain.locate(0.037) : beyond;
    EXPECT_TRUE(isNear(curve.eval(t), pointOn(spline, t)));
    expectConsistentDerivatives<Dim>(curve, t);
    // The counts cover a record with no room even for the point and one with many entries;
    // evaluation must neither resize the record nor let its size alter the returned point.
    for (int const entries : {0, 1, 12}) {
      CurveDerivatives<Dim> record(entries);
      EXPECT_TRUE(isNear(curve.eval(beyond, &record), pointOn(spline, image)));
      ASSERT_EQ(record.size(), entries);
      if (entries > 0) {
        EXPECT_TRUE(isNear(record.location(), pointOn(spline, image)));
      }
    }
  }
}

TEST(SplineCurve3D, GivesARecordOfOneEntryThePlainPointEvenAtWeightZero) {
  KVORBSplineDef3D spline = gentleSpline<3>();
  spline.controlPoint(0).SetWeight(0.0);
  KVORBSCurve3D const curve(spline);
  KVORCurveDerivatives3D record(1);
  curve.eval(0.5, &record);
  // Compared exactly: with one entry the record must hold the very value the plain call returns.
  EXPECT_EQ(record.location(), curve.eval(0.5));
}

TYPED_TEST(SplineCurves, InvertTheirOwnPoints) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : sampleCurves<Dim>()) {
    SCOPED_TRACE(name);
    BSCurve<Dim> const curve(spline.Copy());
    for (double const t : sampleParameters(spline.knots(), spline.domain())) {
      CurveDerivatives<Dim> record(1);
      double error = curve.invert(pointOn(spline, t), &record) - t;
      // On a closed curve the seam has two parameters. If 0 is answered with the whole period, the
      // raw error is one period and the remainder is 0.
      if (spline.isPeriodic()) error = std::remainder(error, spline.domain().length());
      EXPECT_NEAR(error, 0.0, 1e-9) << t;
      EXPECT_TRUE(isNear(record.location(), pointOn(spline, t), 1e-9));
    }
  }

  // The continuation of an open curve beyond its end is not the curve: its end is nearest.
  BSCurve<Dim> const open(gentleSpline<Dim>());
  // The query point lies on the continuation just past the end at 3. The answer has to be 3
  // itself, so the comparison is exact.
  EXPECT_EQ(open.invert(open.eval(3.05)), 3.0);
}

TYPED_TEST(SplineCurves, SnapForAllHoldersButNotForClones) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : sampleCurves<Dim>()) {
    SCOPED_TRACE(name);
    CurveSpline<Dim> const before = spline.Copy();
    // This curve shares its definition with spline, so a snap through the curve shows in spline;
    // before and the clone must stay as they were.
    BSCurve<Dim> curve(spline);
    auto const clone = curve.clone();
    double const t = spline.domain().locate(0.04);
    // On a periodic curve the snap is asked for one period early, so the parameter has to be
    // folded before it is used.
    double const asked = spline.isPeriodic() ? t - spline.domain().length() : t;
    Point<Dim> const old = pointOn(before, t);
    // Dividing by the weight at t makes the limit one on the weighted move. With weight 2 this
    // vector is 0.5 long, and the limit, between 0.099 and 0.101 of it, falls at a move of about
    // 0.05.
    Point<Dim> const unit = pointOf<Dim>(0.6, -0.8) / deBoor(before, t).GetWeight();

    EXPECT_FALSE(curve.snapToPoint(old + 0.101 * unit, asked));
    EXPECT_FALSE(curve.snapToPoint(old, std::numeric_limits<double>::quiet_NaN()));
    // Neither a move that is too long nor a parameter that is not a number may leave a partly
    // edited definition behind.
    EXPECT_TRUE(sameShape(spline, before));

    EXPECT_TRUE(curve.snapToPoint(old + 0.099 * unit, asked));
    EXPECT_TRUE(isNear(pointOn(spline, t), old + 0.099 * unit));
    EXPECT_TRUE(isNear(clone->eval(t), old));
    if (spline.isPeriodic()) {
      // Snapping near the start of a closed curve must move both ends of the period together, or
      // the curve would open at its seam.
      EXPECT_TRUE(isNear(curve.eval(spline.domain().low()), curve.eval(spline.domain().high())));
    }
  }
}

TYPED_TEST(SplineCurves, CutAPieceWithoutTouchingOtherHolders) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : sampleCurves<Dim>()) {
    Gk_Domain const whole = spline.domain();
    // The whole range is tried as well: there is nothing to cut then, but the later scaling must
    // still not reach the other holder.
    for (Gk_Domain const& range : {Gk_Domain(whole.locate(0.21), whole.locate(0.83)), whole}) {
      SCOPED_TRACE(testing::Message() << name << range);
      CurveSpline<Dim> const before = spline.Copy();
      BSCurve<Dim> curve(spline);
      curve.subset(range);
      EXPECT_TRUE(isNear(curve.principalRange(), range));
      EXPECT_TRUE(sameShapeOver(curve.getData(), before, range));

      curve.apply(Morph<Dim>(2.0));
      EXPECT_TRUE(isNear(curve.eval(whole.locate(0.5)), 2.0 * pointOn(before, whole.locate(0.5))));
      // The knot count is compared as well as the shape, because inserting knots leaves the shape
      // as it was.
      EXPECT_EQ(spline.knots().n_knots(), before.knots().n_knots());
      EXPECT_TRUE(sameShape(spline, before));
    }
  }
}

TYPED_TEST(SplineCurves, AnswerForTheWholeDefinition) {
  constexpr int Dim = TypeParam::value;
  // The circle has centre (1, 1) and radius 1 and runs from (2, 1) to (1, 2). The corner (2, 2)
  // carries the weight cos 45 degrees, which makes the quadratic an exact arc.
  CurveSpline<Dim> const quarterCircle(knotsOf(2, {{1, 2}, {3, 2}}),
                                       {{pointOf<Dim>(2, 1), 1.0, true},
                                        {pointOf<Dim>(2, 2), std::sqrt(0.5), true},
                                        {pointOf<Dim>(1, 2), 1.0, true}},
                                       false);
  BSCurve<Dim> const curve(quarterCircle);
  // The expected length is that of two chords of 45 degrees each, about 1.531, and not the arc's
  // own pi / 2, about 1.571.
  EXPECT_NEAR(curve.length({1, 3}), 2 * std::sqrt(2 - std::sqrt(2.0)), 1e-14);

  Gk_Domain const part(1.2, 1.3);
  // The box starts inside out, low above high, so nothing of its first corners can survive in the
  // result. The part is ignored too: the answer spans all three control points.
  Box<Dim> box(pointOf<Dim>(9, 9), pointOf<Dim>(-9, -9));
  EXPECT_EQ(curve.GetBoundingBox(part, box), kSuccess);
  EXPECT_TRUE(isNear(box.low(), pointOf<Dim>(1, 1)));
  EXPECT_TRUE(isNear(box.high(), pointOf<Dim>(2, 2)));

  double error = -1.0;
  // The definition comes back whole, sharing its knots and with error set to 0, whatever part and
  // tolerance were asked for. The partition further down is a separate copy with equal breaks.
  EXPECT_TRUE(curve.bspline(part, 0.5, &error).knots().sharesWith(quarterCircle.knots()));
  EXPECT_EQ(error, 0.0);
  EXPECT_EQ(breaksOf(curve.partition(part)), breaksOf(quarterCircle.knots()));
  EXPECT_FALSE(curve.partition(part).sharesWith(quarterCircle.knots()));
  EXPECT_EQ(dumpOf(curve), dumped(quarterCircle));
  EXPECT_TRUE(std::unique_ptr<Snapper<Dim>>(curve.getSnapper()));
}

TYPED_TEST(SplineCurves, AnEmptyOneReports) {
  constexpr int Dim = TypeParam::value;
  BSCurve<Dim> curve;
  Point<Dim> const point = pointOf<Dim>(0.01, 0.02);
  // The record is filled beforehand to show that a failed evaluation leaves it alone. The three
  // calls on the empty curve, eval, invert and snapToPoint, make one report each.
  CurveDerivatives<Dim> record(point, point);
  EXPECT_EQ(curve.eval(1, &record), Point<Dim>());
  EXPECT_EQ(record.location(), point);
  EXPECT_EQ(curve.invert(point), 0.0);
  EXPECT_FALSE(curve.snapToPoint(point, 0));
  EXPECT_TRUE(
      reported(std::vector<std::string>(3, Dim == 2 ? "KVORBSCurve2D:43" : "KVORBSCurve3D:48")));
}

TYPED_TEST(SplineCurves, TheDefaultCloneSharesNothing) {
  constexpr int Dim = TypeParam::value;
  // It describes itself only by passing a temporary spline curve to the visitor, which is what the
  // clone has to be built from.
  struct Visited : BareCurve<Dim> {
    void traverse(CurveCallback<Dim>* visitor) const override {
      BSCurve<Dim>(this->spline).traverse(visitor);
    }
  } const curve;
  auto const clone = curve.clone();
  ASSERT_TRUE(clone.IsValid());
  clone->apply(Morph<Dim>(2.0));
  EXPECT_TRUE(isNear(clone->eval(1.5), 2.0 * curve.eval(1.5)));
}

TEST(SplineCurve2D, ChangesItsParameter) {
  KVORBSCurve2D curve(gentleSpline<2>());
  curve.Apply({-2, 1});
  // The new parameter is -2 times the old plus 1: the old 1.5 becomes -2, and the old end 3
  // becomes the new start -5, as the direction turns round.
  EXPECT_TRUE(isNear(curve.principalRange(), {-5, 0}));
  EXPECT_TRUE(isNear(curve.eval(-2), pointOn(gentleSpline<2>(), 1.5)));
}

}  // namespace
