/*
 * Repairs surfaces in place where Bézier pieces meet, at a periodic seam, or along a direction of
 * degree 1. A repair object works through a pointer to the net and a tolerance. Most tests run an
 * operation on a net and on its transpose, so that both directions have to agree. Some steps write
 * into points shared with other holders while others first detach the net, and the tests use plain
 * copies to watch the difference and Copy() to keep a reference.
 */
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/nets/gk_bsplnetdiscutil.h>

#include <cmath>

#include "support/matchers.h"
#include "support/nets.h"

namespace {

using Net = KVORBSplineNetDef3D;
using Repair = Gk_BSplNetDiscUtil;

constexpr double kTol = 1e-6;

// A direction has as many poles as knots, less the degree, plus one. Three pieces thus have 10
// poles with joints at 3 and 6, two pieces 7 with the joint at 3, and the single quadratic piece
// has 3. The indices in the tests below depend on this.
Gk_Partition threePieces() { return knotsOf(3, {{0, 3}, {1, 3}, {3, 3}, {3.5, 3}}); }
Gk_Partition twoPieces() { return knotsOf(3, {{-1, 3}, {0.5, 3}, {1, 3}}); }
Gk_Partition onePiece() { return knotsOf(2, {{0, 2}, {1, 2}}); }

/// A copy after the operation, which must do the same with u and v exchanged.
Net repairedBothWays(Net const& net, void (Repair::*operation)(), double tol = kTol) {
  // Both nets are detached from the argument, so the same net can be repaired repeatedly and
  // compared with its old state.
  Net result = net.Copy();
  Net exchanged = net.transpose();
  (Repair(&result, tol).*operation)();
  (Repair(&exchanged, tol).*operation)();
  EXPECT_TRUE(sameNet(exchanged.transpose(), result));
  return result;
}

/// Whether the u derivative of that order at `before` is the one at `after`, for every v.
testing::AssertionResult isContinuous(Net const& net, double before, double after, int order) {
  // For an inner joint the two parameters lie just beside each other. For a seam they are the two
  // ends of the domain, such as 6 and 0.
  for (double v : sampleParameters(net.vKnots(), net.span().vDomain)) {
    auto same = isNear(deBoor(net, {before, v}, order), deBoor(net, {after, v}, order), 1e-10);
    if (!same) return same << " at " << KVORPoint2D(after, v);
  }
  return testing::AssertionSuccess();
}

TEST(NetRepair, TweakSmoothsEveryJointSoThatItsKnotCanGo) {
  Net net = netOn(threePieces(), twoPieces(), false);
  Net const holder = net;
  Repair(&net, kTol).makeG1BezFootTweak();
  // The tweak is checked on the holder, not on the net that was repaired. It moves the shared
  // points in place, so the holder has become smooth as well.
  for (double u : {1.0, 3.0}) EXPECT_TRUE(isContinuous(holder, u - 1e-13, u, 1));
  EXPECT_TRUE(isContinuous(holder.transpose(), 0.5 - 1e-13, 0.5, 1));

  Repair(&net, kTol).makeG1KnotRemoval();
  EXPECT_TRUE(sameShape(net, holder));
  // Once the joint is smooth, one of its three knots is redundant. The multiplicity falls from 3
  // to 2 at each inner break while the shape stays.
  EXPECT_EQ(breaksOf(net.uKnots()), breaksOf(knotsOf(3, {{0, 3}, {1, 2}, {3, 2}, {3.5, 3}})));
  EXPECT_EQ(breaksOf(net.vKnots()), breaksOf(knotsOf(3, {{-1, 3}, {0.5, 2}, {1, 3}})));
}

TEST(NetRepair, RemovalDropsTheMiddleAndLeavesOtherHoldersTheOldSurface) {
  Net const holder = netOn(twoPieces(), uniformKnots(1, 0, 3), false);
  Net expected = holder.Copy();
  Net net = holder;
  Repair(&net, kTol).makeG1();
  // Reversing writes into the net's own storage. It would show up in the holder if the removal had
  // left the two sharing points or v knots.
  net.reverseV();
  EXPECT_TRUE(sameNet(holder, expected));

  expected.uKnots().setMultiplicity(1, 2);
  // Row 3 is the pole at the joint. Nothing else may differ from the source, apart from the one
  // knot dropped above.
  expected.controlNet().array().remove(3);
  EXPECT_TRUE(sameNet(repairedBothWays(holder, &Repair::makeG1), expected));
}

TEST(NetRepair, TweaksTheRationalDirectionAndLowersTheOther) {
  Net net = netOn(knotsOf(3, {{0, 3}, {1, 3}, {2, 3}}), twoPieces(), false);
  // Scales the weights of whole rows and leaves the positions alone. That makes u rational while v
  // stays polynomial, so the joint in u is moved and keeps its knot, whereas the one in v loses a
  // pole.
  net.controlNet()[3] *= 5.0;
  net.controlNet()[4] *= 3.0;
  Net const result = repairedBothWays(net, &Repair::makeG1);
  ASSERT_EQ(result.uSize(), 7);
  ASSERT_EQ(result.vSize(), 6);
  for (int j = 0; j < 6; ++j) {
    auto const foot = [&](int i) { return net.controlPoint(i, j < 3 ? j : j + 1).GetCoords(); };
    // The two spans in u are equally long, so the middle is the mean of its neighbours by their
    // weights 1 and 3, and it keeps its own weight 5. Column 3 was removed, which is why later
    // columns are read from j + 1.
    EXPECT_TRUE(isNear(result.controlPoint(3, j), {(foot(2) + 3.0 * foot(4)) / 4.0, 5.0, true}));
  }
}

TEST(NetRepair, FlattensTheNinePointsAroundACrossing) {
  Net const before = netOn(twoPieces(), twoPieces(), true);
  Net net = before.Copy();
  Repair(&net, kTol).makeG1();

  auto const old = [&](int i, int j) { return before.controlPoint(i, j).GetCoords(); };
  // The normal comes from the four neighbours of the crossing at (3, 3), two along u and two along
  // v.
  KVORPoint3D const normal =
      KVORPoint3D::VectorProduct(old(4, 3) - old(2, 3), old(3, 4) - old(3, 2)).Normalize();
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      SCOPED_TRACE(KVORPoint2D(i, j));
      KVORPoint3D const now = net.controlPoint(i, j).GetCoords();
      bool const around = std::abs(i - 3) <= 1 && std::abs(j - 3) <= 1;
      EXPECT_EQ(net.controlPoint(i, j).GetWeight(), before.controlPoint(i, j).GetWeight());
      EXPECT_NEAR(around ? (now - old(3, 3)) * normal : 0.0, 0.0, 1e-12);
      // Middles are also moved along the surface when they are lined up, so their exact place is
      // not compared. Next to the crossing they must still lie in the plane, as checked above.
      if (i == 3 || j == 3) continue;
      // A corner point such as (2, 4) moves along the normal by its height above the plane. A
      // point such as (1, 4) is two rows away and has to stay.
      double const height = around ? (old(i, j) - old(3, 3)) * normal : 0.0;
      EXPECT_TRUE(isNear(now, old(i, j) - height * normal));
    }
  }
}

// The joint steps move every middle again, so the lining up of a crossing shows only in the plane
// of the next one, when the two share a foot: in degree 2.
TEST(NetRepair, LinesUpTheEdgeOfACrossingBeforeItFlattensTheNext) {
  // Degree 2 with 8 knots gives 7 poles and joints at 2 and 4. Pole 3 lies between them and is a
  // foot of both crossings.
  Gk_Partition const twoJoints = knotsOf(2, {{0, 2}, {1, 2}, {2.5, 2}, {3, 2}});
  Net const before = netOn(twoJoints, twoPieces(), true);
  Net alongU = before.Copy();
  Net alongV = before.transpose();
  Repair(&alongU, kTol).makeG1BezFootTweak();
  Repair(&alongV, kTol).makeG1BezFootTweak();

  auto const old = [&](int i, int j) { return before.controlPoint(i, j).GetCoords(); };
  // Projects p onto the plane of the crossing at (i, 3). The lower foot is passed in because the
  // second crossing sees it already moved by the first.
  auto const ontoPlaneOf = [&](int i, KVORPoint3D const& lowerFoot, KVORPoint3D const& p) {
    KVORPoint3D const normal =
        KVORPoint3D::VectorProduct(old(i + 1, 3) - lowerFoot, old(i, 4) - old(i, 2)).Normalize();
    return p - ((p - old(i, 3)) * normal) * normal;
  };
  KVORPoint3D const corner = ontoPlaneOf(2, old(1, 3), old(3, 2));
  KVORPoint3D const edge = (ontoPlaneOf(2, old(1, 3), old(3, 4)) - corner).Normalize();
  // The first crossing flattens (3, 2) and (3, 4), and then (3, 3) drops onto the line through
  // them. That new place, not the old one, spans the plane in which (5, 2) and (5, 4) must end up.
  KVORPoint3D const sharedFoot = corner + ((old(3, 3) - corner) * edge) * edge;
  for (int j : {2, 4}) {
    KVORPoint3D const expected = ontoPlaneOf(4, sharedFoot, old(5, j));
    EXPECT_TRUE(isNear(alongU.controlPoint(5, j).GetCoords(), expected));
    EXPECT_TRUE(isNear(alongV.controlPoint(j, 5).GetCoords(), expected));
  }
}

TEST(NetRepair, DoesNotFlattenACrossingWithoutATangentPlane) {
  Net before = netOn(twoPieces(), twoPieces(), true);
  KVORPolynetUtil::collapseUPlgn(before.controlNet(), 3);
  // The shift is a thousand times smaller than kTol. It leaves a difference that is not exactly
  // zero but must not be taken for a tangent direction.
  before.controlPoint(3, 4).Shift({0, 1e-9, 0});
  Net net = before.Copy();
  Repair(&net, kTol).makeG1();
  // This point is neither a middle nor a foot of the joint rows, so flattening alone could have
  // moved it. Tolerance 0 demands that it did not.
  EXPECT_TRUE(isNear(net.controlPoint(2, 4), before.controlPoint(2, 4), 0.0));
}

/// The exact torus of radii 3 and 1, of that many quadratic arcs in each direction.
Net torus(int arcs) {
  Gk_Partition knots(2, Gk_Def::FuzzKnot);
  for (int i = 0; i <= arcs; ++i) knots.append(i, 2);
  // Half the angle of one arc. Even poles lie on the circle, odd ones at the corner of its
  // tangents with the cosine as weight. For 4 arcs that is weight 0.707 at radius 1.414, for 3
  // arcs 0.5 at radius 2. Two arcs would give weight 0 and a division by it, so at least 3 are
  // needed.
  double const step = Gk_Def::KVORPI / arcs;
  auto const weight = [&](int i) { return i % 2 == 0 ? 1.0 : std::cos(step); };
  auto const circle = [&](int i) {
    return KVORPoint2D(std::cos(i * step), std::sin(i * step)) / weight(i);
  };

  KVORPolynetWeightPoint3D points(2 * arcs + 1, 2 * arcs + 1, KVORWeightPoint3D());
  for (int i = 0; i <= 2 * arcs; ++i) {
    for (int j = 0; j <= 2 * arcs; ++j) {
      KVORPoint2D const xy = (3.0 + circle(j)[0]) * circle(i);
      points[i][j] = {{xy[0], xy[1], circle(j)[1]}, weight(i) * weight(j), true};
    }
  }
  return {knots.Copy(), knots, points, true, true};
}

TEST(NetRepair, LeavesAnExactTorusAsItIs) {
  for (int arcs : {3, 4}) {
    Net net = torus(arcs);
    Repair repair(&net, kTol);
    EXPECT_TRUE(repair.isG1AtUSeam() && repair.isG1AtVSeam());
    repair.makeG1();
    // The joints are smooth in space but not in homogeneous coordinates. For 4 arcs the weights
    // around a joint are 0.707, 1, 0.707, and their mean is not 1, so no knot may be dropped here.
    EXPECT_TRUE(sameNet(net, torus(arcs), 1e-12)) << arcs;
  }
}

TEST(NetRepair, KeepsAWrappedSeamClosed) {
  for (double joint : {0.1, 5.9}) {
    Net const smooth = netOn(uniformKnots(3, -2, 8), twoPieces(), true, true, false);
    KVORBSplinePolygon3D rows(smooth);
    // Puts a triple knot close to one end of the period, 0 to 6. The repair then moves poles near
    // the seam, and moving one end without the other would open it.
    rows.insertKnot(joint, 3);
    Net alongU(rows, false, smooth.vKnots());
    Net alongV = alongU.transpose();
    Repair(&alongU, kTol).makeG1();
    Repair(&alongV, kTol).makeG1();
    for (int order : {0, 1}) {
      EXPECT_TRUE(isContinuous(alongU, 6.0, 0.0, order)) << joint;
      EXPECT_TRUE(isContinuous(alongV.transpose(), 6.0, 0.0, order)) << joint;
    }
  }
}

/// Closed in u. Its seam lies on the chord of its neighbours, but in the last column, where it is
/// off by a quarter of the chord's length.
Net tube() {
  KVORPolynetWeightPoint3D points;
  for (KVORPoint2D const& xy : {KVORPoint2D(0, 0), {1, 0}, {0, 2}, {-1, 0}, {0, 0}}) {
    KVORPolygonWeight3D row;
    for (double z : {0.0, 1.0, 2.0}) row.add({{xy[0], xy[1], z}, 1.0, true});
    points.add(row);
  }
  for (int i : {0, 4}) points[i][2].Shift({0, -0.5, 0});
  return {knotsOf(3, {{0, 3}, {1, 1}, {4, 3}}), onePiece(), points, true, false};
}

TEST(NetRepair, MovesOnlyASeamThatIsNearlySmoothThroughout) {
  // The row at the seam must sit on the chord between rows 1 and 3. The offset of 0.5 on a chord
  // of length 2 gives the ratio 0.25 that the tolerances aim at.
  Net net = tube();
  net.controlNet().back() *= 2.0;
  // One column beyond the tolerance keeps the whole seam as it is, even where the other columns
  // would qualify.
  EXPECT_TRUE(sameNet(repairedBothWays(net, &Repair::makeG1, 0.24), net));

  Net const result = repairedBothWays(net, &Repair::makeG1, 0.25);
  EXPECT_TRUE(isContinuous(result, 4.0, 0.0, 0));
  EXPECT_TRUE(isContinuous(result, 4.0, 0.0, 1));
  // The spans at the seam have lengths 1 and 3. Equal derivatives need (3 * P1 + P3) / 4, and with
  // x at 1 and -1 that is 0.5.
  EXPECT_TRUE(isNear(result.controlPoint(0, 2), {{0.5, 0, 2}, 1.0, true}));
}

TEST(NetRepair, TestsOnlyClampedSeams) {
  Net open = tube();
  open.setPeriodicFlag(false);
  Net pinched = tube();
  // In the last column the chord has no length, so there is nothing to measure the offset against.
  // The seam counts as smooth even at tolerance 0.
  pinched.controlPoint(3, 2) = pinched.controlPoint(1, 2);
  // Each end knot appears six times in all, more than the degree asks for. Such ends do not pass
  // as clamped, whatever the tolerance.
  Gk_Partition const idleEnds = knotsOf(3, {{0, 3}, {0, 3}, {1, 1}, {2, 3}, {2, 3}});
  struct Case {
    Net net;
    double tol;
    bool smooth;
  };
  for (Case c : {Case{tube(), 0.25, true}, Case{tube(), 0.24, false}, Case{pinched, 0.0, true},
                 Case{open, 1e9, false}, Case{netOn(idleEnds, onePiece(), false, true), 1e9, false},
                 Case{netOn(uniformKnots(3, -2, 8), onePiece(), false, true), 1e9, false}}) {
    Net exchanged = c.net.transpose();
    EXPECT_EQ(Repair(&c.net, c.tol).isG1AtUSeam(), c.smooth);
    EXPECT_EQ(Repair(&exchanged, c.tol).isG1AtVSeam(), c.smooth);
    EXPECT_FALSE(Repair(&c.net, c.tol).isG1AtVSeam());
  }
}

TEST(NetRepair, MakesALinearDirectionOneSpan) {
  Net const net = netOn(uniformKnots(1, 0, 4), twoPieces(), true, true, true);
  KVORPolygonNetWeight3D const outer{net.controlNet()[0], net.controlNet()[4]};
  // Keeps the first and last row and the outer knots. The u flag is cleared, while the v direction
  // keeps its knots and its flag.
  Net const expected(knotsOf(1, {{0, 1}, {4, 1}}), twoPieces(), outer, false, true);
  EXPECT_TRUE(sameNet(repairedBothWays(net, &Repair::removeFirstOrderKnots), expected));

  Net const before = net.Copy();
  Net holder = net;
  Repair(&holder, kTol).removeFirstOrderKnots();
  // The reversal would reach the other net if the operation had not detached the holder's points
  // and v knots.
  holder.reverseV();
  EXPECT_TRUE(sameNet(net, before));

  Net const grid = netOn(uniformKnots(1, 0, 4), uniformKnots(1, 2, 4), false);
  Net quad = repairedBothWays(grid, &Repair::removeFirstOrderKnots);
  ASSERT_TRUE(isConsistent(quad));
  EXPECT_TRUE(isNear(quad.controlPoint(1, 1), grid.controlPoint(4, 2), 0.0));
  quad.setPeriodicFlag(true);
  // A direction that is already one span is left alone, including a periodic flag that would
  // otherwise be cleared.
  EXPECT_TRUE(sameNet(repairedBothWays(quad, &Repair::removeFirstOrderKnots), quad));
}

TEST(NetRepair, DoesNothingWithoutASurface) {
  Net empty;
  Net rowless(threePieces(), twoPieces(), {}, false, false);
  // The third entry is a null pointer, so a repair object must accept having no net at all. The
  // second has knots but no points.
  for (Net* net : {&empty, &rowless, decltype(&empty)()}) {
    Repair repair(net, 1.0);
    repair.makeG1();
    repair.removeFirstOrderKnots();
    EXPECT_FALSE(repair.isG1AtUSeam() || repair.isG1AtVSeam());
  }
  EXPECT_TRUE(sameNet(rowless, {threePieces(), twoPieces(), {}, false, false}));
}

}  // namespace
