#pragma once

#include <norbel/base/gk_domain.h>
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/export.h>

#include <utility>

/// Brings a space curve to another domain. A result has storage of its own, and is not periodic
/// once an end has moved; an end within `Gk_Def::FuzzReal` of its target stays. Every operation
/// returns true.
class NORBEL_API KVORBSpline3DExtender {
 public:
  /// Shares the curve's storage, and only reads it.
  explicit KVORBSpline3DExtender(KVORBSpline3D curve) : curve_(std::move(curve)) {}

  /// Gives `out` the curve, lengthened at each end that `target` reaches beyond.
  bool Extend(Gk_Domain const& target, KVORBSpline3D& out) const;

  /// Gives `out` the part of the curve that lies in `target`: the empty curve when there is none.
  bool Trim(Gk_Domain const& target, KVORBSpline3D& out) const;

  /// Continue the homogeneous polynomial of the first or the last span to t, and clamp `curve`
  /// there. No knot and no control point is added; a long way out, a weight may pass through 0.
  static bool ExtendLow(double t, KVORBSpline3D& curve);
  static bool ExtendHigh(double t, KVORBSpline3D& curve);

 private:
  KVORBSpline3D curve_;
};
