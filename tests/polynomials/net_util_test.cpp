/*
 * Checks operations on B-spline nets: raising the multiplicity of breaks, taking out rows as
 * curves, separating coinciding points, and replacing rational nets by cubic ones. Surfaces of
 * revolution supply shapes with a known equation, so that errors can be measured between the
 * samples. Where u and v should behave alike, the transposed net is expected to give the
 * transposed result. Utilities can share data with the net they are made from, so several tests
 * also check that the net stays as it was.
 */
#include <norbel/polynomials/vave_bs_net_util.h>

#include <cmath>
#include <numbers>

#include "support/matchers.h"
#include "support/nets.h"

namespace {

using Net = KVORBSplineNetDef3D;

Gk_Partition linear() { return knotsOf(1, {{0, 1}, {1, 1}}); }

/// A profile of (radius, height) points, turned about the z axis in four quadratic spans of v.
Net revolved(Gk_Partition const& u, std::vector<KVORWeightPoint2D> const& profile) {
  KVORPolynetWeightPoint3D points(static_cast<int>(profile.size()), 9, {});
  for (int i = 0; i < points.size(); ++i) {
    for (int j = 0; j < 9; ++j) {
      // Odd columns are corners of the square around the circle. For radius 1 and j = 1 the point
      // is 1.414 out at 45 degrees, which is (1, 1), with its weight divided by 1.414.
      double const stretch = j % 2 == 1 ? std::numbers::sqrt2 : 1.0;
      double const radius = profile[i].GetCoords()[0] * stretch;
      double const angle = j * std::numbers::pi / 4;
      points[i][j] = {
          {radius * std::cos(angle), radius * std::sin(angle), profile[i].GetCoords()[1]},
          profile[i].GetWeight() / stretch,
          true};
    }
  }
  return {u, knotsOf(2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}), points, false, true};
}

KVORWeightPoint2D at(double radius, double height, double weight = 1.0) {
  return {{radius, height}, weight, true};
}

// `distance` may be signed; the largest absolute value over the samples counts.
template <class Distance>
double largestOver(Net const& net, Distance distance) {
  double largest = 0.0;
  for (KVORPoint2D const& uv : sampleParameters(net, net.span(), 3)) {
    largest = std::max(largest, std::abs(distance(pointOn(net, uv))));
  }
  return largest;
}

TEST(NetUtil, RaisesABreakWithoutChangingTheShapeOrOtherHolders) {
  for (auto const& [name, net] : sampleNets()) {
    Net const original = net.Copy();
    for (bool inU : {true, false}) {
      Gk_Partition const& knots = inU ? net.uKnots() : net.vKnots();
      auto const add = inU ? &VAVE_BSNetUtil3::addUKnot : &VAVE_BSNetUtil3::addVKnot;
      // Covers an index before the domain and one after it as well as breaks within.
      for (int i : {knots.begin() - 1, knots.begin(), knots.begin() + 1, knots.end() + 1}) {
        SCOPED_TRACE(testing::Message() << name << (inU ? ", u break " : ", v break ") << i);
        bool const inside = i >= knots.begin() && i <= knots.end();
        bool const raisable = inside && knots.multiplicity(i) < knots.degree();
        VAVE_BSNetUtil3 util(net);
        // Refused in all cases: a break within the domain already has multiplicity 1, and the
        // other indices are outside.
        EXPECT_FALSE((util.*add)(i, 1));
        // A break below the degree is raised right up to it. One that is already there is asked
        // for degree + 1, which must be refused.
        ASSERT_EQ((util.*add)(i, knots.degree() + (raisable ? 0 : 1)), raisable);
        if (!raisable) continue;

        Gk_Partition const& raised = inU ? util.uKnots() : util.vKnots();
        // Counted from the start of the domain, so the check does not rely on that start keeping
        // its index.
        EXPECT_EQ(raised.multiplicity(raised.begin() + i - knots.begin()), knots.degree());
        EXPECT_TRUE(sameShape(util, original));
        // Changes the utility once more, so that data still shared with `net` would show up in the
        // comparison after the loops.
        util.reverseU();
        util.reverseV();
      }
    }
    EXPECT_TRUE(sameNet(net, original)) << name;
  }
  EXPECT_FALSE(VAVE_BSNetUtil3(Net()).addUKnot(0, 1));
}

TEST(NetUtil, RowCurvesShareOnlyTheirPoints) {
  Net const net = netOn(uniformKnots(2, 0, 6), linear(), true, true, false);
  VAVE_BSNetUtil3 const util(net);
  KVORBSplineDef3D column = util.uBSpline(1);
  KVORBSplineDef3D row = util.vBSpline(2);
  // v is linear with its second point at 1, so column 1 is exactly the curve of the net at v = 1.
  EXPECT_TRUE(isNear(deBoor(column, 2.3), deBoor(net, {2.3, 1.0})));
  EXPECT_TRUE(column.isPeriodic());
  EXPECT_FALSE(row.isPeriodic());
  EXPECT_FALSE(column.knots().sharesWith(net.uKnots()) || row.knots().sharesWith(net.vKnots()));
  // The same address: the row refers to the net's own points, although its knots are separate.
  EXPECT_EQ(&row.controlPoint(1), &net.controlPoint(2, 1));
}

TEST(NetUtil, MovesInnerPointsThatTouchANeighbourInVisitingOrder) {
  KVORPolynetWeightPoint3D points(3, 5, {});
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 5; ++j) points[i][j] = {KVORPoint3D(i, j, 0), 1.0, true};
  }
  points[1][1] = points[1][2] = {{1, 2, 8}, 1.0, true};
  points[1][3] = points[2][4];
  // Leaves this point one FuzzPos away from its diagonal neighbour; it is expected to stay where
  // it is.
  points[1][3].Shift({0, 0, Gk_Def::FuzzPos});
  Net const net(uniformKnots(1, 0, 2), uniformKnots(1, 0, 4), points, false, false);

  // Once the first of the pair has moved, the second touches nothing.
  Net expected = net.Copy();
  // The mean of the eight surrounding points. Only (1, 2, 8) among them has a height, so z becomes
  // 8 / 8, while x and y each add up to 8 as well.
  expected.controlPoint(1, 1) = {{1, 1, 1}, 1.0, true};
  EXPECT_TRUE(VAVE_BSNetUtil3(net).removeDegen());
  EXPECT_TRUE(sameNet(net, expected));
}

TEST(NetWithoutWeights, ApproximatesAConeInItsRationalDirectionOnly) {
  for (bool apexFirst : {false, true}) {
    Net const cone = revolved(
        linear(), apexFirst ? std::vector{at(0, 1), at(1, 0)} : std::vector{at(1, 0), at(0, 1)});
    Net const byRows = VAVE_BSNetUtil3(cone).makeNonRat();
    EXPECT_FALSE(byRows.isURational() || byRows.isVRational());
    EXPECT_EQ(breaksOf(byRows.uKnots()), breaksOf(linear()));
    EXPECT_EQ(byRows.vSize(), 15);
    EXPECT_TRUE(byRows.isVPeriodic());
    EXPECT_TRUE(isNear(byRows.span().vDomain, {2, 6}));
    // On the cone the radius is 1 - z, so the expression is zero there. The bound is looser when
    // the row that collapses into the apex comes first.
    EXPECT_LT(largestOver(byRows, [](KVORPoint3D p) { return std::hypot(p[0], p[1]) + p[2] - 1; }),
              apexFirst ? 1e-2 : 2e-3);
    EXPECT_TRUE(sameNet(VAVE_BSNetUtil3(cone.transpose()).makeNonRat(), byRows.transpose()));
  }
}

TEST(NetWithoutWeights, ApproximatesASphereByABicubicWithItsPoles) {
  double const w = std::sqrt(0.5);
  Net const sphere = revolved(knotsOf(2, {{0, 2}, {1, 2}, {2, 2}}),
                              {at(0, -1), at(1, -1, w), at(1, 0), at(1, 1, w), at(0, 1)});
  Net const bicubic = VAVE_BSNetUtil3(sphere).makeNonRat();
  // Two spans of 3 samples in u give 6 + 3 points, and four spans in v give 12 + 3.
  EXPECT_EQ(bicubic.uSize(), 9);
  EXPECT_EQ(bicubic.vSize(), 15);
  EXPECT_EQ(bicubic.uPole(), Net::kBothPoles);
  // With both directions replaced the net is no longer periodic in v, unlike the cone above.
  EXPECT_FALSE(bicubic.isURational() || bicubic.isVRational() || bicubic.isVPeriodic());
  EXPECT_LT(largestOver(bicubic, [](KVORPoint3D p) { return p.Length() - 1; }), 1e-2);
}

TEST(NetWithoutWeights, InterpolatesWithinTheDomainOfAnyNet) {
  for (auto const& [name, net] : sampleNets()) {
    SCOPED_TRACE(name);
    Net const result = VAVE_BSNetUtil3(net).makeNonRat();
    if (!net.isURational()) {
      EXPECT_TRUE(sameNet(result, net));
      continue;
    }
    EXPECT_TRUE(isNear(result.span().uDomain, net.span().uDomain));
    EXPECT_TRUE(isNear(result.span().vDomain, net.span().vDomain));
    EXPECT_EQ(result.uSize(),
              (net.uDegree() + 1) * (net.uKnots().end() - net.uKnots().begin()) + 3);
    // With 0 samples in between, only the breaks are visited. They keep the parameters of the net,
    // so both nets can be evaluated at the same uv.
    for (KVORPoint2D const& uv : sampleParameters(result, result.span(), 0)) {
      ASSERT_TRUE(isNear(pointOn(result, uv), pointOn(net, uv), 1e-11));
    }
  }
}

TEST(NetWithoutWeights, ApproximatesEveryRowOnceOneHasWeights) {
  Net net = netOn(linear(), knotsOf(2, {{0, 2}, {1, 2}}), false);
  EXPECT_TRUE(sameNet(VAVE_BSNetUtil3(net).makeVNonRat(), net));

  // Gives a weight to row 1 only. Both rows must have the same knots and number of points, so row
  // 0 is replaced too, and vSize becomes 3 + 3.
  net.controlPoint(1, 1) *= 2.0;
  Net const byRows = VAVE_BSNetUtil3(net).makeVNonRat();
  EXPECT_TRUE(isConsistent(byRows));
  EXPECT_EQ(byRows.vSize(), 6);
  EXPECT_TRUE(sameNet(VAVE_BSNetUtil3(net.transpose()).makeUNonRat(), byRows.transpose()));
  EXPECT_TRUE(VAVE_BSNetUtil3(Net()).makeNonRat().isEmpty());
}

}  // namespace
