/*
 * Wraps an ellipse and a periodic spline in a periodic curve and compares its answers with those
 * of the wrapped curve. Evaluation brings the parameter back into the given range; inversion,
 * splines, boxes, type and snapper follow the wrapped curve unfolded. Moving the wrapper moves the
 * curve it shares, while a copy has one of its own.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORPeriodicCurve3D.h>

#include <memory>

#include "curves/callers_curve.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

TEST(PeriodicCurve, FoldsOnlyItsEvaluation) {
  KVOREllipse3DHandle const ellipse = new KVOREllipse3D({1, 2, 3}, {2, 2, 1}, {-1, 0.5, 1});
  KVORPeriodicCurve3D const curve(ellipse, {1, 3});
  EXPECT_TRUE(isNear(curve.principalRange(), {1, 3}));

  KVORCurveDerivatives3D folded(2), expected(2);
  // The range [1, 3] has period 2, so -2.5 moves up by two periods to 1.5.
  EXPECT_TRUE(isNear(curve.eval(-2.5, &folded), ellipse->eval(1.5, &expected)));
  EXPECT_TRUE(isNear(folded[1], expected[1]));

  EXPECT_NEAR(curve.invert(ellipse->eval(-1)), -1.0, 1e-12);
  EXPECT_NEAR(curve.invertNewton(ellipse->eval(7), nullptr, 7.2), 7.0, 1e-10);
  EXPECT_TRUE(sameShape(curve.bspline({2, 6}, 0.1), ellipse->bspline(Gk_Domain(2, 6))));
  EXPECT_TRUE(sameShape(curve.bspline(Gk_Domain(2, 6)), ellipse->bspline(Gk_Domain(2, 6))));

  KVORBox3D box, expectedBox;
  curve.GetBoundingBox({4, 5}, box);
  ellipse->GetBoundingBox({4, 5}, expectedBox);
  EXPECT_EQ(box.low(), expectedBox.low());
  EXPECT_EQ(curve.GetKVORCurveType(), 2);
  EXPECT_EQ(dumpOf(curve), dumpOf(*ellipse));
  std::unique_ptr<KVORSnapper3D> const snapper(curve.getSnapper());
  EXPECT_TRUE(dynamic_cast<KVOREllipseSnapper3D*>(snapper.get()));

  KVORBaseCurve3DHandle const clone = curve.clone();
  ASSERT_TRUE(clone.IsValid());
  // The clone does not fold: 5 would become 1 or 3 inside the range, yet the ellipse's own point
  // at 5 comes back.
  EXPECT_EQ(clone->eval(5), ellipse->eval(5));
}

TEST(PeriodicCurve, MovesTheWrappedCurveButItsCopyDoesNot) {
  KVORBSplineDef3D const spline = splineOn<norbel::Weighted3D>(uniformKnots(3, -2, 7), true, true);
  // Taken before any morph, as the last step moves the wrapped curve itself.
  KVORPoint3D const before = pointOn(spline, 1.5);
  KVORBSCurve3DHandle const wrapped = new KVORBSCurve3D(spline);
  KVORCurve3DHandle const curve =
      KVORCurve3D::Create(new KVORPeriodicCurve3D(wrapped, spline.domain()), nullptr);
  EXPECT_EQ(curve->GetKVORCurveType(), 3);
  EXPECT_EQ(curve->length({1, 2}), wrapped->length({1, 2}));

  KVORPoint3D const shift(1, 2, 3);
  KVORCurve3DHandle const copy = curve->Copy();
  copy->apply(KVORMorph3D(shift));
  EXPECT_TRUE(isNear(copy->eval(1.5), before + shift));
  EXPECT_TRUE(isNear(curve->eval(1.5), before));

  curve->apply(KVORMorph3D(shift));
  EXPECT_TRUE(isNear(wrapped->eval(1.5), before + shift));
}

TEST(PeriodicCurve, OverNoCurveReportsAsAnEmptyOne) {
  EXPECT_EQ(KVORPeriodicCurve3D(nullptr, {0, 1}).eval(2.5), KVORPoint3D());
  // The report carries the spline curve's class, not the wrapper's.
  EXPECT_TRUE(reported({"KVORBSCurve3D:48"}));
}

}  // namespace
