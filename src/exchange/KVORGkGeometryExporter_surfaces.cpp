/*
 * Answers queries about the kernel's surfaces, with a definition object or with plain numbers and
 * arrays. An identifier gives a key, the key finds the surface, and a short-lived visitor collects
 * its definition, parameter map and sense in one traversal, so results must be copied out before
 * the visitor goes. Surfaces built on other geometry answer with identifiers of their parts, which
 * are queried in turn. NURBS arrays belong to the caller until they go back to
 * DeleteNurbsSurfaceData.
 */
#include <norbel/base/KVOROption.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/KVORGkSurfCallBack.h>
#include <norbel/surfaces/gk_bssurfacedef.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_sweptsurface.h>
#include <norbel/surfaces/gk_torus.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "exchange/plain_numbers.h"

using namespace norbel;

using Exporter = KVORGkGeometryExporter;
using Id = KVORIdentifier;
using Closure = KVORParamClosureType;

namespace {

constexpr char const* kSpanOption = "GetCorrectSurfaceSpan";

constexpr Check kRowsDiffer{"KVORGkGeometryExporter", 1, "the rows of the net differ in length"};

/// A base of its own, so that the copy is also deleted when a traversal is aborted.
class OwningVisitor : public KVORGkSurfCallBack {
 public:
  // If traverse throws, the VisitedSurface constructor is unfinished and its own destructor does
  // not run, but this completed base is still destroyed. Definition pointers taken from the
  // visitor are dead after this call.
  ~OwningVisitor() override { deleteDefinition(); }
};

/// The definition, map and sense of the surface that is named; no definition when there is none.
struct VisitedSurface : OwningVisitor {
  // The whole traversal happens during construction. A key without a surface skips it, which is
  // why callers test the definition for null.
  explicit VisitedSurface(Id const& id) {
    if (Gk_Surface3 const* surface = Exporter::GetSurface(keyOf(id))) surface->traverse(this);
  }
};

// Spheres and ellipsoids share one exchange type, so GetSphericalSurfaceData serves both. A kernel
// type without a case becomes kUnknown, not an error.
KVORSurfaceType exchangeType(Gk_SurfaceType3 kernelType) {
  switch (kernelType) {
    case Gk_SurfaceType3::kPlane: return KVORSurfaceType::kPlane;
    case Gk_SurfaceType3::kCylinder: return KVORSurfaceType::kCylinder;
    case Gk_SurfaceType3::kCone: return KVORSurfaceType::kCone;
    case Gk_SurfaceType3::kSphere:
    case Gk_SurfaceType3::kEllipsoid: return KVORSurfaceType::kSphere;
    case Gk_SurfaceType3::kTorus: return KVORSurfaceType::kTorus;
    case Gk_SurfaceType3::kSpun: return KVORSurfaceType::kRevolved;
    case Gk_SurfaceType3::kOffset: return KVORSurfaceType::kOffset;
    case Gk_SurfaceType3::kSwept: return KVORSurfaceType::kExtruded;
    case Gk_SurfaceType3::kBSpline: return KVORSurfaceType::kNurbs;
    case Gk_SurfaceType3::kBlend: return KVORSurfaceType::kRollingBallBlend;
    default: return KVORSurfaceType::kUnknown;
  }
}

KVORToroidalSurfaceType exchangeType(Gk_Torus3Def const& torus) {
  switch (torus.type()) {
    case Gk_Torus3Def::kRing: return KVORToroidalSurfaceType::kRing;
    case Gk_Torus3Def::kSpindle: return KVORToroidalSurfaceType::kSpindle;
    case Gk_Torus3Def::kFlaggedSpindle: return KVORToroidalSurfaceType::kFlaggedSpindle;
    default: return KVORToroidalSurfaceType::kUnknown;
  }
}

/// Leaves `convexity` alone for a type that is none of the three.
void putConvexity(KVORConstRadiusRBBlendType type, KVORBlendConvexity& convexity) {
  if (type == kConvexBlend) convexity = KVORBlendConvexity::kConvex;
  if (type == kConcaveBlend) convexity = KVORBlendConvexity::kConcave;
  if (type == kUnknownBlend) convexity = KVORBlendConvexity::kUnknown;
}

/// The length per unit of u and of v, which the unit directions of the surface's data leave out.
KVORPoint2D parameterScales(KVORSurfaceType type, KVORGkSurfCallBack& visited) {
  // The definition shows what the kernel holds and the type what the exporter says; both must
  // agree, since a derived exporter may answer differently. A plane with a u axis of length 2 and
  // a v axis of length 3 gives (2, 3).
  if (Gk_Plane3Def const* plane = visited.getPlaneDef(); plane && type == KVORSurfaceType::kPlane) {
    return {plane->uAxis().Length(), plane->vAxis().Length()};
  }
  if (Gk_Cone3Def const* cone = visited.getConeDef(); cone && type == KVORSurfaceType::kCone) {
    return {cone->scale, 1.0};
  }
  return {1.0, 1.0};
}

KVOIResult putSpan(Gk_Span const& span, double* uRange, double* vRange) {
  put(span.uDomain, uRange);
  put(span.vDomain, vRange);
  return kSuccess;
}

template <class Geometry>
void* entityKey(Geometry const& geometry) {
  return reinterpret_cast<void*>(geometry.GetPersistentIdentifier());
}

}  // namespace

Gk_Surface3* Exporter::GetSurface(unsigned long id, bool) { return Gk_Surface3::Get(id); }

KVOIResult Exporter::GetPersistentIdentifier(Gk_Surface3* surface, unsigned long& id) {
  return putKey(surface, id);
}

// Every kind

KVOIResult Exporter::GetSurfaceType(Id const& surface, KVORSurfaceType& type) {
  // A key without a surface is no failure here: a value-initialized kernel type goes through the
  // same mapping and the result is kSuccess. Callers that need the surface look it up themselves.
  Gk_Surface3 const* const found = GetSurface(keyOf(surface));
  type = exchangeType(found ? found->GetGkSurfaceType3() : Gk_SurfaceType3());
  return kSuccess;
}

KVOIResult Exporter::GetSurfaceParameterizationStatus(Id const&, bool&) { return kNotSupplied; }

// Leaves the outputs untouched. GetConicalSurfaceData allows for a cylinder, as a cone whose
// cosine is 1 and whose angle is 0.
KVOIResult Exporter::GetCylindricalSurfaceData(Id const&, double&, double*, double*, double*) {
  return kNotSupplied;
}

// Gives two rows of a linear map with shifts: a, b, c for u and d, e, f for v. Where the kernel's
// u coefficient is 1 and a plane's u axis has length 2, a is 2. A missing surface still yields
// kSuccess, with the map and sense of an untraversed visitor.
KVOIResult Exporter::GetSurfaceParameterization(Id const& surface, double& a, double& b, double& c,
                                                double& d, double& e, double& f, bool& sameSense) {
  VisitedSurface visited(surface);
  auto type = KVORSurfaceType::kUnknown;
  GetSurfaceType(surface, type);

  Gk_BiLinMap const& map = visited.getMap();
  // The factors go into a and e only. When isCross() holds, both are 1 and the coefficients leave
  // as the kernel gives them.
  KVORPoint2D const scales = map.isCross() ? KVORPoint2D(1.0, 1.0) : parameterScales(type, visited);
  a = map.uRow.uCoefficient * scales[0];
  b = map.uRow.vCoefficient;
  c = map.uRow.shift;
  d = map.vRow.uCoefficient;
  e = map.vRow.vCoefficient * scales[1];
  f = map.vRow.shift;
  sameSense = visited.getSense();
  return kSuccess;
}

// With the option on, any surface that is found gets the span over all its faces; otherwise only a
// revolved one gets an answer. Each kNotSupplied return leaves both ranges unwritten.
KVOIResult Exporter::GetSurfaceSpan(Id const& surface, double* uRange, double* vRange) {
  auto type = KVORSurfaceType::kUnknown;
  if (!GetSurfaceType(surface, type).IsSuccess()) return kNotSupplied;
  Gk_Surface3 const* const found = GetSurface(keyOf(surface));
  if (!found) return kNotSupplied;
  if (KVOROptionsManager::fetchValue(kSpanOption, false)) {
    return putSpan(found->getSpanForAllFaces(), uRange, vRange);
  }
  if (type != KVORSurfaceType::kRevolved) return kNotSupplied;

  VisitedSurface visited(surface);
  Gk_SpunSurface3Def const* const spun = visited.getSpunSurfaceDef();
  if (!spun) return kNotSupplied;
  // u runs over the domain kept with the definition, v over a full turn, whatever part of it the
  // faces use.
  return putSpan({spun->domain(), Gk_Domain(0.0, Gk_Def::KVOR2PI)}, uRange, vRange);
}

KVOIResult Exporter::GetSurfaceEvalAtParam(Id const& surface, double* uv, double* point,
                                           double* normal) {
  Gk_Surface3 const* const found = GetSurface(keyOf(surface));
  if (!found) return kNotSupplied;
  // eval fills this frame besides returning the point, so the normal can be read only after that
  // call.
  Gk_Flat3 frame(2);
  put(found->eval({uv[0], uv[1]}, &frame), point);
  put(frame.normal(), normal);
  return kSuccess;
}

// Analytic surfaces

KVOIResult Exporter::GetPlanarSurfaceDef(Id const& surface, Gk_Plane3Def& plane) {
  // The temporary visitor lives until the full expression ends, so deliver is done before the
  // destructor deletes the definition. The other one-line definition queries rely on this too; a
  // pointer kept from such a call would dangle.
  return deliver(VisitedSurface(surface).getPlaneDef(), plane);
}

KVOIResult Exporter::GetPlanarSurfaceData(Id const& surface, double* root, double* uDirection,
                                          double* normal) {
  Gk_Plane3Def plane;
  if (GetPlanarSurfaceDef(surface, plane) != kSuccess) return kNotSupplied;
  put(plane.rootPoint(), root);
  // The length dropped here is the u factor that parameterScales puts into the map, so the two
  // must change together.
  put(plane.uAxis().Normalize(), uDirection);
  put(plane.normal(), normal);
  return kSuccess;
}

KVOIResult Exporter::GetSphericalSurfaceDef(Id const& surface, Gk_Ellipsoid3Def& ellipsoid) {
  return deliver(VisitedSurface(surface).getEllipsoidDef(), ellipsoid);
}

KVOIResult Exporter::GetSphericalSurfaceData(Id const& surface, double& radius, double* center,
                                             double* firstAxis, double* thirdAxis) {
  Gk_Ellipsoid3Def sphere;
  if (GetSphericalSurfaceDef(surface, sphere) != kSuccess) return kNotSupplied;
  // The x axis carries the size as its length: (0, 0, 5) gives radius 5 and first axis (0, 0, 1).
  radius = sphere.xAxis.Length();
  put(sphere.center, center);
  put(sphere.xAxis.Normalize(), firstAxis);
  put(sphere.zAxis.Normalize(), thirdAxis);
  return kSuccess;
}

KVOIResult Exporter::GetConicalSurfaceDef(Id const& surface, Gk_Cone3Def& cone) {
  return deliver(VisitedSurface(surface).getConeDef(), cone);
}

KVOIResult Exporter::GetConicalSurfaceData(Id const& surface, double& radius, double& angle,
                                           double& sine, double* center, double* majorDirection,
                                           double* normal) {
  Gk_Cone3Def cone;
  if (GetConicalSurfaceDef(surface, cone) != kSuccess) return kNotSupplied;
  radius = cone.baseEllipse.majorRadius();
  // The cosine of a cylinder may come from a file as a little more than 1.
  angle = std::acos(std::clamp(cone.cosine, -1.0, 1.0));
  // The angle cannot carry the sine's sign: a cosine of 0.5 gives about 1.047 whether the sine is
  // 0.866 or -0.866. The signed sine therefore goes out beside it.
  sine = cone.sine;
  putFrame(cone.baseEllipse, center, majorDirection, normal);
  return kSuccess;
}

KVOIResult Exporter::GetToroidalSurfaceDef(Id const& surface, Gk_Torus3Def& torus) {
  return deliver(VisitedSurface(surface).getTorusDef(), torus);
}

KVOIResult Exporter::GetToroidalSurfaceData(Id const& surface, double& majorRadius,
                                            double& minorRadius, KVORToroidalSurfaceType& type,
                                            double* center, double* majorDirection,
                                            double* normal) {
  Gk_Torus3Def torus;
  if (GetToroidalSurfaceDef(surface, torus) != kSuccess) return kNotSupplied;
  majorRadius = torus.base().majorRadius();
  minorRadius = torus.minorRadius();
  type = exchangeType(torus);
  putFrame(torus.base(), center, majorDirection, normal);
  return kSuccess;
}

// NURBS surfaces

KVOIResult Exporter::GetNurbsSurfaceDef(Id const& surface, KVORBSplineNetDef3D& net) {
  Gk_Surface3 const* const found = GetSurface(keyOf(surface));
  if (!found) return kNotSupplied;

  // The virtual query, so that the answer of a derived exporter counts.
  auto type = KVORSurfaceType::kUnknown;
  // A NURBS is handed out as stored, and a failed type query takes the same path. Only a
  // successful answer of another type, kUnknown included, leads to an approximation.
  if (!GetSurfaceType(surface, type).IsSuccess() || type == KVORSurfaceType::kNurbs) {
    return deliverSpline<KVORBSplineNetDef3D>(VisitedSurface(surface).getBSSurfaceDef(), net);
  }
  Gk_ApproxInfo const request(Gk_Def::FuzzPos);
  Gk_SurfApproxInfoHandle record;
  KVORBSplineNetDef3D const approximation = found->bspline(&request, &record);
  return deliverSpline(&approximation, net);
}

KVOIResult Exporter::GetNurbsSurfaceData(Id const& surface, int& uDegree, int& vDegree, int& uCount,
                                         int& vCount, double*& points, double*& weights,
                                         int& uKnotCount, double*& uKnots, int*& uMultiplicities,
                                         int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                         Closure& uClosure, Closure& vClosure) {
  KVORBSplineNetDef3D net;
  KVOIResult const result = GetNurbsSurfaceDef(surface, net);
  // The degrees are written before the result is tested, so they change on failure too; counts,
  // pointers and closures do not.
  uDegree = net.uDegree();
  vDegree = net.vDegree();
  if (result != kSuccess) return result;

  std::size_t const rowSize = net.vSize();
  // Each row is read below for rowSize points, so a shorter row would be read past its end and a
  // longer one cut.
  bool const rowsAgree = std::ranges::all_of(net.controlNet(), [&](KVORPolygonWeight3D const& row) {
    return std::cmp_equal(row.size(), rowSize);
  });
  if (!require(rowsAgree, kRowsDiffer)) return kNotSupplied;
  // The arrays are built in local holders, so a throw while filling them leaves the caller's
  // counts and pointers unwritten.
  KnotArrays uBreaks(net.uKnots());
  KnotArrays vBreaks(net.vKnots());
  ControlArrays<3> controls(net.uSize() * rowSize, net.isURational() || net.isVRational());
  // Points are stored row by row, with v running fastest. With 3 rows of 4 points there are 12,
  // and the point at u index 2, v index 1 is number 2 * 4 + 1 = 9, counted from 0.
  for (KVORPolygonWeight3D const& row : net.controlNet()) controls.append({row.begin(), rowSize});

  uCount = net.uSize();
  vCount = net.vSize();
  uClosure = closureOf(net.isUPeriodic());
  vClosure = closureOf(net.isVPeriodic());
  // From here the arrays belong to the caller. Nothing that can fail belongs after the first
  // handOver, or the caller would own arrays from a query that reported no success.
  controls.handOver(points, weights);
  uBreaks.handOver(uKnotCount, uKnots, uMultiplicities);
  vBreaks.handOver(vKnotCount, vKnots, vMultiplicities);
  return kSuccess;
}

KVOIResult Exporter::DeleteNurbsSurfaceData(double*& points, double*& weights, double*& uKnots,
                                            int*& uMultiplicities, double*& vKnots,
                                            int*& vMultiplicities) {
  return deleteArrays(points, weights, uKnots, uMultiplicities, vKnots, vMultiplicities);
}

// Surfaces that are made from other geometry

Id Exporter::identify(KVORCurve3D const& curve) {
  // The identifier holds the persistent key instead of the curve's address, so it does not depend
  // on the visitor that supplied the curve.
  return {entityKey(curve), KVORGeometryTypeCurve, this, "KVORCurve3D"};
}

Id Exporter::identify(Gk_Surface3 const& surface) {
  return {entityKey(surface), KVORGeometryTypeSurface, this, "Gk_Surface3"};
}

KVOIResult Exporter::GetRevolvedSurfaceData(Id const& surface, double* axisRoot,
                                            double* axisDirection, Id& profile) {
  VisitedSurface visited(surface);
  Gk_SpunSurface3Def const* const spun = visited.getSpunSurfaceDef();
  if (!spun || !spun->RevolvedCurve()) return kNotSupplied;
  put(spun->axis().rootPoint(), axisRoot);
  put(spun->axis().direction(), axisDirection);
  profile = identify(*spun->RevolvedCurve());
  return kSuccess;
}

KVOIResult Exporter::GetExtrudedSurfaceDef(Id const& surface, Gk_SweptSurface3Def& swept) {
  return deliver(VisitedSurface(surface).getSweptSurfaceDef(), swept);
}

KVOIResult Exporter::GetExtrudedSurfaceData(Id const& surface, double* direction, Id& profile) {
  Gk_SweptSurface3Def swept;
  if (GetExtrudedSurfaceDef(surface, swept) != kSuccess || !swept.SweptCurve()) return kNotSupplied;
  put(swept.direction().Normalize(), direction);
  profile = identify(*swept.SweptCurve());
  return kSuccess;
}

KVOIResult Exporter::GetOffsetSurfaceData(Id const& surface, double& distance, Id& base) {
  VisitedSurface visited(surface);
  Gk_OffsetSurface3Def const* const offset = visited.getOffsetSurfaceDef();
  if (!offset || !offset->ReferenceSurface()) return kNotSupplied;
  distance = offset->distance;
  // The base is named, not described: an offset of an offset is followed one query at a time.
  base = identify(*offset->ReferenceSurface());
  return kSuccess;
}

KVOIResult Exporter::GetConstantRadiusRollingBallBlendSurfaceData(Id const& surface,
                                                                  Id& firstSupport,
                                                                  Id& secondSupport, Id& spine,
                                                                  double* radii, double* offsets,
                                                                  KVORBlendConvexity& convexity) {
  VisitedSurface visited(surface);
  KVORConstRadiusRBBlendDef const* const blend = visited.getConstRadiusRBBlendDef();
  // The blend is answered whole or not at all, so both supports and the spine are tested before
  // the first output is written.
  bool const isComplete = blend && blend->FirstSupportSurface() && blend->SecondSupportSurface() &&
                          blend->GetSpineCurve();
  if (!isComplete) return kNotSupplied;
  firstSupport = identify(*blend->FirstSupportSurface());
  secondSupport = identify(*blend->SecondSupportSurface());
  spine = identify(*blend->GetSpineCurve());
  blend->GetRadii(radii);
  // Index 0 belongs to the first support and index 1 to the second, like the identifiers above.
  offsets[0] = blend->FirstSupportSurfOffset();
  offsets[1] = blend->SecondSupportSurfOffset();
  putConvexity(blend->GetType(), convexity);
  return kSuccess;
}
