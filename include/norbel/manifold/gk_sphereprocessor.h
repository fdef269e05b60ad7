#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_ellipsoid.h>

/// Converts a region on a sphere to the exact net of a `Gk_StreoGraphicSphere` whose south pole
/// lies outside the face, so that the result has neither a seam nor a collapsed boundary. A face
/// that leaves no such pole, such as a whole sphere bounded by its seam, gets the exact net of the
/// sphere over its own parameters instead, with the poles collapsed.
class NORBEL_API Gk_SphereProcessor : public Gk_TypedRegionProcessor {
 public:
  /// The stereographic sphere is right-handed: for left-handed axes `getSense()` is not `sense`.
  Gk_SphereProcessor(Gk_Ellipsoid3Def const& definition, Gk_BiLinMap const& map, bool sense);

  /// The unit vector that leads into the face, at a point of its boundary with that tangent.
  KVORPoint3D inDirection(KVORPoint3D const& point, KVORPoint3D const& tangent) const;

  /// The unit vector from the centre to a north pole whose antipode lies on the far side of the
  /// first contour; zero when none is found. It is reported that there is no contour.
  KVORPoint3D computeNorthPole() const;

  /// Null, with the region as it was, for an ellipsoid that is not a sphere within `tolerance` or
  /// `Gk_Def::FuzzPos`, and without a region. Parameter curves are never read.
  Gk_SplineProcessorHandle convertToBSpline(double tolerance) override;

 private:
  /// 1 when the normal of the face points away from the centre, else −1.
  double outwardness() const;

  /// The sphere as the surface that its meridian spins, in its own parameters.
  Gk_SplineProcessorHandle convertAsSpun(double tolerance);

  Gk_Ellipsoid3Def definition_;
};
