#pragma once

#include <norbel/bspline/gk_partition.h>

#include <vector>

// The smallest change of control points that moves one point of a spline by a given offset.
namespace norbel {

/// A control point, and the multiple of the offset by which it moves.
struct CorrectionShare {
  int index;
  double factor;
};

/// The moves that shift the homogeneous point at t; none when the knots have no span or imply more
/// than `pointCount` points. On a net, point (i, j) takes the product of its u and v factors.
///
/// With `periodic`, points one period apart move as one. At a clamped seam the last point is a
/// multiple of the first, by the ratio of the two weights given, and it stays so.
std::vector<CorrectionShare> leastCorrection(Gk_Partition const& knots, int pointCount, double t,
                                             bool periodic, double firstWeight, double lastWeight);

}  // namespace norbel
