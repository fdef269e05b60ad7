#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORBox.h>
#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORMorph.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/surfaces/gk_approxinfo.h>
#include <norbel/surfaces/gk_flat.h>
#include <norbel/surfaces/gk_surfacepole.h>
#include <norbel/surfaces/surface_fwd.h>

/// A surface's kind code, which converts to and from its number.
class NORBEL_API Gk_SurfaceType3 {
 public:
  /// The library's cylinders are cones, and its spheres are ellipsoids.
  enum Code : int {
    kOther = 0,
    kPlane = 1,
    kCylinder = 2,
    kCone = 3,
    kSphere = 4,
    kEllipsoid = 5,
    kTorus = 6,
    kSpun = 7,
    kOffset = 8,
    kSwept = 9,
    kBSpline = 10,
    kBlend = 11,
  };

  constexpr Gk_SurfaceType3(int type = kOther) : type_(type) {}

  constexpr int getType() const { return type_; }
  constexpr operator int() const { return type_; }

 protected:
  int type_;
};

/// A parametric surface S(u, v). Wherever a frame is passed it may be null, or of any size.
class NORBEL_API Gk_BaseSurface3 : public KVORReferenceCount {
 public:
  /// An independent copy. By default it is built from the definition that `traverse` hands over,
  /// under the map and orientation of any registered surface on the way, and is null for a blend or
  /// a surface without a definition.
  [[nodiscard]] virtual Gk_BaseSurface3Handle clone() const;

  virtual Gk_SurfaceType3 GetGkSurfaceType3() const = 0;

  /// By default true, true and false.
  virtual bool IsRightHandedUV() const;
  virtual bool isDefined() const;
  virtual bool isAnalytic() const;

  /// The point at `uv`. The frame gets it too, with the derivatives that the kind provides.
  virtual KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const = 0;

  /// The parameters of the surface point nearest to `point`; the frame is filled there.
  virtual KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const = 0;

  /// A foot of `point` near `start`, by at most 50 full Newton steps that are neither clamped nor
  /// wrapped into a period. Nothing tells whether they converged. The frame comes back with size 3,
  /// from the last evaluation. It stops where the point is reached, the Hessian is singular or the
  /// step vanishes, each judged against the size of the problem (the start's distance from the
  /// point, the tangents), so a surface and point scaled together give the same parameters.
  virtual KVORPoint2D invertNewton(KVORPoint3D const& point, Gk_Flat3* flat,
                                   KVORPoint2D start) const;

  /// One period of the direction; the empty domain if it has none.
  virtual Gk_Domain uPrincipalRange() const = 0;
  virtual Gk_Domain vPrincipalRange() const = 0;

  /// The surface over `span` as a B-spline net, which may share storage with the surface and may be
  /// parametrised differently. A kind that describes its net stores a new record in `*result`. Both
  /// pointers may be null.
  [[nodiscard]] virtual KVORBSplineNetDef3D bspline(Gk_Span const& span,
                                                    Gk_ApproxInfo const* request,
                                                    Gk_SurfApproxInfoHandle* result) const;

  /// The same with a tolerance of 0. By default each of these two forms calls the other. A
  /// surface that overrides neither is reported, and gives an empty net.
  [[nodiscard]] virtual KVORBSplineNetDef3D bspline(Gk_Span const& span) const;

  /// The net of the whole surface. No kind of the library has one: reports and gives an empty net.
  [[nodiscard]] virtual KVORBSplineNetDef3D bspline(Gk_ApproxInfo const* request,
                                                    Gk_SurfApproxInfoHandle* result) const;

  /// A box around the surface over `span`; the kinds that compute none empty the box and succeed.
  /// By default reports, empties the box and fails.
  virtual KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const;

  /// Moves the surface in place, for all its holders.
  virtual void apply(KVORMorph3D const& morph) = 0;

  /// Hands the surface's definition to the matching `doCallback` of the visitor, unless it is null.
  virtual void traverse(Gk_SurfaceCallback3* callback) const = 0;

  /// A new snapper without a controller, or null for a kind that has none. The caller owns it; the
  /// surface must outlive it.
  [[nodiscard]] virtual KVORSnapper3D* getSnapper() const = 0;

  /// Snaps the parameters of `point` onto a special place of the surface; by default there is none.
  virtual bool snapToPoint(KVORPoint3D const& point, KVORPoint2D& uv);

  /// The collapsed boundaries, in a new array; by default none.
  virtual KVORDynamicArray<Gk_SurfacePole> getPoles() const;

  /// By default writes nothing.
  virtual void dump(KVORStreamFormatter& out) const;

  /// The key by which the registry and converters name the surface; by default its address.
  virtual unsigned long GetPersistentIdentifier() const;

  /// Spans that a converter's surface may keep: its own, and one that covers all faces on it. Both
  /// are empty by default, and for the library's own kinds.
  virtual Gk_Span GetSpan() const;
  virtual Gk_Span getSpanForAllFaces() const;
};
