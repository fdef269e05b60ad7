/*
 * Checks how a B-spline net is built, refused, copied, mapped and dumped. Most input comes either
 * from raw arrays, as a converter would deliver them, or from knots with a matching net of points.
 * A constructor that refuses its input leaves an empty definition and a report, so those tests
 * look at both. Plain copies share one set of data while Copy and transpose make their own, which
 * decides what an edit through one holder shows in another. Pole codes are found from the points
 * when both directions have a degree, and mapping has to carry them along.
 */
#include <norbel/base/KVORMorph.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "support/matchers.h"
#include "support/nets.h"
#include "support/reports.h"
#include "support/scales.h"

namespace {

using Net = KVORBSplineNetDef3D;

// The number of points is the sum of the multiplicities less the degree plus one: 5 - 2 + 1 = 4
// rows here and 7 - 3 + 1 = 5 columns for the cubic.
Gk_Partition quadratic() { return knotsOf(2, {{0, 2}, {1, 1}, {3, 2}}); }
Gk_Partition cubic() { return knotsOf(3, {{0, 3}, {0.4, 1}, {1, 3}}); }

/// What a converter hands over; by default a torus of radii 3 and 1 around the z axis.
struct Arrays {
  // The outer loop runs over u, so point (i, j) starts at coordinate 3 * (i * vCount + j).
  // Coordinates are stored undivided by nothing and unmultiplied by their weights, which go into
  // an array of their own.
  Arrays() {
    for (int i = 0; i < uCount; ++i) {
      for (int j = 0; j < vCount; ++j) {
        auto const [x, y, uWeight] = circlePoint(i, 4);
        auto const [outward, z, vWeight] = circlePoint(j, 3);
        coordinates.insert(coordinates.end(), {(3 + outward) * x, (3 + outward) * y, z});
        weights.push_back(uWeight * vWeight);
      }
    }
  }

  /// A control point of the unit circle made of quadratic arcs: x, y and the weight.
  static std::array<double, 3> circlePoint(int i, int arcs) {
    // Even points lie on the circle and odd ones where the tangents meet. With four arcs, point 1
    // is (1, 1) with weight cos(45°), about 0.707.
    double const half = std::numbers::pi / arcs;
    double const weight = i % 2 == 0 ? 1.0 : std::cos(half);
    return {std::cos(i * half) / weight, std::sin(i * half) / weight, weight};
  }

  template <class T>
  static T* orNull(std::vector<T>& array) {
    // The data pointer of an empty vector need not be null, and the tests on missing arrays rely
    // on a real null.
    return array.empty() ? nullptr : array.data();
  }

  // Counts are passed as they stand and not taken from the vectors, so a test can make them
  // disagree. The net is built from pointers into this object.
  Net build() {
    return {uDegree,
            vDegree,
            uCount,
            vCount,
            orNull(coordinates),
            orNull(weights),
            uBreakCount,
            orNull(uValues),
            orNull(uMultiplicities),
            vBreakCount,
            orNull(vValues),
            orNull(vMultiplicities),
            uPeriodic,
            vPeriodic,
            false};
  }

  // Four arcs in u need 5 breaks and 10 - 2 + 1 = 9 points, three arcs in v need 4 breaks and 8 -
  // 2 + 1 = 7. A test that changes one of these has to keep the others in step unless it wants a
  // refusal.
  int uDegree = 2, vDegree = 2, uCount = 9, vCount = 7, uBreakCount = 5, vBreakCount = 4;
  std::vector<double> coordinates, weights, uValues{0, 1, 2.5, 3, 4}, vValues{-1, 0, 2, 3};
  std::vector<int> uMultiplicities{2, 2, 2, 2, 2}, vMultiplicities{2, 2, 2, 2};
  bool uPeriodic = true;
  bool vPeriodic = false;
};

testing::AssertionResult isEmptyDefinition(Net const& net) {
  // An empty definition must not claim to have looked for poles, so the codes are checked apart
  // from the comparison of the nets.
  if (net.uPole() != Net::kPoleNotComputed || net.vPole() != Net::kPoleNotComputed) {
    return testing::AssertionFailure() << "it has pole codes";
  }
  return sameNet(net, Net());
}

TEST(NetDefinition, EmptyOneIsHarmless) {
  Net net;
  EXPECT_TRUE(net.isEmpty() && net.isURational() && net.isVRational());
  EXPECT_FALSE(net.isUClampedEnds() || net.isVClampedEnds());
  EXPECT_TRUE(net.span().isDegenerate());
  EXPECT_EQ(net.eval({0, 0}), KVORWeightPoint3D());
  // The matrix still has its elements, so reading (1, 0) is valid and gives a default point.
  EXPECT_EQ(net.evalDeriv({0, 0}, 1).elem(1, 0), KVORWeightPoint3D());
  net.adjustError({0, 0}, KVORWeightPoint3D(1.0));
  EXPECT_TRUE(isEmptyDefinition(net.transpose()));
  for (Gk_BiLinMap const& map : samplePlaneMaps()) EXPECT_TRUE(isEmptyDefinition(net.apply(map)));

  // Knots without points, with and without rows. Both directions have a degree, so poles are
  // looked for and none is found, unlike in a default net.
  for (int rows : {0, 4}) {
    Net const hollow(quadratic(), cubic(), {rows, 0, {}}, false, false);
    EXPECT_TRUE(hollow.isEmpty());
    EXPECT_EQ(hollow.uPole() | hollow.vPole(), Net::kNoPole);
  }
}

TEST(NetDefinition, ArraysGiveAnExactTorusAndCylinder) {
  Net const torus = Arrays().build();
  EXPECT_TRUE(torus.isUPeriodic() && !torus.isVPeriodic());
  Arrays closedAround;
  // The points close in v as well, but a direction becomes periodic only when the arrays ask for
  // it.
  closedAround.vPeriodic = true;
  EXPECT_TRUE(closedAround.build().isVPeriodic());
  EXPECT_TRUE(torus.isURational() && torus.isVRational());
  EXPECT_TRUE(isNear(torus.span().vDomain, {-1, 3}));
  for (KVORPoint2D const& uv : sampleParameters(torus, torus.span(), 3)) {
    KVORPoint3D const p = torus.eval(uv).GetCoords();
    // The distance from the circle of radius 3 in the xy plane is the tube radius, 1 at each
    // parameter.
    EXPECT_NEAR(std::hypot(std::hypot(p[0], p[1]) - 3, p[2]), 1.0, 1e-12) << uv;
  }

  Arrays arrays;
  // Degree 1 with two simple breaks needs 2 - 1 + 1 = 2 columns. The first two v values, -1 and 0,
  // are read, and as the columns lie at z = -1 and z = 0, z equals v.
  arrays.vDegree = 1, arrays.vCount = arrays.vBreakCount = 2, arrays.vMultiplicities = {1, 1};
  arrays.coordinates.clear(), arrays.weights.clear();
  for (int i = 0; i < arrays.uCount; ++i) {
    auto const [x, y, weight] = Arrays::circlePoint(i, 4);
    arrays.coordinates.insert(arrays.coordinates.end(), {2 * x, 2 * y, -1, 2 * x, 2 * y, 0});
    arrays.weights.insert(arrays.weights.end(), 2, weight);
  }
  Net const cylinder = arrays.build();
  EXPECT_TRUE(cylinder.isURational() && !cylinder.isVRational());
  for (KVORPoint2D const& uv : sampleParameters(cylinder, cylinder.span(), 3)) {
    KVORPoint3D const p = cylinder.eval(uv).GetCoords();
    EXPECT_TRUE(isNear(KVORPoint2D(std::hypot(p[0], p[1]), p[2]), {2, uv[1]}));
  }

  // Without weights each point counts with weight 1.
  arrays.weights.clear();
  EXPECT_EQ(arrays.build().controlPoint(1, 1).GetWeight(), 1.0);
  // A direction without a degree keeps its rows but leaves the poles of both directions
  // undetermined.
  arrays.uDegree = 0;
  EXPECT_EQ(arrays.build().uSize(), 9);
  EXPECT_EQ(arrays.build().vPole(), Net::kPoleNotComputed);
}

TEST(NetDefinition, LeavesOutThePointsThatItsKnotsDoNotUse) {
  Arrays arrays;
  // The knots now use 8 - 2 + 1 = 7 of the 9 rows and 6 - 2 + 1 = 5 of the 7 columns. The stride
  // through the arrays must remain 7, and three of four arcs do not close, so u is not periodic.
  arrays.uBreakCount = 4, arrays.vBreakCount = 3, arrays.uPeriodic = false;
  EXPECT_TRUE(sameShapeOver(arrays.build(), Arrays().build(), {{0, 3}, {-1, 2}}));

  // Reversing both directions would bring surplus points to the front if they had been kept.
  Gk_BiLinMap const map({-1, 0, 0}, {0, -1, 0});
  EXPECT_TRUE(sameShapeUnder(map, arrays.build().apply(map), arrays.build()));
}

TEST(NetDefinition, RefusesArraysThatDescribeNoNet) {
  // Each entry pairs words from the expected report with one change to the valid torus. Some need
  // more than a look at single values: a multiplicity of INT_MAX overflows a plain int sum, and
  // weight 1e300 times coordinate 1e10 is infinite although both factors are finite.
  std::pair<char const*, std::function<void(Arrays&)>> const faults[] = {
      {"fewer points",
       [](Arrays& a) {
         // These ask for 12 - 2 + 1 = 11 rows where 9 are given.
         a.uMultiplicities = {3, 2, 2, 2, 3};
       }},
      {"fewer points",
       [](Arrays& a) {
         // These ask for 10 - 2 + 1 = 9 columns where 7 are given.
         a.vMultiplicities = {3, 2, 2, 3};
       }},
      {"fewer points", [](Arrays& a) { a.vCount = -7; }},
      {"no span",
       [](Arrays& a) {
         a.vMultiplicities = {1, 0, 0, 0};
       }},
      {"no span", [](Arrays& a) { a.uBreakCount = 1; }},
      {"below the one before", [](Arrays& a) { a.uValues[1] = 2.6; }},
      {"null", [](Arrays& a) { a.coordinates.clear(); }},
      {"null", [](Arrays& a) { a.vValues.clear(); }},
      {"null", [](Arrays& a) { a.uDegree = 0, a.uMultiplicities.clear(); }},
      {"exceeds", [](Arrays& a) { a.vDegree = 0, a.vMultiplicities[1] = INT_MAX; }},
      {"point is not finite", [](Arrays& a) { a.coordinates[40] = std::nan(""); }},
      {"point is not finite", [](Arrays& a) { a.coordinates.back() = -HUGE_VAL; }},
      {"point is not finite", [](Arrays& a) { a.weights[3] = 1e300, a.coordinates[9] = 1e10; }},
      {"positive", [](Arrays& a) { a.weights[17] = 0.0; }},
      {"positive", [](Arrays& a) { a.weights[0] = -1.0; }},
      {"positive", [](Arrays& a) { a.weights[5] = std::nan(""); }},
      {"does not close", [](Arrays& a) { a.coordinates[3 * 3] += 1e-3; }},
      {"does not close",
       [](Arrays& a) {
         a.vPeriodic = true;
         // The z of row 4 in the last column, which should meet the first column once v is
         // periodic.
         a.coordinates[3 * (4 * 7 + 6) + 2] += 1e-3;
       }},
  };
  for (auto const& [rule, spoil] : faults) {
    SCOPED_TRACE(rule);
    // Fresh arrays each time, so that one change does not carry over to the next.
    Arrays arrays;
    spoil(arrays);
    EXPECT_TRUE(isEmptyDefinition(arrays.build()));
    EXPECT_TRUE(reportedThat(rule));
  }
}

TEST(NetDefinition, RefusesRowsOfDifferentLengths) {
  KVORPolynetWeightPoint3D net(2, 3, KVORWeightPoint3D({1, 2, 3}, 2.0, true));
  // Row 0 keeps the 3 points that v asks for, 4 - 2 + 1, while row 1 has 2. The number of rows is
  // right, so the lengths alone are the reason to refuse.
  net[1] = KVORPolygonWeight3D(2, KVORWeightPoint3D({4, 5, 6}, 1.0, true));
  Gk_Partition const u = knotsOf(1, {{0, 1}, {1, 1}});
  Gk_Partition const v = knotsOf(2, {{0, 2}, {1, 2}});
  for (bool collapse : {false, true}) {
    EXPECT_TRUE(isEmptyDefinition(
        Net(u, v, net, false, false, Net::kPoleNotComputed, Net::kPoleNotComputed, collapse)));
    EXPECT_TRUE(reportedThat("differ in length"));
  }
  EXPECT_TRUE(isEmptyDefinition(Net(KVORBSplineDefPolygon3D(u, net, false), false, v)));
  EXPECT_TRUE(reportedThat("differ in length"));
}

TEST(NetDefinition, FindsPolesOnClampedBoundariesOnly) {
  for (Net::Pole pole : {Net::kNoPole, Net::kFirstPole, Net::kLastPole, Net::kBothPoles}) {
    SCOPED_TRACE(pole);
    // Collapsing row 0 or row 3 of the four gives a pole at the start or the end of u.
    KVORPolygonNetWeight3D rows = netOn(quadratic(), cubic(), true).controlNet();
    if (pole & Net::kFirstPole) KVORPolynetUtil::collapseUPlgn(rows, 0);
    if (pole & Net::kLastPole) KVORPolynetUtil::collapseUPlgn(rows, 3);

    // The codes passed in are mostly wrong on purpose: with a degree in both directions they must
    // be replaced by what the points show.
    Net const net(quadratic(), cubic(), rows, false, false, Net::kLastPole, Net::kFirstPole, false);
    EXPECT_EQ(net.uPole(), pole);
    EXPECT_EQ(net.vPole(), Net::kNoPole);
    EXPECT_EQ(net.transpose().uPole(), Net::kNoPole);
    EXPECT_EQ(net.transpose().vPole(), pole);

    // On unclamped knots the outer rows are not the boundary of the surface, so collapsing them
    // makes no pole.
    Net const unclamped(uniformKnots(2, 0, 4), cubic(), rows, false, false);
    EXPECT_EQ(unclamped.uPole(), Net::kNoPole);
    EXPECT_EQ(unclamped.transpose().vPole(), Net::kNoPole);
  }
}

TEST(NetDefinition, KeepsGivenPoleCodesWithoutADegree) {
  // Without a degree in u there is nothing to find poles from, so the given codes stand. A plain
  // copy keeps them, transpose exchanges them, and Copy drops them.
  Net const net({}, cubic(), {1, 5, {}}, false, false, Net::kFirstPole, Net::kLastPole, false);
  EXPECT_EQ(Net(net).uPole(), Net::kFirstPole);
  EXPECT_EQ(net.transpose().uPole(), Net::kLastPole);
  EXPECT_EQ(net.Copy().vPole(), Net::kPoleNotComputed);
}

TEST(NetDefinition, CollapsesTheCallersNetOnRequest) {
  KVORPolygonNetWeight3D rows = netOn(quadratic(), cubic(), true).controlNet();
  KVORPolynetUtil::collapseUPlgn(rows, 0);
  KVORWeightPoint3D const exact = rows[0][2];
  // Small enough to count as a pole still, large enough to tell from the exact point.
  rows[0][2].Shift({3e-7, 0, 0});

  // The call without collapse has to come first, because the one with it pulls the shifted point
  // of the caller's own net back into place.
  for (bool collapse : {false, true}) {
    Net const net(quadratic(), cubic(), rows, false, false, Net::kNoPole, Net::kNoPole, collapse);
    EXPECT_EQ(net.uPole(), Net::kFirstPole);
    EXPECT_EQ(bool(isNear(rows[0][2], exact)), collapse);
  }
}

TEST(NetDefinition, CopiesShareEditsButCopyDoesNot) {
  Net net = netOn(quadratic(), cubic(), true);
  Net const holder = net;
  Net const copy = net.Copy();
  Net const transposed = net.transpose();

  KVORPoint3D const offset(1, -2, 3);
  net.morph(KVORMorph3D(offset), false);
  // The map sends (u, v) to (-u, -v), so the point that was at (2, 0.3) is now found at (-2,
  // -0.3), moved by the offset.
  net.apply({{-1, 0, 0}, {0, -1, 0}});
  EXPECT_TRUE(sameNet(holder, net));
  EXPECT_TRUE(isNear(pointOn(net, {-2, -0.3}), pointOn(copy, {2, 0.3}) + offset));
  EXPECT_TRUE(sameNet(copy, netOn(quadratic(), cubic(), true)));
  EXPECT_TRUE(sameNet(transposed.transpose(), copy));
}

TEST(NetDefinition, MapsEveryPointAndPoleToItsNewParameter) {
  for (auto const& [name, surface] : sampleNets()) {
    for (Gk_BiLinMap const& map : samplePlaneMaps()) {
      SCOPED_TRACE(name);
      Net mapped = surface.Copy();
      Net const result = mapped.apply(map);
      // The map works in place and returns the same definition.
      EXPECT_TRUE(sameNet(result, mapped));
      EXPECT_TRUE(sameShapeUnder(map, mapped, surface));
      // A crossing map exchanges u and v, so periodicity moves to the other direction.
      EXPECT_EQ(map.isCross() ? mapped.isVPeriodic() : mapped.isUPeriodic(), surface.isUPeriodic());
      EXPECT_EQ(map.isCross() ? mapped.isUPeriodic() : mapped.isVPeriodic(), surface.isVPeriodic());
      // Copy does not take the pole codes along, so this compares the mapped codes with freshly
      // found ones.
      EXPECT_EQ(result.uPole(), mapped.Copy().uPole());
      EXPECT_EQ(result.vPole(), mapped.Copy().vPole());
    }
  }
}

TEST(NetDefinition, ReversesThroughItsBaseAndTreatsAShearAsStraight) {
  Net net = netOn(quadratic(), cubic(), true);
  KVORPolynetUtil::collapseUPlgn(net.controlNet(), 0);
  // Editing the points directly leaves the codes as they were, so they have to be found again.
  net.setPoles(false, Gk_Def::FuzzPos);
  Net const before = net.Copy();

  // The call through the base reverses u, taking the pole from the first row to the last; reverseU
  // then undoes it, so the net equals its earlier copy again.
  static_cast<KVORBSplineDef&>(net).reverse();
  EXPECT_EQ(net.uPole(), Net::kLastPole);
  net.reverseU();
  EXPECT_EQ(net.uPole(), Net::kFirstPole);

  // The 1 in the first row is the shear. It is reported and dropped, which leaves u scaled by 2
  // and v reversed and shifted by 1.
  net.apply({{2, 1, 0}, {0, -1, 1}});
  EXPECT_TRUE(reported({"gk_bilinmap:313"}));
  EXPECT_TRUE(sameShapeUnder({{2, 0, 0}, {0, -1, 1}}, net, before));
}

TEST(NetDefinition, DumpsVBeforeTheRows) {
  Net const net = netOn(quadratic(), cubic(), false, false, true);
  KVORStringOutputStream rest;
  KVORStreamFormatter out(&rest);
  // The parts stand one level below the heading, so they are written at the same margin here.
  out.raiseMargin();
  out << net.vKnots() << KVORBSplineDefPolygon3D(net);
  EXPECT_EQ(dumped(net), "#KVORBSplineNetDef3D :\n  #Periodicity : 1\n" + rest.str());
}

/// The arrays of a net at `scale` times its size, the last u degree + 1 rows moved by `uGap` and
/// the last v degree + 1 columns by `vGap` of its size along x.
Arrays arraysOf(Net const& net, double scale, double uGap, double vGap) {
  constexpr double kExtent = 11.0;  // About that of every sample net.
  Arrays arrays;
  arrays.uDegree = net.uDegree(), arrays.vDegree = net.vDegree();
  arrays.uCount = net.uSize(), arrays.vCount = net.vSize();
  arrays.coordinates.clear(), arrays.weights.clear();
  for (int i = 0; i < net.uSize(); ++i) {
    for (int j = 0; j < net.vSize(); ++j) {
      KVORPoint3D p = net.controlPoint(i, j).GetCoords();
      // A point at the end of the span depends on at most the last degree + 1 rows. Moving them
      // together shifts the end by the full gap, on unclamped knots too.
      if (i >= net.uSize() - net.uDegree() - 1) p[0] += uGap * kExtent;
      if (j >= net.vSize() - net.vDegree() - 1) p[0] += vGap * kExtent;
      arrays.coordinates.insert(arrays.coordinates.end(),
                                {scale * p[0], scale * p[1], scale * p[2]});
      arrays.weights.push_back(net.controlPoint(i, j).GetWeight());
    }
  }
  auto const breaks = [](Gk_Partition const& knots, std::vector<double>& values,
                         std::vector<int>& multiplicities) {
    values.clear(), multiplicities.clear();
    for (auto const& [value, multiplicity] : knots.breaks()) {
      values.push_back(value);
      multiplicities.push_back(multiplicity);
    }
    return int(values.size());
  };
  arrays.uBreakCount = breaks(net.uKnots(), arrays.uValues, arrays.uMultiplicities);
  arrays.vBreakCount = breaks(net.vKnots(), arrays.vValues, arrays.vMultiplicities);
  arrays.uPeriodic = net.isUPeriodic(), arrays.vPeriodic = net.isVPeriodic();
  return arrays;
}

/// The largest gap across the seam of a direction, at the breaks of the other, by de Boor.
double seamGap(Net const& net, bool alongU) {
  Gk_Span const span = net.span();
  Gk_Domain const along = alongU ? span.uDomain : span.vDomain;
  Gk_Partition const& across = alongU ? net.vKnots() : net.uKnots();
  double largest = 0.0;
  for (auto const& [s, multiplicity] : across.breaks()) {
    // Unclamped knots have breaks outside the span, where the surface is not defined.
    if (!(alongU ? span.vDomain : span.uDomain).isContained(s)) continue;
    KVORPoint2D const start = alongU ? KVORPoint2D(along.low(), s) : KVORPoint2D(s, along.low());
    KVORPoint2D const end = alongU ? KVORPoint2D(along.high(), s) : KVORPoint2D(s, along.high());
    largest = std::max(largest, gap<3>(pointOn(net, start), pointOn(net, end)));
  }
  return largest;
}

// A seam that matches to a share of the size closes at every size, and a gap of a thousandth of it
// never does, however small the net.
TEST(NetDefinition, ClosesRelativeToItsSize) {
  std::vector<SampleNet> nets{{"torus", Arrays().build()}};
  for (SampleNet& sample : sampleNets()) {
    if (sample.surface.isUPeriodic() || sample.surface.isVPeriodic()) nets.push_back(sample);
  }
  for (auto const& [name, net] : nets) {
    for (double const scale : extremeScales()) {
      SCOPED_TRACE(testing::Message() << name << " scaled by " << scale);
      // The noise is a share of the size and opens both seams at once; even 1e-10 of it must still
      // pass as closed.
      for (double const noise : {0.0, 1e-16, 1e-10}) {
        Net const closed = arraysOf(net, scale, noise, noise).build();
        EXPECT_TRUE(closed.isUPeriodic() == net.isUPeriodic() &&
                    closed.isVPeriodic() == net.isVPeriodic() && !closed.isEmpty())
            << noise;
      }
      for (bool const alongU : {true, false}) {
        if (!(alongU ? net.isUPeriodic() : net.isVPeriodic())) continue;
        Arrays apart = arraysOf(net, scale, alongU ? 1e-3 : 0.0, alongU ? 0.0 : 1e-3);
        // With the flags set the net would be refused and there would be no seam to measure, so it
        // is first built open to prove that the gap is real, then again as periodic.
        apart.uPeriodic = apart.vPeriodic = false;
        ASSERT_GT(seamGap(apart.build(), alongU), 1e-4 * scale);
        apart.uPeriodic = net.isUPeriodic(), apart.vPeriodic = net.isVPeriodic();
        EXPECT_TRUE(isEmptyDefinition(apart.build()));
        EXPECT_TRUE(reportedThat("does not close"));
      }
    }
  }
}

}  // namespace
