#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_regionprocessor.h>
#include <norbel/surfaces/gk_bssurfacedef.h>

/// The processor of a region on a B-spline surface, and the result of every conversion. The net is
/// read from the region's surface. Unless the processor is attached, `stick` and `subset` do
/// nothing.
class NORBEL_API Gk_SplineProcessor : public Gk_TypedRegionProcessor {
 public:
  /// Shares the storage of `net`.
  Gk_SplineProcessor(Gk_BSSurface3Def const& net, Gk_BiLinMap const& map, bool sense)
      : Gk_TypedRegionProcessor(map, sense), net_(net) {}

  /// Rebuilds the parameter curves on the surface that the region has. Where a direction of the net
  /// closes on itself without a period and an edge runs across its seam, the region gets the same
  /// net flagged periodic in that direction, and the result carries it. The result is not attached:
  /// its net shares the storage of the source face's, which must not be edited. Null, after a
  /// report, where a curve cannot be fitted.
  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

  /// Pulls the net, for all its holders, onto `sampleCount` evenly spaced points of each arc, from
  /// the middle outwards. A point that is 0.1 or more away is passed over; a count of 1 takes the
  /// middle, and a smaller one nothing. Returns 1.
  int stick(int sampleCount);

  /// Cuts the net to the span of the arcs, unless that has no area, and rebuilds their parameter
  /// curves. The parameters stay. Returns 1.
  int subset();

 private:
  Gk_BSSurface3Def net_;
};
