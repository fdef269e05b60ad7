#pragma once

#include <norbel/bspline/gk_partition.h>

#include <span>

// Clamped knot vectors, such as those on which the kernel builds its own splines.
namespace norbel {

/// The degree of interpolants, and so the multiplicity of their ends.
inline constexpr int kCubic = 3;

/// A single span over `range`.
Gk_Partition segmentKnots(Gk_Domain const& range, int degree = 1);

/// Cubic knots with a break at each value. They have no breaks unless there are at least two
/// values, all finite and each more than `Gk_Def::FuzzKnot` above the one before.
Gk_Partition cubicKnots(std::span<double const> values, int innerMultiplicity = 1);

/// Whether the first and the last break and control point of a spline are those of its two ends.
/// `isClamped` also admits idle knots and points beyond them.
bool endsAtItsEndPoints(Gk_Partition const& knots, int pointCount);

}  // namespace norbel
