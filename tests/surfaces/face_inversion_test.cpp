#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "support/crowded_nets.h"
#include "support/dense_foot.h"
#include "support/face_nets.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/splines.h"

namespace {

using Net = KVORBSplineNetDef3D;

constexpr int kPointsPerNet = 16;
/// Samples of the oracle a span in each direction: the waves of these faces have few crests.
constexpr int kSamplesPerSpan = 12;

/// Two feet are as near within a thousandth of the position tolerance, scaled by the coordinates
/// where those exceed 1: a foot farther than that is another foot, some way off on the surface.
double roundingOf(Net const& net) {
  double size = 1.0;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) {
      for (int c = 0; c < 3; ++c) size = std::max(size, std::abs(point.GetCoords()[c]));
    }
  }
  return 1e-3 * Gk_Def::FuzzPos * size;
}

/// The knots of the spans from `first` to `last` of a direction, by the first control point of
/// each, in short form.
Gk_Partition sliceKnots(Gk_Partition const& knots, int first, int last) {
  int const p = knots.degree();
  std::span<double const> const values = knots.knotValues();
  return {p, values.data() + first, last - first + 2 * p, false, knots.tolerance()};
}

/// The part of the net over those spans of it whose control points' box comes nearer to `point`
/// than `radius`, the rectangle of spans that holds them all: by the hull of each span, no point
/// of the surface outside it is as near. Null when no span comes so near.
std::optional<Net> nearSlice(Net const& net, KVORPoint3D const& point, double radius) {
  int const p = net.uDegree();
  int const q = net.vDegree();
  int rows[2] = {net.uSize(), -1};
  int columns[2] = {net.vSize(), -1};
  for (int i = 0; i + p < net.uSize(); ++i) {
    for (int j = 0; j + q < net.vSize(); ++j) {
      KVORBox3D box;
      for (int k = i; k <= i + p; ++k) {
        for (int l = j; l <= j + q; ++l) box.ExtendTo(net.controlNet()[k][l].GetCoords());
      }
      KVORPoint3D const nearest(std::clamp(point[0], box.low()[0], box.high()[0]),
                                std::clamp(point[1], box.low()[1], box.high()[1]),
                                std::clamp(point[2], box.low()[2], box.high()[2]));
      if (!(nearest.DistanceTo(point) < radius)) continue;
      rows[0] = std::min(rows[0], i);
      rows[1] = std::max(rows[1], i);
      columns[0] = std::min(columns[0], j);
      columns[1] = std::max(columns[1], j);
    }
  }
  if (rows[1] < 0) return std::nullopt;
  KVORPolynetWeightPoint3D points(rows[1] - rows[0] + p + 1, columns[1] - columns[0] + q + 1,
                                  KVORWeightPoint3D());
  for (int i = 0; i < points.size(); ++i) {
    for (int j = 0; j < points[i].size(); ++j) {
      points[i][j] = net.controlNet()[rows[0] + i][columns[0] + j];
    }
  }
  return Net(sliceKnots(net.uKnots(), rows[0], rows[1]),
             sliceKnots(net.vKnots(), columns[0], columns[1]), points, false, false);
}

/// No foot may be farther than this, which is never farther than `height`, the distance to the
/// foot that the point was made from.
double nearestFoot(Net const& net, KVORPoint3D const& point, double height) {
  // Sampled over the part that may come nearer alone, which on nets of many spans is far less.
  std::optional<Net> const slice = nearSlice(net, point, height * (1 + 1e-9));
  if (!slice) return height;
  return std::min(height, denseNearest(*slice, point, kSamplesPerSpan, kSamplesPerSpan));
}

constexpr int kHillPoints = 12;

/// A strip across two hills, swept 10 along x from `origin`: a narrow one at v of about 0.24,
/// raised by a single control point of height `spike`, and a broad one at about 0.7 by three of
/// height `broad`.
Net twoHills(KVORPoint3D const& origin, double spike, double broad) {
  double const heights[kHillPoints] = {0, 0, 0, spike, 0, 0, 0, broad, broad, broad, 0, 0};
  KVORPolynetWeightPoint3D points(2, kHillPoints, KVORWeightPoint3D());
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < kHillPoints; ++j) {
      points[i][j] = {origin + KVORPoint3D(10.0 * i, j, heights[j]), 1.0, true};
    }
  }
  Gk_Partition along(3, Gk_Def::FuzzKnot);
  along.append(0.0, 3);
  for (int k = 1; k < kHillPoints - 3; ++k) along.append(k / (kHillPoints - 3.0), 1);
  along.append(1.0, 3);
  return {knotsOf(1, {{0, 1}, {1, 1}}), along, points, false, false};
}

/// The distance to the nearest foot on the hill over v from `low` to `high`, for a point above
/// the middle of the strip, where u is that of the point: samples, then a search of thirds.
double hillDistance(Net const& net, KVORPoint3D const& point, double u, double low, double high) {
  auto const at = [&](double v) { return pointOn(net, {u, v}).DistanceTo(point); };
  constexpr int kSamples = 100;
  int best = 0;
  double least = at(low);
  for (int k = 1; k <= kSamples; ++k) {
    double const distance = at(low + (high - low) * k / kSamples);
    if (distance < least) {
      best = k;
      least = distance;
    }
  }
  double a = low + (high - low) * std::max(best - 1, 0) / kSamples;
  double b = low + (high - low) * std::min(best + 1, kSamples) / kSamples;
  while (b - a > 1e-10) {
    double const left = a + (b - a) / 3;
    double const right = b - (b - a) / 3;
    if (at(left) < at(right)) {
      b = right;
    } else {
      a = left;
    }
  }
  return at(0.5 * (a + b));
}

struct Tie {
  Net net;
  KVORPoint3D point;
  double nearest;
};

/// Strips of two hills far from the origin, each with a point above the valley between them that
/// lies nearer to the broad hill by `gap`, less than the position tolerance there, while the
/// control point nearest to it tops the narrow hill: its height first, then that of the broad
/// hill found to match the gap.
std::vector<Tie> nearTies() {
  Random random(31);
  std::vector<Tie> ties;
  for (int k = 0; k < 6; ++k) {
    KVORPoint3D const origin = random.point<3>(1000.0);
    double const spike = random.real(2.5, 3.5);
    double const gap = std::exp(random.real(std::log(1e-5), std::log(5e-4)));
    double const u = random.real(0.1, 0.9);
    KVORPoint3D const point =
        origin + KVORPoint3D(10 * u, random.real(5.3, 5.7), random.real(4.5, 5.5));
    double low = 0.5;
    double high = 3.0;
    double narrow = 0.0;
    double broad = 0.0;
    for (int step = 0; step < 24; ++step) {
      double const middle = 0.5 * (low + high);
      Net const net = twoHills(origin, spike, middle);
      narrow = hillDistance(net, point, u, 0.0, 0.5);
      broad = hillDistance(net, point, u, 0.5, 1.0);
      (narrow - broad > gap ? high : low) = middle;
    }
    ties.push_back({twoHills(origin, spike, 0.5 * (low + high)), point, std::min(narrow, broad)});
  }
  return ties;
}

TEST(FaceInversion, TakesTheNearerOfTwoFeetThatDifferByLessThanThePositionTolerance) {
  // One as a file gave it, 2e-4 apart some 800 from the origin; then the kind.
  KVORPoint3D const origin(800, 800, 800);
  Net const net = twoHills(origin, 3.0, 1.6771);
  std::vector<Tie> ties;
  for (double const x : {2.0, 5.0, 8.0}) {
    KVORPoint3D const point = origin + KVORPoint3D(x, 5.5, 5.0);
    ties.push_back({net, point, denseNearest(net, point, 4, 256)});
  }
  for (Tie& tie : nearTies()) ties.push_back(std::move(tie));
  for (auto const& [net, point, nearest] : ties) {
    Gk_BSSurface3 const surface(net);
    KVORPoint2D const found = surface.invert(point);
    EXPECT_LE(pointOn(net, found).DistanceTo(point), nearest + roundingOf(net)) << point;
    // The broad hill's foot lies on the second half of v.
    EXPECT_GT(found[1], 0.5) << point;
  }
}

/// A single patch, cubic across a strip 10 long and of degree 7 along it, at `origin`: two hills
/// along v, a narrow one raised by a single control point of height `spike` and a broad one by two
/// of height `broad`, with weights at random from 1/`spread` to `spread`, all 1 for a spread of 1.
Net hillsOnOnePatch(Random& random, KVORPoint3D const& origin, double spike, double broad,
                    double spread) {
  constexpr int kColumns = 8;
  double const heights[kColumns] = {0, spike, 0, 0, 0, broad, broad, 0};
  KVORPolynetWeightPoint3D points(4, kColumns, KVORWeightPoint3D());
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      double const weight =
          spread > 1.0 ? std::exp(random.real(-std::log(spread), std::log(spread))) : 1.0;
      points[i][j] = {origin + KVORPoint3D(10.0 * i / 3, 1.5 * j, heights[j]), weight, true};
    }
  }
  return {knotsOf(3, {{0, 3}, {1, 3}}), knotsOf(7, {{0, 7}, {1, 7}}), points, false, false};
}

TEST(FaceInversion, TakesTheNearerOfTwoFeetOnOnePatch) {
  // Newton's foot from the control point nearest to each point tops the narrow hill; on some of
  // them the broad hill comes nearer, and nothing may then take the narrow one for the nearest.
  // Weights up to 25 apart leave the patch around the narrow hill's foot to be proved apart from
  // the rest of the patch, which holds the broad hill.
  struct Case {
    char const* name;
    int seed;
    double (*spread)(int net);
  };
  Case const cases[] = {
      {"plain, and weights 4 apart", 43, [](int k) { return k % 4 >= 2 ? 2.0 : 1.0; }},
      {"weights 25 apart", 53, [](int) { return 5.0; }}};
  for (auto const& [name, seed, spread] : cases) {
    SCOPED_TRACE(name);
    Random random(seed);
    int fartherFirstFeet = 0;
    for (int k = 0; k < 8; ++k) {
      KVORPoint3D const origin = k % 2 == 0 ? KVORPoint3D() : random.point<3>(1000.0);
      Net const net =
          hillsOnOnePatch(random, origin, random.real(7.0, 9.0), random.real(4.0, 5.0), spread(k));
      Gk_BSSurface3 const surface(net);
      for (int q = 0; q < 8; ++q) {
        KVORPoint3D const point = origin + KVORPoint3D(random.real(1.0, 9.0), random.real(4.5, 6.0),
                                                       random.real(6.0, 9.0));
        double const nearest = denseNearest(net, point, 12, 48);
        KVORPoint2D const onNarrowHill = surface.invertNewtonBounded(point, nullptr, {0.5, 0.15});
        if (pointOn(net, onNarrowHill).DistanceTo(point) > nearest + 1e-3) ++fartherFirstFeet;
        KVORPoint2D const found = surface.invert(point);
        EXPECT_LE(pointOn(net, found).DistanceTo(point), nearest + roundingOf(net)) << point;
      }
    }
    EXPECT_GT(fartherFirstFeet, 8) << fartherFirstFeet;
  }
}

/// Crowded bilinear nets, on which the surface jumps at a repeated v break.
std::vector<Net> jumpingNets() {
  Random random(41);
  std::vector<Net> nets;
  for (int k = 0; k < 6; ++k) nets.push_back(crowdedBilinearNet(random));
  return nets;
}

TEST(FaceInversion, AnswersBesideAJumpOfTheSurfaceWithParametersThatGiveTheFoot) {
  for (Net const& net : jumpingNets()) {
    ASSERT_EQ(net.vKnots().breakCount(), 7);
    Gk_BSSurface3 const surface(net);
    for (KVORPoint3D const& point : {KVORPoint3D(150, 150, 150), KVORPoint3D(150, 151, 150),
                                     KVORPoint3D(50, -20, 60), KVORPoint3D(-30, 40, 110)}) {
      double const nearest = denseNearest(net, point, 64, 64);
      KVORPoint2D const found = surface.invert(point);
      EXPECT_LE(pointOn(net, found).DistanceTo(point), nearest + roundingOf(net)) << point;
    }
  }
}

TEST(FaceInversion, FindsTheNearestFootOfPointsNearTheEdgesOfFaces) {
  int seed = 1;
  for (auto const& [name, net] : faceNets()) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 const surface(net.Copy());
    double const tol = roundingOf(net);
    int misses = 0;
    for (EdgePoint const& off : pointsNearEdges(net, kPointsPerNet, ++seed)) {
      double const nearest =
          nearestFoot(net, off.point, pointOn(net, off.uv).DistanceTo(off.point));
      KVORPoint2D const found = surface.invert(off.point);
      double const distance = pointOn(net, found).DistanceTo(off.point);
      if (!(distance <= nearest + tol) && ++misses <= 3) {
        ADD_FAILURE() << "from " << off.uv << " the foot " << found << " is " << distance
                      << " away, not " << nearest;
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

}  // namespace

namespace {

/// A foot within the position tolerance of the net's extent, and of its coordinates where those
/// exceed 1, is taken as on the point.
double onPointOf(Net const& net) {
  KVORBox3D box;
  for (auto const& row : net.controlNet()) {
    for (auto const& q : row) box.ExtendTo(q.GetCoords());
  }
  double const coordinates = roundingOf(net) / (1e-3 * Gk_Def::FuzzPos);
  return Gk_Def::FuzzPos * std::min(box.low().DistanceTo(box.high()), coordinates);
}

/// Samples of the oracle a span, about this many in each direction in all.
int samplesPerSpan(Gk_Partition const& knots) {
  constexpr int kSamples = 36;
  int const spans = std::max(1, knots.breakCount() - 1);
  return std::max(3, kSamples / spans);
}

/// How many of `count` points by the net, as `pointsByCrowdedNet` makes them, get a foot farther
/// than the nearer of their own foot and the dense oracle's; the first few are reported.
int fartherFeet(Net const& net, Random& random, int count) {
  Gk_BSSurface3 const surface(net);
  double const onPoint = onPointOf(net);
  int misses = 0;
  for (auto const& [point, within] : pointsByCrowdedNet(net, random, count)) {
    double const nearest =
        within <= onPoint ? within
                          : std::min(within, denseNearest(net, point, samplesPerSpan(net.uKnots()),
                                                          samplesPerSpan(net.vKnots())));
    double const allowed = nearest + (nearest <= onPoint ? onPoint : roundingOf(net));
    double const distance = pointOn(net, surface.invert(point)).DistanceTo(point);
    if (!(distance <= allowed) && ++misses <= 5) {
      ADD_FAILURE() << "the foot of " << point << " is " << distance << " away, not " << nearest;
    }
  }
  return misses;
}

}  // namespace

TEST(FaceInversion, FindsTheNearestFootOnNetsWithCrowdedBreaksAndWeightsFarApart) {
  // Two as a converter met them, and then the class.
  constexpr int kNets = 20;
  constexpr int kPointsPerCrowdedNet = 9;
  Random random(53);
  int misses = 0;
  for (int k = 0; k < kNets; ++k) {
    SCOPED_TRACE(k);
    Net const net = crowdedWeightedNet(random);
    ASSERT_FALSE(net.isEmpty());
    misses += fartherFeet(net, random, kPointsPerCrowdedNet);
  }
  EXPECT_EQ(misses, 0);
}

TEST(FaceInversion, FindsTheNearestFootOnFoldedSheetsAndRevolutionsOfEveryPlaceAndSize) {
  // Where the search once took the longest: along a ridge of points as far from the point as the
  // foot, or over patches whose weights fold them onto a curve.
  struct Kind {
    char const* name;
    Net (*make)(Random&);
  };
  Kind const kinds[] = {
      {"folded sheets, weights e^±7",
       [](Random& r) { return foldedWeightedSheet(r, 7.0, std::pow(10.0, r.real(-5.0, 3.0))); }},
      {"folded sheets 1e-5 across, weights 0.2 to 5",
       [](Random& r) { return foldedWeightedSheet(r, std::log(5.0), 1e-5); }},
      {"periodic revolutions 1e4 across",
       [](Random& r) { return revolutionNet(r, true, 1e4, 0.0); }},
      {"revolutions 1e3 across, 1.6e4 out",
       [](Random& r) { return revolutionNet(r, r.real() < 0.5, 1e3, 1.6e4); }},
  };
  constexpr int kNetsOfAKind = 6;
  constexpr int kPointsPerNet = 9;
  Random random(61);
  for (Kind const& kind : kinds) {
    SCOPED_TRACE(kind.name);
    int misses = 0;
    for (int k = 0; k < kNetsOfAKind; ++k) {
      SCOPED_TRACE(k);
      Net const net = kind.make(random);
      ASSERT_FALSE(net.isEmpty());
      misses += fartherFeet(net, random, kPointsPerNet);
    }
    EXPECT_EQ(misses, 0);
  }
}

namespace {

/// A sheet over a parallelogram whose sides meet at `angle`, of degree 3 × 2 on uneven breaks, at
/// `origin`, lifted by `bump` in its middle: its parameter lines cross at that angle, so a step
/// towards a foot beyond one side leans along that side.
Net leaningSheet(KVORPoint3D const& origin, double size, double angle, double bump) {
  constexpr int kRows = 5;
  constexpr int kColumns = 4;
  KVORPoint3D const along(size, 0, 0);
  KVORPoint3D const aslant(size * std::cos(angle), size * std::sin(angle), 0);
  KVORPolynetWeightPoint3D points(kRows, kColumns, KVORWeightPoint3D());
  for (int i = 0; i < kRows; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      double const s = i / (kRows - 1.0);
      double const t = j / (kColumns - 1.0);
      double const lift = bump * size * 16 * s * (1 - s) * t * (1 - t);
      points[i][j] = {origin + s * along + t * aslant + KVORPoint3D(0, 0, lift), 1.0, true};
    }
  }
  return {knotsOf(3, {{0, 3}, {0.3, 1}, {1, 3}}), knotsOf(2, {{-1, 2}, {0.5, 1}, {2, 2}}), points,
          false, false};
}

/// A point beyond a side of the net, out along the surface from a point of that side and up from
/// it, with the side's own parameter at `along`.
KVORPoint3D beyondSide(Net const& net, int side, double along, double out, double up) {
  Gk_Span const span = net.span();
  Gk_Domain const& across = side < 2 ? span.uDomain : span.vDomain;
  Gk_Domain const& other = side < 2 ? span.vDomain : span.uDomain;
  double const edge = side % 2 == 0 ? across.low() : across.high();
  double const inner = edge + (side % 2 == 0 ? 1e-3 : -1e-3) * across.length();
  double const t = other.low() + along * other.length();
  auto const at = [&](double s) {
    return pointOn(net, side < 2 ? KVORPoint2D(s, t) : KVORPoint2D(t, s));
  };
  KVORPoint3D const onSide = at(edge);
  KVORPoint3D outward = onSide - at(inner);
  outward = outward / outward.Length();
  return onSide + out * outward + KVORPoint3D(0, 0, up);
}

/// Where `uv` lies on one side of the net and at no corner, the cosine of the angle between the
/// way from its point to `point` and that side, which is 0 at a foot of the side; else 0.
double leaningAlongSide(Net const& net, KVORPoint2D const& uv, KVORPoint3D const& point) {
  Gk_Span const span = net.span();
  auto const onBound = [](double t, Gk_Domain const& d) { return t == d.low() || t == d.high(); };
  bool const uSide = onBound(uv[0], span.uDomain);
  bool const vSide = onBound(uv[1], span.vDomain);
  if (uSide == vSide) return 0.0;
  // The side's tangent by central differences, within its span of parameters.
  Gk_Domain const& along = uSide ? span.vDomain : span.uDomain;
  double const h = 1e-6 * along.length();
  KVORPoint2D const step = uSide ? KVORPoint2D(0, h) : KVORPoint2D(h, 0);
  KVORPoint3D const tangent = pointOn(net, uv + step) - pointOn(net, uv - step);
  KVORPoint3D const away = point - pointOn(net, uv);
  return std::abs(away * tangent) / (away.Length() * tangent.Length());
}

}  // namespace

TEST(FaceInversion, FindsTheNearestPointOfASideThatTheStepToAFootWouldCross) {
  // Flat and bulging sheets whose parameter lines lean, small and large, near the origin and far
  // from it; points beyond each side, low and high above it.
  struct Case {
    double size, angle, bump, far;
  };
  Case const cases[] = {{1, 0.8, 0, 0},       {1, 0.5, 0.3, 0},    {1e-3, 1.1, 0.2, 0},
                        {1e3, 0.6, 0.4, 1e4}, {2, 1.3, -0.3, 500}, {1, 0.3, 0.1, 0}};
  Random random(61);
  int misses = 0;
  for (auto const& [size, angle, bump, far] : cases) {
    KVORPoint3D const origin = far * random.point<3>() / std::sqrt(3.0);
    Net const net = leaningSheet(origin, size, angle, bump);
    Gk_BSSurface3 const surface(net);
    for (int q = 0; q < 12; ++q) {
      KVORPoint3D const point =
          beyondSide(net, q % 4, random.real(0.2, 0.8), size * random.real(0.05, 0.5),
                     size * random.real(-0.5, 0.5));
      double const nearest = denseNearest(net, point, 16, 16);
      KVORPoint2D const found = surface.invert(point);
      double const distance = pointOn(net, found).DistanceTo(point);
      double const leaning = leaningAlongSide(net, found, point);
      if (!(distance <= nearest + roundingOf(net) && leaning <= 1e-7) && ++misses <= 5) {
        ADD_FAILURE() << "sheet of size " << size << " at " << angle << ": the foot of " << point
                      << " is " << distance << " away, not " << nearest << ", leaning " << leaning;
      }
    }
  }
  EXPECT_EQ(misses, 0);
}
