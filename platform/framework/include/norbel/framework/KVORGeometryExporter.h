#pragma once

#include <norbel/framework/KVORRepresentation.h>
#include <norbel/framework/export.h>

/// The kind of a curve in model space, which tells the data query that answers for it.
enum class KVOR3DCurveType : int {
  kUnknown = 0,
  kLine = 1,
  kCircle = 2,
  kEllipse = 3,
  kNurbs = 4,
  kIntersection = 5,
};

/// The kind of a curve in the parameter plane of a surface.
enum class KVOR2DCurveType : int { kUnknown = 0, kNurbs = 1 };

/// The kind of a surface, which tells the data query that answers for it.
enum class KVORSurfaceType : int {
  kUnknown = 0,
  kPlane = 1,
  kCylinder = 2,
  kCone = 3,
  kSphere = 4,
  kTorus = 5,
  kNurbs = 6,
  kRevolved = 7,
  kExtruded = 8,
  kOffset = 9,
  kRollingBallBlend = 10,
};

/// How the two ends of a NURBS meet.
enum class KVORParamClosureType : int { kUnknown = 0, kOpen = 1, kClosed = 2, kPeriodic = 3 };

/// A spindle passes through its axis; a flag of the source format tells its two kinds apart.
enum class KVORToroidalSurfaceType : int {
  kUnknown = 0,
  kRing = 1,
  kFlaggedSpindle = 2,
  kSpindle = 3,
};

enum class KVORBlendConvexity : int { kConvex = 0, kConcave = 1, kUnknown = 2 };

/// Describes curves, surfaces and points in plain numbers. Every query fails by default, and leaves
/// its outputs alone.
///
/// A point or a vector is an array of three numbers, and a range one of two. An array that comes
/// back through a reference is the caller's, to be handed to the matching delete query.
///
/// The knots of a NURBS are distinct and ascending, and their multiplicities add up to the number
/// of points plus the degree less 1. Its points are Cartesian; null weights are all 1.
class KVOR_FRAMEWORK_API KVORGeometryExporter : public KVORExportRepresentation {
 public:
  /// The type texts of the identifiers that name the parts of a surface.
  static char const* const KVORGeometryTypeCurve;
  static char const* const KVORGeometryTypeSurface;

  using KVORExportRepresentation::KVORExportRepresentation;

  /// `KvorGeometry`.
  KVORRepType const& GetType() const override;

  /// Fails: geometry has no names.
  KVOIResult GetAttributeExporter(KVORAttributeExporter*& exporter) override;

  // The queries come in the order of their slots in the virtual table, on which converters that
  // were built against this layout rely: the evaluation of a curve follows its NURBS data, the
  // blend query stands among those of the parameter curves, and the intersection curve follows
  // them. Do not reorder them, and add new ones only at the end.

  // Curves in model space

  virtual KVOIResult GetCurveType(KVORIdentifier const& curve, KVOR3DCurveType& type);
  virtual KVOIResult GetCurveParameterizationStatus(KVORIdentifier const& curve, bool& status);

  /// The curve at t is its data at scale·t + shift; without `sameSense`, t is negated first.
  virtual KVOIResult GetCurveParameterization(KVORIdentifier const& curve, double& scale,
                                              double& shift, bool& sameSense);
  virtual KVOIResult GetCurveDomain(KVORIdentifier const& curve, double* range);

  /// The line root + t·direction.
  virtual KVOIResult GetLinearCurveData(KVORIdentifier const& curve, double* root,
                                        double* direction);

  /// Conics start along a unit direction from their centre, and turn about their unit normal.
  virtual KVOIResult GetCircularCurveData(KVORIdentifier const& curve, double& radius,
                                          double* center, double* startDirection, double* normal);
  virtual KVOIResult GetEllipticalCurveData(KVORIdentifier const& curve, double& majorRadius,
                                            double& minorRadius, double* center,
                                            double* majorDirection, double* normal);

  virtual KVOIResult GetNurbsCurveData(KVORIdentifier const& curve, int& degree, int& pointCount,
                                       double*& points, int& knotCount, double*& knots,
                                       int*& multiplicities, double*& weights,
                                       KVORParamClosureType& closure);
  virtual KVOIResult DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities,
                                          double*& weights);

  /// The point and the unit tangent at t.
  virtual KVOIResult GetCurveEvalAtParam(KVORIdentifier const& curve, double t, double* point,
                                         double* tangent);

  // Parameter curves

  virtual KVOIResult GetPCurveType(KVORIdentifier const& pcurve, KVOR2DCurveType& type);

  /// The curve at scale·t + shift is its data at t: the other way round than in model space.
  virtual KVOIResult GetPCurveParameterization(KVORIdentifier const& pcurve, double& scale,
                                               double& shift, bool& sameSense);
  virtual KVOIResult GetPCurveDomain(KVORIdentifier const& pcurve, double* range);

  /// A surface query. `radii` and `offsets` receive two numbers each, one for each support.
  virtual KVOIResult GetConstantRadiusRollingBallBlendSurfaceData(
      KVORIdentifier const& surface, KVORIdentifier& firstSupport, KVORIdentifier& secondSupport,
      KVORIdentifier& spine, double* radii, double* offsets, KVORBlendConvexity& convexity);

  /// Each point has two coordinates.
  virtual KVOIResult GetNurbsPCurveData(KVORIdentifier const& pcurve, int& degree, int& pointCount,
                                        double*& points, int& knotCount, double*& knots,
                                        int*& multiplicities, double*& weights,
                                        KVORParamClosureType& closure);
  virtual KVOIResult DeleteNurbsPCurveData(double*& points, double*& knots, int*& multiplicities,
                                           double*& weights);

  // Intersection curves, in model space

  /// `count` samples along the curve. Their parameters on the two surfaces may be null. A limit
  /// flag tells that the entry at that end is an end point of the curve.
  virtual KVOIResult GetIntersectionCurveData(KVORIdentifier const& curve, int& count,
                                              double*& parameters, double*& points,
                                              double*& vectors, double*& firstUVs,
                                              double*& secondUVs, bool& startLimit, bool& endLimit);
  virtual KVOIResult DeleteIntersectionCurveData(double*& parameters, double*& points,
                                                 double*& vectors, double*& firstUVs,
                                                 double*& secondUVs);

  // Surfaces

  virtual KVOIResult GetSurfaceType(KVORIdentifier const& surface, KVORSurfaceType& type);
  virtual KVOIResult GetSurfaceParameterizationStatus(KVORIdentifier const& surface, bool& status);

  /// The map (a·u + b·v + c, d·u + e·v + f) between the parameters of the data and those of the
  /// surface. Without `sameSense` the normal is reversed.
  virtual KVOIResult GetSurfaceParameterization(KVORIdentifier const& surface, double& a, double& b,
                                                double& c, double& d, double& e, double& f,
                                                bool& sameSense);

  /// The point and the unit normal at the two parameters in `uv`, which are only read.
  virtual KVOIResult GetSurfaceEvalAtParam(KVORIdentifier const& surface, double* uv, double* point,
                                           double* normal);
  virtual KVOIResult GetSurfaceSpan(KVORIdentifier const& surface, double* uRange, double* vRange);

  /// The directions and normals of the analytic surfaces are unit vectors; angles are in radians.
  virtual KVOIResult GetPlanarSurfaceData(KVORIdentifier const& surface, double* root,
                                          double* uDirection, double* normal);
  virtual KVOIResult GetSphericalSurfaceData(KVORIdentifier const& surface, double& radius,
                                             double* center, double* firstAxis, double* thirdAxis);
  virtual KVOIResult GetCylindricalSurfaceData(KVORIdentifier const& surface, double& radius,
                                               double* center, double* majorDirection,
                                               double* normal);
  virtual KVOIResult GetConicalSurfaceData(KVORIdentifier const& surface, double& radius,
                                           double& angle, double& sine, double* center,
                                           double* majorDirection, double* normal);
  virtual KVOIResult GetToroidalSurfaceData(KVORIdentifier const& surface, double& majorRadius,
                                            double& minorRadius, KVORToroidalSurfaceType& type,
                                            double* center, double* majorDirection, double* normal);

  /// The points and the weights come row after row: entry i·vCount + j is point j of row i.
  virtual KVOIResult GetNurbsSurfaceData(KVORIdentifier const& surface, int& uDegree, int& vDegree,
                                         int& uCount, int& vCount, double*& points,
                                         double*& weights, int& uKnotCount, double*& uKnots,
                                         int*& uMultiplicities, int& vKnotCount, double*& vKnots,
                                         int*& vMultiplicities, KVORParamClosureType& uClosure,
                                         KVORParamClosureType& vClosure);
  virtual KVOIResult DeleteNurbsSurfaceData(double*& points, double*& weights, double*& uKnots,
                                            int*& uMultiplicities, double*& vKnots,
                                            int*& vMultiplicities);

  /// A surface that is made from other geometry names it by identifiers, for this same exporter.
  virtual KVOIResult GetRevolvedSurfaceData(KVORIdentifier const& surface, double* axisRoot,
                                            double* axisDirection, KVORIdentifier& profile);
  virtual KVOIResult GetExtrudedSurfaceData(KVORIdentifier const& surface, double* direction,
                                            KVORIdentifier& profile);
  virtual KVOIResult GetOffsetSurfaceData(KVORIdentifier const& surface, double& distance,
                                          KVORIdentifier& base);

  // Points

  virtual KVOIResult GetCartesianPointData(KVORIdentifier const& point, double* coordinates);
};

using KVORGeometryExporterHandle = KVORHandle<KVORGeometryExporter>;
