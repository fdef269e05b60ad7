#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/gk_partition.h>

#include <vector>

#include "PrivateInterfaces/move_onto.h"

// What the tangent repairs of curves and of nets have in common.
namespace norbel {

/// An inner break whose multiplicity is the degree. There the spline passes through one control
/// point, the middle; the two next to it are the joint's feet.
struct Joint {
  int middle;
  double fraction;  ///< Where between the feet the middle makes the derivative continuous.
};

/// The joints in ascending order.
std::vector<Joint> jointsOf(Gk_Partition const& knots);

/// The fraction of the joint that the last and the first span of a closed spline make.
double seamFraction(Gk_Partition const& knots);

/// New knots, with one knot less at every joint. A break that has none left is gone.
Gk_Partition withJointsLowered(Gk_Partition const& knots);

/// New knots of degree 1, with only the first and the last break.
Gk_Partition linearSpanOf(Gk_Partition const& knots);

/// A new polygon or net without the middles of the joints. The rows of a net stay shared.
template <class Polygon>
Polygon withoutMiddles(Polygon const& points, std::vector<Joint> const& joints) {
  Polygon kept;
  kept.array().reserve(points.size());
  auto joint = joints.begin();
  for (int i = 0; i < points.size(); ++i) {
    if (joint != joints.end() && joint->middle == i) {
      ++joint;
    } else {
      kept.add(points[i]);
    }
  }
  return kept;
}

/// The foot of b on the line through a and c, which are apart.
template <int Dim>
Point<Dim> footOnChord(Point<Dim> const& a, Point<Dim> const& b, Point<Dim> const& c) {
  Point<Dim> const chord = c - a;
  double const s = ((b - a) * chord) / (chord * chord);
  return s * c + (1.0 - s) * a;
}

/// The distance of b from that line, over the distance from a to c.
template <int Dim>
double deviationFromChord(Point<Dim> const& a, Point<Dim> const& b, Point<Dim> const& c) {
  return footOnChord(a, b, c).DistanceTo(b) / a.DistanceTo(c);
}

/// Moves b to the homogeneous blend of a and c at t, and leaves it its weight.
template <int Dim>
void modifyBezPoints(WeightPoint<Dim> const& a, WeightPoint<Dim>& b, WeightPoint<Dim> const& c,
                     double t) {
  moveOnto(b, (1.0 - t) * a + t * c);
}

}  // namespace norbel
