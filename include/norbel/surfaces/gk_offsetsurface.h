#pragma once

#include <norbel/bspline/gk_partition.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_surfacecallback.h>

/// A registered surface, and a signed distance along its normal. Copies share the surface.
class NORBEL_API Gk_OffsetSurface3Def {
 public:
  /// No reference and no distance.
  Gk_OffsetSurface3Def() = default;

  /// Registers `base` forward and with the identity map, unless it is registered already.
  Gk_OffsetSurface3Def(Gk_BaseSurface3Handle const& base, double distance);

  Gk_OffsetSurface3Def(Gk_Surface3Handle const& reference, double distance)
      : distance(distance), reference_(reference) {}

  /// The same reference, `further` along its normal.
  Gk_OffsetSurface3Def(Gk_OffsetSurface3Def const& other, double further)
      : Gk_OffsetSurface3Def(other.reference_, other.distance + further) {}

  Gk_OffsetSurface3Def(Gk_OffsetSurface3Def const&) = default;
  Gk_OffsetSurface3Def& operator=(Gk_OffsetSurface3Def const&) = default;
  virtual ~Gk_OffsetSurface3Def();

  Gk_Surface3Handle ReferenceSurface() const { return reference_; }

  /// Moves the reference, for all its holders, and scales this definition's distance. Where a
  /// mirror turns the normal round the distance changes sign, so the offset stays on its side.
  void apply(KVORMorph3D const& morph);

  /// Computes no box: empties it and succeeds.
  virtual KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const;

  void dump(KVORStreamFormatter& out) const;

  double distance = 0.0;  ///< A negative one goes against the normal.

 protected:
  Gk_Surface3Handle reference_;
};

/// The surface S + distance·N in the parameters of its reference S, whose unit normal N is its own
/// too. A missing reference counts as the origin, and gives neither a net nor a clone.
class NORBEL_API Gk_OffsetSurface3 : public Gk_BaseSurface3, public Gk_OffsetSurface3Def {
 public:
  using Gk_OffsetSurface3Def::Gk_OffsetSurface3Def;

  /// Shares the reference.
  explicit Gk_OffsetSurface3(Gk_OffsetSurface3Def const& definition)
      : Gk_OffsetSurface3Def(definition) {}

  /// Over a copy of the reference with its map and orientation; null when there can be none.
  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;

  /// The frame gets N and the offset's own first derivatives; its higher elements are the
  /// reference's. At a pole N is the limit from the inside of the reference.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// `invertNewton` from the foot on the reference. Unless that comes back to the point within
  /// `Gk_Def::FuzzPos`, also from the nearest of a grid of parameters over a B-spline reference's
  /// net, keeping the nearer foot.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// The reference's.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// A new registered surface of a simpler kind with the same parameters and normal, as
  /// `OffsetSurfaceCallback` builds it; null when it builds none. Empties `*result`. Both pointers
  /// may be null.
  [[nodiscard]] Gk_BaseSurface3Handle flatten(Gk_Span const& span, Gk_ApproxInfo const* request,
                                              Gk_SurfApproxInfoHandle* result) const;

  /// The net of the flattened surface; empty when there is none. A fitted one leaves the record of
  /// its fit, whose tolerance is the deviation reached, also when that is too far for a net.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes no box: empties it and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  void apply(KVORMorph3D const& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;

  /// The reference's, which pulls points onto the reference and not onto the offset.
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;

  /// Writes nothing, unlike the definition's.
  using Gk_BaseSurface3::dump;
};

using Gk_OffsetSurface3Handle = KVORHandle<Gk_OffsetSurface3>;

/// Flattens an offset surface when its reference traverses it. The span is in the parameters of
/// the offset, and so is the result.
class NORBEL_API OffsetSurfaceCallback : public Gk_SurfaceCallback3 {
 public:
  /// `offset` must outlive the visitor.
  OffsetSurfaceCallback(Gk_OffsetSurface3 const& offset, Gk_Span const& span, double tolerance);

  /// The registered surface that the last visit built, or null.
  Gk_BaseSurface3Handle const& getResult() const { return result_; }

  using Gk_SurfaceCallback3::doCallback;

  /// Exact offsets of the same kind. An ellipsoid that is no sphere and a cone that is not circular
  /// are reported, and only widened. A torus is followed on its outer sheet; a cone on the side of
  /// its base, unless the whole span lies beyond the apex. A cylinder that shrinks to its axis and
  /// a sphere without a radius give no result.
  void doCallback(Gk_Plane3Def const& plane, bool sense) override;
  void doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) override;
  void doCallback(Gk_Cone3Def const& cone, bool sense) override;
  void doCallback(Gk_Torus3Def const& torus, bool sense) override;

  /// Flattens the inner offset and visits the outcome; reports when there is none.
  void doCallback(Gk_OffsetSurface3Def const& inner, bool sense) override;

  /// Fits within the visitor's tolerance, or `Gk_Def::FuzzPos` for none, that leave a record of the
  /// deviation reached; no result where that misses the tolerance. The first fit is `getBSpline` at
  /// and between the breaks of the whole domain of a net or a B-spline profile, at 21 angles from 0
  /// to 2π for a turn, at the two ends of the span for a sweep, and at 21 parameters of the span in
  /// any other direction. Where it misses, the intervals beside the misses are halved, at most 12
  /// times. A break where the reference lacks a second derivative is a crease of the fit.
  void doCallback(Gk_BSSurface3Def const& net, bool sense) override;
  void doCallback(Gk_SpunSurface3Def const& spun, bool sense) override;
  void doCallback(Gk_SweptSurface3Def const& swept, bool sense) override;
  void doDefaultCallback(Gk_BaseSurface3 const* surface) override;

  /// The bicubic Hermite net through the offset at a grid of its own parameters, with estimated
  /// tangents across its boundaries, and flagged periodic where it closes. A value that does not
  /// exceed the one before it by more than `Gk_Def::FuzzKnot` is dropped; the net is empty unless
  /// two remain in each direction.
  [[nodiscard]] KVORBSplineNetDef3D getBSpline(KVORDynamicArray<double> const& uSamples,
                                               KVORDynamicArray<double> const& vSamples) const;

 private:
  /// The distance along Su × Sv, and the span, for the visited definition.
  double definitionDistance() const;
  Gk_Span definitionSpan() const;

  /// Makes the result, and the record, of a fit at samples in the parameters of the visited
  /// definition. The offset may turn its tangent at the creases.
  void fitAt(KVORDynamicArray<double> const& uSamples, KVORDynamicArray<double> const& uCreases,
             KVORDynamicArray<double> const& vSamples, KVORDynamicArray<double> const& vCreases);

  Gk_BaseSurface3Handle result_;
  Gk_OffsetSurface3 const* offset_;
};

/// The values of all breaks, with the midpoint between each two.
NORBEL_API KVORDynamicArray<double> interpArray(Gk_Partition const& knots);
