/*
 * Provides the fallbacks of curve visitors. A kind of curve that a visitor does not override is
 * reported instead of being passed over in silence. The 2D default turns a curve into a B-spline
 * and hands that to the B-spline callback, whereas the 3D default only asserts. The map gathered
 * through apply links the visitor's parameters with those of the curve.
 */
#include <norbel/curves/KVORCurveCallback.h>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

template <int Dim>
constexpr char const* kSource = Dim == 2 ? "KVORCurveCallback2D" : "KVORCurveCallback3D";

template <int Dim>
constexpr Check kLineNotHandled{kSource<Dim>, Dim == 2 ? 70 : 50, "the visitor takes no lines"};
template <int Dim>
constexpr Check kEllipseNotHandled{kSource<Dim>, Dim == 2 ? 78 : 55,
                                   "the visitor takes no ellipses"};
template <int Dim>
constexpr Check kBSplineNotHandled{kSource<Dim>, Dim == 2 ? 86 : 60,
                                   "the visitor takes no B-splines"};
constexpr Check kIntersectionNotHandled{kSource<3>, 65, "the visitor takes no intersection curves"};

}  // namespace

template <int Dim>
void CurveVisitor<Dim>::doCallback(LineDef<Dim> const&) {
  report(kLineNotHandled<Dim>);
}

template <int Dim>
void CurveVisitor<Dim>::doCallback(EllipseDef<Dim> const&) {
  report(kEllipseNotHandled<Dim>);
}

template <int Dim>
void CurveVisitor<Dim>::doCallback(BSCurveDef<Dim> const&) {
  report(kBSplineNotHandled<Dim>);
}

template <int Dim>
void CurveVisitor<Dim>::apply(Gk_LinMap const& map) {
  // The new map lies nearer to the definition, where a 3D chain of maps ends and a 2D one starts.
  map_.compose(map, /*otherLast=*/Dim == 3);
}

template class CurveVisitor<2>;
template class CurveVisitor<3>;

}  // namespace norbel

void KVORCurveCallback2D::doDefaultCallback(KVORBaseCurve2D const* curve) {
  if (!curve) return;
  Gk_Domain range = domain_;
  // The visitor's domain is taken back to the curve's own parameters: with scale 2 and shift 1,
  // [1, 5] becomes [0, 2].
  range.apply(map_.inverse());
  KVORBSCurveDef2D const approximation(curve->bspline(range, tolerance_, nullptr));
  // The spline decides the range it really covers, so the domain is read from it and then mapped
  // forward, [0, 2] giving [1, 5] again. This must precede the callback, which may read it.
  domain_ = approximation.domain();
  domain_.apply(map_);
  doCallback(approximation);
}

void KVORCurveCallback3D::doCallback(KVORICurveDef3D const&) {
  norbel::report(norbel::kIntersectionNotHandled);
}

void KVORCurveCallback3D::doDefaultCallback(KVORBaseCurve3D const*) {
  KVORAssert(false, "KVORCurveCallback::doDefaultCallback should not be called\n");
}

void KVORLengthApproximator::doCallback(KVOREllipseDef3D const& ellipse) {
  // Radius times angle holds for circles alone: radius 2 over 3 radians gives 6. Other ellipses
  // leave the length untouched.
  if (ellipse.isCircle()) length_ = ellipse.majorRadius() * angles_.length();
}
