#pragma once

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>
#include <norbel/surfaces/surface_fwd.h>

class Gk_BSSurface3;
class KVORBSplineNetDef3D;

// The curve in space that a parameter curve, whose x and y are u and v, traces on a surface.
//
// Every `ConstructCurve` gives a newly registered curve that shares nothing with its arguments, or
// the null handle. `domain`, which may be null, receives the domain of the result, or [0, 0]. Each
// point goes through the snapper before it is used.

// On a plane

/// Exact: the control points are carried onto the plane, and knots and weights stay. Two control
/// points give a line over [0, length] instead. Null for an empty curve or a line without length.
/// `tol` is ignored. Snaps under a default controller, and leaves the snapper with none.
[[nodiscard]] NORBEL_API KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve,
                                                          Gk_Plane3Def const& plane,
                                                          KVORSnapper3D& snapper, double tol,
                                                          Gk_Domain* domain);

// On other surfaces: a cubic through samples, at most ten to a knot span of `curve`, and thinned by
// `RemDegenCpts` with `tol`. It has the domain of `curve` but runs by chord length, and its error
// is not measured. Null when the middle and the end of the image both lie within the VAVE zero of
// its start, when fewer than two samples remain, or when one is not finite.

/// Snaps under a default controller, and leaves the snapper with none.
[[nodiscard]] NORBEL_API KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve,
                                                          KVORBSplineNetDef3D const& net,
                                                          KVORSnapper3D& snapper, double tol,
                                                          Gk_Domain* domain);

/// These three snap under whatever controller the snapper has, and leave it there.
[[nodiscard]] NORBEL_API KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve,
                                                          Gk_Cone3Def const& cone,
                                                          KVORSnapper3D& snapper, double tol,
                                                          Gk_Domain* domain);
[[nodiscard]] NORBEL_API KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve,
                                                          Gk_Ellipsoid3Def const& ellipsoid,
                                                          KVORSnapper3D& snapper, double tol,
                                                          Gk_Domain* domain);
[[nodiscard]] NORBEL_API KVORCurve3DHandle ConstructCurve(KVORBSplineDef2D const& curve,
                                                          Gk_SpunSurface3Def const& spun,
                                                          KVORSnapper3D& snapper, double tol,
                                                          Gk_Domain* domain);

/// Midway between two images of nearly the same curve, which start and end together or run against
/// each other. The side that takes fewer samples, or else A, is the primary and is sampled; the
/// other is its partner. The result runs as A does, over A's domain. Null also when a side is
/// empty; only A is tested for collapse. Snaps as on one net.
[[nodiscard]] NORBEL_API KVORCurve3DHandle ConstructCurve(
    KVORBSplineDef2D const& curveA, KVORBSplineNetDef3D const& netA, KVORBSplineDef2D const& curveB,
    KVORBSplineNetDef3D const& netB, KVORSnapper3D& snapper, double tol, Gk_Domain* domain);

/// The first point, and each later one that lies at least `tol` from the last one kept. The last
/// point is not spared.
[[nodiscard]] NORBEL_API KVORPolygon3D RemDegenCpts(KVORPolygon3D const& points, double tol);

// The steps of the construction on two nets. The gap at a partner parameter is the distance from
// `point` to the partner's image there.

/// Writes (B − 1)·`steps` + 3 values for B ≥ 1 breaks: the first break twice, `steps` equal steps
/// through each span, and the last break again. Writes nothing without breaks.
NORBEL_API void fillKnotsWithinSpan(Gk_Partition const& knots, int steps, double* out);

/// For each of params[1 … `count`], in that order, the midpoint of the primary's snapped point and
/// the nearest point of the partner, also snapped. The first guesses map params[0] … params[count]
/// linearly onto all the partner's breaks, in the direction that fits better. Empty without breaks.
[[nodiscard]] NORBEL_API KVORPolygon3D createPolygonNet(
    double const* params, int count, KVORBSCurve2D const& primaryCurve,
    Gk_BSSurface3 const& primarySurface, Gk_Partition const& partnerKnots,
    KVORBSCurve2D const& partnerCurve, Gk_BSSurface3 const& partnerSurface, KVORSnapper3D& snapper);

/// The partner parameter of least gap that lies downhill from t, the guess for sample k of `count`,
/// whose image is `guessed`. The guesses start at the first of `knots`, or for a negative `scale`
/// at the last, and advance by `scale` times the steps of `params`.
NORBEL_API double minimizeGap(KVORBSCurve2D const& curve, Gk_BSSurface3 const& surface,
                              Gk_Partition const& knots, KVORPoint3D const& point,
                              KVORPoint3D const& guessed, double t, int k, int count,
                              double const* params, double scale);

/// The parameter of least gap from a to b, in either order, searched from t, which is clamped to
/// them. Its gap is not above that at a, b or t. `reference` is not read.
NORBEL_API double findMinGap(double a, double b, double t, double gapA, double gapB,
                             double reference, KVORBSCurve2D const& curve,
                             Gk_BSSurface3 const& surface, KVORPoint3D const& point);

/// The gap at t.
NORBEL_API double calcDistBetPts(KVORBSCurve2D const& curve, Gk_BSSurface3 const& surface, double t,
                                 KVORPoint3D const& point);
