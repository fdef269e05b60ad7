#include <norbel/bspline/gk_polygonutil.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "PrivateInterfaces/gk_cntlprxmty.h"
#include "surfaces/newton_frame.h"

namespace {

using Net = KVORBSplineNetDef3D;

constexpr int kMaxHalvings = 12;

// The start

bool liesOnPoles(Net::Pole pole, int size) { return pole == Net::kBothPoles && size == 2; }

/// The nearest place on the polygons of the rows; the first control point when all are degenerate.
Gk_PrxmtyNode nearestOnRows(Net const& net, KVORPoint3D const& point) {
  std::optional<Gk_PrxmtyNode> nearest;
  int const first = net.uPole() == Net::kFirstPole ? 1 : 0;
  int const end = net.uSize() - (net.uPole() == Net::kLastPole ? 1 : 0);
  for (int i = first; i < end; ++i) {
    Gk_PrxmtyNode node{.row = i};
    KVORTPolygonUtil3D const row(net.controlNet()[i]);
    node.column = row.findLocation(point, &node.vFraction, &node.distance);
    if (node.column >= 0 && (!nearest || node.distance < nearest->distance)) nearest = node;
  }
  return nearest.value_or(Gk_PrxmtyNode());
}

Gk_PrxmtyNode nearestOnControlNet(Net const& net, KVORPoint3D const& point) {
  if (liesOnPoles(net.uPole(), net.uSize()) || liesOnPoles(net.vPole(), net.vSize())) return {};
  Gk_PrxmtyNode node = nearestOnRows(net, point);
  KVORBSplineNetProximity3D(net, point).findClosestCV(&node);
  return node;
}

KVORPoint2D grevilleParameters(Net const& net, Gk_PrxmtyNode const& node) {
  return {net.uKnots().guessKnotCPData(node.row, node.uFraction),
          net.vKnots().guessKnotCPData(node.column, node.vFraction)};
}

// The bounds

bool closesInU(Net const& net) {
  return net.isUPeriodic() || (net.isUClampedEnds() && net.controlNet().isClosed());
}

bool closesInV(Net const& net) {
  auto const isClosed = [](KVORPolygonWeight3D const& row) { return row.isClosed(); };
  return net.isVPeriodic() ||
         (net.isVClampedEnds() && std::ranges::all_of(net.controlNet(), isClosed));
}

/// (u, v) brought into the span: across the seam of a closed direction, else onto the boundary.
KVORPoint2D confined(Net const& net, Gk_Span const& span, KVORPoint2D const& uv) {
  auto const confine = [&](double t, Gk_Domain const& domain, auto closes) {
    return domain.stick(!domain.isContained(t) && closes(net) ? domain.principalParam(t) : t);
  };
  return {confine(uv[0], span.uDomain, closesInU), confine(uv[1], span.vDomain, closesInV)};
}

// The steps

/// The symmetric matrix of second derivatives of ½|S − point|².
struct Hessian {
  double determinant() const { return uu * vv - uv * uv; }

  /// Whether it is safely positive definite. Short tangents alone, as on a small surface or beside
  /// a pole, make the determinant small and yet leave a good step.
  bool isRegular() const {
    double const tol = Gk_Def::FuzzReal;
    return std::min(uu, vv) > tol * tol && determinant() > tol * std::min(1.0, uu * vv);
  }

  KVORPoint2D solve(KVORPoint2D const& b) const {
    return KVORPoint2D(vv * b[0] - uv * b[1], uu * b[1] - uv * b[0]) / determinant();
  }

  double uu, uv, vv;
};

/// The step along the longer tangent alone, which is the way off a pole. Zero without a tangent.
KVORPoint2D stepAlongOne(Hessian const& metric, KVORPoint2D const& slope) {
  int const axis = metric.uu >= metric.vv ? 0 : 1;
  double const square = std::max(metric.uu, metric.vv);
  KVORPoint2D step;
  if (square > Gk_Def::FuzzReal * Gk_Def::FuzzReal) step[axis] = -slope[axis] / square;
  return step;
}

/// Newton's step, or Gauss–Newton's where that would not lead downhill.
KVORPoint2D descentStep(Gk_Flat3 const& at, KVORPoint3D const& point) {
  KVORPoint3D const r = at.elem(0, 0) - point;
  KVORPoint3D const& su = at.elem(1, 0);
  KVORPoint3D const& sv = at.elem(0, 1);
  Hessian const metric{su * su, su * sv, sv * sv};
  Hessian const full{metric.uu + r * at.elem(2, 0), metric.uv + r * at.elem(1, 1),
                     metric.vv + r * at.elem(0, 2)};
  KVORPoint2D const slope(r * su, r * sv);
  if (!metric.isRegular()) return stepAlongOne(metric, slope);
  return (full.isRegular() ? full : metric).solve(-slope);
}

/// The step, shortened to the size of the span: beside a pole it can be too long for any halving.
KVORPoint2D limited(KVORPoint2D const& step, Gk_Span const& span) {
  return step / std::max({1.0, std::abs(step[0]) / span.uDomain.length(),
                          std::abs(step[1]) / span.vDomain.length()});
}

bool isNegligible(KVORPoint2D const& step) {
  return !(std::abs(step[0]) + std::abs(step[1]) > Gk_Def::FuzzReal);
}

/// Walks downhill towards a foot of a point, keeping the frame evaluated where it stands.
class Descent {
 public:
  Descent(Gk_BSSurface3 const& surface, KVORPoint3D const& point, Gk_Flat3& frame,
          KVORPoint2D const& start)
      : surface_(surface),
        span_(surface.span()),
        point_(point),
        frame_(frame),
        uv_(confined(surface, span_, start)),
        distance_(distanceAt(uv_)) {}

  KVORPoint2D const& parameters() const { return uv_; }

  /// Takes a step, halved while it leads farther away. False when there is nowhere left to go.
  bool advance() {
    if (distance_ <= Gk_Def::FuzzReal) return false;
    KVORPoint2D step = limited(descentStep(frame_, point_), span_);
    if (isNegligible(step) || confined(surface_, span_, uv_ + step) == uv_) return false;

    for (int halvings = 0; halvings <= kMaxHalvings; ++halvings, step *= 0.5) {
      KVORPoint2D const next = confined(surface_, span_, uv_ + step);
      if (double const distance = distanceAt(next); distance <= distance_ + Gk_Def::FuzzReal) {
        uv_ = next;
        distance_ = distance;
        return true;
      }
    }
    surface_.eval(uv_, &frame_);
    return false;
  }

 private:
  double distanceAt(KVORPoint2D const& uv) { return surface_.eval(uv, &frame_).DistanceTo(point_); }

  Gk_BSSurface3 const& surface_;
  Gk_Span span_;
  KVORPoint3D point_;
  Gk_Flat3& frame_;
  KVORPoint2D uv_;
  double distance_;
};

}  // namespace

KVORPoint2D Gk_BSSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  if (isEmpty()) return invertNewtonBounded(point, flat, {});
  Gk_PrxmtyNode const nearest = nearestOnControlNet(*this, point);
  return invertNewtonBounded(point, flat, grevilleParameters(*this, nearest));
}

KVORPoint2D Gk_BSSurface3::invertNewtonBounded(KVORPoint3D const& point, Gk_Flat3* flat,
                                               KVORPoint2D const& start) const {
  KVORPoint3D const target = point;  // It may be an element of the frame.
  std::optional<Gk_Flat3> ownFrame;
  Descent descent(*this, target, norbel::newtonFrame(flat, ownFrame), start);
  for (int taken = 0; taken < norbel::kMaxNewtonSteps; ++taken) {
    if (!descent.advance()) break;
  }
  return descent.parameters();
}
