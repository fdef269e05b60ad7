/*
 * Repeats the plain exporter's queries with their lengths converted from millimetres to the
 * document's unit. Each override lets the base class answer first, then multiplies the outputs
 * that are lengths in place, through spans over the caller's own variables and arrays. Angles,
 * knots, weights, parameters and surface normals pass through unchanged. The base calls are
 * qualified with Plain::, as an unqualified call would enter the same override again. A query that
 * does not succeed has nothing scaled.
 */
#include <norbel/base/KVORUnit.h>
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>
#include <norbel/framework/KVORDocument.h>

#include <cstddef>
#include <initializer_list>
#include <span>

using norbel::kSuccess;

using Plain = KVORGkGeometryExporter;
using Scaled = KVORGkScaledGeometryExporter;
using Id = KVORIdentifier;
using Closure = KVORParamClosureType;

namespace {

// A unit of 25.4 mm gives 1 / 25.4, about 0.03937, so a length of 50.8 becomes 2. Without a
// document, or when either call fails, the factor is 1 and lengths stay in millimetres. GetUnit
// has to come first, as it fills the unit that GetUnitScaleFactor reads.
double unitsPerMillimetre(KVORDocument const* document) {
  KVORUnit unit = KVORUnit::kUnknown;
  double millimetres = 1.0;
  bool const hasUnit = document && document->GetUnit(unit).IsSuccess() &&
                       GetUnitScaleFactor(unit, millimetres).IsSuccess();
  return hasUnit ? 1.0 / millimetres : 1.0;
}

using Lengths = std::span<double>;

// These helpers make views, not copies: scaling through them changes the caller's variables. For
// xyz the count is in points, not in doubles.
Lengths one(double& length) { return {&length, 1}; }
Lengths two(double* lengths) { return {lengths, 2}; }
Lengths xyz(double* coordinates, std::size_t pointCount = 1) {
  return {coordinates, 3 * pointCount};
}

/// Scales the outputs that are lengths, if the query has written them, and passes on its result.
KVOIResult scaled(double scale, KVOIResult result, std::initializer_list<Lengths> outputs) {
  // Outputs of a query that did not succeed may never have been written, so they are not touched.
  if (result != kSuccess) return result;
  for (Lengths const lengths : outputs) {
    for (double& length : lengths) length *= scale;
  }
  return result;
}

}  // namespace

// The factor is worked out once, here; a later change of the document's unit does not reach it.
Scaled::KVORGkScaledGeometryExporter(KVORDocument* document)
    : Plain(document), scale_(unitsPerMillimetre(document)) {}

KVOIResult Scaled::GetCurveEvalAtParam(Id const& curve, double t, double* point, double* tangent) {
  return scaled(scale_, Plain::GetCurveEvalAtParam(curve, t, point, tangent), {xyz(point)});
}

KVOIResult Scaled::GetLinearCurveData(Id const& curve, double* root, double* direction) {
  // Root and direction are scaled together, so that a parameter keeps its place on the line. With
  // a factor of 1 / 25.4, root 25.4 and direction 25.4 become 1 and 1, and t = 2 gives 3, which is
  // 76.2 mm.
  return scaled(scale_, Plain::GetLinearCurveData(curve, root, direction),
                {xyz(root), xyz(direction)});
}

KVOIResult Scaled::GetEllipticalCurveData(Id const& curve, double& majorRadius, double& minorRadius,
                                          double* center, double* majorDirection, double* normal) {
  KVOIResult const result = Plain::GetEllipticalCurveData(curve, majorRadius, minorRadius, center,
                                                          majorDirection, normal);
  return scaled(scale_, result, {one(majorRadius), one(minorRadius), xyz(center)});
}

KVOIResult Scaled::GetNurbsCurveData(Id const& curve, int& degree, int& pointCount, double*& points,
                                     int& knotCount, double*& knots, int*& multiplicities,
                                     double*& weights, Closure& closure) {
  KVOIResult const result = Plain::GetNurbsCurveData(curve, degree, pointCount, points, knotCount,
                                                     knots, multiplicities, weights, closure);
  // The span takes the values of points and pointCount, which exist only once the query has
  // succeeded. So the result is stored and tested first, while spans over fixed outputs need just
  // an address and can be made within the call.
  return result == kSuccess ? scaled(scale_, result, {xyz(points, pointCount)}) : result;
}

KVOIResult Scaled::GetIntersectionCurveData(Id const& curve, int& count, double*& parameters,
                                            double*& points, double*& vectors, double*& firstUVs,
                                            double*& secondUVs, bool& startLimit, bool& endLimit) {
  KVOIResult const result = Plain::GetIntersectionCurveData(
      curve, count, parameters, points, vectors, firstUVs, secondUVs, startLimit, endLimit);
  // Only the points are lengths to convert; parameters, vectors and both sets of surface
  // parameters keep their values.
  return result == kSuccess ? scaled(scale_, result, {xyz(points, count)}) : result;
}

KVOIResult Scaled::GetSurfaceEvalAtParam(Id const& surface, double* uv, double* point,
                                         double* normal) {
  return scaled(scale_, Plain::GetSurfaceEvalAtParam(surface, uv, point, normal), {xyz(point)});
}

KVOIResult Scaled::GetPlanarSurfaceData(Id const& surface, double* root, double* uDirection,
                                        double* normal) {
  return scaled(scale_, Plain::GetPlanarSurfaceData(surface, root, uDirection, normal),
                {xyz(root)});
}

KVOIResult Scaled::GetSphericalSurfaceData(Id const& surface, double& radius, double* center,
                                           double* firstAxis, double* thirdAxis) {
  KVOIResult const result =
      Plain::GetSphericalSurfaceData(surface, radius, center, firstAxis, thirdAxis);
  return scaled(scale_, result, {one(radius), xyz(center)});
}

KVOIResult Scaled::GetConicalSurfaceData(Id const& surface, double& radius, double& angle,
                                         double& sine, double* center, double* majorDirection,
                                         double* normal) {
  KVOIResult const result =
      Plain::GetConicalSurfaceData(surface, radius, angle, sine, center, majorDirection, normal);
  // The angle and its sine do not depend on the unit.
  return scaled(scale_, result, {one(radius), xyz(center)});
}

KVOIResult Scaled::GetToroidalSurfaceData(Id const& surface, double& majorRadius,
                                          double& minorRadius, KVORToroidalSurfaceType& type,
                                          double* center, double* majorDirection, double* normal) {
  KVOIResult const result = Plain::GetToroidalSurfaceData(surface, majorRadius, minorRadius, type,
                                                          center, majorDirection, normal);
  return scaled(scale_, result, {one(majorRadius), one(minorRadius), xyz(center)});
}

KVOIResult Scaled::GetNurbsSurfaceData(Id const& surface, int& uDegree, int& vDegree, int& uCount,
                                       int& vCount, double*& points, double*& weights,
                                       int& uKnotCount, double*& uKnots, int*& uMultiplicities,
                                       int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                       Closure& uClosure, Closure& vClosure) {
  KVOIResult const result = Plain::GetNurbsSurfaceData(
      surface, uDegree, vDegree, uCount, vCount, points, weights, uKnotCount, uKnots,
      uMultiplicities, vKnotCount, vKnots, vMultiplicities, uClosure, vClosure);
  if (result != kSuccess) return result;
  // The cast makes the product a std::size_t before it is formed: 50,000 by 50,000 points are
  // 2,500,000,000, more than a 32-bit int holds.
  return scaled(scale_, result, {xyz(points, static_cast<std::size_t>(uCount) * vCount)});
}

KVOIResult Scaled::GetRevolvedSurfaceData(Id const& surface, double* axisRoot,
                                          double* axisDirection, Id& profile) {
  KVOIResult const result =
      Plain::GetRevolvedSurfaceData(surface, axisRoot, axisDirection, profile);
  // The axis direction only orients the axis, so its root alone is converted.
  return scaled(scale_, result, {xyz(axisRoot)});
}

KVOIResult Scaled::GetExtrudedSurfaceData(Id const& surface, double* direction, Id& profile) {
  return scaled(scale_, Plain::GetExtrudedSurfaceData(surface, direction, profile),
                {xyz(direction)});
}

KVOIResult Scaled::GetOffsetSurfaceData(Id const& surface, double& distance, Id& base) {
  return scaled(scale_, Plain::GetOffsetSurfaceData(surface, distance, base), {one(distance)});
}

KVOIResult Scaled::GetConstantRadiusRollingBallBlendSurfaceData(Id const& surface, Id& firstSupport,
                                                                Id& secondSupport, Id& spine,
                                                                double* radii, double* offsets,
                                                                KVORBlendConvexity& convexity) {
  KVOIResult const result = Plain::GetConstantRadiusRollingBallBlendSurfaceData(
      surface, firstSupport, secondSupport, spine, radii, offsets, convexity);
  // Radii and offsets are two lengths each. The supports and the spine are only identifiers, made
  // by the base with this same exporter as their source, so they hold nothing to scale.
  return scaled(scale_, result, {two(radii), two(offsets)});
}

KVOIResult Scaled::GetCartesianPointData(Id const& point, double* coordinates) {
  return scaled(scale_, Plain::GetCartesianPointData(point, coordinates), {xyz(coordinates)});
}
