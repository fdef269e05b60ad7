#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_cone.h>

/// Converts a region on a cone or a cylinder to the exact net over its span. u stays, and the angle
/// v becomes the arc parameter of `Gk_NurbsConic`.
class NORBEL_API Gk_ConeProcessor : public Gk_TypedRegionProcessor {
 public:
  Gk_ConeProcessor(Gk_Cone3Def const& definition, Gk_BiLinMap const& map, bool sense)
      : Gk_TypedRegionProcessor(map, sense), definition_(definition) {}

  /// Onto the net of the last conversion.
  void traverseParPoint(KVORWeightPoint2D* point) override;

  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

 private:
  Gk_Cone3Def definition_;
};
