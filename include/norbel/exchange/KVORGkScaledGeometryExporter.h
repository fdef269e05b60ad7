/*
 * Presents the kernel's geometry in a document's unit by overriding the queries whose answers hold
 * lengths and inheriting the others. One factor, fixed at construction, serves the overrides, so
 * values taken from the same object fit together. Domains, parameter curves and the delete queries
 * are left to the base. The definition getters are not redeclared here either and still give
 * millimetres, so convert them before mixing them with these answers.
 */
#pragma once

#include <norbel/exchange/KVORGkGeometryExporter.h>
#include <norbel/export.h>

/// Gives the answers of `KVORGkGeometryExporter`, with their lengths turned from millimetres into
/// the unit of a document. Parameters, their maps, weights and the definitions stay as they are.
class NORBEL_API KVORGkScaledGeometryExporter : public KVORGkGeometryExporter {
 public:
  /// Reads the unit once. Without a document or a unit nothing is scaled.
  explicit KVORGkScaledGeometryExporter(KVORDocument* document);

  /// These two scale their unit direction as well, which keeps the parameters along it valid.
  KVOIResult GetLinearCurveData(KVORIdentifier const& curve, double* root,
                                double* direction) override;
  // For a document in metres the direction (0, 0, 1) becomes (0, 0, 0.001), so a parameter of 500
  // along it still reaches 0.5 m. Callers must not normalise it, nor expect the base's unit
  // vector.
  KVOIResult GetExtrudedSurfaceData(KVORIdentifier const& surface, double* direction,
                                    KVORIdentifier& profile) override;

  /// These scale points, radii, distances and offsets, and no direction.
  KVOIResult GetCurveEvalAtParam(KVORIdentifier const& curve, double t, double* point,
                                 double* tangent) override;
  KVOIResult GetEllipticalCurveData(KVORIdentifier const& curve, double& majorRadius,
                                    double& minorRadius, double* center, double* majorDirection,
                                    double* normal) override;
  // Scaling the points alone is enough: with knots and weights unchanged, the same parameter gives
  // the same place in the new unit. The inherited `DeleteNurbsCurveData` frees the arrays.
  KVOIResult GetNurbsCurveData(KVORIdentifier const& curve, int& degree, int& pointCount,
                               double*& points, int& knotCount, double*& knots,
                               int*& multiplicities, double*& weights,
                               KVORParamClosureType& closure) override;
  KVOIResult GetIntersectionCurveData(KVORIdentifier const& curve, int& count, double*& parameters,
                                      double*& points, double*& vectors, double*& firstUVs,
                                      double*& secondUVs, bool& startLimit,
                                      bool& endLimit) override;
  KVOIResult GetSurfaceEvalAtParam(KVORIdentifier const& surface, double* uv, double* point,
                                   double* normal) override;
  KVOIResult GetPlanarSurfaceData(KVORIdentifier const& surface, double* root, double* uDirection,
                                  double* normal) override;
  KVOIResult GetSphericalSurfaceData(KVORIdentifier const& surface, double& radius, double* center,
                                     double* firstAxis, double* thirdAxis) override;
  // Angle and sine are ratios, which a uniform scale leaves alone; a radius of 25 mm becomes 0.025
  // in metres while the sine stays as it was.
  KVOIResult GetConicalSurfaceData(KVORIdentifier const& surface, double& radius, double& angle,
                                   double& sine, double* center, double* majorDirection,
                                   double* normal) override;
  // Both radii take the same factor, so their ratio, and with it the form of the torus, is kept.
  KVOIResult GetToroidalSurfaceData(KVORIdentifier const& surface, double& majorRadius,
                                    double& minorRadius, KVORToroidalSurfaceType& type,
                                    double* center, double* majorDirection,
                                    double* normal) override;
  KVOIResult GetNurbsSurfaceData(KVORIdentifier const& surface, int& uDegree, int& vDegree,
                                 int& uCount, int& vCount, double*& points, double*& weights,
                                 int& uKnotCount, double*& uKnots, int*& uMultiplicities,
                                 int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                 KVORParamClosureType& uClosure,
                                 KVORParamClosureType& vClosure) override;
  // Unlike the extrusion's direction, the axis stays a unit vector, because the parameter around
  // it is an angle and not a length.
  KVOIResult GetRevolvedSurfaceData(KVORIdentifier const& surface, double* axisRoot,
                                    double* axisDirection, KVORIdentifier& profile) override;
  // `base` only names a surface. Ask this same exporter for its data, or a distance in the
  // document's unit meets a surface in millimetres.
  KVOIResult GetOffsetSurfaceData(KVORIdentifier const& surface, double& distance,
                                  KVORIdentifier& base) override;
  KVOIResult GetConstantRadiusRollingBallBlendSurfaceData(KVORIdentifier const& surface,
                                                          KVORIdentifier& firstSupport,
                                                          KVORIdentifier& secondSupport,
                                                          KVORIdentifier& spine, double* radii,
                                                          double* offsets,
                                                          KVORBlendConvexity& convexity) override;
  KVOIResult GetCartesianPointData(KVORIdentifier const& point, double* coordinates) override;

 private:
  // Not refreshed when the document's unit changes later; that takes a new exporter.
  double scale_;
};

using KVORGkScaledGeometryExporterHandle = KVORHandle<KVORGkScaledGeometryExporter>;
