#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_paramtraverser.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_sweptsurface.h>

/// Converts a region on a swept surface to the net of the profile's B-spline, swept exactly. The
/// angle of an ellipse becomes the arc parameter of `Gk_NurbsConic`; all else stays.
class NORBEL_API Gk_SweepProcessor : public Gk_TypedRegionProcessor {
 public:
  /// Shares the profile. One that is no line, ellipse or B-spline is reported, and keeps its u.
  Gk_SweepProcessor(Gk_SweptSurface3Def const& definition, Gk_BiLinMap const& map, bool sense)
      : Gk_TypedRegionProcessor(map, sense), definition_(definition), traverser_(&definition_) {}

  /// Onto the net over the region's present span.
  void traverseParPoint(KVORWeightPoint2D* point) override;

  /// `tolerance` is that of the profile's B-spline. Null also when the face takes up less than
  /// `Gk_Def::FuzzSnap` of the profile's parameter, or when a profile of no kind of the kernel's
  /// own has a B-spline that misses it by more than `tolerance` or `Gk_Def::FuzzPos`.
  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

 private:
  Gk_SweptSurface3Def definition_;
  Gk_SweepParamTraverser traverser_;
};
