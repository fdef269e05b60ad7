#pragma once

#include <norbel/bspline/KVORBSpline.h>
#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <utility>

/// A B-spline surface definition with its row curves and its pieces.
///
/// A piece has storage of its own and is not periodic in a direction that was cut. A range may
/// cross a seam; `norbel::SplitUtil` tells what is reported, and what comes of a bad range.
class NORBEL_API KVORBSplineNetPoint3D : public KVORBSplineNetDef3D {
 public:
  /// The empty net.
  KVORBSplineNetPoint3D() = default;

  /// These three share the storage of their arguments, as the definition's constructors do.
  KVORBSplineNetPoint3D(KVORBSplineNetDef3D definition)
      : KVORBSplineNetDef3D(std::move(definition)) {}
  KVORBSplineNetPoint3D(KVORBSplineDefPolygon3D const& uSpline, bool vPeriodic,
                        Gk_Partition const& vKnots)
      : KVORBSplineNetDef3D(uSpline, vPeriodic, vKnots) {}
  KVORBSplineNetPoint3D(Gk_Partition const& uKnots, Gk_Partition const& vKnots,
                        KVORPolynetWeightPoint3D const& net, bool uPeriodic, bool vPeriodic,
                        Pole uPole = kPoleNotComputed, Pole vPole = kPoleNotComputed)
      : KVORBSplineNetDef3D(uKnots, vKnots, net, uPeriodic, vPeriodic, uPole, vPole, false) {}

  /// A net that shares nothing, with fresh pole codes.
  [[nodiscard]] KVORBSplineNetPoint3D Copy() const { return KVORBSplineNetDef3D::Copy(); }

  /// The same, with the same shape, span and flags on knots that are clamped in both directions.
  [[nodiscard]] KVORBSplineNetPoint3D clampedCopy() const;

  /// Maps the span onto `target`, for every holder; the control points stay.
  void reparametrize(Gk_Span const& target);

  /// Row i, for 0 ≤ i < `uSize()`, as a curve along v. It shares the row's points and the v knots
  /// of all rows, so `Copy()` it before its knots are edited.
  KVORBSpline3D vBSpline(int i) const { return {vKnots(), controlNet()[i], isVPeriodic()}; }

  /// The piece over `range` in u. Refines this net at a cut, for every holder, and keeps its shape.
  [[nodiscard]] KVORBSplineNetPoint3D uSubset(Gk_Domain const& range);

  /// The piece over `range` in v. Over the whole domain the knots stay as they are, even wrapped.
  [[nodiscard]] KVORBSplineNetPoint3D vSubset(Gk_Domain const& range) const;

  /// The piece over `range` in both directions.
  [[nodiscard]] KVORBSplineNetPoint3D subset(Gk_Span const& range) const;
};
