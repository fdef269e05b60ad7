#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/curves/gk_arc.h>
#include <norbel/export.h>
#include <norbel/manifold/gk_frame.h>
#include <norbel/surfaces/gk_surface.h>

/// A trimming arc: one piece of the boundary of a face, which lies on its left. The parameter curve
/// may be null; otherwise its value at t is the place on the surface of the arc's point at t.
///
/// Both curves and the surface are shared, also with copies. The coedge is the converter's own, and
/// is only handed back.
class NORBEL_API Gk_Jordon : public KVORReferenceCount, public Gk_Arc3 {
 public:
  /// An arc without a curve, which stays at `point`.
  Gk_Jordon(Gk_Domain const& domain, KVORPoint3D const& point, Gk_Surface3Handle const& surface,
            KVORCurve2DHandle const& pcurve, void* coedge);

  /// Evaluates the end points. A curve that is not defined is reported.
  Gk_Jordon(KVORCurve3DHandle const& curve, Gk_Domain const& domain,
            Gk_Surface3Handle const& surface, KVORCurve2DHandle const& pcurve, void* coedge);

  /// Takes the end points as given. A curve that is not defined is reported.
  Gk_Jordon(KVORCurve3DHandle const& curve, Gk_Domain const& domain, KVORPoint3D const& start,
            KVORPoint3D const& end, Gk_Surface3Handle const& surface,
            KVORCurve2DHandle const& pcurve, void* coedge);

  Gk_Surface3Handle const& getSurface() const { return surface_; }
  KVORCurve2DHandle const& getPCurve() const { return pcurve_; }
  void* GetSourceCoedge() const { return coedge_; }

  /// The frames at t, at the start, at the end, at the middle of the domain and at the foot of a
  /// point. The arc must outlive them.
  [[nodiscard]] Gk_Frame frame(double t) const { return {this, t}; }
  [[nodiscard]] Gk_Frame tail() const { return frame(domain_.low()); }
  [[nodiscard]] Gk_Frame head() const { return frame(domain_.high()); }
  [[nodiscard]] Gk_Frame mid() const { return frame(0.5 * (domain_.low() + domain_.high())); }
  [[nodiscard]] Gk_Frame nearest(KVORPoint3D const& point) const { return {this, point}; }

  /// The distance to the curve from the surface's point at the parameter curve's value; without a
  /// parameter curve, from the curve's point to the surface. Without a surface it is 0.
  double gapAt(double t) const;

  /// The largest gap at `count` evenly spaced parameters, from end to end; a single one lies in the
  /// middle. A gap must beat the largest so far, at first 0, by more than 1e5·`Gk_Def::FuzzReal`.
  double deviation(int count) const;

  /// Offers the curve's points to the surface's `snapToPoint` at as many parameters, from the
  /// middle up and then down. False at the first refusal, and without a parameter curve.
  bool snapSurface(int count) const;

  /// 1 if `other` continues this arc, else −1 if this arc continues `other`, else 0. One arc
  /// continues another when it starts at its end with the same derivative, length included.
  int relation(Gk_Jordon const& other) const;

  /// The parameter curve's box over the domain; empty without a parameter curve.
  Gk_Span getSpan() const;

  /// Reverses both curves in place, for every arc that shares them.
  void negate() override;

  /// The curve's box over the domain; without a curve, that of the start point.
  virtual KVOIResult GetBoundingBox(KVORBox3D& box);
  using Gk_Arc3::GetBoundingBox;

  /// Writes the parameter curve, the surface and the gaps at five parameters.
  void dump(KVORStreamFormatter& out) const override;

 protected:
  /// No curves, no surface and no coedge.
  Gk_Jordon() = default;

  Gk_Surface3Handle surface_;
  KVORCurve2DHandle pcurve_;
  void* coedge_ = nullptr;
};

using Gk_JordonHandle = KVORHandle<Gk_Jordon>;
