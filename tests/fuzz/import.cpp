// The geometry importer, fed by an exporter that answers whatever the input says, and then the
// geometry exporter asked about what came in, as the next converter would.
//
// Input, as numbers (see fuzz.h):
//   curve type (1 line, 3 ellipse, 4 NURBS; others are unknown)
//   parameterisation given (flag), scale, shift, same sense (flag)
//   line: root x y z, direction x y z
//   ellipse: major radius, minor radius, centre x y z, major direction x y z, normal x y z
//   NURBS: degree, point count, knot count, closure (0 to 3), rational (flag); the points
//   (three coordinates each); the weights when rational; the knots; the multiplicities
//   then parameters until the input ends, at each of which the curve is evaluated
//
// Checked: a curve that comes in from numbers that are all below 1e100, with weights above 1e-100,
// evaluates to finite points at parameters of its domain (a line and an ellipse: within 1e6 of the
// origin), and so do its derivatives, and the geometry exporter's points of it are finite; a
// B-spline, from any numbers, has a domain, finite homogeneous control points and a finite NURBS
// form as the exporter gives it, and is finite in its domain when its weighted points are below
// 1e300. Every array that the exporter hands out has exactly the size that its counts give, so that
// any read past it is caught.
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>
#include <norbel/exchange/KVORGkGeometryImporter.h>

#include <algorithm>
#include <vector>

#include "fuzz.h"

namespace {

using Id = KVORIdentifier;

constexpr int kMaxPoints = 64;
constexpr int kMaxKnots = 40;
constexpr int kMaxDegree = 12;
constexpr double kFar = 1e6;
constexpr double kModerate = 1e100;

template <class T>
T* handOut(std::vector<T> const& values) {
  T* const array = new T[values.size()];
  std::ranges::copy(values, array);
  return array;
}

class FuzzedExporter final : public KVORGeometryExporter {
 public:
  explicit FuzzedExporter(fuzz::Input& in) : KVORGeometryExporter(nullptr) {
    type_ = static_cast<KVOR3DCurveType>(in.count(0, 5));
    parameterised_ = in.flag();
    scale_ = in.real();
    shift_ = in.real();
    sameSense_ = in.flag();
    switch (type_) {
      case KVOR3DCurveType::kLine: in.reals(line_); break;
      case KVOR3DCurveType::kEllipse: in.reals(ellipse_); break;
      case KVOR3DCurveType::kNurbs: readNurbs(in); break;
      default: break;
    }
  }

  KVOIResult GetCurveType(Id const&, KVOR3DCurveType& type) override {
    type = type_;
    return 0;
  }

  KVOIResult GetCurveParameterization(Id const&, double& scale, double& shift,
                                      bool& sameSense) override {
    if (!parameterised_) return norbel::kNotSupplied;
    scale = scale_;
    shift = shift_;
    sameSense = sameSense_;
    return 0;
  }

  KVOIResult GetLinearCurveData(Id const&, double* root, double* direction) override {
    std::copy_n(line_, 3, root);
    std::copy_n(line_ + 3, 3, direction);
    return 0;
  }

  KVOIResult GetEllipticalCurveData(Id const&, double& majorRadius, double& minorRadius,
                                    double* center, double* majorDirection,
                                    double* normal) override {
    majorRadius = ellipse_[0];
    minorRadius = ellipse_[1];
    std::copy_n(ellipse_ + 2, 3, center);
    std::copy_n(ellipse_ + 5, 3, majorDirection);
    std::copy_n(ellipse_ + 8, 3, normal);
    return 0;
  }

  KVOIResult GetNurbsCurveData(Id const&, int& degree, int& pointCount, double*& points,
                               int& knotCount, double*& knots, int*& multiplicities,
                               double*& weights, KVORParamClosureType& closure) override {
    degree = degree_;
    pointCount = pointCount_;
    knotCount = static_cast<int>(knots_.size());
    points = handOut(points_);
    knots = handOut(knots_);
    multiplicities = handOut(multiplicities_);
    weights = rational_ ? handOut(weights_) : nullptr;
    closure = closure_;
    return 0;
  }

  KVOIResult DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities,
                                  double*& weights) override {
    delete[] std::exchange(points, nullptr);
    delete[] std::exchange(knots, nullptr);
    delete[] std::exchange(multiplicities, nullptr);
    delete[] std::exchange(weights, nullptr);
    return 0;
  }

  /// Whether every number given is finite and far from overflow, and every weight far from 0.
  bool isTame() const {
    auto const moderate = [](double x) { return std::abs(x) < kModerate; };
    return (!parameterised_ || (moderate(scale_) && moderate(1 / scale_) && moderate(shift_))) &&
           std::ranges::all_of(line_, moderate) && std::ranges::all_of(ellipse_, moderate) &&
           std::ranges::all_of(points_, moderate) && std::ranges::all_of(knots_, moderate) &&
           (!rational_ || std::ranges::all_of(
                              weights_, [&](double w) { return moderate(w) && moderate(1 / w); }));
  }

 private:
  void readNurbs(fuzz::Input& in) {
    degree_ = in.count(-1, kMaxDegree);
    pointCount_ = in.count(0, kMaxPoints);
    int const knotCount = in.count(0, kMaxKnots);
    closure_ = static_cast<KVORParamClosureType>(in.count(0, 3));
    rational_ = in.flag();
    points_.resize(3 * static_cast<std::size_t>(pointCount_));
    weights_.resize(static_cast<std::size_t>(pointCount_));
    knots_.resize(static_cast<std::size_t>(knotCount));
    multiplicities_.resize(knots_.size());
    in.reals(points_);
    if (rational_) in.reals(weights_);
    in.reals(knots_);
    for (int& multiplicity : multiplicities_) multiplicity = in.count(-1, kMaxDegree + 1);
  }

  KVOR3DCurveType type_;
  bool parameterised_;
  double scale_;
  double shift_;
  bool sameSense_;
  double line_[6] = {};
  double ellipse_[11] = {};
  int degree_ = 0;
  int pointCount_ = 0;
  KVORParamClosureType closure_ = KVORParamClosureType::kUnknown;
  bool rational_ = false;
  std::vector<double> points_;
  std::vector<double> weights_;
  std::vector<double> knots_;
  std::vector<int> multiplicities_;
};

/// Whether every weighted coordinate and weight is below 1e300, so that sums of a few stay finite.
bool isModerate(KVORBSCurve3D const& spline) {
  return std::ranges::all_of(spline.getData().controlPoints(), [](KVORWeightPoint3D const& point) {
    for (int i = 0; i < KVORWeightPoint3D::kSize; ++i) {
      if (!(std::abs(point[i]) < 1e300)) return false;
    }
    return true;
  });
}

bool isFinite(double const* values, int count) {
  return std::all_of(values, values + count, [](double x) { return std::isfinite(x); });
}

/// What the geometry exporter says of the curve: its NURBS form and its points.
void exportAgain(KVORCurve3DHandle const& curve, double t, bool tame) {
  KVORGkGeometryExporter exporter(nullptr);
  Id const id(reinterpret_cast<void*>(curve->GetPersistentIdentifier()), "Geometry", nullptr);
  int degree = 0, pointCount = 0, knotCount = 0;
  double* points = nullptr;
  double* knots = nullptr;
  double* weights = nullptr;
  int* multiplicities = nullptr;
  auto closure = KVORParamClosureType::kUnknown;
  if (exporter.GetNurbsCurveData(id, degree, pointCount, points, knotCount, knots, multiplicities,
                                 weights, closure) == 0) {
    fuzz::expect(isFinite(points, 3 * pointCount) && isFinite(knots, knotCount) &&
                     (!weights || isFinite(weights, pointCount)),
                 "the exported NURBS of an imported curve is finite");
    exporter.DeleteNurbsCurveData(points, knots, multiplicities, weights);
  }
  double point[3] = {};
  double tangent[3] = {};
  if (exporter.GetCurveEvalAtParam(id, t, point, tangent) == 0) {
    fuzz::expect(!tame || isFinite(point, 3), "the exported point of an imported curve is finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  FuzzedExporter exporter(in);
  KVORBaseCurve3DHandle const curve =
      KVORGkGeometryImporter(&exporter, Id(nullptr, "Geometry", nullptr)).CreateGKCurve();
  if (!curve) return 0;

  auto const* const spline = dynamic_cast<KVORBSCurve3D const*>(curve.get());
  Gk_Domain const domain = spline ? spline->domain() : Gk_Domain(-kFar, kFar);
  if (spline) {
    fuzz::expect(
        std::isfinite(domain.low()) && std::isfinite(domain.high()) && domain.low() < domain.high(),
        "an imported B-spline has a domain");
    fuzz::expect(
        std::ranges::all_of(spline->getData().controlPoints(),
                            [](KVORWeightPoint3D const& p) { return fuzz::isFinitePoint(p); }),
        "an imported B-spline has finite control points");
  }
  KVORCurve3DHandle const registered = KVORCurve3D::Create(curve, nullptr);
  if (spline && isModerate(*spline)) {
    for (int k = 0; k <= 8; ++k) {
      double const t = domain.locate(k / 8.0);
      fuzz::expect(fuzz::isFinitePoint(curve->eval(t)),
                   "an imported B-spline of moderate weighted points is finite in its domain");
      exportAgain(registered, t, false);
    }
  }
  for (int step = 0; step < 8 && !in.empty(); ++step) {
    double const t = in.real();
    if (!std::isfinite(t) || !domain.isContained(t)) continue;
    norbel::CurveDerivatives<3> record(3);
    KVORPoint3D const point = curve->eval(t, &record);
    fuzz::expect(!exporter.isTame() || fuzz::isFinitePoint(point),
                 "an imported curve is finite in its domain");
    for (int k = 1; k < 3 && exporter.isTame() && fuzz::isFinitePoint(point); ++k) {
      fuzz::expect(fuzz::isFinitePoint(record[k]), "so are its derivatives");
    }
    exportAgain(registered, t, exporter.isTame());
  }
  return 0;
}
