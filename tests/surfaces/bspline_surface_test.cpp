/*
 * Checks B-spline surfaces against nets whose shape is known: a wavy rational patch, a
 * polynomial-built sphere cap, a periodic tube, and surfaces of revolution that close without
 * being flagged periodic and have collapsed sides. Evaluation is compared with pointOn, which
 * works from the net, and inversion is then judged by evaluating its answer. The later tests cover
 * poles, boxes, shared nets, snapping and the empty net. Control points are shared between a
 * surface and the net it hands out, so the order of moves and comparisons matters.
 */
#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <cmath>

#include "support/matchers.h"
#include "support/random.h"
#include "support/surfaces.h"
#include "surfaces/profiles.h"

namespace {

using Net = KVORBSplineNetDef3D;

// Asks pointAt for each control point, with the counts taken from the two partitions. The net is
// never flagged periodic in u; tests that need that transpose it.
template <class PointAt>
Net netOf(Gk_Partition const& u, Gk_Partition const& v, bool vPeriodic, PointAt const& pointAt) {
  KVORPolynetWeightPoint3D points(u.pointCount(), v.pointCount(), {});
  for (int i = 0; i < u.pointCount(); ++i) {
    for (int j = 0; j < v.pointCount(); ++j) points[i][j] = pointAt(i, j);
  }
  return {u, v, points, false, vPeriodic};
}

Net wavyNet(double size = 1.0) {
  // The knots have degree 3 with end multiplicity 3, so u has 9 - 3 + 1 = 7 control points and v
  // has 8 - 3 + 1 = 6. The bounding box test relies on these counts.
  return netOf(knotsOf(3, {{0, 3}, {0.2, 1}, {0.5, 1}, {0.7, 1}, {1, 3}}),
               knotsOf(3, {{-1, 3}, {0, 1}, {0.6, 1}, {2, 3}}), false, [&](int i, int j) {
                 KVORPoint3D const position(4 * i + j, 5 * j, 3 * std::sin(i) * std::cos(1.3 * j));
                 // The size scales positions but not weights, so the parameters keep their meaning
                 // at any size. The weights stay between 0.7 and 1.3 and thus positive.
                 return KVORWeightPoint3D(size * position, 1 + 0.3 * std::sin(i + 2 * j), true);
               });
}

/// (2u, 2v, 1 − u² − v²) / (1 + u² + v²) over [−1, 1]².
Net sphereCap() {
  return netOf(
      knotsOf(2, {{-1, 2}, {1, 2}}), knotsOf(2, {{-1, 2}, {1, 2}}), false, [](int i, int j) {
        // Over [-1, 1] the quadratic Bézier coefficients of u² are 1, -1, 1 and those of u are -1,
        // 0, 1. At the middle point squares is -2, which gives the weight -1, yet the denominator
        // 1 + u² + v² stays positive over the whole patch. The coordinates are passed already
        // multiplied by the weight.
        double const squares = (i == 1 ? -1 : 1) + (j == 1 ? -1 : 1);
        return KVORWeightPoint3D({2.0 * (i - 1), 2.0 * (j - 1), 1 - squares}, 1 + squares, false);
      });
}

/// Periodic in v over [0, 6].
Net tube() {
  KVORPoint2D const section[] = {{6, 0}, {5, 2}, {-1, 5}, {-6, 1}, {-4, -4}, {2, -6}};
  // The index j runs past the six section points, and j % 6 repeats the first ones at the end,
  // which the periodic net needs to close smoothly.
  return netOf(knotsOf(1, {{0, 1}, {1, 1}}), uniformKnots(3, -2, 8), true, [&](int i, int j) {
    return KVORWeightPoint3D({section[j % 6][0], section[j % 6][1], 4.0 * i}, 1.0, true);
  });
}

/// A full turn, closed but not flagged periodic.
Net turned(KVORBaseCurve3DHandle const& profile, Gk_Domain const& range) {
  return Gk_SpunSurface3({profile, {}, kZ}).bspline({range, {0.0, Gk_Def::KVOR2PI}});
}

// The profile starts on the axis at (0, 0, 9) and ends at (5, 0, 0), so the whole side at low u
// collapses into the apex.
Net coneToApex() { return turned(new KVORLine3D({0, 0, 9}, {5, 0, -9}), {0.0, 1.0}); }

// The half circle runs from (0, 0, -7) through (7, 0, 0) to (0, 0, 7), so both u sides collapse
// into poles.
Net sphere() { return turned(new KVOREllipse3D({}, {0, 0, -7}, {7, 0, 0}), {0.0, Gk_Def::KVORPI}); }

TEST(BSplineSurface, EvaluatesTheRationalSurface) {
  for (auto const& [name, net] : sampleNets()) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 const surface(net);
    EXPECT_TRUE(netFollows(net, surface));
    for (KVORPoint2D const& uv : sampleParameters(net.span())) {
      ASSERT_TRUE(frameMatchesDifferences(surface, uv, 3));
      // The frame of Newton's method holds, to the bit, what a larger frame holds.
      Gk_Flat3 newton(3);
      Gk_Flat3 larger(4);
      surface.eval(uv, &newton);
      surface.eval(uv, &larger);
      for (int k = 0; k <= 2; ++k) {
        for (int l = 0; k + l <= 2; ++l) ASSERT_EQ(newton.elem(k, l), larger.elem(k, l)) << uv;
      }
    }
  }
}

TEST(BSplineSurface, RepeatsInThePeriodicDirectionsAlone) {
  for (auto const& [name, net] : sampleNets()) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 const surface(net);
    Gk_Span const span = net.span();
    EXPECT_TRUE(isNear(surface.uPrincipalRange(), net.isUPeriodic() ? span.uDomain : Gk_Domain()));
    EXPECT_TRUE(isNear(surface.vPrincipalRange(), net.isVPeriodic() ? span.vDomain : Gk_Domain()));

    // In an open direction the parameter lies 5% outside the span, where the surface must go on as
    // pointOn does and not wrap. In a periodic direction it lies inside and is shifted by whole
    // periods, -1 in u or +2 in v, so the tube's v moves by 12.
    KVORPoint2D const uv(net.isUPeriodic() ? span.uDomain.locate(0.9) : span.uDomain.locate(1.05),
                         net.isVPeriodic() ? span.vDomain.locate(0.3) : span.vDomain.locate(-0.05));
    KVORPoint2D const periods(-surface.uPrincipalRange().length(),
                              2 * surface.vPrincipalRange().length());
    EXPECT_TRUE(isNear(surface.eval(uv + periods), pointOn(net, uv)));
    EXPECT_TRUE(frameMatchesDifferences(surface, uv + periods));
  }
}

TEST(BSplineSurface, InvertsItsOwnPoints) {
  SampleNet const nets[] = {{"wavy", wavyNet()},
                            {"a millimetre wide, in metres", wavyNet(4e-5)},
                            {"sphere cap", sphereCap()},
                            {"cone", coneToApex()},
                            {"cone, transposed", coneToApex().transpose()},
                            {"sphere", sphere()},
                            {"sphere, transposed", sphere().transpose()},
                            {"tube", tube()},
                            {"tube, transposed", tube().transpose()}};
  for (auto const& [name, net] : nets) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 const surface(net);
    Gk_Span const span = net.span();
    Random random;
    int misses = 0;
    for (int i = 0; i < 500; ++i) {
      // Every sixth parameter or so lies on a boundary: a seam, a pole or an open side.
      KVORPoint2D const uv = span.stick({span.uDomain.locate(random.real(-0.1, 1.1)),
                                         span.vDomain.locate(random.real(-0.1, 1.1))});
      KVORPoint3D const point = pointOn(net, uv);
      KVORPoint2D const found = surface.invert(point);
      // The answer must already lie in the span, so that sticking it there changes nothing.
      ASSERT_EQ(found, span.stick(found));
      // Points are compared instead of parameters, because at a seam or a pole several parameters
      // give the same point. Every miss is counted, but only the first three are printed.
      if (!isNear(pointOn(net, found), point, 1e-8) && ++misses <= 3) {
        ADD_FAILURE() << uv << " inverts to " << found;
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

TEST(BSplineSurface, FindsFeetFromOffTheSurface) {
  for (Net const& net : {wavyNet(), sphereCap(), tube(), sphere()}) {
    for (KVORPoint2D const& uv : sampleParameters(net.span())) {
      EXPECT_TRUE(invertsBack(Gk_BSSurface3(net), uv, 0.05, 1e-8));
    }
  }
}

TEST(BSplineSurface, FindsPointsBesideAPoleAndStepsOffIt) {
  for (Net const& net : {sphere(), coneToApex(), turned(dome(), {0.0, 1.0})}) {
    Gk_BSSurface3 const surface(net);
    Gk_BSSurface3 const transposed(net.Copy().transpose());
    Gk_Span const span = net.span();
    for (double const v : {span.vDomain.locate(0.31), span.vDomain.locate(0.68)}) {
      // The smallest fraction puts the point about 1e-7 from the cone's apex, ten times the
      // tolerance, so answering with the pole itself would fail.
      for (double const fraction : {1e-8, 6e-8, 3e-7, 1e-2}) {
        KVORPoint3D const point = pointOn(net, {span.uDomain.locate(fraction), v});
        // The start lies on the collapsed side, where the v derivative vanishes and says nothing
        // about which way to turn. The search has to leave the pole to find the right v.
        KVORPoint2D const pole(span.uDomain.low(), v + 0.1);
        EXPECT_TRUE(isNear(surface.eval(surface.invert(point)), point, 1e-8));
        EXPECT_TRUE(isNear(transposed.eval(transposed.invert(point)), point, 1e-8));
        EXPECT_TRUE(
            isNear(surface.eval(surface.invertNewtonBounded(point, nullptr, pole)), point, 1e-8));
      }
    }
  }

  // From above this point, a step round the pole is too long for twelve halvings.
  Gk_BSSurface3 const ball(sphere());
  KVORPoint2D const uv(ball.span().uDomain.locate(0.00125), ball.span().vDomain.locate(0.115));
  // The ball is centred on the origin with radius 7, so scaling by 8/7 lifts the point to radius 8
  // straight above its own foot.
  EXPECT_TRUE(isNear(ball.eval(ball.invert(8.0 / 7.0 * ball.eval(uv))), ball.eval(uv), 1e-8));
}

TEST(BSplineSurface, StepsCrossSeamsAndStopAtOpenSides) {
  Gk_BSSurface3 const periodic(tube());
  EXPECT_TRUE(isNear(periodic.invert(periodic.eval({0.5, 5.9})), {0.5, 5.9}, 1e-9));
  KVORPoint3D const beyond = periodic.eval({1.5, 5.9});
  Gk_Flat3 frame(2);
  // The tube is straight in u, so a point taken at u = 1.5 has its foot on the open end u = 1 with
  // the same v. The start is outside in u, and its v of 12.1 equals 0.1 after two periods, so the
  // short way to 5.9 leads back over the seam.
  EXPECT_TRUE(isNear(periodic.invertNewtonBounded(beyond, &frame, {7.0, 12.1}), {1.0, 5.9}, 1e-9));
  EXPECT_EQ(frame.uSize(), 3);
  EXPECT_TRUE(isNear(frame.elem(0, 0), periodic.eval({1.0, 5.9}), 1e-9));
  // The open side must be hit exactly, not just within a tolerance.
  EXPECT_EQ(periodic.invertNewtonBounded(beyond, nullptr, {1.5, 5.9})[0], 1.0);

  for (bool const transposed : {false, true}) {
    Gk_BSSurface3 const closed(transposed ? sphere().transpose() : sphere());
    KVORPoint2D start = 0.5 * (closed.span().corner(0) + closed.span().corner(2));
    KVORPoint2D target = start;
    int const around = transposed ? 0 : 1;
    // Start and target lie on either side of the seam, 0.06 apart across it but almost a full turn
    // apart within the span. The net is closed yet not flagged periodic, so the step over the seam
    // must follow from the geometry.
    start[around] = closed.span().corner(0)[around] + 0.01;
    target[around] = closed.span().corner(2)[around] - 0.05;
    EXPECT_TRUE(
        isNear(closed.invertNewtonBounded(closed.eval(target), nullptr, start), target, 1e-9));
  }

  Gk_BSSurface3 const cap(sphereCap());
  EXPECT_TRUE(isNear(cap.invert(cap.eval({0.1, 0.2})), {0.1, 0.2}, 1e-9));
}

TEST(BSplineSurface, PolesAreTheCollapsedSidesInOrder) {
  auto const polesOf = [](Net const& net) {
    Gk_BSSurface3 const surface(net);
    std::vector<std::pair<KVORPoint2D, KVORPoint2D>> sides;
    for (Gk_SurfacePole const& pole : surface.getPoles()) {
      // Any parameter along a collapsed side must give the pole's point, so an arbitrary mixture
      // of its ends is tried.
      EXPECT_TRUE(isNear(surface.eval(0.3 * pole.start() + 0.7 * pole.end()), pole.point()));
      sides.emplace_back(pole.start(), pole.end());
    }
    return sides;
  };
  // Corners count round the span from the low one: 0-3 is the side at low u, 1-2 at high u, 0-1 at
  // low v and 3-2 at high v. Each pair runs towards the increasing parameter, and the order of the
  // sides is compared too.
  auto const sidesOf = [](Net const& net, std::vector<std::pair<int, int>> const& corners) {
    std::vector<std::pair<KVORPoint2D, KVORPoint2D>> sides;
    for (auto const& [from, to] : corners) {
      sides.emplace_back(net.span().corner(from), net.span().corner(to));
    }
    return sides;
  };
  EXPECT_TRUE(polesOf(wavyNet()).empty());
  EXPECT_EQ(polesOf(coneToApex()), sidesOf(coneToApex(), {{0, 3}}));
  EXPECT_EQ(polesOf(sphere()), sidesOf(sphere(), {{0, 3}, {1, 2}}));
  EXPECT_EQ(polesOf(sphere().transpose()), sidesOf(sphere().transpose(), {{0, 1}, {3, 2}}));
}

TEST(BSplineSurface, BoxIsThatOfTheCartesianControlPoints) {
  // The box starts larger than the net, so a method that only extends it would fail.
  KVORBox3D box({-50, -50, -50}, {50, 50, 50});
  EXPECT_EQ(Gk_BSSurface3(wavyNet()).GetBoundingBox({{0.1, 0.2}, {0.0, 0.1}}, box),
            norbel::kSuccess);
  // The small span asked for has no effect, as the box covers the whole net. The highest indices
  // are i = 6 and j = 5, which gives x = 4 * 6 + 5 = 29 and y = 25. The z extremes lie at j = 0,
  // with i = 5 and i = 2.
  EXPECT_TRUE(isNear(box.low(), {0, 0, 3 * std::sin(5)}));
  EXPECT_TRUE(isNear(box.high(), {29, 25, 3 * std::sin(2)}));
}

TEST(BSplineSurface, HandsOutItsOwnNetWithARecord) {
  for (bool const rational : {false, true}) {
    Net const net = rational ? coneToApex() : tube();  // The cone's weights vary in v alone.
    Gk_BSSurface3 surface(net);
    Gk_SurfApproxInfoHandle record;
    // The requested span is ignored, even where it lies outside the surface: the whole net comes
    // back, and both spans in the record are the net's.
    Net const handed = surface.bspline({{0.1, 0.2}, {50.0, 60.0}}, nullptr, &record);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->form, rational ? Gk_ApproxInfo::kRational : Gk_ApproxInfo::kNonRational);
    EXPECT_TRUE(record->getSpan().IsSameAs(net.span(), 0.0));
    EXPECT_TRUE(record->getOriginalSpan().IsSameAs(net.span(), 0.0));

    Gk_BaseSurface3Handle const clone = surface.clone();
    // The qualified call bypasses the override, and the base class version has to give the same
    // geometry.
    Gk_BaseSurface3Handle const cloneByKind = surface.Gk_BaseSurface3::clone();
    surface.apply(skewMorph(2.0, true));
    // The net was handed out before the move and must still follow the surface, so the two share
    // their control points. The clones must not, since they are compared as the unmoved originals.
    EXPECT_TRUE(netFollows(handed, surface));
    EXPECT_TRUE(sameSurface(surface, *clone, net.span(), skewMorph(2.0, true)));
    EXPECT_TRUE(sameSurface(*cloneByKind, *clone, net.span()));
    EXPECT_EQ(clone->GetGkSurfaceType3(), 10);
  }
}

TEST(BSplineSurface, SnapsToAPointAndKeepsItsSeam) {
  Gk_BSSurface3 surface(tube());
  KVORPoint3D const farSide = surface.eval({0.0, 3.1});
  // A v of -0.3 stands for 5.7 in the period [0, 6], which is where the moved surface is checked
  // below.
  KVORPoint2D uv(1.0, -0.3);
  EXPECT_TRUE(surface.snapToPoint({9, 1, 5}, uv));
  EXPECT_TRUE(isNear(pointOn(surface, {1.0, 5.7}), {9, 1, 5}));
  // Control points near the seam occur twice in the net, and both copies have to move together or
  // the tube would open here.
  EXPECT_TRUE(isNear(surface.eval({1.0, 0.0}), surface.eval({1.0, 6.0})));
  EXPECT_EQ(surface.eval({0.0, 3.1}), farSide);

  Gk_BSSurface3 cone(coneToApex());
  uv = {0.1, 1.0};
  // The static type decides which snapToPoint runs: through a base reference the same call is
  // refused.
  EXPECT_FALSE(static_cast<Gk_BaseSurface3&>(cone).snapToPoint({1, 1, 9}, uv));
  EXPECT_TRUE(cone.snapToPoint({1, 1, 9}, uv));
  EXPECT_TRUE(isNear(cone.eval(uv), {1, 1, 9}));
  // After the snap the surface still reports its one pole, whereas a clone of the changed surface
  // finds none, so the two may disagree from here on.
  EXPECT_EQ(cone.getPoles().size(), 1);
  EXPECT_EQ(cone.clone()->getPoles().size(), 0);
}

TEST(BSplineSurface, EmptyNetIsHarmless) {
  Gk_BSSurface3 surface{Gk_BSSurface3Def()};
  Gk_Flat3 frame = dirtyFrame(2);
  EXPECT_EQ(surface.eval({0.5, 0.5}, &frame), KVORPoint3D());
  // The frame starts dirty, so the zero derivative shows that an empty net still overwrites it.
  EXPECT_EQ(frame.elem(1, 0), KVORPoint3D());
  EXPECT_EQ(surface.invert({1, 2, 3}, &frame), KVORPoint2D());
  EXPECT_TRUE(surface.snapToPoint({1, 2, 3}, {0.5, 0.5}));
  EXPECT_EQ(surface.getPoles().size(), 0);
  KVORBox3D box({0, 0, 0}, {1, 1, 1});
  surface.GetBoundingBox({}, box);
  EXPECT_TRUE(box.IsEmpty());
}

}  // namespace
