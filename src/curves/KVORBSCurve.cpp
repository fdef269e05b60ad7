#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORBSplineSplitUtil.h>
#include <norbel/bspline/KVORBSplineUtil.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurveCallback.h>

#include <span>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

template <int Dim>
constexpr Check kEmptyCurve{Dim == 2 ? "KVORBSCurve2D" : "KVORBSCurve3D", Dim == 2 ? 43 : 48,
                            "the B-spline curve is empty"};

constexpr double kSnapLimit = 0.1;
constexpr int kEntriesOnStack = 8;

/// Reports an empty spline. Unlike `require` it costs a sound one no abort check.
template <class Kind>
bool canEvaluate(BSplineDef<Kind> const& spline) {
  if (!spline.isEmpty()) [[likely]]
    return true;
  report(kEmptyCurve<Kind::kDimension>);
  return false;
}

double folded(KVORBSplineDef const& spline, double t) {
  return spline.isPeriodic() ? spline.domain().principalParam(t) : t;
}

}  // namespace

template <int Dim>
Point<Dim> SplineCurve<Dim>::eval(double t, CurveDerivatives<Dim>* derivatives) const {
  if (!canEvaluate(data_)) return {};
  t = folded(data_, t);
  int const entries = derivatives ? derivatives->size() : 0;
  if (entries <= 1) {
    Point<Dim> const point = data_.eval(t).GetCoords();
    if (entries == 1) derivatives->setDerivative(0, point);
    return point;
  }

  SmallArray<WeightPoint<Dim>, kEntriesOnStack> scratch(entries);
  std::span const homogeneous(scratch.begin(), scratch.end());
  data_.evalDeriv(t, homogeneous);
  derivatives->extractDeriv(homogeneous);
  return derivatives->location();
}

template <int Dim>
double SplineCurve<Dim>::invert(Point<Dim> const& point, CurveDerivatives<Dim>* derivatives) const {
  if (!canEvaluate(data_)) return 0.0;
  double const start = BSplineUtil<Weighted<Dim>>(data_).guessKnotValue(point, nullptr);
  return AbstractCurve<Dim>::invertNewton(point, derivatives, start);
}

template <int Dim>
bool SplineCurve<Dim>::snapToPoint(Point<Dim> const& point, double t) {
  if (!canEvaluate(data_)) return false;
  t = folded(data_, t);
  WeightPoint<Dim> const present = data_.eval(t);
  WeightPoint<Dim> const offset = WeightPoint<Dim>(point, present.GetWeight(), true) - present;
  bool const isNear = offset.Length() <= kSnapLimit;
  if (isNear) data_.adjustError(t, offset);
  return isNear;
}

template <int Dim>
double SplineCurve<Dim>::length(Gk_Domain const& range) const {
  Point<Dim> const middle = eval(0.5 * (range.low() + range.high()));
  return middle.DistanceTo(eval(range.low())) + middle.DistanceTo(eval(range.high()));
}

template <int Dim>
Gk_Domain SplineCurve<Dim>::principalRange() const {
  return data_.domain();
}

template <int Dim>
void SplineCurve<Dim>::apply(Morph<Dim> const& morph) {
  BSCurveDef<Dim>::apply(morph);
}

template <int Dim>
KVOIResult SplineCurve<Dim>::GetBoundingBox(Gk_Domain const&, Box<Dim>& box) const {
  box.Reset();
  for (WeightPoint<Dim> const& point : data_.controlPoints()) box.ExtendTo(point.GetCoords());
  return kSuccess;
}

template <int Dim>
Gk_Partition SplineCurve<Dim>::partition(Gk_Domain const&) const {
  return data_.knots().Copy();
}

template <int Dim>
CurveSpline<Dim> SplineCurve<Dim>::bspline(Gk_Domain const&, double, double* error) const {
  if (error) *error = 0.0;
  return data_;
}

template <int Dim>
void SplineCurve<Dim>::subset(Gk_Domain const& range) {
  data_ = SplitUtil<Weighted<Dim>>(data_.Copy()).subset(range);
}

template <int Dim>
void SplineCurve<Dim>::traverse(CurveCallback<Dim>* callback) const {
  if (callback) callback->doCallback(static_cast<BSCurveDef<Dim> const&>(*this));
}

template <int Dim>
Snapper<Dim>* SplineCurve<Dim>::getSnapper() const {
  return new Snapper<Dim>;
}

template <int Dim>
void SplineCurve<Dim>::dump(KVORStreamFormatter& out) const {
  BSCurveDef<Dim>::dump(out);
}

template class SplineCurve<2>;
template class SplineCurve<3>;

}  // namespace norbel

KVORBaseCurve2DHandle KVORBSCurve2D::clone() const { return new KVORBSCurve2D(data_.Copy()); }

void KVORBSCurve2D::Apply(Gk_LinMap const& map) { data_.apply(map); }

KVORBaseCurve3DHandle KVORBSCurve3D::clone() const { return new KVORBSCurve3D(data_.Copy()); }

int KVORBSCurve3D::GetKVORCurveType() const { return KVORCurveType::kBSpline; }

bool KVORBSCurve3D::GetParamScale(double&) const { return false; }
