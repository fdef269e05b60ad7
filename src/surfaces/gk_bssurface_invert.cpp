#include <norbel/bspline/gk_polygonutil.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "PrivateInterfaces/exact_scale.h"
#include "PrivateInterfaces/gk_cntlprxmty.h"
#include "surfaces/net_index.h"
#include "surfaces/newton_frame.h"
#include "surfaces/spline_foot.h"

namespace {

using Net = KVORBSplineNetDef3D;

constexpr int kMaxHalvings = 12;
constexpr double kSlowShrink = 0.5;
constexpr int kMostSlowSteps = 4;
/// The steps back across a valley that a step along it may take before it is halved instead.
constexpr int kMostCorrections = 3;
/// The descents of the search follow valleys, which the first try, mostly in none, need not pay
/// for.
constexpr bool kFollowsValleys = true;
/// The walks of Newton's steps, each as long as the first try's, that take the best foot on when
/// the search of the patches has given up.
constexpr int kMostPolishingWalks = 16;

/// The legs on either side of the nearest control point that the start looks at in each row.
constexpr int kLegsBeside = 4;

// The start

bool liesOnPoles(Net::Pole pole, int size) { return pole == Net::kBothPoles && size == 2; }

/// The row of the control point nearest to `point`, leaving collapsed columns out, by squared
/// distances in homogeneous coordinates: |W − w·p|² < d²·w² needs no division.
int nearestRow(Net const& net, KVORPoint3D const& point, int first, int end) {
  int const firstColumn = net.vPole() & Net::kFirstPole ? 1 : 0;
  int const endColumn = net.vSize() - (net.vPole() & Net::kLastPole ? 1 : 0);
  int nearest = first;
  double least = std::numeric_limits<double>::infinity();
  for (int i = first; i < end; ++i) {
    KVORWeightPoint3D const* const row = net.controlNet()[i].begin();
    for (int j = firstColumn; j < endColumn; ++j) {
      double const* const h = &row[j][0];
      double const w = h[3];
      double const dx = h[0] - w * point[0];
      double const dy = h[1] - w * point[1];
      double const dz = h[2] - w * point[2];
      double const square = dx * dx + dy * dy + dz * dz;
      if (square < least * (w * w)) {
        least = square / (w * w);
        nearest = i;
      }
    }
  }
  return nearest;
}

/// The nearest place on the polygons of the rows next to that of the nearest control point; the
/// first control point when all are degenerate. The index, when there is one, finds that control
/// point, and then only the legs of the rows within a few columns of it are searched.
Gk_PrxmtyNode nearestOnRows(Net const& net, KVORPoint3D const& point,
                            norbel::NetIndex const* index) {
  std::optional<Gk_PrxmtyNode> nearest;
  int const firstRow = net.uPole() == Net::kFirstPole ? 1 : 0;
  int const endRow = net.uSize() - (net.uPole() == Net::kLastPole ? 1 : 0);
  auto const [row, column] = index ? index->nearestControlPoint(point)
                                   : std::pair(nearestRow(net, point, firstRow, endRow), -1);
  int const firstColumn = column < 0 ? 0 : column - kLegsBeside;
  int const endColumn = column < 0 ? net.vSize() : column + kLegsBeside + 1;
  int const first = std::max(firstRow, row - 1);
  int const end = std::min(endRow, row + 2);
  for (int i = first; i < end; ++i) {
    Gk_PrxmtyNode node{.row = i};
    KVORTPolygonUtil3D const polygon(net.controlNet()[i]);
    node.column =
        polygon.findLocation(point, &node.vFraction, &node.distance, firstColumn, endColumn);
    if (node.column >= 0 && (!nearest || node.distance < nearest->distance)) nearest = node;
  }
  return nearest.value_or(Gk_PrxmtyNode());
}

Gk_PrxmtyNode nearestOnControlNet(Net const& net, KVORPoint3D const& point,
                                  norbel::NetIndex const* index) {
  if (liesOnPoles(net.uPole(), net.uSize()) || liesOnPoles(net.vPole(), net.vSize())) return {};
  Gk_PrxmtyNode node = nearestOnRows(net, point, index);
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

/// Whether each direction of a net closes, found out the first time that a parameter leaves its
/// domain: the test reads every row.
class Seams {
 public:
  explicit Seams(Net const& net) : net_(net) {}

  bool closesInU() const { return closes(u_, ::closesInU); }
  bool closesInV() const { return closes(v_, ::closesInV); }

 private:
  bool closes(std::optional<bool>& known, bool (*test)(Net const&)) const {
    if (!known) known = test(net_);
    return *known;
  }

  Net const& net_;
  mutable std::optional<bool> u_;
  mutable std::optional<bool> v_;
};

/// (u, v) brought into the span: across the seam of a closed direction when `wraps`, else onto
/// the boundary.
KVORPoint2D confined(Seams const& seams, Gk_Span const& span, KVORPoint2D const& uv, bool wraps) {
  auto const confine = [&](double t, Gk_Domain const& domain, bool (Seams::*closes)() const) {
    bool const across = wraps && !domain.isContained(t) && (seams.*closes)();
    return domain.stick(across ? domain.principalParam(t) : t);
  };
  return {confine(uv[0], span.uDomain, &Seams::closesInU),
          confine(uv[1], span.vDomain, &Seams::closesInV)};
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

/// Squared tangents of more than 2^256 are brought to about 1, so that the products of two entries
/// of a Hessian cannot overflow.
double hessianScale(Hessian const& metric) {
  constexpr int kLargestExponent = 256;
  double const largest = std::max(metric.uu, metric.vv);
  // Below 2^257 the scale is 1, which ordinary sizes learn without a call.
  if (largest < std::ldexp(1.0, kLargestExponent + 1)) return 1.0;
  return norbel::exactScaleBelow(largest, kLargestExponent);
}

/// The second-order model of ½|S − point|² at the frame, in units that keep the products of two
/// entries of its Hessians finite: the metric of the first derivatives, the full Hessian with the
/// second derivatives, and the slope.
struct LocalModel {
  LocalModel(Gk_Flat3 const& at, KVORPoint3D const& point) {
    KVORPoint3D const r = at.elem(0, 0) - point;
    KVORPoint3D const& su = at.elem(1, 0);
    KVORPoint3D const& sv = at.elem(0, 1);
    Hessian const plain{su * su, su * sv, sv * sv};
    double const scale = hessianScale(plain);
    metric = {scale * plain.uu, scale * plain.uv, scale * plain.vv};
    full = {metric.uu + scale * (r * at.elem(2, 0)), metric.uv + scale * (r * at.elem(1, 1)),
            metric.vv + scale * (r * at.elem(0, 2))};
    slope = scale * KVORPoint2D(r * su, r * sv);
  }

  Hessian metric;
  Hessian full;
  KVORPoint2D slope;
};

/// Newton's step, or Gauss–Newton's where that would not lead downhill.
KVORPoint2D descentStep(Gk_Flat3 const& at, KVORPoint3D const& point) {
  LocalModel const model(at, point);
  if (!model.metric.isRegular()) return stepAlongOne(model.metric, model.slope);
  return (model.full.isRegular() ? model.full : model.metric).solve(-model.slope);
}

/// Newton's step along the direction in which the surface runs fastest alone: the way back to the
/// floor of a valley, across it. Zero without a tangent.
KVORPoint2D stepAcross(Gk_Flat3 const& at, KVORPoint3D const& point) {
  LocalModel const model(at, point);
  Hessian const& metric = model.metric;
  // The eigenvector of the larger eigenvalue of the metric, from the row that gives it best.
  double const half = 0.5 * (metric.uu - metric.vv);
  double const larger = 0.5 * (metric.uu + metric.vv) + std::hypot(half, metric.uv);
  KVORPoint2D const direction = metric.uu >= metric.vv ? KVORPoint2D(larger - metric.vv, metric.uv)
                                                       : KVORPoint2D(metric.uv, larger - metric.uu);
  double const length = direction.Length();
  if (!(length > 0.0) || !(larger > 0.0)) return {};
  KVORPoint2D const e = direction / length;
  // The second derivative along e, of the full Hessian where that is positive, else of the metric.
  Hessian const& full = model.full;
  double const curvature =
      e[0] * e[0] * full.uu + 2 * e[0] * e[1] * full.uv + e[1] * e[1] * full.vv;
  double const plain =
      e[0] * e[0] * metric.uu + 2 * e[0] * e[1] * metric.uv + e[1] * e[1] * metric.vv;
  double const second = curvature > 0.0 ? curvature : plain;
  if (!(second > 0.0)) return {};
  return -((model.slope * e) / second) * e;
}

/// Newton's step along direction `axis` alone, of the full Hessian where that is positive, else of
/// the metric. Zero without a tangent.
KVORPoint2D stepAlong(LocalModel const& model, int axis) {
  double const full = axis == 0 ? model.full.uu : model.full.vv;
  double const plain = axis == 0 ? model.metric.uu : model.metric.vv;
  double const second = full > 0.0 ? full : plain;
  KVORPoint2D step;
  if (second > 0.0) step[axis] = -model.slope[axis] / second;
  return step;
}

/// Whether the step leads from `uv` across the boundary of `domain` on which it stands.
bool crossesBound(double step, double t, Gk_Domain const& domain) {
  return (t <= domain.low() && step < 0.0) || (t >= domain.high() && step > 0.0);
}

/// The step, shortened to the size of the span: beside a pole it can be too long for any halving.
KVORPoint2D limited(KVORPoint2D const& step, Gk_Span const& span) {
  double const uLength = span.uDomain.length();
  double const vLength = span.vDomain.length();
  // No longer than the span, the step stays as it is: its ratios to the span are at most 1.
  if (std::abs(step[0]) <= uLength && std::abs(step[1]) <= vLength) return step;
  return step / std::max({1.0, std::abs(step[0]) / uLength, std::abs(step[1]) / vLength});
}

/// Whether the step, already small in parameters, would bring the surface point nearer to the
/// point at `distance` by no more than `closeEnough`, to first order: a move m along the surface
/// gains about m²/2d at a distance d beyond it, and up to m where the point lies on the surface. A
/// test of the parameters alone would stop short of a point on the surface where the surface runs
/// fast, as beside a short steep span or where weights lie far apart.
bool isNegligible(KVORPoint2D const& step, Gk_Flat3 const& at, double distance,
                  double closeEnough) {
  if (std::abs(step[0]) + std::abs(step[1]) > Gk_Def::FuzzReal) return false;
  double const move = (step[0] * at.elem(1, 0) + step[1] * at.elem(0, 1)).Length();
  double const gain = move < 2.0 * distance ? move * move / (2.0 * distance) : move;
  return !(gain > closeEnough);
}

/// Walks downhill towards a foot of a point, keeping the frame evaluated where it stands.
class Descent {
 public:
  /// Within `span`, which is a seam of a closed direction only when `wraps`.
  Descent(Gk_BSSurface3 const& surface, KVORPoint3D const& point, Gk_Flat3& frame,
          KVORPoint2D const& start, Gk_Span const& span, bool wraps, bool followsValleys)
      : surface_(surface),
        span_(span),
        point_(point),
        frame_(frame),
        wraps_(wraps),
        followsValleys_(followsValleys),
        seams_(surface),
        uv_(confined(seams_, span_, start, wraps)),
        distance_(distanceAt(uv_)),
        closeEnough_(Gk_Def::FuzzReal * norbel::newtonReach(frame_.elem(0, 0), point_)) {}

  KVORPoint2D const& parameters() const { return uv_; }

  /// The step where it stands on a boundary that the step would cross: Newton's step along that
  /// boundary alone, or none in a corner. Cutting off the part that crosses would keep the other
  /// part of a step towards a foot beyond the boundary, and so lead to a place on it where the
  /// slope along it is not zero.
  KVORPoint2D keptOnBoundary(KVORPoint2D const& step) const {
    bool const uBlocked = blocks(step[0], 0);
    bool const vBlocked = blocks(step[1], 1);
    if (!uBlocked && !vBlocked) [[likely]]
      return step;
    if (uBlocked && vBlocked) return {};
    int const free = uBlocked ? 1 : 0;
    KVORPoint2D const along = stepAlong(LocalModel(frame_, point_), free);
    return blocks(along[free], free) ? KVORPoint2D() : along;
  }

  /// Takes a step, halved while it leads farther away. False when there is nowhere left to go.
  bool advance() {
    if (distance_ <= closeEnough_) return false;
    KVORPoint2D step = limited(keptOnBoundary(descentStep(frame_, point_)), span_);
    if (isNegligible(step, frame_, distance_, closeEnough_)) return false;
    KVORPoint2D const full = confined(seams_, span_, uv_ + step, wraps_);
    if (full == uv_) return false;

    // The full step is tried with its derivatives, which it mostly keeps; halvings with the point
    // alone, until one is kept.
    for (int halvings = 0; halvings <= kMaxHalvings; ++halvings, step *= 0.5) {
      bool const isFull = halvings == 0;
      KVORPoint2D const next = isFull ? full : confined(seams_, span_, uv_ + step, wraps_);
      double const distance =
          (isFull ? surface_.eval(next, &frame_) : surface_.eval(next)).DistanceTo(point_);
      if (distance <= distance_ + closeEnough_) {
        if (!isFull) surface_.eval(next, &frame_);
        uv_ = next;
        distance_ = distance;
        return true;
      }
      if (isFull && followsValleys_ && corrects(full, distance)) return true;
    }
    surface_.eval(uv_, &frame_);
    return false;
  }

  /// Whether a few steps across the valley from `full`, at `atFull` from the point and where the
  /// frame now stands, each nearer than the one before, come nearer than the present foot, and then
  /// takes the first that does. Along a narrow curved valley, as where weights lie far apart or
  /// beside a short steep span, the full step leaves the floor of the valley by the square of its
  /// length, which steps back across it mostly take back, while halving the step would crawl along
  /// the valley.
  bool corrects(KVORPoint2D const& full, double atFull) {
    KVORPoint2D at = full;
    double last = atFull;
    for (int k = 0; k < kMostCorrections; ++k) {
      KVORPoint2D const step = limited(stepAcross(frame_, point_), span_);
      KVORPoint2D const next = confined(seams_, span_, at + step, wraps_);
      if (next == at) return false;
      double const distance = surface_.eval(next, &frame_).DistanceTo(point_);
      if (distance < distance_) {
        uv_ = next;
        distance_ = distance;
        return true;
      }
      // Steps that gain nothing lead back to no valley.
      if (!(distance < last)) return false;
      at = next;
      last = distance;
    }
    return false;
  }

 private:
  /// Whether a step of this length along `axis` leaves the span through a boundary that is no seam.
  bool blocks(double step, int axis) const {
    Gk_Domain const& domain = axis == 0 ? span_.uDomain : span_.vDomain;
    if (!crossesBound(step, uv_[axis], domain)) return false;
    return !(wraps_ && (axis == 0 ? seams_.closesInU() : seams_.closesInV()));
  }

  double distanceAt(KVORPoint2D const& uv) { return surface_.eval(uv, &frame_).DistanceTo(point_); }

  Gk_BSSurface3 const& surface_;
  Gk_Span span_;
  KVORPoint3D point_;
  Gk_Flat3& frame_;
  bool wraps_;
  bool followsValleys_;
  Seams seams_;
  KVORPoint2D uv_;
  double distance_;
  /// A distance that counts as none, and a rise that counts as no rise, at the size of the point's
  /// distance from the start.
  double closeEnough_;
};

KVORPoint2D descend(Gk_BSSurface3 const& surface, KVORPoint3D const& point, Gk_Flat3& frame,
                    KVORPoint2D const& start, Gk_Span const& span, bool wraps,
                    bool stopsWhenSlow = false, bool followsValleys = false) {
  Descent descent(surface, point, frame, start, span, wraps, followsValleys);
  int slowSteps = 0;
  double lastStep = std::numeric_limits<double>::infinity();
  for (int taken = 0; taken < norbel::kMaxNewtonSteps; ++taken) {
    KVORPoint2D const before = descent.parameters();
    if (!descent.advance()) break;
    // Newton's steps shrink fast near a foot; a run of steps that do not is a walk, which the
    // search of the spans ends sooner.
    KVORPoint2D const moved = descent.parameters() - before;
    double const step = std::abs(moved[0]) + std::abs(moved[1]);
    slowSteps = step > kSlowShrink * lastStep ? slowSteps + 1 : 0;
    lastStep = step;
    if (stopsWhenSlow && slowSteps == kMostSlowSteps) break;
  }
  return descent.parameters();
}

// Scale

/// The same surface brought to about unit size by an exact power of two, and the point with it:
/// the parameters of a foot on it are those of the foot on the surface as it is.
struct AtUnitSize {
  Gk_BSSurface3 const* surface;
  KVORPoint3D point;
};

/// Only a net whose size lies outside the plain range has one, and only while the point scaled
/// with it stays finite. A net whose rows differ in length, which has no index, has none.
std::optional<AtUnitSize> atUnitSize(Gk_BSSurface3 const& surface, norbel::NetIndex const* index,
                                     KVORPoint3D const& point) {
  double const scale = index ? index->unitScale() : 1.0;
  if (scale == 1.0) [[likely]]
    return std::nullopt;
  KVORPoint3D const scaled = scale * point;
  if (!(std::isfinite(scaled[0]) && std::isfinite(scaled[1]) && std::isfinite(scaled[2]))) {
    return std::nullopt;
  }
  return AtUnitSize{&index->scaled(surface, scale), scaled};
}

/// How near a foot must come to the point for the search of other spans to be left out: on the
/// geometry within `Gk_Def::FuzzPos` of its coordinates, and never more than that part of the net's
/// own size, so that a small net is searched as it would be at size 1.
double footTolerance(KVORPoint3D const& foot, norbel::NetIndex const* index) {
  double const tol = norbel::onGeometryTolerance(foot, Gk_Def::FuzzPos);
  return index ? std::min(tol, Gk_Def::FuzzPos * index->extent()) : tol;
}

}  // namespace

KVORPoint2D Gk_BSSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  if (isEmpty()) return invertNewtonBounded(point, flat, {});
  KVORPoint3D const target = point;  // It may be an element of the frame.
  std::optional<Gk_Flat3> ownFrame;
  Gk_Flat3& frame = norbel::newtonFrame(flat, ownFrame);
  // A point that is not finite has no nearest point: it gets the parameters of the first control
  // point within the span, where the frame is then evaluated, and never parameters that are not
  // numbers.
  if (!(std::isfinite(target[0]) && std::isfinite(target[1]) && std::isfinite(target[2])))
      [[unlikely]] {
    KVORPoint2D const greville = grevilleParameters(*this, Gk_PrxmtyNode());
    KVORPoint2D const uv(span().uDomain.stick(greville[0]), span().vDomain.stick(greville[1]));
    eval(uv, &frame);
    return uv;
  }
  norbel::NetIndex const* const index = index_.of(*this);
  if (std::optional<AtUnitSize> const unit = atUnitSize(*this, index, target)) {
    KVORPoint2D const uv = unit->surface->invert(unit->point);
    eval(uv, &frame);
    return uv;
  }
  KVORPoint2D const start = grevilleParameters(*this, nearestOnControlNet(*this, target, index));
  KVORPoint2D const first = descend(*this, target, frame, start, span(), true, true);

  // A foot on the point, or one that no other span can beat, stands.
  KVORPoint3D const foot = frame.elem(0, 0);
  norbel::Foot const local{first, foot.DistanceTo(target)};
  double const tol = footTolerance(foot, index);
  if (local.distance <= tol) return first;
  norbel::NetSpans spans = index ? index->spansNear(target, local.distance, &foot)
                                 : norbel::spansNear(*this, target, local.distance, &foot);
  if (spans.size() == 0) return first;
  // Down to the nearest point of the cell around the start, then on over the whole net.
  bool hasRefined = false;
  auto const refine = [&](KVORPoint2D const& start, Gk_Span const& cell) {
    hasRefined = true;
    KVORPoint2D const inCell =
        descend(*this, target, frame, start, cell, false, true, kFollowsValleys);
    return descend(*this, target, frame, inCell, span(), true, true, kFollowsValleys);
  };
  // Walk after walk of Newton's steps, none cut short for being slow, until one gains nothing or
  // the foot lies on the point.
  auto const polish = [&](KVORPoint2D const& start, Gk_Span const&) {
    hasRefined = true;
    KVORPoint2D uv = start;
    double distance = std::numeric_limits<double>::infinity();
    for (int walk = 0; walk < kMostPolishingWalks && distance > tol; ++walk) {
      KVORPoint2D const next =
          descend(*this, target, frame, uv, span(), true, false, kFollowsValleys);
      double const reached = frame.elem(0, 0).DistanceTo(target);
      if (!(reached < distance)) break;
      uv = next;
      distance = reached;
    }
    return uv;
  };
  norbel::Foot const nearest =
      norbel::searchPatches(*this, *this, target, spans, local, foot, tol, norbel::Refiner(refine),
                            norbel::Refiner(polish));
  // Without a descent of its own the search keeps the first foot, where the frame still stands.
  if (hasRefined) eval(nearest.uv, &frame);
  return nearest.uv;
}

KVORPoint2D Gk_BSSurface3::invertNewtonBounded(KVORPoint3D const& point, Gk_Flat3* flat,
                                               KVORPoint2D const& start) const {
  KVORPoint3D const target = point;  // It may be an element of the frame.
  std::optional<Gk_Flat3> ownFrame;
  Gk_Flat3& frame = norbel::newtonFrame(flat, ownFrame);
  if (std::optional<AtUnitSize> const unit = atUnitSize(*this, index_.of(*this), target)) {
    KVORPoint2D const uv = unit->surface->invertNewtonBounded(unit->point, nullptr, start);
    eval(uv, &frame);
    return uv;
  }
  return descend(*this, target, frame, start, span(), true);
}
