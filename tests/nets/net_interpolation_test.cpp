/*
 * Interpolates a grid of weighted points by a bicubic net and compares the resulting B-spline
 * surface with the data. In the first tests a field is sampled at the breaks, tangents are
 * estimated in both directions, then fixed, and the net is read out as a surface. The later tests
 * start from a finished bicubic surface and follow it through slots, parameter maps and later
 * edits. A plain copy of an interpolator shares its net with the original, while Copy() separates
 * them, and many of the checks depend on that difference.
 */
#include <norbel/nets/KVORBInterpNet.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "support/matchers.h"
#include "support/nets.h"
#include "support/reports.h"

namespace {

using Interpolator = KVORBInterpNetWeightPoint3D;
using Field = std::function<KVORWeightPoint3D(double, double)>;

/// The values of `field` at the breaks, with nothing in the slots yet.
Interpolator sampled(Gk_Partition const& u, Gk_Partition const& v, Field const& field) {
  // The net starts with blank points everywhere, which lets a later test tell an untouched tangent
  // slot from a computed one.
  Interpolator data(u, v, {u.pointCount(), v.pointCount(), {}}, false, false);
  for (int i = 0; i < u.breakCount(); ++i) {
    for (int j = 0; j < v.breakCount(); ++j) data.iPoint(i, j) = field(u.value(i), v.value(j));
  }
  return data;
}

// North and south are the slots on the upper and lower side of a break in u, east and west the
// same in v. The two ends have calls of their own, so the loop starts at 1 and asks for each break
// which sides have a slot before it computes them.
void estimate(Interpolator& data, bool inU) {
  data.computeBeginTangent(inU);
  data.computeEndTangent(inU);
  for (int i = 1; i < (inU ? data.uKnots() : data.vKnots()).end(); ++i) {
    if (inU ? data.hasNorthTangent(i) : data.hasEastTangent(i)) data.computePlusTangent(inU, i);
    if (inU ? data.hasSouthTangent(i) : data.hasWestTangent(i)) data.computeMinusTangent(inU, i);
  }
}

// Both directions are estimated before either is fixed, since fixing changes what the slots hold.
// The parameter is a plain copy that shares its net with the argument, so the caller's data is
// altered too and should not be used as raw samples afterwards.
KVORBSplineNetDef3D solved(Interpolator data) {
  for (bool inU : {true, false}) estimate(data, inU);
  for (bool inU : {true, false}) data.fixTangents(inU);
  return data.bsplineNet();
}

// Compares homogeneous points, weight included, not just positions. With perSpan 0 the caller asks
// for no samples inside the spans.
double largestError(KVORBSplineNetDef3D const& surface, Field const& field, int perSpan = 2) {
  EXPECT_TRUE(isConsistent(surface));
  double largest = 0.0;
  for (KVORPoint2D const& uv : sampleParameters(surface, surface.span(), perSpan)) {
    double const error = (surface.eval(uv) - field(uv[0], uv[1])).Length();
    if (!(error <= largest)) largest = error;
  }
  return largest;
}

// The last argument false says that the coordinates are already multiplied by the weight. Each of
// the four components is therefore a polynomial of degree two at most in u and in v, which the
// estimated tangents must reproduce exactly. The weight stays at 2 or more for u from 0 to 1.
KVORWeightPoint3D biquadratic(double u, double v) {
  return {{u * u * v * v - u, u * v + v * v, u * u - 2 * u * v * v}, 2 + u * v * v, false};
}

// Not a polynomial, so a cubic net can meet it at the breaks but not between them.
KVORWeightPoint3D wave(double u, double v) {
  return {{u, v, std::sin(2 * u) * std::cos(2 * v)}, 1.0, true};
}

// The break with the variable multiplicity has index 2 here, at 0.5, and index 3 in the v
// partition, at 0.1. The slot test relies on these positions.
Gk_Partition uBreaks(int middle) {
  return knotsOf(3, {{0, 3}, {0.2, 1}, {0.5, middle}, {0.6, 1}, {1, 3}});
}
Gk_Partition vBreaks(int middle) {
  return knotsOf(3, {{-1, 3}, {-0.7, 1}, {-0.1, 1}, {0.1, middle}, {0.6, 1}, {0.9, 3}});
}

std::vector<SampleNet> bicubics() {
  std::vector<SampleNet> samples = sampleNets();
  std::erase_if(samples, [](SampleNet const& each) {
    return each.surface.uDegree() != 3 || each.surface.vDegree() != 3;
  });
  // In degree 3 the domain begins at the third knot and ends at the third from the end. These
  // knots run from -2 to 8, so the surface covers 0 to 6. The other partition reads 0, 1, 1, 2.2,
  // 2.2, 4, 4, 5.5 and covers 1 to 4.
  Gk_Partition const wrapped = uniformKnots(3, -2, 8);
  Gk_Partition const unclamped = knotsOf(3, {{0, 1}, {1, 2}, {2.2, 2}, {4, 2}, {5.5, 1}});
  samples.push_back({"wrapped in u", netOn(wrapped, unclamped, true, true, false)});
  samples.push_back({"wrapped in v", netOn(unclamped, wrapped, false, false, true)});
  return samples;
}

TEST(NetInterpolation, ReproducesBiquadraticDataAndMeetsAnyOther) {
  for (int uMiddle = 1; uMiddle <= 3; ++uMiddle) {
    for (int vMiddle = 1; vMiddle <= 3; ++vMiddle) {
      SCOPED_TRACE(testing::Message() << "multiplicities " << uMiddle << ", " << vMiddle);
      Gk_Partition const u = uBreaks(uMiddle), v = vBreaks(vMiddle);
      EXPECT_LT(largestError(solved(sampled(u, v, biquadratic)), biquadratic), 1e-12);
      // The wave is checked without samples inside the spans, because interpolation promises its
      // values at the breaks and nothing more.
      EXPECT_LT(largestError(solved(sampled(u, v, wave)), wave, 0), 1e-12);
    }
  }
}

// With one span in each direction there is no inner break, so every tangent comes from just two
// points. The weight 2 + u keeps the patch rational.
TEST(NetInterpolation, FourCornersGiveTheBilinearPatch) {
  auto const bilinear = [](double u, double v) {
    return KVORWeightPoint3D({u, v - u, u * v}, 2 + u, false);
  };
  auto const data = sampled(knotsOf(3, {{0, 3}, {2, 3}}), knotsOf(3, {{1, 3}, {4, 3}}), bilinear);
  EXPECT_LT(largestError(solved(data), bilinear), 1e-12);
}

TEST(NetInterpolation, ConvergesWithTheThirdPowerOfTheSpacing) {
  double previous = 0.0;
  for (int spans : {4, 8, 16, 32}) {
    // Starts with the triple knot at 0. The loop adds simple inner knots and ends with a triple
    // knot at 1, so 4 spans give inner breaks at 0.25, 0.5 and 0.75.
    Gk_Partition knots = knotsOf(3, {{0, 3}});
    for (int i = 1; i <= spans; ++i) knots.append(double(i) / spans, i < spans ? 1 : 3);
    double const error = largestError(solved(sampled(knots, knots.Copy(), wave)), wave);
    // Halving the spacing divides a third-order error by about 8, and a factor above 6 is accepted
    // to leave room for the coarser grids. The first grid has no predecessor and is held to a
    // fixed bound.
    EXPECT_TRUE(spans == 4 ? error < 1e-2 : error < previous / 6) << spans << ": " << error;
    previous = error;
  }
}

TEST(NetInterpolation, WorksOnWhateverTheNetHolds) {
  Interpolator data = sampled(uBreaks(3), vBreaks(2), biquadratic);
  // Unlike solved(), this fixes u before v is estimated and then estimates u once more on a net
  // whose tangents are already fixed. The biquadratic must survive that order too.
  for (bool inU : {true, false, true}) {
    estimate(data, inU);
    data.fixTangents(inU);
  }
  EXPECT_LT(largestError(data.bsplineNet(), biquadratic), 1e-12);
}

TEST(NetInterpolation, SlotsHoldTheDerivativesOnTheirSides) {
  auto const surface = netOn(uBreaks(3), vBreaks(3), true);
  Interpolator data(surface);
  // A net built from a surface has its tangents fixed. They must be released in both directions
  // before the slots can be read as plain derivatives.
  data.unFixTangents(true);
  data.unFixTangents(false);

  // The surface has a crease along each of the two triple breaks.
  auto const derivative = [&](int uSide, int vSide) {
    // The tiny offset picks the span on one side of the break, and the absolute value of the side
    // is the order of the derivative. For the south slot (-1, 0) this evaluates the first u
    // derivative just below 0.5, at v exactly 0.1. A mixed slot takes one derivative in each
    // direction.
    KVORPoint2D const uv(0.5 + 1e-14 * uSide, 0.1 + 1e-14 * vSide);
    return deBoor(surface, uv, std::abs(uSide), std::abs(vSide));
  };
  std::tuple<KVORWeightPoint3D, int, int> const slots[] = {{data.iPoint(2, 3), 0, 0},
                                                           {data.northTangent(2, 3), 1, 0},
                                                           {data.southTangent(2, 3), -1, 0},
                                                           {data.eastTangent(2, 3), 0, 1},
                                                           {data.westTangent(2, 3), 0, -1},
                                                           {data.northEastTangent(2, 3), 1, 1},
                                                           {data.northWestTangent(2, 3), 1, -1},
                                                           {data.southEastTangent(2, 3), -1, 1},
                                                           {data.southWestTangent(2, 3), -1, -1}};
  for (auto const& [slot, uSide, vSide] : slots) {
    EXPECT_TRUE(isNear(slot, derivative(uSide, vSide), 1e-11 * slot.Length()))
        << uSide << ", " << vSide;
  }
  // The partitions have 5 and 6 breaks, so 4 and 5 are the last indices. An end break has a slot
  // towards the inside of the surface and none towards the outside.
  EXPECT_TRUE(data.hasNorthTangent(0) && data.hasSouthTangent(4) && data.hasWestTangent(5));
  EXPECT_FALSE(data.hasSouthTangent(0) || data.hasNorthTangent(4) || data.hasEastTangent(5));
}

TEST(NetInterpolation, WritesIntoTheGivenNetButACopyDoesNot) {
  Interpolator const first = sampled(uBreaks(1), vBreaks(2), biquadratic);
  Interpolator copy = first.Copy();
  // Built on the nested interpolator of the first net, so both work on the same points.
  Interpolator second(Gk_InterpPartition(first.vKnots(), false), first.nestedInterp(), false);

  copy.computeBeginTangent(false);
  copy.reparametrize({{2, 3}, {4, 6}});
  EXPECT_TRUE(copy.span().IsSameAs({{2, 3}, {4, 6}}, 1e-12));
  EXPECT_TRUE(first.span().IsSameAs({{0, 1}, {-1, 0.9}}, 0.0));
  // The begin tangent computed in the deep copy must not show up here, so this slot is still
  // blank.
  EXPECT_EQ(first.interpolationNet()[0][1], KVORWeightPoint3D());

  second.vBInterp(0).computeBeginTangent();
  // The v derivative of the biquadratic is (2uuv, u + 2v, -4uv) with weight 2uv. At u = 0, v = -1
  // that is (0, -2, 0) with weight 0, now visible through the first interpolator.
  EXPECT_TRUE(isNear(first.interpolationNet()[0][1], {{0, -2, 0}, 0, false}));
}

TEST(NetInterpolation, GivesBackABicubicSurface) {
  for (auto const& [name, surface] : bicubics()) {
    SCOPED_TRACE(name);
    KVORBSplineNetDef3D const result = Interpolator(surface).bsplineNet();
    // A surface clamped at all ends must come back with the same knots and points. Otherwise just
    // the shape is compared, since the knots outside the domain need not return.
    bool const keepsKnots = surface.isUClampedEnds() && surface.isVClampedEnds();
    EXPECT_TRUE(keepsKnots ? sameNet(result, surface, 1e-12) : sameShape(result, surface));
    EXPECT_EQ(result.isUPeriodic(), surface.isUPeriodic());
    EXPECT_EQ(result.isVPeriodic(), surface.isVPeriodic());
    EXPECT_EQ(result.vPole(), surface.vPole());
  }
}

TEST(NetInterpolation, RefusesAnyOtherSurface) {
  // One wrong degree is enough to be refused, so the pairs fail in v, in u and in both. The
  // refused interpolator still yields a net, equal to a default one.
  for (auto [p, q] : {std::pair(3, 4), {2, 3}, {1, 1}}) {
    Interpolator const data(netOn(uniformKnots(p, 0, 8), uniformKnots(q, 0, 8), true));
    EXPECT_TRUE(reportedThat("not bicubic"));
    EXPECT_TRUE(sameNet(data.bsplineNet(), {}));
  }
}

TEST(NetInterpolation, MapsItsParametersAndLeavesTheSourceAlone) {
  for (auto const& [name, surface] : bicubics()) {
    SCOPED_TRACE(name);
    KVORBSplineNetDef3D const before = surface.Copy();
    for (Gk_BiLinMap const& map : samplePlaneMaps()) {
      Interpolator data(surface);
      // Shares its net with data. A map that keeps the directions is written into that net and the
      // holder moves along, while a map that exchanges u and v leaves the holder with the old
      // surface.
      Interpolator const holder = data;
      data.apply(map);
      KVORBSplineNetDef3D const result = data.bsplineNet();
      EXPECT_TRUE(sameShapeUnder(map, result, before));
      // After an exchange the old u direction is the new v direction, and its periodic flag has to
      // travel with it.
      EXPECT_EQ(map.isCross() ? data.isVPeriodic() : data.isUPeriodic(), before.isUPeriodic());
      EXPECT_TRUE(sameShape(holder.bsplineNet(), map.isCross() ? before : result));
      EXPECT_TRUE(isNear(data.iPoint(1, 1),
                         deBoor(result, {data.uKnots().value(1), data.vKnots().value(1)})));
    }

    Interpolator data(surface);
    data.reverseU();
    data.reverseV();
    // Each row of the map holds the factors of u and v and an offset. Reversal is thus u to -u and
    // v to -v, which turns a domain from 1 to 4 into one from -4 to -1.
    EXPECT_TRUE(sameShapeUnder({{-1, 0, 0}, {0, -1, 0}}, data.bsplineNet(), before));
    EXPECT_TRUE(sameNet(surface, before));
  }
}

TEST(NetInterpolation, ANetHandedOutKeepsItsShapeThroughLaterEdits) {
  using Edit = std::function<void(Interpolator&)>;
  std::vector<std::pair<char const*, Edit>> const edits = {
      {"reverse u", [](Interpolator& data) { data.reverseU(); }},
      {"reverse v", [](Interpolator& data) { data.reverseV(); }},
      {"reparametrize",
       [](Interpolator& data) {
         data.reparametrize({{2, 3}, {4, 7}});
       }},
      {"unfix", [](Interpolator& data) { data.unFixTangents(true), data.unFixTangents(false); }},
      {"estimate again", [](Interpolator& data) { estimate(data, true), estimate(data, false); }},
  };
  Gk_Partition const u = knotsOf(3, {{0, 3}, {0.4, 1}, {2, 3}});
  for (auto const& [name, edit] : edits) {
    SCOPED_TRACE(name);
    // The knots are copied because u serves the following edits too, and an edit may write into
    // the knots it was given.
    Interpolator data = sampled(u.Copy(), vBreaks(2), wave);
    for (bool inU : {true, false}) estimate(data, inU);
    for (bool inU : {true, false}) data.fixTangents(inU);
    KVORBSplineNetDef3D const handedOut = data.bsplineNet();
    // Must be a deep copy. A plain one would share storage with the net handed out, follow any
    // change to it, and the comparison below could never fail.
    KVORBSplineNetDef3D const before = handedOut.Copy();
    edit(data);
    EXPECT_TRUE(sameNet(handedOut, before));
  }
  for (Gk_BiLinMap const& map : samplePlaneMaps()) {
    Interpolator data(netOn(u, vBreaks(1), true));
    KVORBSplineNetDef3D const handedOut = data.bsplineNet();
    KVORBSplineNetDef3D const before = handedOut.Copy();
    data.apply(map);
    EXPECT_TRUE(sameNet(handedOut, before));
  }
}

TEST(NetInterpolation, DumpsVBeforeTheRows) {
  Interpolator const data(netOn(uBreaks(1), vBreaks(1), false, false, true));
  KVORStringOutputStream actual, rest;
  KVORStreamFormatter out(&actual), restOut(&rest);
  data.dump(out);
  // The expected text is built by hand with the margin raised one level, first the v knots and
  // then the nested rows, which fixes both the order and the indentation of the dump.
  restOut.raiseMargin();
  restOut << data.vKnots();
  data.nestedInterp().dump(restOut);
  EXPECT_EQ(actual.str(), "Gk_BInterpNet :\n  Periodicity : 1\n" + rest.str());
}

}  // namespace
