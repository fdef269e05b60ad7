/*
 * Fits circles to points and maps angles to a parameter built from tangents. The polygon fit picks
 * the first, middle and last usable points, derives the plane's normal from them and hands them to
 * the three-point fit, which intersects two chord bisectors. That result rests on three points and
 * may have been snapped, so it is then tested against every given point. A failed fit comes back
 * as an empty handle.
 */
#include <norbel/base/gk_def.h>
#include <norbel/curves/KVOREllipse3D.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/check.h"
#include "curves/fit_tolerance.h"

using namespace norbel;

namespace {

constexpr Check kCollinear{"KVOREllipseUtil", 90, "the points for a circle lie on one line"};
constexpr Check kNoEllipseFit{"KVOREllipseUtil", 114, "ellipses cannot be fitted"};

// A piece reaches at most 0.75 pi to either side of its middle, so the halved angle in `mapAngle`
// stays clear of the tangent's pole at pi / 2.
constexpr double kLongestPiece = 1.5 * Gk_Def::KVORPI;

/// The least chord from the first point of a fit to the last, in chords to the middle one.
constexpr double kLeastChordRatio = 0.1;

KVORLineDef3D bisector(KVORPoint3D const& from, KVORPoint3D const& to, KVORPoint3D const& normal) {
  KVORPoint3D const chord = to - from;
  return {from + 0.5 * chord, KVORPoint3D::VectorProduct(chord, normal)};
}

/// How many leading points are left without those that have come back too near to the first.
int countBeforeClosing(KVORPolygon3D const& points, double tol) {
  int count = points.size();
  // The middle index moves as the count shrinks. A closed polygon loses its repeated end here, and
  // a result below 3 tells the caller that no circle can be fitted.
  for (; count > 2; --count) {
    double const toLast = points[0].DistanceTo(points[count - 1]);
    double const toMiddle = points[0].DistanceTo(points[count / 2]);
    if (toLast >= tol && toLast >= kLeastChordRatio * toMiddle) break;
  }
  return count;
}

}  // namespace

double KVOREllipseUtil::mapAngle(double angle, Gk_Domain const& range) {
  double low = range.low();
  double width = range.length();
  if (!std::isfinite(width)) return angle;

  double piecesBefore = 0.0;
  while (!Gk_Func::lesseq(width, kLongestPiece, Gk_Def::FuzzPos)) {
    width *= 0.5;
    piecesBefore *= 2.0;
    if (!Gk_Func::lesseq(angle, low + width, Gk_Def::FuzzPos)) {
      low += width;
      piecesBefore += 1.0;
    }
  }
  double const middle = low + 0.5 * width;
  // A piece of width w covers 2 * tan(w / 4), so neighboring pieces join without a jump. For a
  // range from 0 to 2 pi the width becomes pi, and the angle 1.5 pi gives 1 * 2 + tan(0) = 2.
  return piecesBefore * 2.0 * std::tan(0.25 * width) + std::tan(0.5 * (angle - middle));
}

KVOREllipse3DHandle KVOREllipseUtil::fitCircle(KVORPoint3D const& normal, KVORPoint3D const& p1,
                                               KVORPoint3D const& p2, KVORPoint3D const& p3,
                                               KVORSnapper3D* snapper) {
  KVORPoint3D axis = normal;
  if (snapper) snapper->snapUnitVector(&axis);

  KVORPoint3D center =
      KVORLineDef3D::intersectPlanarLines(axis, bisector(p1, p2, axis), bisector(p2, p3, axis));
  if (!std::isfinite(center.Length())) return {};
  if (snapper) snapper->snapPoint(&center);

  // The radius is measured after snapping, so p1 stays on the circle while p2 and p3 may drift off
  // it. The axis must be a unit vector, or the two half axes would differ in length.
  KVORPoint3D const major = p1 - center;
  return new KVOREllipse3D(center, major, KVORPoint3D::VectorProduct(axis, major));
}

KVOREllipse3DHandle KVOREllipseUtil::fitCircle(KVORPolygon3D const& points,
                                               KVORSnapper3D* snapper) {
  double const tol = fitTolerance(snapper);
  int const count = countBeforeClosing(points, tol);
  if (count < 3) return {};

  KVORPoint3D const& first = points[0];
  KVORPoint3D const& middle = points[count / 2];
  KVORPoint3D const& last = points[count - 1];
  KVORPoint3D const normal = KVORPoint3D::VectorProduct(middle - first, last - middle);
  if (!require(normal.Length() >= Gk_Def::FuzzPos, kCollinear)) return {};

  KVOREllipse3DHandle circle = fitCircle(normal.Normalize(), first, middle, last, snapper);
  auto const isOnCircle = [&](KVORPoint3D const& point) {
    return circle->eval(circle->invert(point)).IsWithinTolerance(point, tol);
  };
  // The null test comes first because `isOnCircle` dereferences the handle. Points dropped by
  // `countBeforeClosing` are tested here too.
  if (!circle || !std::ranges::all_of(points, isOnCircle)) return {};
  return circle;
}

KVOREllipse3DHandle KVOREllipseUtil::fitEllipse(KVORPoint3D const&, KVORPolygon3D const&,
                                                KVORSnapper3D*) {
  report(kNoEllipseFit);
  return {};
}
