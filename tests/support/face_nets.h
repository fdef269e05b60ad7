#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <vector>

#include "support/nets.h"

// The kinds of B-spline faces on which inversion once stopped at a foot farther than one that
// exists, and points off them near the edges of the face, where it did so most.

/// Single patches of degree 7 of 8 × 8 and 8 × 9 control points, waves of a few crests over
/// them, polynomial and rational; rational nets of degree 2 across, a circular arc of changing
/// radius and angle, by 6 or 7 along, of one span or a few; and bicubics of 80 × 83 control points
/// on uneven knots. The same in every run for the same `seed`.
std::vector<SampleNet> faceNets(int seed = 25);

/// A point off the surface, and the parameters of the foot that it was made from.
struct EdgePoint {
  KVORPoint2D uv;
  KVORPoint3D point;
};

/// `count` points 1% of the net's size off it, on either side, each at parameters within 5% of
/// the span of an edge or a corner of it.
std::vector<EdgePoint> pointsNearEdges(KVORBSplineNetDef3D const& net, int count, int seed);
