#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/export.h>
#include <norbel/framework/KVORGeometryExporter.h>
#include <norbel/surfaces/surface_fwd.h>

class KVORBSplineNetDef3D;

/// Describes the kernel's registered curves and surfaces. The key of an identifier is the
/// persistent identifier of one of them, or the address of a `KVORPoint3D`.
///
/// Data and definitions are those of the base curve or surface, in its parameters. Unless noted, a
/// query for geometry that is not registered, or is of another kind, returns `kNotSupplied` and
/// writes nothing. No query changes the geometry. The delete queries null the pointers they free.
class NORBEL_API KVORGkGeometryExporter : public KVORGeometryExporter {
 public:
  /// The document is not owned, and may be null.
  explicit KVORGkGeometryExporter(KVORDocument* document) : KVORGeometryExporter(document) {}

  /// What is registered under a persistent identifier, or null. The flag is ignored.
  static KVORCurve3D* GetCurve(unsigned long id, bool = false);
  static KVORCurve2D* GetPCurve(unsigned long id, bool = false);
  static Gk_Surface3* GetSurface(unsigned long id, bool = false);

  /// The key of the identifiers that name the object. Fails for null.
  static KVOIResult GetPersistentIdentifier(KVORCurve3D* curve, unsigned long& id);
  static KVOIResult GetPersistentIdentifier(KVORCurve2D* pcurve, unsigned long& id);
  static KVOIResult GetPersistentIdentifier(Gk_Surface3* surface, unsigned long& id);

  // Definitions

  /// Copies of the kernel's own, which no unit scales.
  KVOIResult GetLinearCurveDef(KVORIdentifier const& curve, KVORLineDef3D& line);
  KVOIResult GetEllipticalCurveDef(KVORIdentifier const& curve, KVOREllipseDef3D& ellipse);
  KVOIResult GetPlanarSurfaceDef(KVORIdentifier const& surface, Gk_Plane3Def& plane);
  KVOIResult GetSphericalSurfaceDef(KVORIdentifier const& surface, Gk_Ellipsoid3Def& ellipsoid);
  KVOIResult GetConicalSurfaceDef(KVORIdentifier const& surface, Gk_Cone3Def& cone);
  KVOIResult GetToroidalSurfaceDef(KVORIdentifier const& surface, Gk_Torus3Def& torus);
  KVOIResult GetExtrudedSurfaceDef(KVORIdentifier const& surface, Gk_SweptSurface3Def& swept);

  /// These share their storage with the kernel: take a `Copy()` before editing one. Another kind of
  /// 3D curve or surface is asked for its B-spline, in the registered parameters; the library's own
  /// kinds are unbounded and have none. An empty B-spline is a failure.
  KVOIResult GetNurbsCurveDef(KVORIdentifier const& curve, KVORBSplineDef3D& spline);
  KVOIResult GetNurbsPCurveDef(KVORIdentifier const& pcurve, KVORBSplineDef2D& spline);
  KVOIResult GetNurbsSurfaceDef(KVORIdentifier const& surface, KVORBSplineNetDef3D& net);

  // Every query of the base, in the base's order.

  // Curves in model space

  /// Never fails: `kUnknown` without a curve. A circle is an ellipse.
  KVOIResult GetCurveType(KVORIdentifier const& curve, KVOR3DCurveType& type) override;

  /// Not supplied, like the status of a surface's parameters: `kNotSupplied`, nothing written.
  KVOIResult GetCurveParameterizationStatus(KVORIdentifier const& curve, bool& status) override;

  /// Never fails: the identity without a curve. The flag is true; a reversal is a negative scale.
  KVOIResult GetCurveParameterization(KVORIdentifier const& curve, double& scale, double& shift,
                                      bool& sameSense) override;

  /// (0, 0) for a curve that stores no domain, as the library's own do not.
  KVOIResult GetCurveDomain(KVORIdentifier const& curve, double* range) override;

  /// The direction is a unit vector.
  KVOIResult GetLinearCurveData(KVORIdentifier const& curve, double* root,
                                double* direction) override;

  /// Not supplied: a circle is answered as an ellipse.
  KVOIResult GetCircularCurveData(KVORIdentifier const& curve, double& radius, double* center,
                                  double* startDirection, double* normal) override;

  KVOIResult GetEllipticalCurveData(KVORIdentifier const& curve, double& majorRadius,
                                    double& minorRadius, double* center, double* majorDirection,
                                    double* normal) override;

  /// The closure is `kPeriodic`, with the repeated points among the data, or else `kUnknown`.
  KVOIResult GetNurbsCurveData(KVORIdentifier const& curve, int& degree, int& pointCount,
                               double*& points, int& knotCount, double*& knots,
                               int*& multiplicities, double*& weights,
                               KVORParamClosureType& closure) override;

  KVOIResult DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities,
                                  double*& weights) override;

  KVOIResult GetCurveEvalAtParam(KVORIdentifier const& curve, double t, double* point,
                                 double* tangent) override;

  // Parameter curves, and the blend, whose slot lies among them

  /// `kNurbs` for every parameter curve, also for one that has no NURBS data.
  KVOIResult GetPCurveType(KVORIdentifier const& pcurve, KVOR2DCurveType& type) override;

  /// Never fails: the identity without a curve. The flag is true; a reversal is a negative scale.
  KVOIResult GetPCurveParameterization(KVORIdentifier const& pcurve, double& scale, double& shift,
                                       bool& sameSense) override;

  /// Returns `kNotAvailable`.
  KVOIResult GetPCurveDomain(KVORIdentifier const& pcurve, double* range) override;

  KVOIResult GetConstantRadiusRollingBallBlendSurfaceData(KVORIdentifier const& surface,
                                                          KVORIdentifier& firstSupport,
                                                          KVORIdentifier& secondSupport,
                                                          KVORIdentifier& spine, double* radii,
                                                          double* offsets,
                                                          KVORBlendConvexity& convexity) override;

  KVOIResult GetNurbsPCurveData(KVORIdentifier const& pcurve, int& degree, int& pointCount,
                                double*& points, int& knotCount, double*& knots,
                                int*& multiplicities, double*& weights,
                                KVORParamClosureType& closure) override;

  KVOIResult DeleteNurbsPCurveData(double*& points, double*& knots, int*& multiplicities,
                                   double*& weights) override;

  // Intersection curves

  /// The surface parameters are null, and the vector of an end point is zero. A curve without
  /// entries fails, after the count and the flags have been written.
  KVOIResult GetIntersectionCurveData(KVORIdentifier const& curve, int& count, double*& parameters,
                                      double*& points, double*& vectors, double*& firstUVs,
                                      double*& secondUVs, bool& startLimit,
                                      bool& endLimit) override;

  KVOIResult DeleteIntersectionCurveData(double*& parameters, double*& points, double*& vectors,
                                         double*& firstUVs, double*& secondUVs) override;

  // Surfaces

  /// Never fails: `kUnknown` without a surface. A cylinder is a cone, and an ellipsoid a sphere.
  KVOIResult GetSurfaceType(KVORIdentifier const& surface, KVORSurfaceType& type) override;

  KVOIResult GetSurfaceParameterizationStatus(KVORIdentifier const& surface, bool& status) override;

  /// Never fails: the identity without a surface. This is the map from the base's parameters to the
  /// registered ones; unless it exchanges u and v, a and e are multiplied by the lengths of a
  /// plane's axes, and a by the scale of a cone.
  KVOIResult GetSurfaceParameterization(KVORIdentifier const& surface, double& a, double& b,
                                        double& c, double& d, double& e, double& f,
                                        bool& sameSense) override;

  /// In the registered parameters and orientation, which the data queries below ignore.
  KVOIResult GetSurfaceEvalAtParam(KVORIdentifier const& surface, double* uv, double* point,
                                   double* normal) override;

  /// Answers for revolved surfaces alone; with the option "GetCorrectSurfaceSpan", for all, by
  /// their `getSpanForAllFaces()`.
  KVOIResult GetSurfaceSpan(KVORIdentifier const& surface, double* uRange, double* vRange) override;

  KVOIResult GetPlanarSurfaceData(KVORIdentifier const& surface, double* root, double* uDirection,
                                  double* normal) override;

  /// The one radius is that of the first or major axis; only the definitions give the others.
  KVOIResult GetSphericalSurfaceData(KVORIdentifier const& surface, double& radius, double* center,
                                     double* firstAxis, double* thirdAxis) override;

  /// Not supplied: a cylinder is answered as a cone.
  KVOIResult GetCylindricalSurfaceData(KVORIdentifier const& surface, double& radius,
                                       double* center, double* majorDirection,
                                       double* normal) override;

  KVOIResult GetConicalSurfaceData(KVORIdentifier const& surface, double& radius, double& angle,
                                   double& sine, double* center, double* majorDirection,
                                   double* normal) override;

  KVOIResult GetToroidalSurfaceData(KVORIdentifier const& surface, double& majorRadius,
                                    double& minorRadius, KVORToroidalSurfaceType& type,
                                    double* center, double* majorDirection,
                                    double* normal) override;

  /// A failure writes both degrees as 0.
  KVOIResult GetNurbsSurfaceData(KVORIdentifier const& surface, int& uDegree, int& vDegree,
                                 int& uCount, int& vCount, double*& points, double*& weights,
                                 int& uKnotCount, double*& uKnots, int*& uMultiplicities,
                                 int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                 KVORParamClosureType& uClosure,
                                 KVORParamClosureType& vClosure) override;

  KVOIResult DeleteNurbsSurfaceData(double*& points, double*& weights, double*& uKnots,
                                    int*& uMultiplicities, double*& vKnots,
                                    int*& vMultiplicities) override;

  /// These also fail when a part that they should name is missing. Directions are unit vectors.
  KVOIResult GetRevolvedSurfaceData(KVORIdentifier const& surface, double* axisRoot,
                                    double* axisDirection, KVORIdentifier& profile) override;

  KVOIResult GetExtrudedSurfaceData(KVORIdentifier const& surface, double* direction,
                                    KVORIdentifier& profile) override;

  KVOIResult GetOffsetSurfaceData(KVORIdentifier const& surface, double& distance,
                                  KVORIdentifier& base) override;

  // Points

  /// Fails for a null key.
  KVOIResult GetCartesianPointData(KVORIdentifier const& point, double* coordinates) override;

 private:
  KVORIdentifier identify(KVORCurve3D const& curve);
  KVORIdentifier identify(Gk_Surface3 const& surface);
};

using KVORGkGeometryExporterHandle = KVORHandle<KVORGkGeometryExporter>;
