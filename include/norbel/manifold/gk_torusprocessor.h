#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_torus.h>

/// Converts a region on a torus to the exact net over its span. Both angles become arc parameters
/// of `Gk_NurbsConic`.
class NORBEL_API Gk_TorusProcessor : public Gk_TypedRegionProcessor {
 public:
  Gk_TorusProcessor(Gk_Torus3Def const& definition, Gk_BiLinMap const& map, bool sense)
      : Gk_TypedRegionProcessor(map, sense), definition_(definition) {}

  /// Onto the net of the last conversion.
  void traverseParPoint(KVORWeightPoint2D* point) override;

  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

 private:
  Gk_Torus3Def definition_;
};
