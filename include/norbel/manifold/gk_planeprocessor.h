#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_plane.h>

/// Converts a region on a plane to the exact bilinear net over its span, in the same parameters.
class NORBEL_API Gk_PlaneProcessor : public Gk_TypedRegionProcessor {
 public:
  Gk_PlaneProcessor(Gk_Plane3Def const& definition, Gk_BiLinMap const& map, bool sense)
      : Gk_TypedRegionProcessor(map, sense), definition_(definition) {}

  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

 private:
  Gk_Plane3Def definition_;
};
