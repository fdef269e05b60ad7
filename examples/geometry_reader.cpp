/*
 * Turns the numbers that a geometry exporter reports into kernel curves and surfaces.
 * readSurface() asks for the type, lets the matching reader query the data and build a base
 * surface, then moves that base and registers it with its sense. readCurve() leaves the building
 * to the kernel's importer and adds an ellipse's parameter map. A failed data query or a surface
 * type without a reader travels up as a null handle.
 */
#include "geometry_reader.h"

#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/exchange/KVORGkGeometryImporter.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_torus.h>

#include <cmath>

namespace example {
namespace {

using Id = KVORIdentifier;

/// The place of an analytic surface: an origin and two unit vectors at right angles.
struct Frame {
  KVORPoint3D origin() const { return {originXyz[0], originXyz[1], originXyz[2]}; }
  KVORPoint3D x() const { return {firstXyz[0], firstXyz[1], firstXyz[2]}; }
  // Derived, not queried: z × x makes the frame right-handed. With z = (0, 0, 1) and x = (1, 0, 0)
  // it is (0, 1, 0).
  KVORPoint3D y() const { return KVORPoint3D::VectorProduct(z(), x()); }
  KVORPoint3D z() const { return {thirdXyz[0], thirdXyz[1], thirdXyz[2]}; }

  double originXyz[3], firstXyz[3], thirdXyz[3];
};

Gk_BaseSurface3Handle readPlane(KVORGeometryExporter& geometry, Id const& id) {
  Frame f{};
  if (!geometry.GetPlanarSurfaceData(id, f.originXyz, f.firstXyz, f.thirdXyz).IsSuccess())
    return {};
  return new Gk_Plane3(Gk_Plane3Def(f.origin(), f.x(), f.y()));
}

/// The kernel's exporter describes a cylinder as a cone whose sine is 0.
Gk_BaseSurface3Handle readCone(KVORGeometryExporter& geometry, Id const& id) {
  Frame f{};
  double radius = 0, angle = 0, sine = 0;
  KVOIResult const result =
      geometry.GetConicalSurfaceData(id, radius, angle, sine, f.originXyz, f.firstXyz, f.thirdXyz);
  if (!result.IsSuccess()) return {};
  // The cosine is the same for an angle and its negative, so the sine alone carries the sign.
  return new Gk_Cone3({f.origin(), radius * f.x(), radius * f.y()}, std::cos(angle), sine, 1.0);
}

Gk_BaseSurface3Handle readSphere(KVORGeometryExporter& geometry, Id const& id) {
  Frame f{};
  double radius = 0;
  KVOIResult const result =
      geometry.GetSphericalSurfaceData(id, radius, f.originXyz, f.firstXyz, f.thirdXyz);
  if (!result.IsSuccess()) return {};
  // Three half-axes of equal length make the ellipsoid a sphere.
  return new Gk_Ellipsoid3({f.origin(), radius * f.x(), radius * f.y(), radius * f.z()});
}

Gk_BaseSurface3Handle readTorus(KVORGeometryExporter& geometry, Id const& id) {
  Frame f{};
  double major = 0, minor = 0;
  auto type = KVORToroidalSurfaceType::kUnknown;
  KVOIResult const result =
      geometry.GetToroidalSurfaceData(id, major, minor, type, f.originXyz, f.firstXyz, f.thirdXyz);
  if (!result.IsSuccess()) return {};
  // Any other type, kUnknown included, counts as not flagged.
  bool const flagged = type == KVORToroidalSurfaceType::kFlaggedSpindle;
  return new Gk_Torus3(Gk_Torus3Def(f.origin(), f.z(), major * f.x(), minor, flagged));
}

/// The arrays of a NURBS query, which go back to the exporter even when an abort unwinds the stack.
struct NurbsArrays {
  struct Direction {
    int degree = 0, count = 0, knotCount = 0;
    double* knots = nullptr;
    int* multiplicities = nullptr;
    KVORParamClosureType closure = KVORParamClosureType::kUnknown;

    bool isPeriodic() const { return closure == KVORParamClosureType::kPeriodic; }
  };

  explicit NurbsArrays(KVORGeometryExporter& lender) : lender(lender) {}
  // A copy would hand the same arrays back twice.
  NurbsArrays(NurbsArrays const&) = delete;
  NurbsArrays& operator=(NurbsArrays const&) = delete;
  // Runs after a failed query too. The pointers start as null, so that no indeterminate one is
  // passed on.
  ~NurbsArrays() {
    lender.DeleteNurbsSurfaceData(points, weights, u.knots, u.multiplicities, v.knots,
                                  v.multiplicities);
  }

  KVORGeometryExporter& lender;
  double* points = nullptr;
  double* weights = nullptr;
  Direction u, v;
};

Gk_BaseSurface3Handle readNurbs(KVORGeometryExporter& geometry, Id const& id) {
  NurbsArrays arrays(geometry);
  // The names bind to the members by reference, in the order of their declaration, so the arrays
  // that the query stores are those that the destructor gives back.
  auto& [lender, points, weights, u, v] = arrays;
  KVOIResult const result = lender.GetNurbsSurfaceData(
      id, u.degree, v.degree, u.count, v.count, points, weights, u.knotCount, u.knots,
      u.multiplicities, v.knotCount, v.knots, v.multiplicities, u.closure, v.closure);
  if (!result.IsSuccess()) return {};
  Gk_BSSurface3Def const net(u.degree, v.degree, u.count, v.count, points, weights, u.knotCount,
                             u.knots, u.multiplicities, v.knotCount, v.knots, v.multiplicities,
                             u.isPeriodic(), v.isPeriodic(), false);
  return net.isEmpty() ? nullptr : new Gk_BSSurface3(net);
}

Gk_BaseSurface3Handle readBase(KVORGeometryExporter& geometry, Id const& id) {
  // If the query leaves this untouched, the default branch returns a null handle.
  auto type = KVORSurfaceType::kUnknown;
  geometry.GetSurfaceType(id, type);
  switch (type) {
    case KVORSurfaceType::kPlane: return readPlane(geometry, id);
    case KVORSurfaceType::kCone: return readCone(geometry, id);
    case KVORSurfaceType::kSphere: return readSphere(geometry, id);
    case KVORSurfaceType::kTorus: return readTorus(geometry, id);
    case KVORSurfaceType::kNurbs: return readNurbs(geometry, id);
    default: return {};
  }
}

/// Whether a surface has the normal of its data. A flag can reverse it, and so can a mirroring map.
bool hasNormalOfData(KVORGeometryExporter& geometry, Id const& id) {
  // The identity map, with determinant 1, stands unless the query changes it.
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  bool sameSense = true;
  geometry.GetSurfaceParameterization(id, a, b, c, d, e, f, sameSense);
  // The determinant of the parameter map is negative if the map mirrors. Swapping u and v (a = e =
  // 0, b = d = 1) gives -1, which reverses the normal if sameSense is true; if it is false, the
  // two reversals cancel.
  return sameSense == (a * e - b * d > 0);
}

/// The scale and the shift of an ellipse's parameter, of which the importer keeps only the sense.
Gk_LinMap mapToAngle(KVORGeometryExporter& geometry, Id const& id) {
  double scale = 1, shift = 0;
  bool sameSense = true;
  geometry.GetCurveParameterization(id, scale, shift, sameSense);
  // The curve already has the sense, so the scale loses its sign and the shift has to follow. With
  // scale -2, shift 0.5 and sameSense true, the angle -2t + 0.5 becomes 2t - 0.5 on the reversed
  // ellipse.
  return {std::abs(scale), sameSense == (scale > 0) ? shift : -shift};
}

}  // namespace

KVORCurve3DHandle readCurve(KVORGeometryExporter& geometry, Id const& curve,
                            KVORMorph3D const& morph) {
  KVORBaseCurve3DHandle const base = KVORGkGeometryImporter(&geometry, curve).CreateGKCurve();
  if (!base) return {};
  bool const isEllipse = dynamic_cast<KVOREllipse3D const*>(base.get()) != nullptr;
  Gk_LinMap const map = mapToAngle(geometry, curve);
  // Lines and B-splines get no map; the one computed above is for ellipses.
  KVORCurve3DHandle const result = KVORCurve3D::Create(base, isEllipse ? &map : nullptr);
  result->apply(morph);  // A registered curve keeps its parameter; a bare line would not.
  return result;
}

Gk_Surface3Handle readSurface(KVORGeometryExporter& geometry, Id const& surface, bool forward,
                              KVORMorph3D const& morph) {
  Gk_BaseSurface3Handle const base = readBase(geometry, surface);
  if (!base) return {};
  base->apply(morph);
  // The sense is true if the two flags agree, so a reversed use of a surface whose normal is
  // already reversed also gives true.
  return Gk_Surface3::Create(base, forward == hasNormalOfData(geometry, surface), Gk_BiLinMap());
}

}  // namespace example
