#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "support/dense_foot.h"
#include "support/face_nets.h"
#include "support/matchers.h"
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

/// A strip across two hills, swept 10 along x some 800 from the origin: a narrow one raised by a
/// single high control point, and a broad one by three lower ones. The point above the valley
/// between them lies 2e-4 nearer to the broad hill, below the position tolerance there, while
/// the control point nearest to it is the narrow hill's.
TEST(FaceInversion, TakesTheNearerOfTwoFeetThatDifferByLessThanThePositionTolerance) {
  constexpr int kPoints = 12;
  double const heights[kPoints] = {0, 0, 0, 3, 0, 0, 0, 1.6771, 1.6771, 1.6771, 0, 0};
  KVORPoint3D const origin(800, 800, 800);
  KVORPolynetWeightPoint3D points(2, kPoints, KVORWeightPoint3D());
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < kPoints; ++j) {
      points[i][j] = {origin + KVORPoint3D(10.0 * i, j, heights[j]), 1.0, true};
    }
  }
  Gk_Partition along(3, Gk_Def::FuzzKnot);
  along.append(0.0, 3);
  for (int k = 1; k < kPoints - 3; ++k) along.append(k / (kPoints - 3.0), 1);
  along.append(1.0, 3);
  Net const net(knotsOf(1, {{0, 1}, {1, 1}}), along, points, false, false);
  Gk_BSSurface3 const surface(net);
  for (double const x : {2.0, 5.0, 8.0}) {
    KVORPoint3D const point = origin + KVORPoint3D(x, 5.5, 5.0);
    double const nearest = denseNearest(net, point, 4, 256);
    KVORPoint2D const found = surface.invert(point);
    EXPECT_LE(pointOn(net, found).DistanceTo(point), nearest + roundingOf(net)) << x;
    // The broad hill's foot lies on the second half of v.
    EXPECT_GT(found[1], 0.5) << x;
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
