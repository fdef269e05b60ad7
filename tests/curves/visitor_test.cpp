/*
 * Checks how a curve hands its definition to a visitor through `traverse`, with a default callback
 * for curves that have none to give. The typed tests run in the plane and in space, and either
 * traverse a real curve or call `doCallback` directly through the base type. On its way through
 * nested curves a visitor gathers the linear maps between their parameters. In space such a map
 * leads from a curve to its base, in the plane from the base to the curve, so the tests apply one
 * and invert the other.
 */
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVORGkCurveCallBack.h>
#include <norbel/curves/KVORLine.h>

#include "curves/callers_curve.h"
#include "support/matchers.h"
#include "support/reports.h"

namespace {

template <class>
class CurveVisitors : public testing::Test {};
TYPED_TEST_SUITE(CurveVisitors, Dimensions);

TYPED_TEST(CurveVisitors, RecordTheKind) {
  constexpr int Dim = TypeParam::value;
  norbel::ByDimension<Dim, KVORCurveTypeCallback2D, KVORCurveTypeCallback3D> kind;
  norbel::CurveCallback<Dim>& visitor = kind;
  EXPECT_EQ(kind.getType(), 0);
  norbel::Line<Dim>().traverse(&kind);
  EXPECT_EQ(kind.getType(), 1);
  visitor.doCallback(norbel::EllipseDef<Dim>());
  EXPECT_EQ(kind.getType(), 2);
  visitor.doCallback(norbel::BSCurveDef<Dim>());
  EXPECT_EQ(kind.getType(), 3);
  // Decided at compile time, as only the visitor in space has an overload for this definition.
  if constexpr (Dim == 3) {
    visitor.doCallback(KVORICurveDef3D());
    EXPECT_EQ(kind.getType(), 4);
  }
  // Comes last so that a kind is already on record: a curve without a definition must reset it to
  // 0, not leave the old one.
  BareCurve<Dim>().traverse(&kind);
  EXPECT_EQ(kind.getType(), 0);
}

TYPED_TEST(CurveVisitors, LendACopyOfEachKindSeen) {
  constexpr int Dim = TypeParam::value;
  norbel::ByDimension<Dim, KVORGkPCurveCallBack, KVORGkCurveCallBack> copier;
  norbel::CurveCallback<Dim>& visitor = copier;
  BareCurve<Dim>().traverse(&copier);
  EXPECT_FALSE(copier.getLineDef() || copier.getEllipseDef() || copier.getBSCurveDef());

  auto const p = pointOf<Dim>(1, 2, 3), q = pointOf<Dim>(4, 5, 6);
  visitor.doCallback(norbel::EllipseDef<Dim>(p, q, q));
  EXPECT_FALSE(copier.getLineDef() || copier.getBSCurveDef());
  auto const* const lent = copier.getEllipseDef();
  ASSERT_TRUE(lent);
  EXPECT_EQ(lent->center(), p);
  visitor.doCallback(norbel::EllipseDef<Dim>(q, p, p));
  // The pointer lent before the second call now shows the second ellipse: the copier reuses its
  // storage, so a caller who needs the first one must copy it in time.
  EXPECT_EQ(lent->center(), q);

  auto const spline = gentleSpline<Dim>();
  visitor.doCallback(norbel::BSCurveDef<Dim>(spline));
  // The copy is shallow: a weight set through the lent definition shows up in `spline`, since both
  // share their control points.
  copier.getBSCurveDef()->controlPoint(1).SetWeight(9.0);
  EXPECT_EQ(spline.controlPoint(1).GetWeight(), 9.0);

  if constexpr (Dim == 3) {
    EXPECT_FALSE(copier.getICurveDef());
    KVORICurveDef3D samples;
    samples.AddHeptaVector({});
    visitor.doCallback(samples);
    EXPECT_EQ(copier.getICurveDef()->count(), 1);
  }
}

TEST(CurveVisitor, ReportsWhatItDoesNotHandle) {
  KVORCurveCallback3D space;
  space.doCallback(KVORLineDef3D());
  space.doCallback(KVOREllipseDef3D());
  space.doCallback(KVORBSCurveDef3D());
  space.doCallback(KVORICurveDef3D());
  BareCurve<3>().traverse(&space);
  EXPECT_TRUE(reported({"KVORCurveCallback3D:50", "KVORCurveCallback3D:55",
                        "KVORCurveCallback3D:60", "KVORCurveCallback3D:65",
                        "KVORCurveCallback::doDefaultCallback should not be called\n"}));

  KVORCurveCallback2D plane;
  plane.doCallback(KVORLineDef2D());
  plane.doCallback(KVOREllipseDef2D());
  plane.doCallback(KVORBSCurveDef2D());
  // Adds no report, unlike the default callback in space: four calls in the plane, three entries
  // below.
  plane.doDefaultCallback(nullptr);
  EXPECT_TRUE(
      reported({"KVORCurveCallback2D:70", "KVORCurveCallback2D:78", "KVORCurveCallback2D:86"}));
}

TYPED_TEST(CurveVisitors, GatherTheMapsOfNestedCurves) {
  constexpr int Dim = TypeParam::value;
  using Curve = norbel::ByDimension<Dim, KVORCurve2D, KVORCurve3D>;
  norbel::BaseCurveHandle<Dim> const line =
      new norbel::Line<Dim>(pointOf<Dim>(1, 2, 3), pointOf<Dim>(2, -1, 2));
  Curve const outer(new Curve(line, {1, 1}), {2, 0});
  norbel::ByDimension<Dim, KVORGkPCurveCallBack, KVORGkCurveCallBack> visitor;
  outer.traverse(&visitor);

  EXPECT_TRUE(visitor.getLineDef());
  // In space 5 becomes 2 * 5 + 0 = 10 on the inner curve and 10 + 1 = 11 on the line. In the plane
  // the maps are undone instead: 5 / 2 = 2.5, then 2.5 - 1 = 1.5.
  double const s = Dim == 3 ? visitor.getMap().apply(5.0) : visitor.getMap().invert(5.0);
  EXPECT_TRUE(isNear(line->eval(s), outer.eval(5.0)));
}

TEST(CurveVisitor, AParameterCurveWithoutDefinitionArrivesAsABSpline) {
  struct SplineVisitor : KVORCurveCallback2D {
    using KVORCurveCallback2D::doCallback;
    using KVORCurveCallback2D::KVORCurveCallback2D;
    void doCallback(KVORBSCurveDef2D const& curve) override {
      splineDomain = curve.domain();
      ownDomain = getDomain();
    }
    Gk_Domain splineDomain, ownDomain;
  } visitor({-3, -1}, 1e-3, KVORMorph2D());

  // Held by a handle because the curve built on it is a temporary, and what it was asked for is
  // read after that is gone.
  KVORHandle<FullCurve<2>> const base = new FullCurve<2>;
  KVORCurve2D(base, {-2, 1}).traverse(&visitor);
  // The visitor's range goes back through -2 * s + 1: -3 comes from 2 and -1 from 1, so the
  // negative scale swaps the ends. Forward, the spline's 0.5 and 3 become 0 and -5.
  EXPECT_TRUE(isNear(base->askedRange, {1, 2}));
  EXPECT_EQ(base->askedTolerance, 1e-3);
  EXPECT_TRUE(isNear(visitor.splineDomain, {0.5, 3}));
  EXPECT_TRUE(isNear(visitor.ownDomain, {-5, 0}));
}

TEST(LengthApproximator, MeasuresCirclesOnly) {
  KVORLengthApproximator arc({1, 1 + Gk_Def::KVORPI});
  arc.doCallback(KVOREllipseDef3D({}, {2, 0, 0}, {0, 1, 0}));
  // Axes of unequal length give 0, not an approximation. The circle of radius 2 over a range of pi
  // gives 2 * pi.
  EXPECT_EQ(arc.length(), 0.0);
  arc.doCallback(KVOREllipseDef3D({}, {2, 0, 0}, {0, 2, 0}));
  EXPECT_NEAR(arc.length(), Gk_Def::KVOR2PI, 1e-14);
}

}  // namespace
