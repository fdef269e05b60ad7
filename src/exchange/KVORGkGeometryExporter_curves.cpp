/*
 * Gives access to kernel curves, parameter curves and points, as definition objects or as plain
 * numbers and arrays. An identifier is turned into a key and the key into a curve, which then
 * traverses a call-back object that collects its definition. The Def functions pass this
 * definition on, and most Data functions call them and unpack the result. Arrays handed out by the
 * Data functions belong to the caller, who gives them back through the matching Delete function.
 */
#include <norbel/curves/KVORGkCurveCallBack.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>
#include <norbel/exchange/results.h>

#include <vector>

#include "exchange/plain_numbers.h"

using namespace norbel;

using Exporter = KVORGkGeometryExporter;
using Id = KVORIdentifier;
using Closure = KVORParamClosureType;

namespace {

/// The definition and the map of the curve that is named; no definition when there is none.
struct VisitedCurve : KVORGkCurveCallBack {
  // The traversal happens in the constructor, so the getters can be asked at once. Without a curve
  // it is skipped, and the object keeps its initial state.
  explicit VisitedCurve(Id const& id) {
    if (KVORCurve3D const* curve = Exporter::GetCurve(keyOf(id))) curve->traverse(this);
  }
};

struct VisitedPCurve : KVORGkPCurveCallBack {
  explicit VisitedPCurve(Id const& id) {
    if (KVORCurve2D const* pcurve = Exporter::GetPCurve(keyOf(id))) pcurve->traverse(this);
  }
};

KVOR3DCurveType exchangeType(int kernelType) {
  switch (kernelType) {
    case KVORCurveType::kLine: return KVOR3DCurveType::kLine;
    case KVORCurveType::kEllipse: return KVOR3DCurveType::kEllipse;
    case KVORCurveType::kBSpline: return KVOR3DCurveType::kNurbs;
    case KVORCurveType::kIntersection: return KVOR3DCurveType::kIntersection;
    // A kernel kind without a counterpart above, kOther included, ends as kUnknown.
    default: return KVOR3DCurveType::kUnknown;
  }
}

KVOIResult putMap(Gk_LinMap const& map, double& scale, double& shift, bool& sameSense) {
  scale = map.scale();
  shift = map.shift();
  // The sense is reported as the same for every map; only scale and shift are read from it.
  sameSense = true;
  return kSuccess;
}

template <int Dim>
KVOIResult putNurbs(CurveSpline<Dim> const& spline, int& degree, int& pointCount, double*& points,
                    int& knotCount, double*& knots, int*& multiplicities, double*& weights,
                    Closure& closure) {
  auto const& polygon = spline.controlPoints();
  // Both helpers are filled before the first output is written, so an exception on the way leaves
  // the caller's arguments as they were.
  KnotArrays breaks(spline.knots());
  ControlArrays<Dim> controls(polygon.size(), spline.isRational());
  controls.append({polygon.begin(), polygon.end()});

  degree = spline.degree();
  pointCount = polygon.size();
  closure = closureOf(spline.isPeriodic());
  // From here on the arrays belong to the caller, who frees them with DeleteNurbsCurveData or
  // DeleteNurbsPCurveData.
  controls.handOver(points, weights);
  breaks.handOver(knotCount, knots, multiplicities);
  return kSuccess;
}

bool isEndPoint(KVORICurveLimit const& limit) { return limit.kind == 'T'; }

/// The samples of the curve, between those of its limits that are end points.
std::vector<KVORHeptaVector> entriesOf(KVORICurveDef3D const& curve) {
  std::vector<KVORHeptaVector> entries;
  entries.reserve(curve.samples().size() + 2);
  auto const addLimit = [&](KVORICurveLimit const& limit) {
    // An entry for a limit carries only a parameter and a point; its other fields are empty. Five
    // samples between one limit of kind 'T' and one of another kind give six entries.
    if (isEndPoint(limit)) entries.push_back({limit.second.t, limit.second.point, {}, {}, {}});
  };
  addLimit(curve.lowLimit());
  entries.insert(entries.end(), curve.samples().begin(), curve.samples().end());
  addLimit(curve.highLimit());
  return entries;
}

}  // namespace

// Curves in model space

KVORCurve3D* Exporter::GetCurve(unsigned long id, bool) { return KVORCurve3D::Get(id); }

KVOIResult Exporter::GetPersistentIdentifier(KVORCurve3D* curve, unsigned long& id) {
  return putKey(curve, id);
}

KVOIResult Exporter::GetCurveType(Id const& curve, KVOR3DCurveType& type) {
  KVORCurve3D const* const found = GetCurve(keyOf(curve));
  // A missing curve is no failure here: it is treated as kOther, so the caller gets kUnknown
  // together with success.
  type = exchangeType(found ? found->GetKVORCurveType() : KVORCurveType::kOther);
  return kSuccess;
}

KVOIResult Exporter::GetCurveParameterizationStatus(Id const&, bool&) { return kNotSupplied; }

KVOIResult Exporter::GetCurveParameterization(Id const& curve, double& scale, double& shift,
                                              bool& sameSense) {
  KVORCurve3D const* const found = GetCurve(keyOf(curve));
  // A missing curve yields the values of a default map, again with success, so this call does not
  // tell whether the curve exists.
  return putMap(found ? found->getMap() : Gk_LinMap(), scale, shift, sameSense);
}

KVOIResult Exporter::GetCurveDomain(Id const& curve, double* range) {
  KVORCurve3D const* const found = GetCurve(keyOf(curve));
  // Here a missing curve does count as a failure, and the range stays untouched.
  if (!found) return kNotSupplied;
  put(found->getDomain(), range);
  return kSuccess;
}

KVOIResult Exporter::GetCurveEvalAtParam(Id const& curve, double t, double* point,
                                         double* tangent) {
  KVORCurve3D const* const found = GetCurve(keyOf(curve));
  if (!found) return kNotSupplied;
  KVORCurveDerivatives3D derivatives(2);
  put(found->eval(t, &derivatives), point);
  // The first derivative is normalized, so the tangent gives the direction of the curve but not
  // its speed.
  put(derivatives[1].Normalize(), tangent);
  return kSuccess;
}

KVOIResult Exporter::GetCircularCurveData(Id const&, double&, double*, double*, double*) {
  return kNotSupplied;
}

KVOIResult Exporter::GetLinearCurveDef(Id const& curve, KVORLineDef3D& line) {
  // The visitor is a temporary that lives to the end of this statement, so its definition has to
  // be used within it.
  return deliver(VisitedCurve(curve).getLineDef(), line);
}

KVOIResult Exporter::GetLinearCurveData(Id const& curve, double* root, double* direction) {
  KVORLineDef3D line;
  // The outputs are written only once a definition has been found, so on kNotSupplied both arrays
  // are as before.
  if (GetLinearCurveDef(curve, line) != kSuccess) return kNotSupplied;
  put(line.rootPoint(), root);
  put(line.direction().Normalize(), direction);
  return kSuccess;
}

KVOIResult Exporter::GetEllipticalCurveDef(Id const& curve, KVOREllipseDef3D& ellipse) {
  return deliver(VisitedCurve(curve).getEllipseDef(), ellipse);
}

KVOIResult Exporter::GetEllipticalCurveData(Id const& curve, double& majorRadius,
                                            double& minorRadius, double* center,
                                            double* majorDirection, double* normal) {
  KVOREllipseDef3D ellipse;
  if (GetEllipticalCurveDef(curve, ellipse) != kSuccess) return kNotSupplied;
  majorRadius = ellipse.majorRadius();
  minorRadius = ellipse.minorRadius();
  putFrame(ellipse, center, majorDirection, normal);
  return kSuccess;
}

KVOIResult Exporter::GetNurbsCurveDef(Id const& curve, KVORBSplineDef3D& spline) {
  KVORCurve3D const* const found = GetCurve(keyOf(curve));
  if (!found) return kNotSupplied;

  // The virtual query, so that the answer of a derived exporter counts.
  auto type = KVOR3DCurveType::kUnknown;
  // A failed type query is treated like a spline: the definition is asked for directly, and no
  // approximation is made.
  if (!GetCurveType(curve, type).IsSuccess() || type == KVOR3DCurveType::kNurbs) {
    return deliverSpline(VisitedCurve(curve).getBSCurveDef(), spline);
  }
  // Other kinds, such as a line or an ellipse, are first turned into a spline. The result is a
  // local object, so it has to be delivered before the return.
  KVORBSplineDef3D const approximation = found->bspline(Gk_Def::FuzzPos, nullptr);
  return deliverSpline(&approximation, spline);
}

KVOIResult Exporter::GetNurbsCurveData(Id const& curve, int& degree, int& pointCount,
                                       double*& points, int& knotCount, double*& knots,
                                       int*& multiplicities, double*& weights, Closure& closure) {
  KVORBSplineDef3D spline;
  if (GetNurbsCurveDef(curve, spline) != kSuccess) return kNotSupplied;
  return putNurbs<3>(spline, degree, pointCount, points, knotCount, knots, multiplicities, weights,
                     closure);
}

KVOIResult Exporter::DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities,
                                          double*& weights) {
  return deleteArrays(points, knots, multiplicities, weights);
}

KVOIResult Exporter::GetIntersectionCurveData(Id const& curve, int& count, double*& parameters,
                                              double*& points, double*& vectors, double*& firstUVs,
                                              double*& secondUVs, bool& startLimit,
                                              bool& endLimit) {
  VisitedCurve visited(curve);
  KVORICurveDef3D const* const intersection = visited.getICurveDef();
  if (!intersection) return kNotSupplied;

  std::vector<KVORHeptaVector> const entries = entriesOf(*intersection);
  // Count and flags are set before the test for entries, so they are written even when the
  // function then returns kNotSupplied and leaves the arrays alone.
  count = static_cast<int>(entries.size());
  // The flags tell a reader whether the first and the last entry are limits or ordinary samples.
  startLimit = isEndPoint(intersection->lowLimit());
  endLimit = isEndPoint(intersection->highLimit());
  if (entries.empty()) return kNotSupplied;

  // Each array keeps its owner until all three are filled, so that an exception frees them;
  // release then hands them to the caller.
  auto newParameters = newArray<double>(entries.size());
  auto newPoints = newArray<double>(3 * entries.size());
  auto newVectors = newArray<double>(3 * entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    newParameters[i] = entries[i].t;
    // Points and vectors lie flat with three numbers per entry: entry 2 fills the places 6 to 8.
    put(entries[i].point, &newPoints[3 * i]);
    put(entries[i].vector, &newVectors[3 * i]);
  }
  parameters = newParameters.release();
  points = newPoints.release();
  vectors = newVectors.release();
  // No UV values are supplied, and null says so.
  firstUVs = secondUVs = nullptr;
  return kSuccess;
}

KVOIResult Exporter::DeleteIntersectionCurveData(double*& parameters, double*& points,
                                                 double*& vectors, double*& firstUVs,
                                                 double*& secondUVs) {
  return deleteArrays(parameters, points, vectors, firstUVs, secondUVs);
}

// Parameter curves

KVORCurve2D* Exporter::GetPCurve(unsigned long id, bool) { return KVORCurve2D::Get(id); }

KVOIResult Exporter::GetPersistentIdentifier(KVORCurve2D* pcurve, unsigned long& id) {
  return putKey(pcurve, id);
}

KVOIResult Exporter::GetPCurveType(Id const& pcurve, KVOR2DCurveType& type) {
  // An existing parameter curve is reported as a spline without a look at its definition, which
  // matches GetNurbsPCurveDef, the one kind of definition offered for it here.
  if (!GetPCurve(keyOf(pcurve))) return kNotSupplied;
  type = KVOR2DCurveType::kNurbs;
  return kSuccess;
}

KVOIResult Exporter::GetPCurveParameterization(Id const& pcurve, double& scale, double& shift,
                                               bool& sameSense) {
  return putMap(VisitedPCurve(pcurve).getMap(), scale, shift, sameSense);
}

KVOIResult Exporter::GetPCurveDomain(Id const&, double*) { return kNotAvailable; }

KVOIResult Exporter::GetNurbsPCurveDef(Id const& pcurve, KVORBSplineDef2D& spline) {
  return deliverSpline(VisitedPCurve(pcurve).getBSCurveDef(), spline);
}

KVOIResult Exporter::GetNurbsPCurveData(Id const& pcurve, int& degree, int& pointCount,
                                        double*& points, int& knotCount, double*& knots,
                                        int*& multiplicities, double*& weights, Closure& closure) {
  KVORBSplineDef2D spline;
  if (GetNurbsPCurveDef(pcurve, spline) != kSuccess) return kNotSupplied;
  return putNurbs<2>(spline, degree, pointCount, points, knotCount, knots, multiplicities, weights,
                     closure);
}

KVOIResult Exporter::DeleteNurbsPCurveData(double*& points, double*& knots, int*& multiplicities,
                                           double*& weights) {
  return deleteArrays(points, knots, multiplicities, weights);
}

// Points

KVOIResult Exporter::GetCartesianPointData(Id const& point, double* coordinates) {
  // The key of a point is the address of its KVORPoint3D, not a number to look up as for curves.
  // The cast checks nothing, so the identifier must be that of a point, and the point must still
  // exist.
  auto const* const position = static_cast<KVORPoint3D const*>(point.GetKey());
  if (!position) return kNotSupplied;
  put(*position, coordinates);
  return kSuccess;
}
