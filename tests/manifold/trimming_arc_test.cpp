/*
 * Exercises `Gk_Jordon`, a stretch of a space curve that may carry a surface and a parameter curve
 * on it, both optional. The tests measure its distance from the surface, ask the surface to snap
 * to it, compare neighbouring arcs, box it and reverse it. Most distances can be worked out by
 * hand, since the surface is usually a plane and the arc hovers above it by a known height. Copies
 * of an arc share its curves, and reversing an arc acts on the shared curve objects themselves.
 */
#include <norbel/manifold/gk_jordon.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "manifold/trimming_fixtures.h"
#include "support/nets.h"
#include "support/reports.h"
#include "support/splines.h"
#include "surfaces/converter_surface.h"

namespace trimming {
namespace {

/// The plane's circle of radius 2 in the parameter plane, with the angle as its parameter.
class CircleInPlane : public BareCurve<2> {
  KVORPoint2D eval(double t, KVORCurveDerivatives2D*) const override {
    return {2 * std::cos(t), 2 * std::sin(t)};
  }
};

/// Above the plane by `first` at 0 and by `last` at 1, without a parameter curve.
Gk_Jordon ramp(double first, double last) {
  // The height at t is `first + t * (last - first)`, so a ramp from 0.1 to 0.3 is 0.2 above the
  // plane in the middle.
  KVORBaseCurve3DHandle const line =
      new KVORLine3D(skew::at(0, 0, first), skew::vector(1, 0, last - first));
  return {KVORCurve3D::Create(line, nullptr), {0, 1}, plane(), {}, nullptr};
}

TEST(TrimmingArc, SharesItsGeometryWithACopyThatHasACountOfItsOwn) {
  int coedge = 0;
  Gk_Surface3Handle const surface = plane();
  KVORCurve2DHandle const pcurve = straight({0, 0}, {1, 0});
  // The circle itself starts and ends at 2, a thousandth short of this vertex, so `end()` can only
  // return it if the copy took over the stored vertex and did not evaluate the curve.
  KVORPoint3D const vertex = skew::at(2.001, 0, 0);
  Gk_JordonHandle const arc =
      new Gk_Jordon(circle(2), {0, kTurn}, vertex, vertex, surface, pcurve, &coedge);

  Gk_Jordon const copy(*arc);
  // The copy is a local object that no handle holds, so raising its count gives 1 even though the
  // handle `arc` already counts on the original.
  EXPECT_EQ(copy.RaiseReference(), 1);
  EXPECT_EQ(copy.getCurve(), arc->getCurve());
  EXPECT_EQ(copy.getSurface(), surface);
  EXPECT_EQ(copy.getPCurve(), pcurve);
  EXPECT_EQ(copy.GetSourceCoedge(), &coedge);
  EXPECT_EQ(copy.end(), vertex);
}

TEST(TrimmingArc, MeasuresALiftedCircleWithAndWithoutAParameterCurve) {
  for (KVORCurve2DHandle const& pcurve :
       {KVORCurve2DHandle(), KVORCurve2DHandle(KVORCurve2D::Create(new CircleInPlane, {}))}) {
    Gk_Jordon const arc(circle(2, 0.01), {0.3, 5}, plane(), pcurve, nullptr);
    EXPECT_NEAR(arc.gapAt(4.1), 0.01, 1e-12);
    EXPECT_NEAR(arc.deviation(7), 0.01, 1e-12);
  }
}

TEST(TrimmingArc, MeasuresAParameterCurveAcrossTheCurveAndNotAlongIt) {
  Gk_JordonHandle const edge = segment(plane(), {0, 0}, {4, 0});
  // At 0.1 the edge is at u = 0.4 and the parameter curve at 1 + 0.1 * 2 = 1.2. The 0.8 between
  // them runs along the edge and is left out, so the gap is the 0.25 across it; the plain distance
  // would be about 0.84.
  Gk_Jordon const arc(edge->getCurve(), {0, 1}, plane(), straight({1, 0.25}, {3, 0.25}), nullptr);
  EXPECT_NEAR(arc.gapAt(0.1), 0.25, 1e-12);
}

TEST(TrimmingArc, DeviationSamplesEvenlyAndIgnoresWhatAddsAMillionth) {
  struct Case {
    double first, last;
    int count;
    double expected;
  };
  // One sample is taken in the middle (0.2), two at the ends (0.3), and none for a count of zero
  // or less. The largest value starts at 0 and gives way only to one more than a millionth above
  // it: 9e-7 leaves it at 0, and 0.1 + 9e-7 leaves it at 0.1, while 0.1 + 2e-6 replaces it.
  for (auto const& [first, last, count, expected] : {Case{0.1, 0.3, -2, 0.0},
                                                     {0.1, 0.3, 0, 0.0},
                                                     {0.1, 0.3, 1, 0.2},
                                                     {0.1, 0.3, 2, 0.3},
                                                     {0.3, 0.1, 4, 0.3},
                                                     {9e-7, 9e-7, 3, 0.0},
                                                     {0.1, 0.1 + 9e-7, 2, 0.1},
                                                     {0.1, 0.1 + 2e-6, 2, 0.1 + 2e-6}}) {
    EXPECT_NEAR(ramp(first, last).deviation(count), expected, 1e-12) << last << " " << count;
  }
}

TEST(TrimmingArc, WithoutACurveStandsForItsPoint) {
  KVORPoint3D const point = skew::at(1, 2, 0.5);
  Gk_Jordon arc({0, 1}, point, plane(), {}, nullptr);
  EXPECT_NEAR(arc.deviation(3), 0.5, 1e-12);
  EXPECT_TRUE(isNear(arc.mid().surfParam(), {1, 2}));
  EXPECT_EQ(arc.bspline(1e-6).degree(), 0);

  // The box starts with corners that do not belong to the point, so the equal corners afterwards
  // show that it is overwritten and not extended.
  KVORBox3D box(KVORPoint3D(9, 9, 9), KVORPoint3D());
  EXPECT_EQ(arc.GetBoundingBox(box), norbel::kSuccess);
  EXPECT_EQ(box.low(), point);
  EXPECT_EQ(box.high(), point);

  // The parameter curve ends 1.2 away from the point in the plane, and the point is 0.5 above it:
  // the root of 1.44 + 0.25 is 1.3. A lone point has no direction to leave out, so the full
  // distance counts. Reversing moves that end from 1 to -1.
  Gk_Jordon sliding({0, 1}, point, plane(), straight({1, 2}, {2.2, 2}), nullptr);
  EXPECT_NEAR(sliding.gapAt(1), 1.3, 1e-12);
  EXPECT_FALSE(sliding.snapSurface(3));
  sliding.negate();
  EXPECT_NEAR(sliding.gapAt(-1), 1.3, 1e-12);
}

TEST(TrimmingArc, WithoutASurfaceHasNothingToMeasure) {
  // The lift of 0.5 has no effect, as there is no surface to measure it from.
  Gk_JordonHandle const arc = segment({}, {0, 0}, {1, 0}, 0.5);
  EXPECT_EQ(arc->deviation(3), 0.0);
  EXPECT_FALSE(arc->snapSurface(3));
  EXPECT_EQ(arc->mid().normal(), KVORPoint3D());
  EXPECT_TRUE(dumpOf(*arc).starts_with("Jordon : \n"));
}

/// Records the u of each request, and refuses the one at `refusedAt`.
class SnappingSaddle : public Saddle {
 public:
  bool snapToPoint(KVORPoint3D const& point, KVORPoint2D& uv) override {
    EXPECT_TRUE(isNear(point, {uv[0], 0, 0.125}));
    asked.push_back(uv[0]);
    return uv[0] != refusedAt;
  }

  double refusedAt = -1;
  std::vector<double> asked;
};

TEST(TrimmingArc, SnapsFromTheMiddleUntilTheSurfaceRefuses) {
  struct Case {
    int count;
    double refusedAt;
    bool snaps;
    std::vector<double> asked;
  };
  KVORCurve3DHandle const line =
      KVORCurve3D::Create(new KVORLine3D({-7, 0, 0.125}, {1, 0, 0}), nullptr);
  // Samples are spread evenly over 0 to 12, ends included, and taken from the middle up, then from
  // below the middle down. Five lie 3 apart and start at 6; four lie 4 apart and start at 8, the
  // upper of the two middle ones. A refusal ends the sequence at once, and a count of zero or less
  // succeeds without a request.
  for (Case const& c : {Case{5, -1, true, {6, 9, 12, 3, 0}},
                        {4, -1, true, {8, 12, 4, 0}},
                        {5, 9, false, {6, 9}},
                        {5, 3, false, {6, 9, 12, 3}},
                        {1, -1, true, {6}},
                        {0, -1, true, {}},
                        {-3, -1, true, {}}}) {
    KVORHandle<SnappingSaddle> const saddle = new SnappingSaddle;
    saddle->refusedAt = c.refusedAt;
    Gk_Jordon const arc(line, {0, 12}, registered(saddle), straight({0, 0}, {1, 0}), nullptr);
    EXPECT_EQ(arc.snapSurface(c.count), c.snaps) << c.count;
    EXPECT_EQ(saddle->asked, c.asked);
  }
  // A count of zero does not succeed by itself: this arc, on a plane and without a parameter
  // curve, is still refused.
  EXPECT_FALSE(ramp(0, 0).snapSurface(0));
}

TEST(TrimmingArc, DoesNotDeformABSplineSurface) {
  KVORBSplineNetDef3D const net = netOn(knotsOf(2, {{0, 2}, {1, 2}}), uniformKnots(3, -2, 4), true);
  // The surface shares its control points with `net`, so only a separate copy can reveal a
  // deformation.
  KVORBSplineNetDef3D const before = net.Copy();
  Gk_Jordon const arc(circle(2), {0, 1}, registered(new Gk_BSSurface3(net)),
                      straight({0.2, 0.3}, {0.7, 0.9}), nullptr);
  EXPECT_FALSE(arc.snapSurface(3));
  EXPECT_TRUE(sameNet(net, before));
}

TEST(TrimmingArc, ContinuesAnotherOnlyWithTheSameDerivative) {
  Gk_Surface3Handle const surface = plane();
  Gk_JordonHandle const first = segment(surface, {0, 0}, {1, 0});
  EXPECT_EQ(first->relation(*segment(surface, {1, 0}, {2, 0})), 1);
  EXPECT_EQ(first->relation(*segment(surface, {-1, 0}, {0, 0})), -1);
  EXPECT_EQ(first->relation(*segment(surface, {1, 0}, {3, 0})), 0);
  EXPECT_EQ(first->relation(*segment(surface, {1, 0}, {1, 1})), 0);
  EXPECT_EQ(first->relation(*segment(surface, {1, 1e-5}, {2, 1e-5})), 0);

  Gk_Jordon const upper(circle(2), {0, 3}, surface, {}, nullptr);
  Gk_Jordon const lower(circle(2), {3, kTurn}, surface, {}, nullptr);
  // The two arcs close the circle, so `upper` both follows and precedes `lower`. The answer 1
  // shows that following takes precedence.
  EXPECT_EQ(lower.relation(upper), 1);

  // It leaves the end of the circular arc at a corner, and runs smoothly into its start.
  Gk_Jordon const cornered(circle(2), {4, kTurn}, upper.end(), upper.start(), surface, {}, nullptr);
  EXPECT_EQ(upper.relation(cornered), -1);
}

TEST(TrimmingArc, SpanAndBoxCoverTheDomainAlone) {
  Gk_JordonHandle const whole = segment(plane(), {10, -20}, {14, -28});
  Gk_Jordon arc(whole->getCurve(), {0.25, 0.5}, plane(), whole->getPCurve(), nullptr);
  EXPECT_TRUE(isNear(arc.getSpan().uDomain, {11, 12}));
  EXPECT_TRUE(isNear(arc.getSpan().vDomain, {-24, -22}));
  // Without a parameter curve there is no span to report, so the domain is the default one.
  EXPECT_TRUE(isNear(ramp(0, 1).getSpan().uDomain, Gk_Domain()));

  KVORBox3D box;
  KVORBox3D const expected(skew::at(11, -22, 0), skew::at(12, -24, 0));
  EXPECT_EQ(arc.GetBoundingBox(box), norbel::kSuccess);
  EXPECT_TRUE(isNear(box.low(), expected.low()));
  EXPECT_TRUE(isNear(box.high(), expected.high()));
}

TEST(TrimmingArc, NegatesBothCurvesUnderShiftedMaps) {
  Gk_LinMap const toBase(2, 0.5);
  KVORCurve3DHandle const curve =
      KVORCurve3D::Create(new KVOREllipse3D(skew::ellipse(2, 2)), &toBase);
  KVORCurve2DHandle const pcurve = KVORCurve2D::Create(new CircleInPlane, toBase.inverse());
  // At 0.7 both curves are at the angle 2 * 0.7 + 0.5 = 1.9, which is where `uv` comes from.
  Gk_Jordon arc(curve, {0.2, 1.3}, plane(), pcurve, nullptr);
  KVORPoint3D const end = arc.end();
  KVORPoint2D const uv(2 * std::cos(1.9), 2 * std::sin(1.9));

  // Called through the base class, the reversal must still reach the parameter curve. If only the
  // space curve turned, the two would disagree at -0.7, where both have to give the point that was
  // at 0.7 before.
  static_cast<Gk_Arc3&>(arc).negate();
  EXPECT_TRUE(isNear(arc.domain(), {-1.3, -0.2}));
  EXPECT_TRUE(isNear(arc.tail().pos(), end));
  EXPECT_TRUE(isNear(curve->eval(-0.7), skew::at(uv[0], uv[1], 0)));
  EXPECT_TRUE(isNear(pcurve->eval(-0.7), uv));

  arc.negate();
  EXPECT_TRUE(isNear(arc.head().pos(), end));
  EXPECT_TRUE(isNear(pcurve->eval(0.7), uv));
}

}  // namespace
}  // namespace trimming
