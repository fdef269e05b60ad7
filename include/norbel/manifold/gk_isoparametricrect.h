#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/curves/gk_arc.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_boundedsurface.h>

/// The boundary loop of a bounded surface: the iso-parametric lines around its span.
class NORBEL_API Gk_IsoParametricRect {
 public:
  /// Builds the loop, on registered curves of its own. An offset surface is reported for each side.
  explicit Gk_IsoParametricRect(Gk_BoundedSurface3Handle const& surface);

  Gk_BoundedSurface3Handle getSurface() const { return surface_; }

  /// The sides, counter-clockwise from the corner (u low, v low), in shared storage. A side that
  /// collapses to a pole is left out, as are all those of a surface without iso-parametric lines.
  KVORDynamicArray<Gk_Arc3> getBoundary() const { return boundary_; }

 private:
  Gk_BoundedSurface3Handle surface_;
  KVORDynamicArray<Gk_Arc3> boundary_;
};
