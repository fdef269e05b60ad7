/*
 * Maps the parameter plane onto a sphere by stereographic projection from the south pole, so that
 * a finite rectangle of parameters is an exact rational spline. The unit sphere carries the
 * formulas; the placed sphere applies its morph after evaluation and the inverse before inversion.
 * For a net, even breaks become clamped cubic knots, the knots give the coefficients, and the
 * morph then moves the result. The south pole lies at infinite parameters, so inversion needs a
 * substitute there.
 */
#include <norbel/surfaces/gk_nurbssphere.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

constexpr Check kNoDefinition{"gk_nurbssphere", 100, "a stereographic sphere cannot be visited"};
constexpr Check kAtSouthPole{"gk_nurbssphere", 136, "no parameter reaches the south pole"};

/// Its point is 2e-6 radii from the south pole.
constexpr double kFarParameter = 1e6;

/// The coefficients of t and of t² in a cubic B-spline basis: their blossoms at the three knots of
/// one control point.
struct Blossoms {
  // Knots −1, −1, 1 give linear = −1/3 and square = (1 − 1 − 1)/3 = −1/3, although t² itself is
  // nowhere negative.
  Blossoms(Gk_Partition const& knots, int point) {
    double const a = knots.knot(point);
    double const b = knots.knot(point + 1);
    double const c = knots.knot(point + 2);
    linear = (a + b + c) / 3.0;
    square = (a * b + b * c + a * c) / 3.0;
  }

  double linear;
  double square;
};

/// The least coefficient of t², which is negative only where a span straddles 0.
double leastSquare(Gk_Partition const& knots) {
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i < knots.pointCount(); ++i) least = std::min(least, Blossoms(knots, i).square);
  return least;
}

/// With a double knot at 0, no control point has knots of both signs.
void doubleKnotAtZero(Gk_Partition& knots) {
  Gk_Domain const domain = knots.domain();
  // With 0 outside the domain or at its end, the knots already share one sign, and a multiplicity
  // of 2 would unclamp a triple end knot.
  if (!domain.isContained(0.0) || domain.isBoundary(0.0)) return;
  knots.setMultiplicity(knots.insert(0.0, 1), 2);
}

/// False when the breaks of a domain without length have merged.
bool carriesSpline(Gk_Partition const& knots) { return knots.hasSpan() && knots.isClamped(true); }

/// The homogeneous sphere (2u, 2v, 1 − u² − v², 1 + u² + v²), term by term in the B-spline basis.
KVORPolynetWeightPoint3D controlNet(Gk_Partition const& uKnots, Gk_Partition const& vKnots) {
  KVORPolynetWeightPoint3D net(uKnots.pointCount(), vKnots.pointCount(), {});
  for (int i = 0; i < net.size(); ++i) {
    Blossoms const u(uKnots, i);
    for (int j = 0; j < net[i].size(); ++j) {
      Blossoms const v(vKnots, j);
      double const s = u.square + v.square;
      net[i][j] = {KVORPoint3D(2.0 * u.linear, 2.0 * v.linear, 1.0 - s), 1.0 + s, false};
    }
  }
  return net;
}

// The axis becomes the third column as it comes, so it must have unit length. The unreachable pole
// then lies at centre − radius·axis.
KVORMorph3D placementOf(KVORPoint3D const& centre, double radius, KVORPoint3D const& axis) {
  KVORPoint3D const x = axis.Orthogonalize();
  KVORAffine3D frame;
  frame.SetColumn(0, x);
  frame.SetColumn(1, KVORPoint3D::VectorProduct(axis, x));
  frame.SetColumn(2, axis);
  return {frame, centre, radius};
}

/// The unit sphere's point and frame, moved by `placement`.
KVORPoint3D evalPlaced(KVORMorph3D const& placement, KVORPoint2D const& uv, Gk_Flat3* flat) {
  double const u = uv[0];
  double const v = uv[1];
  double const s = u * u + v * v;
  double const f = 2.0 / (1.0 + s);
  KVORPoint3D const point = placement.mapPosition({f * u, f * v, (1.0 - s) / (1.0 + s)});
  if (!flat) return point;

  // As z + 1 = f, this is the unit sphere's point minus (0, 0, −1). It shortens the quotient rule:
  // at u = v = 0 the tangent Su is 2·(1, 0, 0).
  KVORPoint3D const fromSouthPole = f * KVORPoint3D(u, v, 1.0);
  setFrame(flat, point, placement.mapVector(f * (KVORPoint3D(1.0, 0.0, 0.0) - u * fromSouthPole)),
           placement.mapVector(f * (KVORPoint3D(0.0, 1.0, 0.0) - v * fromSouthPole)));
  return point;
}

}  // namespace

KVORPoint3D Gk_NurbsUnitSphere::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  return evalPlaced(KVORMorph3D(), uv, flat);
}

// A point off the sphere is projected along its line from the south pole, not to its nearest foot.
// (0.6, 0, 0.8) gives u = 0.6/1.8 = 1/3, which eval takes back. The whole plane z = −1 gets the
// far parameter, as the division would fail there.
KVORPoint2D Gk_NurbsUnitSphere::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  bool const projects = require(!Gk_Func::equal(point[2], -1.0, Gk_Def::FuzzReal), kAtSouthPole);
  KVORPoint2D const uv = projects ? KVORPoint2D(point[0], point[1]) / (1.0 + point[2])
                                  : KVORPoint2D(kFarParameter, 0.0);
  if (flat) eval(uv, flat);
  return uv;
}

// Three breaks over [0, 4] give the knots 0, 0, 0, 2, 4, 4, 4 and so five control points. A count
// of one leaves a single break, and std::max keeps its division from being 0/0.
Gk_Partition Gk_NurbsUnitSphere::paramPrtn(Gk_Domain const& domain, bool isU) const {
  int const last = (isU ? uBreakCount_ : vBreakCount_) - 1;
  Gk_Partition knots(kCubic, Gk_Def::FuzzKnot);
  for (int i = 0; i <= last; ++i) {
    knots.insert(domain.locate(double(i) / std::max(last, 1)), i == 0 || i == last ? kCubic : 1);
  }
  return knots;
}

KVORBSplineNetDef3D Gk_NurbsUnitSphere::bspline(Gk_Span const& span) const {
  if (!std::isfinite(span.uDomain.length() + span.vDomain.length())) return {};
  Gk_Partition uKnots = paramPrtn(span.uDomain, true);
  Gk_Partition vKnots = paramPrtn(span.vDomain, false);
  if (!carriesSpline(uKnots) || !carriesSpline(vKnots)) return {};

  // Weights are 1 + a u-term + a v-term, so the two minima add up to the least one. A single span
  // over [−2, 2] both ways has 1 − 4/3 − 4/3 = −5/3; double knots at 0 raise each minimum to 0 and
  // the weight to 1.
  double const leastWeight = 1.0 + leastSquare(uKnots) + leastSquare(vKnots);
  if (leastWeight <= Gk_Def::FuzzReal) {
    doubleKnotAtZero(uKnots);
    doubleKnotAtZero(vKnots);
  }
  return {uKnots, vKnots, controlNet(uKnots, vKnots), false, false};
}

Gk_StreoGraphicSphere::Gk_StreoGraphicSphere(KVORPoint3D const& centre, double radius,
                                             KVORPoint3D const& axis)
    : placement_(placementOf(centre, radius, axis)), inversePlacement_(placement_.inverse()) {}

Gk_SurfaceType3 Gk_StreoGraphicSphere::GetGkSurfaceType3() const { return Gk_SurfaceType3::kOther; }

bool Gk_StreoGraphicSphere::isAnalytic() const { return true; }

KVORPoint3D Gk_StreoGraphicSphere::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  return evalPlaced(placement_, uv, flat);
}

KVORPoint2D Gk_StreoGraphicSphere::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  KVORPoint3D const local = inversePlacement_.mapPosition(point);
  // The dot product exposes an infinite or NaN coordinate in one test. The frame is not requested
  // here, because the unit sphere would fill it without the placement.
  KVORPoint2D const uv =
      std::isfinite(local * local) ? Gk_NurbsUnitSphere().invert(local) : KVORPoint2D();
  if (flat) eval(uv, flat);
  return uv;
}

Gk_Domain Gk_StreoGraphicSphere::uPrincipalRange() const { return {}; }

Gk_Domain Gk_StreoGraphicSphere::vPrincipalRange() const { return {}; }

// The net is exact, so the tolerance request is ignored and no fit record is written.
KVORBSplineNetDef3D Gk_StreoGraphicSphere::bspline(Gk_Span const& span, Gk_ApproxInfo const*,
                                                   Gk_SurfApproxInfoHandle*) const {
  KVORBSplineNetDef3D net = Gk_NurbsUnitSphere().bspline(span);
  net.Transform(placement_, false);
  return net;
}

KVOIResult Gk_StreoGraphicSphere::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  return box.Reset();
}

void Gk_StreoGraphicSphere::apply(KVORMorph3D const& morph) {
  placement_ = placement_.multiply(morph);
  // Must follow each change of placement_, or invert and eval would disagree.
  inversePlacement_ = placement_.inverse();
}

// The callback is not called at all, not even its default.
void Gk_StreoGraphicSphere::traverse(Gk_SurfaceCallback3*) const { report(kNoDefinition); }

KVORSnapper3D* Gk_StreoGraphicSphere::getSnapper() const { return nullptr; }
