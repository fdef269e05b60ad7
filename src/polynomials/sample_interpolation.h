#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

#include <span>
#include <vector>

// Polynomial cubics through samples of a curve.
namespace norbel {

/// The start of the domain, then `steps` ≥ 1 equal steps through each span that is longer than the
/// knot tolerance, up to the very end of the domain. None unless `knots.hasSpan()`.
std::vector<double> spanSamples(Gk_Partition const& knots, int steps);

/// For each point, the fraction of the polygon's length up to it. All 0 when it has no length.
template <int Dim>
std::vector<double> chordLengthParameters(Polygon<Point<Dim>> const& points);

/// Whether there are two parameters or more, each above the one before by more than
/// `Gk_Def::FuzzKnot`.
bool areDistinctBreaks(std::span<double const> parameters);

/// Clamped cubic knots with a break at each of two or more ascending parameters, however close.
/// They imply two control points more than there are parameters.
Gk_Partition knotsAtSamples(std::span<double const> parameters);

/// The interpolation row of a sample: the rows next to the two ends are those of the tangents.
inline int rowOfSample(int sample, int sampleCount) {
  return sample + (sample > 0 ? 1 : 0) + (sample == sampleCount - 1 ? 1 : 0);
}

/// The cubic on those knots through the points, with end tangents estimated from them, and then
/// mapped onto `domain`. It is not periodic.
template <int Dim>
BSplineDef<Weighted<Dim>> interpolateCubic(Polygon<Point<Dim>> const& points,
                                           std::span<double const> parameters,
                                           Gk_Domain const& domain);

/// What `makeNonRat` makes of a rational curve, for any curve that is not empty. The number of
/// control points depends on the knots alone.
template <CurveKind Kind>
BSplineDef<Kind> approximateByCubic(BSplineDef<Kind> const& curve);

}  // namespace norbel
