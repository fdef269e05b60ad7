#pragma once

#include <norbel/base/gk_domain.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <utility>

/// Brings a B-spline surface to another span, as `KVORBSpline3DExtender` does a curve: extending
/// never shortens, and trimming never lengthens but may leave a net without points. A result has
/// storage of its own and fresh pole codes, and is periodic in neither direction, even one that
/// was not touched. Every operation returns true.
class NORBEL_API KVORBSplineSurfExtender {
 public:
  /// Shares the net's storage, and only reads it.
  explicit KVORBSplineSurfExtender(KVORBSplineNetDef3D net) : net_(std::move(net)) {}

  /// Replace `net` by itself, extended or trimmed in one direction. The held net plays no part.
  static bool ExtendU(Gk_Domain const& target, KVORBSplineNetDef3D& net);
  static bool ExtendV(Gk_Domain const& target, KVORBSplineNetDef3D& net);
  static bool TrimU(Gk_Domain const& target, KVORBSplineNetDef3D& net);
  static bool TrimV(Gk_Domain const& target, KVORBSplineNetDef3D& net);

  /// Give `out` the held net, extended or trimmed in u and then in v.
  bool ExtendUV(Gk_Span const& target, KVORBSplineNetDef3D& out) const;
  bool TrimUV(Gk_Span const& target, KVORBSplineNetDef3D& out) const;

 private:
  KVORBSplineNetDef3D net_;
};
