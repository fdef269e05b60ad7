#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORBSplineSplitUtil.h>
#include <norbel/bspline/KVORBSplineUtil.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurveCallback.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/hull_screen.h"

namespace norbel {
namespace {

template <int Dim>
constexpr Check kEmptyCurve{Dim == 2 ? "KVORBSCurve2D" : "KVORBSCurve3D", Dim == 2 ? 43 : 48,
                            "the B-spline curve is empty"};

constexpr double kSnapLimit = 0.1;
constexpr int kEntriesOnStack = 8;
constexpr int kNewtonEntries = 3;
constexpr int kMostSamples = 26;
constexpr int kMostSteps = 60;

/// The parameter in `cell` of the nearest point to `point` that safeguarded Newton steps reach
/// from `start`: steps that would leave the part of the cell where the slope of the distance
/// changes sign halve that part instead.
template <int Dim>
double descendWithin(BaseCurve<Dim> const& curve, Point<Dim> const& point,
                     CurveDerivatives<Dim>& record, double start, Gk_Domain const& cell) {
  double low = cell.low();
  double high = cell.high();
  double t = start;
  for (int taken = 0; taken < kMostSteps; ++taken) {
    curve.eval(t, &record);
    Point<Dim> const offset = record[0] - point;
    double const slope = offset * record[1];
    double const bend = record[1] * record[1] + offset * record[2];
    (slope > 0.0 ? high : low) = t;
    double next = bend > 0.0 ? t - slope / bend : 0.5 * (low + high);
    if (!(next > low && next < high)) next = 0.5 * (low + high);
    if (std::abs(next - t) <= Gk_Def::FuzzReal * std::max(1.0, std::abs(t))) return next;
    t = next;
  }
  return t;
}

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

/// A span of a curve: the control points from `first` on, one more than the degree, the
/// parameters that they govern, and a distance that no point of it comes nearer than.
struct CurveSpan {
  int first;
  Gk_Domain range;
  double bound;
};

using CurveSpans = Pile<CurveSpan, 16>;

/// The spans whose control points' box comes nearer to `point` than `radius`, nearest first. The
/// plane that touches the ball at `foot` screens out those beyond it.
template <int Dim>
CurveSpans spansNear(BSplineDef<Weighted<Dim>> const& spline, Point<Dim> const& point,
                     double radius, Point<Dim> const& foot) {
  CurveSpans spans;
  Polygon<WeightPoint<Dim>> const& points = spline.controlPoints();
  Gk_Partition const& knots = spline.knots();
  int const order = knots.degree() + 1;
  int const windows = points.size() - order + 1;
  if (order < 2 || windows < 1) return spans;
  BallScreen<Dim> const screen(point, radius, &foot);
  SmallArray<std::uint8_t, kEntriesOnStack * 4> ring(order);
  for (int i = 0; i < points.size(); ++i) {
    ring[i % order] = screen.code(points[i]);
    int const first = i - order + 1;
    if (first < 0) continue;
    std::uint8_t common = ring[0];
    for (int k = 1; k < order; ++k) common &= ring[k];
    if (common != 0) continue;
    Gk_Domain const range(knots.knot(first + order - 2), knots.knot(first + order - 1));
    if (!(range.length() > 0.0)) continue;
    PointBox<Dim> box;
    for (int k = first; k <= i; ++k) box.add(points[k].GetCoords());
    if (double const bound = box.distanceTo(point); bound < radius) {
      spans.add({first, range, bound});
    }
  }
  std::sort(spans.begin(), spans.end(), [](CurveSpan const& a, CurveSpan const& b) {
    return a.bound != b.bound ? a.bound < b.bound : a.first < b.first;
  });
  return spans;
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
  Point<Dim> const target = point;  // It may be an entry of the record.
  CurveDerivatives<Dim> scratch(kNewtonEntries);
  CurveDerivatives<Dim>& record = derivatives ? *derivatives : scratch;
  double const first = AbstractCurve<Dim>::invertNewton(
      target, &record, BSplineUtil<Weighted<Dim>>(data_).guessKnotValue(target, nullptr));

  // A foot on the point, or one that no span can beat, stands.
  Point<Dim> const foot = eval(first);
  if (!(record.location().DistanceTo(foot) <= onGeometryTolerance(foot, Gk_Def::FuzzReal))) {
    eval(first, &record);  // Newton ran out of steps: the record lags one behind.
  }
  double const distance = foot.DistanceTo(target);
  double const tol = onGeometryTolerance(foot, Gk_Def::FuzzPos);
  if (distance <= tol) return first;
  CurveSpans spans = spansNear(data_, target, distance, foot);
  double best = first;
  double least = distance;
  int const samples = std::min(2 * data_.degree() + 2, kMostSamples);
  for (CurveSpan const& span : spans) {
    if (!(span.bound < least - tol)) break;
    // The middles of equal cells, off the span's ends, where the derivatives are the next span's.
    auto const at = [&](double k) { return span.range.locate(k / samples); };
    int nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (int k = 0; k < samples; ++k) {
      if (double const d = eval(at(k + 0.5)).DistanceTo(target); d < nearestDistance) {
        nearestDistance = d;
        nearest = k;
      }
    }
    Gk_Domain const cell(at(std::max(nearest - 0.5, 0.0)), at(std::min(nearest + 1.5, 1.0 * samples)));
    double const inCell = descendWithin(*this, target, record, at(nearest + 0.5), cell);
    double const found = AbstractCurve<Dim>::invertNewton(target, &record, inCell);
    for (double const t : {at(nearest + 0.5), inCell, found}) {
      if (double const d = eval(t).DistanceTo(target); d < least - tol) {
        least = d;
        best = t;
      }
    }
  }
  if (spans.size() > 0) eval(best, &record);
  return best;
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
