/*
 * Implements the straight line in 2D and 3D, its snapper and the fitting of a line to a polygon.
 * Evaluation, inversion, length, bounding box and spline conversion all rest on `velocity`, which
 * sets how far one unit of the parameter moves along the line. The snapper projects a point by
 * inverting and evaluating it on the line that it points to. The fit uses the same round trip to
 * measure how far each polygon point lies from the candidate.
 */
#include <norbel/base/gk_def.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVORLine.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/sound_definition.h"
#include "curves/fit_tolerance.h"

namespace norbel {
namespace {

template <int Dim>
constexpr char const* kSource = Dim == 2 ? "KVORLine2D" : "KVORLine3D";
template <int Dim>
constexpr Check kRootNotFinite{kSource<Dim>, 20, "the root point of a line is not finite"};
template <int Dim>
constexpr Check kNoDirection{kSource<Dim>, 21,
                             "the direction of a line is zero, not finite or beyond measure"};

}  // namespace

template <int Dim>
void StraightCurve<Dim>::reportIfUndefined() const {
  // The second check runs only if the first one passes, so a bad root point hides a bad direction.
  require(isFinitePoint(this->rootPoint()), kRootNotFinite<Dim>) &&
      require(isMeasurable(this->direction()), kNoDirection<Dim>);
}

// In 3D the parameter is a distance, while in 2D it counts lengths of the direction. At t = 2 a
// direction of length 5 moves the point by 2 in 3D and by 10 in 2D.
template <int Dim>
Point<Dim> StraightCurve<Dim>::velocity() const {
  return Dim == 3 ? this->direction().Normalize() : this->direction();
}

template <int Dim>
Point<Dim> StraightCurve<Dim>::eval(double t, CurveDerivatives<Dim>* derivatives) const {
  Point<Dim> const tangent = velocity();
  Point<Dim> const point = this->rootPoint() + t * tangent;
  if (!derivatives || (Dim == 2 && derivatives->size() == 0)) return point;

  derivatives->setDerivative(0, point);
  for (int k = 1; k < derivatives->size(); ++k) {
    derivatives->setDerivative(k, k == 1 ? tangent : Point<Dim>());
  }
  return point;
}

template <int Dim>
double StraightCurve<Dim>::invert(Point<Dim> const& point,
                                  CurveDerivatives<Dim>* derivatives) const {
  // This has to use `velocity` and not the raw direction, or in 3D the parameter would not lead
  // `eval` back to the same place.
  double const t = shareAlong(velocity(), point - this->rootPoint());
  if (derivatives) eval(t, derivatives);
  return t;
}

template <int Dim>
double StraightCurve<Dim>::length(Gk_Domain const& range) const {
  return eval(range.low()).DistanceTo(eval(range.high()));
}

template <int Dim>
void StraightCurve<Dim>::apply(Morph<Dim> const& morph) {
  LineDef<Dim>::apply(morph);
}

template <int Dim>
KVOIResult StraightCurve<Dim>::GetBoundingBox(Gk_Domain const& range, Box<Dim>& box) const {
  box.ExtendTo(eval(range.low()));
  box.ExtendTo(eval(range.high()));
  return kSuccess;
}

template <int Dim>
Gk_Partition StraightCurve<Dim>::partition(Gk_Domain const& range) const {
  return segmentKnots(range);
}

template <int Dim>
CurveSpline<Dim> StraightCurve<Dim>::bspline(Gk_Domain const& range, double, double* error) const {
  if (error) *error = 0.0;
  // An unbounded range has no end points to serve as control points, so the spline comes back
  // empty.
  if (!std::isfinite(range.length())) return {};

  // A reversed range yields the same spline as the forward one. With a braced list, minmax returns
  // copies, so nothing refers to the temporaries.
  auto const [first, last] = std::minmax({range.low(), range.high()});  // The knots' order.
  Polygon<WeightPoint<Dim>> const ends{{eval(first), 1.0, true}, {eval(last), 1.0, true}};
  return {partition(range), ends, false};
}

template <int Dim>
void StraightCurve<Dim>::traverse(CurveCallback<Dim>* callback) const {
  if (callback) callback->doCallback(static_cast<LineDef<Dim> const&>(*this));
}

// The caller receives a newly allocated snapper that keeps a pointer to this line, so the line
// must outlive it.
template <int Dim>
Snapper<Dim>* StraightCurve<Dim>::getSnapper() const {
  return new LineSnapper<Dim>(*this);
}

template <int Dim>
void StraightCurve<Dim>::dump(KVORStreamFormatter& out) const {
  LineDef<Dim>::dump(out);
}

template <int Dim>
LineSnapper<Dim>::LineSnapper(StraightCurve<Dim> const& line)
    : line_(&line), directionSnapper_(line.direction().Normalize()) {
  // Registered as a member, the direction snapper is not deleted by the stack's destructor.
  this->pushMember(directionSnapper_);
}

template <int Dim>
bool LineSnapper<Dim>::snapPoint(Point<Dim>* point) {
  return this->snapOnto(line_->eval(line_->invert(*point)), point);
}

template <int Dim>
KVORHandle<Line<Dim>> LineUtil<Dim>::fitLine(Polygon<Point<Dim>> const& polygon,
                                             Snapper<Dim>* snapper) {
  double const tol = fitTolerance(snapper);
  int last = polygon.size() - 1;
  // A closing point near the first would leave no usable chord, so the one before it becomes the
  // end. An empty polygon has last = -1 and fails the next test.
  if (last >= 1 && polygon[0].DistanceTo(polygon[last]) < tol) --last;
  if (last < 1) return {};

  Point<Dim> start = polygon[0];
  Point<Dim> end = polygon[last];
  // Snapping comes before the chord test because it can pull both ends together.
  if (snapper) {
    snapper->snapPoint(&start);
    snapper->snapPoint(&end);
  }
  double const shortestChord = Dim == 3 ? tol : Gk_Def::FuzzPos;
  if (start.DistanceTo(end) < shortestChord) return {};

  Line<Dim> const line(start, (end - start).Normalize());
  for (Point<Dim> const& point : polygon) {
    // The unsnapped points are tested, including a dropped closing point, so a snap that moves the
    // line too far makes the fit fail.
    if (!line.eval(line.invert(point)).IsWithinTolerance(point, tol)) return {};
  }
  return new Line<Dim>(line);
}

template class StraightCurve<2>;
template class StraightCurve<3>;
template class LineSnapper<2>;
template class LineSnapper<3>;
template class LineUtil<2>;
template class LineUtil<3>;

}  // namespace norbel

KVORBaseCurve2DHandle KVORLine2D::clone() const { return new KVORLine2D(*this); }

KVORBaseCurve3DHandle KVORLine3D::clone() const { return new KVORLine3D(*this); }

int KVORLine3D::GetKVORCurveType() const { return KVORCurveType::kLine; }

bool KVORLine3D::GetParamScale(double& scale) const {
  // On failure `scale` keeps the value that the caller gave it.
  if (!norbel::isMeasurable(direction())) return false;
  scale = direction().Length();
  return true;
}
