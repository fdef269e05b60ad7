#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_offsetsurface.h>

/// Converts a region on an offset surface through the surface that it flattens to. The offset of a
/// cone, a torus or a sphere goes to the processor of that kind. Any other keeps its parameters,
/// and its net is within the tolerance of the offset, or the face is refused with the deviation
/// that the fit reached.
class NORBEL_API Gk_OffsetProcessor : public Gk_TypedRegionProcessor {
 public:
  /// Shares the reference.
  Gk_OffsetProcessor(Gk_OffsetSurface3Def const& definition, Gk_BiLinMap const& map, bool sense)
      : Gk_TypedRegionProcessor(map, sense), definition_(definition) {}

  /// Null also where the offset of one of those three kinds is not of that kind within `tolerance`
  /// or `Gk_Def::FuzzPos`, as on an elliptic cone.
  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

 private:
  Gk_SplineProcessorHandle convertAsItsKind(Gk_OffsetSurface3 const& offset, double tolerance);

  Gk_OffsetSurface3Def definition_;
};
