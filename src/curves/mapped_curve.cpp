/*
 * Presents a base curve under a linear change of parameter. Parameters and ranges are converted on
 * the way in, the base does the geometry, and parameters, derivatives and splines are converted on
 * the way out. Points need no conversion. Without a base, queries give neutral results.
 */
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVORCurveCallback.h>

namespace norbel {

// The map points towards the base in 3D and away from it in 2D. Only the next few functions know.

template <int Dim>
Gk_LinMap MappedCurve<Dim>::mapFromBase() const {
  return Dim == 3 ? map_.inverse() : map_;
}

template <int Dim>
double MappedCurve<Dim>::toBase(double t) const {
  return Dim == 3 ? map_.apply(t) : map_.invert(t);
}

template <int Dim>
Gk_Domain MappedCurve<Dim>::toBase(Gk_Domain range) const {
  range.apply(Dim == 3 ? map_ : map_.inverse());
  return range;
}

template <int Dim>
double MappedCurve<Dim>::fromBase(double s) const {
  return Dim == 3 ? map_.invert(s) : map_.apply(s);
}

template <int Dim>
void MappedCurve<Dim>::negate() {
  // Negating must send the new parameter -t to the old point. For scale 2 and shift 3 in 3D, t = 5
  // maps to base 13, and afterwards -5 maps to (-2)(-5) + 3 = 13. In 2D, base 5 gives t = 13 and
  // must now give -13, so the shift changes sign as well.
  map_ = {-map_.scale(), Dim == 3 ? map_.shift() : -map_.shift()};
}

template <int Dim>
CurveSpline<Dim> MappedCurve<Dim>::fromBase(CurveSpline<Dim> const& spline) const {
  CurveSpline<Dim> mapped = spline.Copy();
  mapped.apply(mapFromBase());
  return mapped;
}

template <int Dim>
void MappedCurve<Dim>::rescale(CurveDerivatives<Dim>* derivatives) const {
  // A pure shift leaves derivatives as they are; a scale of -1, as negate() can produce, does not.
  if (derivatives && map_.scale() != 1.0) derivatives->apply(mapFromBase());
}

template <int Dim>
bool MappedCurve<Dim>::isDefined() const {
  return base_ && base_->isDefined();
}

template <int Dim>
Point<Dim> MappedCurve<Dim>::eval(double t, CurveDerivatives<Dim>* derivatives) const {
  if (!base_) return {};
  Point<Dim> const point = base_->eval(toBase(t), derivatives);
  rescale(derivatives);
  return point;
}

template <int Dim>
double MappedCurve<Dim>::invert(Point<Dim> const& point, CurveDerivatives<Dim>* derivatives) const {
  if (!base_) return 0.0;
  double const s = base_->invert(point, derivatives);
  rescale(derivatives);
  return fromBase(s);
}

template <int Dim>
double MappedCurve<Dim>::invertNewton(Point<Dim> const& point, CurveDerivatives<Dim>* derivatives,
                                      double start) const {
  if (!base_) return start;
  // The starting guess is in this curve's parameter, so it has to be converted before the base
  // iterates from it.
  double const s = base_->invertNewton(point, derivatives, toBase(start));
  rescale(derivatives);
  return fromBase(s);
}

template <int Dim>
bool MappedCurve<Dim>::snapToPoint(Point<Dim> const& point, double t) {
  return base_ && base_->snapToPoint(point, toBase(t));
}

template <int Dim>
double MappedCurve<Dim>::length(Gk_Domain const& range) const {
  // Arc length does not depend on the parameterization, so only the range is converted.
  return base_ ? base_->length(toBase(range)) : 0.0;
}

template <int Dim>
Gk_Domain MappedCurve<Dim>::principalRange() const {
  if (!base_) return {};
  Gk_Domain range = base_->principalRange();
  range.apply(mapFromBase());
  return range;
}

template <int Dim>
KVOIResult MappedCurve<Dim>::GetBoundingBox(Gk_Domain const& range, Box<Dim>& box) const {
  if (!base_) return kNotSupplied;
  return base_->GetBoundingBox(toBase(range), box);
}

template <int Dim>
void MappedCurve<Dim>::apply(Morph<Dim> const& morph) {
  if (base_) base_->apply(morph);
}

template <int Dim>
CurveSpline<Dim> MappedCurve<Dim>::bspline(Gk_Domain const& range, double tol,
                                           double* error) const {
  if (!base_) return {};
  // The tolerance and error pass through unscaled, because the map moves parameters and not
  // points.
  return fromBase(base_->bspline(toBase(range), tol, error));
}

template <int Dim>
void MappedCurve<Dim>::traverse(CurveCallback<Dim>* callback) const {
  // The callback gets this map before the base is visited, so nested maps arrive from the
  // outermost inwards.
  if (callback) callback->apply(map_);
  if (base_) base_->traverse(callback);
}

template <int Dim>
Snapper<Dim>* MappedCurve<Dim>::getSnapper() const {
  // Without a base, each call makes a new snapper and keeps no pointer to it.
  return base_ ? base_->getSnapper() : new Snapper<Dim>;
}

template <int Dim>
void MappedCurve<Dim>::dump(KVORStreamFormatter& out) const {
  out << map_;
  if (base_) base_->dump(out);
}

template <int Dim>
unsigned long MappedCurve<Dim>::GetPersistentIdentifier() const {
  return base_ ? base_->GetPersistentIdentifier() : 0;
}

// The member templates are defined in this source file, so other dimensions would need their own
// instantiation here.
template class MappedCurve<2>;
template class MappedCurve<3>;

}  // namespace norbel
