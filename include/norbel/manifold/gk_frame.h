#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/curves/gk_ray.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_flat.h>

class Gk_Jordon;

/// A place on a trimming arc, seen both on its curve and on its surface. The surface is inverted
/// once, when first needed, and copies keep what was found. The arc must outlive the frame; without
/// an arc or a surface, everything on the surface's side is zero.
class NORBEL_API Gk_Frame : public Gk_Ray3, public Gk_Flat3 {
 public:
  /// No arc, and no parameter.
  Gk_Frame();

  /// At a parameter of the arc, or at the foot of a point on it.
  Gk_Frame(Gk_Jordon const* arc, double t);
  Gk_Frame(Gk_Jordon const* arc, KVORPoint3D const& point);

  /// The surface parameters of `pos()`. A parameter curve is where the search for them starts, and
  /// so chooses the side of a seam.
  KVORPoint2D surfParam();

  /// The surface's point at those parameters.
  KVORPoint3D surfPos();

  /// The unit normal of the face. Where the surface is degenerate it is Su × Sv as it is.
  KVORPoint3D normal();

  /// The unit vector along `normal()` × `tangent()`: to the left of the arc, where its face lies.
  /// A product no longer than `Gk_Def::FuzzReal` is not normalised.
  KVORPoint3D in_direction();

  /// Sends the origin to `surfPos()`, and the axes to `tangent()`, `in_direction()` and `normal()`.
  KVORMorph3D morphism();

  /// The (du, dv) for which du·Su + dv·Sv comes nearest to `tangent()`; zero where the surface is
  /// degenerate.
  KVORPoint2D surfParDir();

 private:
  static constexpr int kSurfaceParameterKnown = 8;

  Gk_Jordon const* trimmingArc() const;
  Gk_Flat3 const& onSurface();

  KVORPoint2D surfaceParameter_;
};
