#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_surface.h>

#include <array>

/// A blend's convexity. The kernel only carries the number from importer to exporter.
enum KVORConstRadiusRBBlendType : int { kConvexBlend = 0, kConcaveBlend = 1, kUnknownBlend = 2 };

/// The surface swept by a ball that rolls on two supports, with its centre on the spine. Nothing is
/// checked: each of the three may be null. Copies share them.
class NORBEL_API KVORConstRadiusRBBlendDef {
 public:
  /// No supports and no spine, zero radii and offsets, and the type `kUnknownBlend`.
  KVORConstRadiusRBBlendDef() = default;

  /// Reads two `radii`.
  KVORConstRadiusRBBlendDef(Gk_Surface3Handle const& first, Gk_Surface3Handle const& second,
                            KVORCurve3DHandle const& spine, double const* radii, double firstOffset,
                            double secondOffset, KVORConstRadiusRBBlendType type);

  /// Registers what is not registered yet: a support forward and with the identity map, the spine
  /// with its own parameter map.
  KVORConstRadiusRBBlendDef(Gk_BaseSurface3Handle const& first, Gk_BaseSurface3Handle const& second,
                            KVORBaseCurve3DHandle const& spine, double const* radii,
                            double firstOffset, double secondOffset,
                            KVORConstRadiusRBBlendType type);

  KVORConstRadiusRBBlendDef(KVORConstRadiusRBBlendDef const&) = default;
  KVORConstRadiusRBBlendDef& operator=(KVORConstRadiusRBBlendDef const&) = default;
  virtual ~KVORConstRadiusRBBlendDef() = default;

  Gk_Surface3Handle const& FirstSupportSurface() const { return firstSupport_; }
  Gk_Surface3Handle const& SecondSupportSurface() const { return secondSupport_; }
  KVORCurve3DHandle const& GetSpineCurve() const { return spine_; }

  /// Writes two doubles.
  void GetRadii(double* radii) const;

  KVORConstRadiusRBBlendType GetType() const { return type_; }

  /// The distances by which the supports are offset.
  double FirstSupportSurfOffset() const { return firstSupportOffset_; }
  double SecondSupportSurfOffset() const { return secondSupportOffset_; }

  /// Both do nothing: the supports and the spine stay where they are.
  void Apply(KVORMorph3D const&) {}
  void Dump(KVORStreamFormatter&) const {}

  /// Leaves the box as it is, and succeeds.
  virtual KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const;

 private:
  Gk_Surface3Handle firstSupport_;
  Gk_Surface3Handle secondSupport_;
  KVORCurve3DHandle spine_;
  std::array<double, 2> radii_{};
  KVORConstRadiusRBBlendType type_ = kUnknownBlend;
  double firstSupportOffset_ = 0.0;
  double secondSupportOffset_ = 0.0;
};

/// Carries a blend's definition to visitors. The kernel does not evaluate blends, so every
/// geometric answer is zero or empty.
class NORBEL_API KVORConstRadiusRBBlend : public Gk_BaseSurface3, public KVORConstRadiusRBBlendDef {
 public:
  KVORConstRadiusRBBlend() = default;
  KVORConstRadiusRBBlend(Gk_Surface3Handle const& first, Gk_Surface3Handle const& second,
                         KVORCurve3DHandle const& spine, double const* radii, double firstOffset,
                         double secondOffset, KVORConstRadiusRBBlendType type)
      : KVORConstRadiusRBBlendDef(first, second, spine, radii, firstOffset, secondOffset, type) {}

  /// New carriers that share the supports and the spine. The caller owns the `Copy()`.
  [[nodiscard]] KVORConstRadiusRBBlend* Copy() const;
  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;

  Gk_SurfaceType3 GetGkSurfaceType3() const override;

  /// The origin, and (0, 0). The frame is left alone.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// Both are empty.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The empty net. `result` is left alone.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes no box: empties it and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  /// Moves nothing.
  void apply(KVORMorph3D const& morph) override;

  void traverse(Gk_SurfaceCallback3* callback) const override;

  /// One that snaps nothing.
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;
};

using KVORConstRadiusRBBlendHandle = KVORHandle<KVORConstRadiusRBBlend>;
