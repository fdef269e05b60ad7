// Curves on one surface.

#include <norbel/curves/KVORLine.h>
#include <norbel/polynomials/vave_crv_2dto3d.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>

#include <cmath>

#include "PrivateInterfaces/check.h"
#include "polynomials/curve_image.h"
#include "polynomials/sample_interpolation.h"

using namespace norbel;

namespace {

// Each kind of surface has its own number, so a report tells which overload it came from.
constexpr Check kNoKnotsOnNet{"vave_crv_2dto3d", 197, "the curve on a net has no knots"};
constexpr Check kNoKnotsOnCone{"vave_crv_2dto3d", 329, "the curve on a cone has no knots"};
constexpr Check kNoKnotsOnEllipsoid{"vave_crv_2dto3d", 457,
                                    "the curve on an ellipsoid has no knots"};
constexpr Check kNoKnotsOnSpun{"vave_crv_2dto3d", 585, "the curve on a spun surface has no knots"};

/// A surface that is no polynomial is sampled like one of this total degree.
constexpr int kAnalyticDegree = 9;

// The line's parameter is the distance from start, hence the unit direction: from (0,0,0) to
// (3,4,0) the range is 0 to 5 and the direction (0.6, 0.8, 0). Coinciding or non-finite ends give
// an empty result, which also keeps a zero vector from being normalised.
BuiltCurve lineBetween(KVORPoint3D const& start, KVORPoint3D const& end) {
  Gk_Domain const range(0.0, start.DistanceTo(end));
  if (range.isDegenerate() || !std::isfinite(range.length())) return {};
  return {new KVORLine3D(start, (end - start).Normalize()), range};
}

// An affine map of a B-spline is that of its control points.
BuiltCurve exactImage(KVORBSplineDef2D const& curve, Gk_Plane3 const& plane,
                      KVORSnapper3D& snapper) {
  auto const onPlane = [&](KVORWeightPoint2D const& point) {
    return snapped(plane.eval(point.GetCoords()), snapper);
  };
  // Two control points give a straight line whatever their weights, so it becomes a real line with
  // length as its parameter, not the curve's own parameter.
  if (curve.controlPoints().size() == 2) {
    // The start is snapped in its own statement because C++ leaves the order of argument
    // evaluation open, and the snapper could otherwise meet the end first.
    KVORPoint3D const start = onPlane(curve.controlPoint(0));
    return lineBetween(start, onPlane(curve.controlPoint(1)));
  }
  if (curve.isEmpty()) return {};

  KVORPolygonWeight3D points;
  points.array().reserve(curve.controlPoints().size());
  for (KVORWeightPoint2D const& point : curve.controlPoints()) {
    // For weight 0, subtracting the image of the origin cancels the plane's root and leaves only
    // the combination of its axes.
    if (point.GetWeight() != 0.0) {
      points.add({onPlane(point), point.GetWeight(), true});
    } else {
      // A point of weight 0 is a direction, which is neither shifted nor snapped.
      points.add({plane.eval(point.GetWeightedCoords()) - plane.eval({0.0, 0.0}), 0.0, false});
    }
  }
  // Knots and weights carry over unchanged, so the image is traced at the same parameters as the
  // curve in the plane.
  KVORBSplineDef3D const image(curve.knots().Copy(), points, curve.isPeriodic());
  return {new KVORBSCurve3D(image), image.domain()};
}

// Evaluates the surface along the curve at a fixed number of steps per knot span, snaps each
// sample, and lays a cubic through the snapped points. The higher the surface degree passed in,
// the more it counts in choosing the steps.
BuiltCurve sampledImage(KVORBSplineDef2D const& curve, Gk_BaseSurface3 const& surface,
                        int surfaceDegree, KVORSnapper3D& snapper, double tol,
                        Check const& noKnots) {
  KVORBSCurve2D const path = evaluatorOf(curve);
  CurveImage const image{path, surface};
  if (image.isCollapsed()) return {};

  int const steps = stepsPerSpan(curve, surfaceDegree);
  // The result of this check is not used; a curve without spans is turned away by the test that
  // follows.
  require(curve.knots().breakCount() > 0 || steps < 2, noKnots);
  if (curve.isEmpty() || steps < 1) return {};

  KVORPolygon3D samples;
  // Snapping comes before the fit, so the cubic is built from the snapped points and not moved
  // afterwards.
  for (double t : spanSamples(curve.knots(), steps)) samples.add(snapped(image(t), snapper));
  return cubicThrough(samples, tol, curve.domain());
}

}  // namespace

KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve, Gk_Plane3Def const& plane,
                                 KVORSnapper3D& snapper, double /*tol*/, Gk_Domain* domain) {
  // Must outlive the call to construct, which runs the lambda that does the snapping.
  DefaultSnapping const snapping(snapper);
  // The image is exact, so the tolerance has no part in it.
  return construct(domain, [&] { return exactImage(curve, Gk_Plane3(plane), snapper); });
}

KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve, KVORBSplineNetDef3D const& net,
                                 KVORSnapper3D& snapper, double tol, Gk_Domain* domain) {
  DefaultSnapping const snapping(snapper);
  return construct(domain, [&] {
    // A degenerate domain ends the work before an evaluator is built for the net.
    if (curve.domain().isDegenerate()) return BuiltCurve();
    // The total degree is the sum over both directions: a bicubic net gives 3 + 3 = 6.
    int const degree = net.uDegree() + net.vDegree();
    return sampledImage(curve, evaluatorOf(net), degree, snapper, tol, kNoKnotsOnNet);
  });
}

KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve, Gk_Cone3Def const& cone,
                                 KVORSnapper3D& snapper, double tol, Gk_Domain* domain) {
  // No DefaultSnapping is set up here, so the snapper works as the caller left it.
  return construct(domain, [&] {
    return sampledImage(curve, Gk_Cone3(cone), kAnalyticDegree, snapper, tol, kNoKnotsOnCone);
  });
}

KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve, Gk_Ellipsoid3Def const& ellipsoid,
                                 KVORSnapper3D& snapper, double tol, Gk_Domain* domain) {
  return construct(domain, [&] {
    return sampledImage(curve, Gk_Ellipsoid3(ellipsoid), kAnalyticDegree, snapper, tol,
                        kNoKnotsOnEllipsoid);
  });
}

KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve, Gk_SpunSurface3Def const& spun,
                                 KVORSnapper3D& snapper, double tol, Gk_Domain* domain) {
  return construct(domain, [&] {
    return sampledImage(curve, Gk_SpunSurface3(spun), kAnalyticDegree, snapper, tol,
                        kNoKnotsOnSpun);
  });
}
