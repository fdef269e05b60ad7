#include <norbel/framework/KVORGeometryExporter.h>

using norbel::kNotSupplied;

using Exporter = KVORGeometryExporter;
using Id = KVORIdentifier;
using Closure = KVORParamClosureType;

char const* const Exporter::KVORGeometryTypeCurve = "KVORGeometryTypeCurve";
char const* const Exporter::KVORGeometryTypeSurface = "KVORGeometryTypeSurface";

KVORRepType const& Exporter::GetType() const { return KvorGeometry; }
KVOIResult Exporter::GetAttributeExporter(KVORAttributeExporter*&) { return kNotSupplied; }

KVOIResult Exporter::GetCurveType(Id const&, KVOR3DCurveType&) { return kNotSupplied; }
KVOIResult Exporter::GetCurveParameterizationStatus(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::GetCurveParameterization(Id const&, double&, double&, bool&) {
  return kNotSupplied;
}
KVOIResult Exporter::GetCurveDomain(Id const&, double*) { return kNotSupplied; }
KVOIResult Exporter::GetCurveEvalAtParam(Id const&, double, double*, double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetLinearCurveData(Id const&, double*, double*) { return kNotSupplied; }
KVOIResult Exporter::GetCircularCurveData(Id const&, double&, double*, double*, double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetEllipticalCurveData(Id const&, double&, double&, double*, double*,
                                            double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetNurbsCurveData(Id const&, int&, int&, double*&, int&, double*&, int*&,
                                       double*&, Closure&) {
  return kNotSupplied;
}
KVOIResult Exporter::DeleteNurbsCurveData(double*&, double*&, int*&, double*&) {
  return kNotSupplied;
}
KVOIResult Exporter::GetIntersectionCurveData(Id const&, int&, double*&, double*&, double*&,
                                              double*&, double*&, bool&, bool&) {
  return kNotSupplied;
}
KVOIResult Exporter::DeleteIntersectionCurveData(double*&, double*&, double*&, double*&, double*&) {
  return kNotSupplied;
}

KVOIResult Exporter::GetPCurveType(Id const&, KVOR2DCurveType&) { return kNotSupplied; }
KVOIResult Exporter::GetPCurveParameterization(Id const&, double&, double&, bool&) {
  return kNotSupplied;
}
KVOIResult Exporter::GetPCurveDomain(Id const&, double*) { return kNotSupplied; }
KVOIResult Exporter::GetNurbsPCurveData(Id const&, int&, int&, double*&, int&, double*&, int*&,
                                        double*&, Closure&) {
  return kNotSupplied;
}
KVOIResult Exporter::DeleteNurbsPCurveData(double*&, double*&, int*&, double*&) {
  return kNotSupplied;
}

KVOIResult Exporter::GetSurfaceType(Id const&, KVORSurfaceType&) { return kNotSupplied; }
KVOIResult Exporter::GetSurfaceParameterizationStatus(Id const&, bool&) { return kNotSupplied; }
KVOIResult Exporter::GetSurfaceParameterization(Id const&, double&, double&, double&, double&,
                                                double&, double&, bool&) {
  return kNotSupplied;
}
KVOIResult Exporter::GetSurfaceSpan(Id const&, double*, double*) { return kNotSupplied; }
KVOIResult Exporter::GetSurfaceEvalAtParam(Id const&, double*, double*, double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetPlanarSurfaceData(Id const&, double*, double*, double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetSphericalSurfaceData(Id const&, double&, double*, double*, double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetCylindricalSurfaceData(Id const&, double&, double*, double*, double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetConicalSurfaceData(Id const&, double&, double&, double&, double*, double*,
                                           double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetToroidalSurfaceData(Id const&, double&, double&, KVORToroidalSurfaceType&,
                                            double*, double*, double*) {
  return kNotSupplied;
}
KVOIResult Exporter::GetNurbsSurfaceData(Id const&, int&, int&, int&, int&, double*&, double*&,
                                         int&, double*&, int*&, int&, double*&, int*&, Closure&,
                                         Closure&) {
  return kNotSupplied;
}
KVOIResult Exporter::DeleteNurbsSurfaceData(double*&, double*&, double*&, int*&, double*&, int*&) {
  return kNotSupplied;
}
KVOIResult Exporter::GetRevolvedSurfaceData(Id const&, double*, double*, Id&) {
  return kNotSupplied;
}
KVOIResult Exporter::GetExtrudedSurfaceData(Id const&, double*, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetOffsetSurfaceData(Id const&, double&, Id&) { return kNotSupplied; }
KVOIResult Exporter::GetConstantRadiusRollingBallBlendSurfaceData(Id const&, Id&, Id&, Id&, double*,
                                                                  double*, KVORBlendConvexity&) {
  return kNotSupplied;
}

KVOIResult Exporter::GetCartesianPointData(Id const&, double*) { return kNotSupplied; }
