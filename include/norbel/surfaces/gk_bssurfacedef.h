#pragma once

#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

/// The definition of a B-spline surface: a net and nothing else.
class NORBEL_API Gk_BSSurface3Def : public KVORBSplineNetDef3D {
 public:
  using KVORBSplineNetDef3D::KVORBSplineNetDef3D;

  Gk_BSSurface3Def() = default;

  /// Shares the storage of `net`.
  Gk_BSSurface3Def(KVORBSplineNetDef3D const& net) : KVORBSplineNetDef3D(net) {}
};
