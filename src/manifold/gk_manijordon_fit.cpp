#include <norbel/base/gk_errmgr.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/manifold/gk_manijordon.h>
#include <norbel/manifold/gk_maniregion.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PrivateInterfaces/basis.h"
#include "PrivateInterfaces/net_sweep.h"
#include "manifold/net_breaks.h"
#include "manifold/sampling.h"

// A parameter curve is judged where it is used: surface(pcurve(t)) against edge(t). A curve that
// lies on the edge but runs ahead of it misses as much as one that strays from it.
//
// The curve is a cubic through samples of the arc. Where the first samples do not meet the
// tolerance, it breaks where the edge or the net of the surface has a corner, each step between
// two samples that may miss is cut, and the samples are then spaced anew, as few as the misses
// of the steps ask. A step is checked on a grid of its own. Faces that fit with their first
// samples keep them.

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Checks in each step between two samples, and more for each span of the net that the step
/// crosses, up to a number of them.
constexpr int kChecksPerStep = 4;
constexpr int kChecksPerNetSpan = 2;
constexpr int kMostNetSpans = 64;

/// No step is shorter than a step of the first samples halved this often: 4096 times finer.
constexpr int kMostHalvings = 12;

/// From this many passes of halving on, two in a row that leave more than `kLeastGain` of a
/// distance above `kStalledMiss` tolerances give up: what remains is not the fault of sparse
/// samples, but of the surface or of the edge. Where the curve is smooth the distance falls by
/// about 16 at each halving. A step next to finer ones may miss by a little more than the
/// tolerance for a pass or two, and the halving moves on to the next: that is no stall.
constexpr int kPassesBeforeStall = 3;
constexpr double kLeastGain = 0.5;
constexpr double kStalledMiss = 2.0;

/// Two checks of a step lie at least this part of it apart.
constexpr double kLeastCheckGap = 1e-6;

/// A failing step is cut into at least 2 and at most this many.
constexpr int kMostCuts = 4;

/// No arc takes more samples than this.
constexpr int kMostSamples = 1024 * (norbel::kSamplesPerArc - 1) + 1;

/// What a new spacing of the samples aims at, as a part of the tolerance, and how many are tried.
/// Each spacing is measured, and its own bounds place the next: the bounds of halved steps overrate
/// what a coarser spacing gains, those of the spacing itself say where it falls short. A step that
/// missed aims lower in the next, and all others a little lower, so that the tries settle.
constexpr double kTightAim = 0.9;
constexpr double kAimAfterMiss = 0.9;
constexpr double kAllAfterMiss = 0.97;
constexpr int kTightAttempts = 5;

/// How often a spacing that misses is mended where it misses, and how many steps on either side
/// of a step that misses are spread anew. A spacing that misses at more than a part
/// `kMostMendedShare` of its steps is spaced anew as a whole, from its own bounds.
constexpr int kMends = 3;
constexpr int kMendReach = 3;
constexpr double kMostMendedShare = 0.1;

/// A new spacing is tried only where it promises to save this part of the samples at least, against
/// the samples that the curve holds so far.
constexpr double kLeastSaving = 0.05;

/// A curve whose samples lie this near a line of the net, against the step between them, runs along
/// it: the feet of its points fall on either side of it by rounding alone, and the net's parameter
/// has no corner along the curve.
constexpr double kAlongLine = 1e-6;

/// Steps in finding where an edge crosses a line of the net.
constexpr int kCrossingSteps = 40;

/// Whether every control point of the curve over `domain` is a number.
bool isFiniteOver(KVORCurve2D const& curve, Gk_Domain const& domain) {
  KVORBSplineDef2D const cubic = curve.bspline(domain, 0.0, nullptr);
  return std::ranges::all_of(cubic.controlPoints(), [](KVORWeightPoint2D const& point) {
    return std::isfinite(point[0] + point[1] + point[2]);
  });
}

/// The larger, or NaN once either is not a number.
double worse(double a, double b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::max(a, b); }

/// The cubic through `shape`, its values at the thirds of a span, at x thirds of the span: at 0 and
/// at 3 exactly its ends.
KVORPoint2D onSpan(std::array<KVORPoint2D, 4> const& shape, double x) {
  constexpr double kSixth = 1.0 / 6.0;
  double const l0 = (x - 1) * (x - 2) * (x - 3) * -kSixth, l1 = x * (x - 2) * (x - 3) * 0.5;
  double const l2 = x * (x - 1) * (x - 3) * -0.5, l3 = x * (x - 1) * (x - 2) * kSixth;
  return shape[0] * l0 + shape[1] * l1 + shape[2] * l2 + shape[3] * l3;
}

/// The cubic at t, as `eval` gives it, its span found from the one that starts at knot `near` on,
/// which then becomes t's: a sweep along the cubic takes no search.
KVORPoint2D pointNear(KVORBSplineDef2D const& cubic, double t, int& near) {
  norbel::Basis const basis(cubic.knots(), t, 0, near);
  KVORPolygonWeight2D const& points = cubic.controlPoints();
  if (!basis.fits(points.size())) return KVORWeightPoint2D().GetCoords();
  return (basis.isOutside() ? basis.combineAbout(points) : basis.combine(points)).GetCoords();
}

/// The net that the surface evaluates, where its base is a B-spline; else null.
KVORBSplineNetDef3D const* netOf(Gk_Surface3 const& surface) {
  Gk_BaseSurface3 const* const base = surface.getBase().get();
  if (typeid(*base) != typeid(Gk_BSSurface3)) return nullptr;
  return static_cast<Gk_BSSurface3 const*>(base);
}

/// The edge's inner knots, and among them its corners: those of multiplicity at least its degree.
struct EdgeKnots {
  std::vector<double> all;
  std::vector<double> corners;
};

EdgeKnots edgeKnotsOf(KVORCurve3D const& edge, Gk_Domain const& domain) {
  EdgeKnots result;
  if (edge.GetKVORCurveType() != KVORCurveType::kBSpline) return result;
  Gk_Partition const knots = edge.bspline(domain, 0.0, nullptr).knots();
  for (int i = 0; i < knots.breakCount(); ++i) {
    double const t = knots.value(i);
    if (!(t > domain.low() && t < domain.high())) continue;
    result.all.push_back(t);
    if (knots.multiplicity(i) >= knots.degree()) result.corners.push_back(t);
  }
  return result;
}

/// The samples of an arc and their parameters, in step. Two at the same parameter are a break.
struct Samples {
  std::vector<double> at;
  std::vector<KVORPoint2D> uv;

  int size() const { return static_cast<int>(at.size()); }
  bool isBreak(int i) const { return at[i + 1] == at[i]; }

  KVORPolygonWeight2D polygon() const {
    return norbel::sampledPolygon(at, [&, i = 0](double) mutable { return uv[i++]; });
  }
};

/// The ends of a step, as a key.
struct StepEnds {
  double a;
  double b;
  bool operator==(StepEnds const&) const = default;
};

struct StepEndsHash {
  std::size_t operator()(StepEnds const& ends) const {
    std::uint64_t const a = std::bit_cast<std::uint64_t>(ends.a);
    std::uint64_t const b = std::bit_cast<std::uint64_t>(ends.b);
    std::uint64_t const mixed = (a * 0x9e3779b97f4a7c15ULL) ^ (b * 0xc2b2ae3d27d4eb4fULL);
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
  }
};

/// Fits the parameter curve of one arc on one surface.
class Fitter {
 public:
  using Settle = std::function<void(KVORPolygonWeight2D&)>;
  using Samples = ::Samples;

  Fitter(Gk_ManiRegion const& owner, Gk_Surface3 const& surface, KVORCurve3D const& edge,
         Gk_Domain const& domain, double tolerance, Gk_Span const* bounds,
         norbel::NetBreaks const* breaks, Settle settle)
      : owner_(owner),
        surface_(surface),
        edge_(edge),
        tolerance_(tolerance),
        bounds_(bounds),
        breaks_(breaks),
        settle_(std::move(settle)),
        net_(netOf(surface)),
        mapIsIdentity_(surface.getMap().isIdentity()),
        edgeKnots_(edgeKnotsOf(edge, domain)),
        shortestStep_(std::max(16.0 * Gk_Def::FuzzKnot,
                               domain.length() / ((norbel::kSamplesPerArc - 1) << kMostHalvings))) {
  }

  /// Refines `samples` and `cubic` until no step may miss; gives the bound that remains.
  double fit(Samples& samples, KVORBSplineDef2D& cubic);

 private:
  /// Halves the steps that may miss, until none may or no more halving helps; leaves the bounds
  /// of the steps of the last samples in `bounds`.
  double refine(Samples& samples, KVORBSplineDef2D& cubic, std::vector<double>& bounds);

  /// Spaces the samples of each piece anew, as few as the bounds of its steps (`bounds`, which it
  /// uses up) say that it needs, where that saves samples and the new ones pass; gives the bound
  /// that then remains.
  double tighten(Samples& samples, KVORBSplineDef2D& cubic, double miss,
                 std::vector<double> bounds);

  /// The parameters of as many samples in each piece as `bounds`, those of its steps, say that it
  /// needs to come to `aim` (as `spread` spreads them); none where they come to `most` or more.
  std::vector<double> spacing(Samples const& samples, std::vector<double> const& bounds, double aim,
                              int most) const;

  /// Whether the steps whose `bounds` miss the tolerance are few enough to be mended where they
  /// lie.
  bool missesAtFew(std::vector<double> const& bounds) const;

  /// The parameters of `samples`, spread anew about each step that misses the tolerance as
  /// `spacing` spreads a piece; none where they come to `most` or more.
  std::vector<double> mended(Samples const& samples, std::vector<double> const& bounds, double aim,
                             int most) const;

  /// Appends the parameters of the samples strictly between samples `low` and `high`, as many as
  /// the bounds of the steps between them say that they need to come to `aim`, a step that missed
  /// the tolerance or whose neighbour did to a little less; false where the bounds ask for more
  /// samples than an arc may take.
  bool spread(Samples const& samples, std::vector<double> const& bounds, double aim, int low,
              int high, std::vector<double>& parameters) const;

  /// Samples at `parameters`: those of `samples` where they have one, else new ones found from
  /// the cubic through them.
  Samples resampled(Samples const& samples, KVORBSplineDef2D const& cubic,
                    std::vector<double> const& parameters) const;

  /// Whether one of the steps holds a knot of the edge. Until none does, the samples are coarser
  /// than the edge itself, and a miss that halving does not shrink is still theirs: a turn of the
  /// edge's speed within its few end spans looks like a jump to steps that are much longer.
  bool spansEdgeKnots(Samples const& samples, std::vector<int> const& steps) const;

  /// The bound of every step, 0 across a break.
  std::vector<double> stepBounds(Samples const& samples, KVORBSplineDef2D const& cubic) const;

  /// The cubic through the samples, whose ends first settle on the poles that they lie on.
  KVORBSplineDef2D curveThrough(Samples& samples) const;

  /// The foot of `point` that Newton's steps find from `guess`; where it misses by more than the
  /// tolerance, the guess or a foot over the whole surface, whichever is nearer.
  KVORPoint2D footNear(KVORPoint3D const& point, KVORPoint2D const& guess) const;

  /// A step between two samples, as checked last: where its checks and the edge there lie among
  /// those of all steps, the shape of the cubic over it and the bound that it had.
  struct Step {
    int first = 0;
    int count = 0;
    bool leansOnEdgeKnots = false;  ///< Whether the net's spans took no checks of their own.
    std::array<KVORPoint2D, 4> shape;
    double bound = 0.0;
  };

  /// What a step, checked in a sweep over the steps of one cubic, leaves at its far end for the
  /// next: the numbers that the next would work out there again.
  struct End {
    double t = kNaN;
    KVORPoint2D uv;  ///< The cubic's point.
    KVORPoint3D edge;
    bool isMeasured = false;
    std::array<double, 3> error{};
    double length = 0.0;
    int span = 0;  ///< The knot at which the span of the cubic found last starts.
  };

  /// A bound on the distance over the step from sample i to sample i + 1. A step whose cubic has
  /// kept its shape keeps its bound, and one that was checked before keeps its points of the edge.
  /// `end` is what the step before it in the sweep left, and what this one leaves.
  double stepBound(Samples const& samples, KVORBSplineDef2D const& cubic, int i, End& end) const;
  double boundOver(Step const& step, double a, double b, End& end) const;

  /// Adds the parameters at which the step is checked, both ends included, ascending, to those of
  /// all steps, for the cubic of `shape` over it; gives how many, and whether the net's spans were
  /// left to the checks of the edge's.
  int addChecksOf(Samples const& samples, int i, std::array<KVORPoint2D, 4> const& shape,
                  bool& leansOnEdgeKnots) const;

  /// Whether the edge's knots from `first` on cut the step from `a` to `b` into pieces of at most
  /// half its length.
  bool edgeSpansAreFine(std::vector<double>::const_iterator first, double a, double b) const;

  /// How many lines of the net's direction k the step crosses, by its ends.
  int linesCrossed(Samples const& samples, int i, int k) const;

  /// Whether each line of the net that the step crosses meets the cubic of `shape` at a knot of the
  /// edge, within the knot tolerance.
  bool crossesAtEdgeKnots(Samples const& samples, int i,
                          std::array<KVORPoint2D, 4> const& shape) const;

  /// Inserts a break at each corner of the edge and each crossing with a line of the net.
  void breakAtCorners(Samples& samples, KVORBSplineDef2D const& cubic) const;
  void breakAtCrossings(Samples& samples, KVORBSplineDef2D const& cubic) const;
  void breakAt(Samples& samples, double t, KVORPoint2D const& uv) const;

  /// How near a line of the net samples i and j may lie, on either side of it, and still run along
  /// it rather than across.
  double alongLine(Samples const& samples, int i, int j) const;

  /// Visits each line of the net's direction k between the coordinates `a` and `b` of two
  /// neighbouring samples, with whether it passes through the first of them.
  template <class Visit>
  void forEachLine(int k, double a, double b, Visit visit) const;

  /// Where, between samples i and i + 1, the edge crosses the line `value` of the net's
  /// direction k; NaN where it cannot be found.
  double crossing(Samples const& samples, KVORBSplineDef2D const& cubic, int i, int k,
                  double value) const;

  double netCoordinate(KVORPoint2D const& uv, int k) const { return breaks_->toNet.apply(uv)[k]; }

  KVORPoint3D edgeAt(double t) const { return edge_.eval(t); }

  /// The surface at a check, as `eval` gives it; on a net, found from the spans of the check
  /// before.
  KVORPoint3D surfaceAt(KVORPoint2D const& uv) const {
    if (!net_) return surface_.eval(uv);
    KVORPoint2D const onBase = mapIsIdentity_ ? uv : surface_.getMap().invert(uv);
    return norbel::pointNear(*net_, norbel::foldedInto(*net_, onBase), netNear_).GetCoords();
  }

  Gk_ManiRegion const& owner_;
  Gk_Surface3 const& surface_;
  KVORCurve3D const& edge_;
  double tolerance_;
  Gk_Span const* bounds_;
  norbel::NetBreaks const* breaks_;
  Settle settle_;
  KVORBSplineNetDef3D const* net_;
  bool mapIsIdentity_;
  /// The knots at which the spans of the net's point at the check before start.
  mutable std::array<int, 2> netNear_{};
  EdgeKnots edgeKnots_;
  double shortestStep_;
  mutable std::unordered_map<StepEnds, Step, StepEndsHash> steps_;
  /// The checks of every step, and the edge there, one step after another.
  mutable std::vector<double> checkAt_;
  mutable std::vector<KVORPoint3D> checkEdge_;
  /// The differences at the checks of a step, and their lengths, as `boundOver` measures them.
  mutable std::vector<std::array<double, 3>> errors_;
  mutable std::vector<double> lengths_;
  /// The checks of a step before they are spread, as `addChecksOf` gathers them.
  mutable std::vector<double> checks_;
  /// The lines of the net that a step meets at knots of the edge, as `crossesAtEdgeKnots` finds
  /// them.
  mutable std::vector<double> metLines_;
};

// Newton's steps from a guess on the curve keep the foot in the guess's period and on its side of
// a seam; a step that makes things worse is not taken. They may settle nowhere near the point:
// from a guess far along a curve that swings wide, where the surface runs off towards a point at
// infinity of its parameters that lies nearer the point than the guess, or across a line where the
// net's parameter changes speed abruptly (uneven knots at a seam or a quarter turn), where the
// first step overshoots by as much as the speeds differ. A foot that still misses by more than the
// tolerance is sought over the whole surface, and moved into the guess's period.
KVORPoint2D Fitter::footNear(KVORPoint3D const& point, KVORPoint2D const& guess) const {
  auto const placed = [&](KVORPoint2D uv) {
    uv = owner_.periodicAdjust(guess, uv);
    if (bounds_ && !(owner_.halfPeriods()[0] > 0.0)) uv[0] = bounds_->uDomain.stick(uv[0]);
    if (bounds_ && !(owner_.halfPeriods()[1] > 0.0)) uv[1] = bounds_->vDomain.stick(uv[1]);
    return uv;
  };
  KVORPoint2D const foot = placed(surface_.invertNewton(point, nullptr, guess));
  double const footDistance = surface_.eval(foot).DistanceTo(point);
  // A foot within the tolerance stands, and the guess need not be measured.
  if (footDistance <= tolerance_) return foot;
  KVORPoint2D best = guess;
  double nearest = surface_.eval(guess).DistanceTo(point);
  auto const consider = [&](KVORPoint2D const& uv, double distance) {
    if (distance < nearest) best = uv, nearest = distance;
  };
  consider(foot, footDistance);
  if (!(nearest <= tolerance_)) {
    KVORPoint2D const anywhere = placed(surface_.invert(point, nullptr));
    consider(anywhere, surface_.eval(anywhere).DistanceTo(point));
  }
  return best;
}

bool Fitter::edgeSpansAreFine(std::vector<double>::const_iterator first, double a, double b) const {
  if (first == edgeKnots_.all.end() || !(*first < b)) return false;
  double const most = 0.5 * (b - a);
  double from = a;
  for (auto knot = first; knot != edgeKnots_.all.end() && *knot < b; ++knot) {
    if (!(*knot - from <= most)) return false;
    from = *knot;
  }
  return b - from <= most;
}

int Fitter::linesCrossed(Samples const& samples, int i, int k) const {
  return breaks_->knotsBetween(k, netCoordinate(samples.uv[i], k),
                               netCoordinate(samples.uv[i + 1], k));
}

bool Fitter::crossesAtEdgeKnots(Samples const& samples, int i,
                                std::array<KVORPoint2D, 4> const& shape) const {
  double const a = samples.at[i], b = samples.at[i + 1];
  auto const first = std::ranges::upper_bound(edgeKnots_.all, a);
  auto const last = std::ranges::lower_bound(edgeKnots_.all, b);
  for (int k = 0; k < 2; ++k) {
    int const crossed = linesCrossed(samples, i, k);
    double const from = netCoordinate(samples.uv[i], k), to = netCoordinate(samples.uv[i + 1], k);
    double const low = std::min(from, to), high = std::max(from, to);
    // The lines met, each counted once however many knots of the edge lie on it.
    std::vector<double>& met = metLines_;
    met.clear();
    for (auto knot = first; knot != last && std::ssize(met) < crossed; ++knot) {
      double const line = breaks_->knotNear(
          k, netCoordinate(onSpan(shape, (*knot - a) * 3.0 / (b - a)), k), Gk_Def::FuzzKnot);
      if (line > low && line < high && std::ranges::find(met, line) == met.end()) {
        met.push_back(line);
      }
    }
    if (std::ssize(met) < crossed) return false;
  }
  return true;
}

// Each span of the net that the step crosses gets checks of its own, as the step's share of them;
// where each line that it crosses meets the curve at a knot of the edge, those spans are made of
// spans of the edge, and the checks of the edge's spans, which resolve a defect of one span,
// resolve them as well.
int Fitter::addChecksOf(Samples const& samples, int i, std::array<KVORPoint2D, 4> const& shape,
                        bool& leansOnEdgeKnots) const {
  double const a = samples.at[i], b = samples.at[i + 1];
  int crossed = 0;
  if (breaks_) {
    for (int k = 0; k < 2; ++k) crossed += linesCrossed(samples, i, k);
  }
  leansOnEdgeKnots = crossed > 0 && crossesAtEdgeKnots(samples, i, shape);
  if (leansOnEdgeKnots) crossed = 0;
  auto const first = std::ranges::upper_bound(edgeKnots_.all, a);
  // Where the edge's spans cut the step into pieces of at most half its length, their ends and
  // middles lie closer together everywhere than the step's own even checks would.
  int const steps = crossed == 0 && edgeSpansAreFine(first, a, b)
                        ? 1
                        : kChecksPerStep + kChecksPerNetSpan * std::min(crossed, kMostNetSpans);
  std::vector<double>& checks = checks_;
  checks.resize(steps + 1);
  for (int j = 0; j <= steps; ++j) checks[j] = a + (b - a) * j / steps;
  checks.back() = b;
  // Each span of the edge gets its own checks: a defect narrower than a step may sit in one.
  for (auto knot = first; knot != edgeKnots_.all.end() && *knot < b; ++knot) {
    double const next = knot + 1 != edgeKnots_.all.end() ? std::min(*(knot + 1), b) : b;
    double const before = knot == first ? a : *(knot - 1);
    checks.push_back(*knot);
    checks.push_back(0.5 * (*knot + next));
    if (knot == first) checks.push_back(0.5 * (before + *knot));
  }
  // Checks closer together than rounding would make the differences of the bound noise.
  std::ranges::sort(checks);
  double const apart = kLeastCheckGap * (b - a);
  std::size_t const start = checkAt_.size();
  checkAt_.push_back(a);
  for (double const t : checks) {
    if (t - checkAt_.back() > apart && b - t > apart) checkAt_.push_back(t);
  }
  checkAt_.push_back(b);
  return static_cast<int>(checkAt_.size() - start);
}

// Between two checks t0 < t1 the difference e(t) = surface(pcurve(t)) − edge(t) departs from the
// chord of its values by at most (t1 − t0)²·M/8, where M bounds |e''| there, so that
// |e(t)| ≤ max(|e(t0)|, |e(t1)|) + (t1 − t0)²·M/8. M is taken as twice the largest second divided
// difference of e over the triples of checks that hold the interval: exact for a parabola, and
// close on a grid that resolves the step's single bump. A step passes when that bound is within
// the tolerance, so that what lies between the checks cannot exceed it.
double Fitter::stepBound(Samples const& samples, KVORBSplineDef2D const& cubic, int i,
                         End& end) const {
  double const a = samples.at[i], b = samples.at[i + 1];
  // The step is one span of the cubic, which its values at four places fix. Its ends are those of
  // its neighbours, worked out once.
  bool const joins = end.t == a;
  int span = end.span;
  std::array<KVORPoint2D, 4> shape;
  shape[0] = joins ? end.uv : pointNear(cubic, a, span);
  for (int j = 1; j < 3; ++j) shape[j] = pointNear(cubic, a + (b - a) * j / 3.0, span);
  shape[3] = pointNear(cubic, b, span);
  auto [known, isNew] = steps_.try_emplace({a, b});
  Step& step = known->second;
  if (!isNew && step.shape == shape) {
    end = {b, shape[3], checkEdge_[step.first + step.count - 1]};
    end.span = span;
    return step.bound;
  }
  // Checks that leave the net's spans to the edge's hold only while the cubic meets the net's
  // lines at the edge's knots.
  if (isNew || (step.leansOnEdgeKnots && !crossesAtEdgeKnots(samples, i, shape))) {
    step.first = static_cast<int>(checkAt_.size());
    step.count = addChecksOf(samples, i, shape, step.leansOnEdgeKnots);
    checkEdge_.resize(checkAt_.size());
    for (int j = 0; j < step.count; ++j) {
      int const k = step.first + j;
      checkEdge_[k] = j == 0 && joins ? end.edge : edgeAt(checkAt_[k]);
    }
  }
  step.shape = shape;
  step.bound = boundOver(step, a, b, end);
  end.span = span;
  return step.bound;
}

double Fitter::boundOver(Step const& step, double a, double b, End& end) const {
  double const* const t = checkAt_.data() + step.first;
  KVORPoint3D const* const edge = checkEdge_.data() + step.first;
  int const n = step.count;
  errors_.resize(n);
  lengths_.resize(n);
  // The first check is where the step before ended, on the same point of the cubic and the edge.
  bool const known = end.isMeasured && end.t == a && end.uv == step.shape[0] && end.edge == edge[0];
  if (known) {
    errors_[0] = end.error;
    lengths_[0] = end.length;
  }
  double const thirds = 3.0 / (b - a);
  for (int j = known ? 1 : 0; j < n; ++j) {
    double const x = j + 1 == n ? 3.0 : (t[j] - a) * thirds;
    KVORPoint3D const e = surfaceAt(onSpan(step.shape, x)) - edge[j];
    errors_[j] = {e[0], e[1], e[2]};
    lengths_[j] = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
  }
  end = {b, step.shape[3], edge[n - 1], true, errors_.back(), lengths_.back()};
  // Twice the second divided difference of e over checks j − 1, j and j + 1; none at the ends.
  auto const curvature = [&](int j) {
    if (j == 0 || j + 1 == n) return 0.0;
    double const h0 = t[j] - t[j - 1], h1 = t[j + 1] - t[j];
    if (!(h0 > 0.0 && h1 > 0.0)) return 0.0;
    double const over0 = 1.0 / h0, over1 = 1.0 / h1;
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) {
      double const d =
          (errors_[j + 1][c] - errors_[j][c]) * over1 - (errors_[j][c] - errors_[j - 1][c]) * over0;
      sum += d * d;
    }
    return 2.0 / (h0 + h1) * std::sqrt(sum);
  };
  double bound = lengths_[0];
  double here = curvature(0);
  for (int j = 0; j + 1 < n; ++j) {
    double const h = t[j + 1] - t[j];
    double const ahead = curvature(j + 1);
    double const between =
        std::max(lengths_[j], lengths_[j + 1]) + h * h * std::max(here, ahead) / 8.0;
    bound = worse(bound, between);
    here = ahead;
  }
  return bound;
}

void Fitter::breakAt(Samples& samples, double t, KVORPoint2D const& uv) const {
  auto const place = std::ranges::lower_bound(samples.at, t);
  int const i = static_cast<int>(place - samples.at.begin());
  // A sample within the knot tolerance of the break becomes the break.
  if (i < samples.size() && samples.at[i] - t < shortestStep_) {
    if (i + 1 < samples.size() && samples.isBreak(i)) return;
    if (i == 0 || i == samples.size() - 1) return;
    samples.at.insert(samples.at.begin() + i, samples.at[i]);
    samples.uv.insert(samples.uv.begin() + i, samples.uv[i]);
    return;
  }
  if (i > 0 && t - samples.at[i - 1] < shortestStep_) {
    if (i - 1 == 0 || samples.isBreak(i - 2)) return;
    samples.at.insert(samples.at.begin() + i, samples.at[i - 1]);
    samples.uv.insert(samples.uv.begin() + i, samples.uv[i - 1]);
    return;
  }
  samples.at.insert(samples.at.begin() + i, {t, t});
  samples.uv.insert(samples.uv.begin() + i, {uv, uv});
}

void Fitter::breakAtCorners(Samples& samples, KVORBSplineDef2D const& cubic) const {
  for (double const t : edgeKnots_.corners) {
    breakAt(samples, t, footNear(edgeAt(t), cubic.eval(t).GetCoords()));
  }
}

double Fitter::crossing(Samples const& samples, KVORBSplineDef2D const& cubic, int i, int k,
                        double value) const {
  // The foot of the edge at t, found from the curve, on one side of the line or the other.
  auto const side = [&](double t, KVORPoint2D* uv) {
    *uv = footNear(edgeAt(t), cubic.eval(t).GetCoords());
    return netCoordinate(*uv, k) - value;
  };
  double low = samples.at[i], high = samples.at[i + 1];
  double fLow = netCoordinate(samples.uv[i], k) - value;
  double fHigh = netCoordinate(samples.uv[i + 1], k) - value;
  if (!(fLow * fHigh < 0.0)) return kNaN;
  // Regula falsi, with the Illinois halving of the end that stays.
  int kept = 0;
  double t = kNaN;
  for (int step = 0; step < kCrossingSteps && high - low > Gk_Def::FuzzKnot; ++step) {
    t = (low * fHigh - high * fLow) / (fHigh - fLow);
    if (!(t > low && t < high)) t = 0.5 * (low + high);
    KVORPoint2D uv;
    double const f = side(t, &uv);
    if (!std::isfinite(f)) return kNaN;
    if (std::abs(f) <= 1e-12 * (1.0 + std::abs(value))) return t;
    if ((f < 0.0) == (fLow < 0.0)) {
      low = t, fLow = f;
      if (kept == -1) fHigh *= 0.5;
      kept = -1;
    } else {
      high = t, fHigh = f;
      if (kept == 1) fLow *= 0.5;
      kept = 1;
    }
  }
  return t;
}

double Fitter::alongLine(Samples const& samples, int i, int j) const {
  KVORPoint2D const step =
      breaks_->toNet.apply(samples.uv[j]) - breaks_->toNet.apply(samples.uv[i]);
  return kAlongLine * (std::abs(step[0]) + std::abs(step[1]));
}

void Fitter::breakAtCrossings(Samples& samples, KVORBSplineDef2D const& cubic) const {
  if (!breaks_) return;
  std::vector<double> found;
  for (int i = 0; i + 1 < samples.size(); ++i) {
    if (samples.isBreak(i)) continue;
    for (int k = 0; k < 2; ++k) {
      double const a = netCoordinate(samples.uv[i], k), b = netCoordinate(samples.uv[i + 1], k);
      forEachLine(k, a, b, [&](double value, bool atEnd) {
        // A sample on the line breaks the curve where the neighbours lie on either side of it.
        if (atEnd) {
          if (b == a || i == 0 || samples.isBreak(i - 1)) return;
          double const before = netCoordinate(samples.uv[i - 1], k);
          if (std::abs(before - value) + std::abs(b - value) <= alongLine(samples, i - 1, i + 1)) {
            return;
          }
          if ((before - value) * (b - value) < 0.0) found.push_back(samples.at[i]);
          return;
        }
        if (std::abs(a - value) + std::abs(b - value) <= alongLine(samples, i, i + 1)) return;
        double const t = crossing(samples, cubic, i, k, value);
        if (std::isfinite(t)) found.push_back(t);
      });
    }
  }
  std::ranges::sort(found);
  for (double const t : found) {
    breakAt(samples, t, footNear(edgeAt(t), cubic.eval(t).GetCoords()));
  }
}

template <class Visit>
void Fitter::forEachLine(int k, double a, double b, Visit visit) const {
  double const low = std::min(a, b), high = std::max(a, b);
  double const period = breaks_->periods[k];
  for (double const line : breaks_->lines[k]) {
    double const margin = 1e-9 * (1.0 + std::abs(line));
    double first = line, last = line;
    if (period > 0.0) {
      first = line + std::ceil((low - margin - line) / period) * period;
      last = line + std::floor((high + margin - line) / period) * period;
    }
    for (double value = first; value <= last; value += period > 0.0 ? period : 2.0 * last + 1.0) {
      if (std::abs(value - a) <= margin) {
        visit(value, true);
      } else if (value > low + margin && value < high - margin) {
        visit(value, false);
      }
      if (!(period > 0.0)) break;
    }
  }
}

double Fitter::fit(Samples& samples, KVORBSplineDef2D& cubic) {
  std::vector<double> const first = samples.at;
  std::vector<double> bounds;
  double const miss = refine(samples, cubic, bounds);
  // On an exact surface the samples only show what the net must cover; those on the net stay,
  // and are spaced anew where they were refined, here or there.
  bool const refined = samples.at != first || samples.size() > norbel::kSamplesPerArc;
  if (!breaks_ || !refined || !(miss <= tolerance_)) return miss;
  return tighten(samples, cubic, miss, std::move(bounds));
}

double Fitter::refine(Samples& samples, KVORBSplineDef2D& cubic, std::vector<double>& bounds) {
  // A curve that meets the tolerance as it is stays as it is, corners and all.
  bounds = stepBounds(samples, cubic);
  if (std::ranges::all_of(bounds, [&](double bound) { return bound <= tolerance_; })) {
    return bounds.empty() ? 0.0 : *std::ranges::max_element(bounds);
  }
  std::size_t const before = samples.at.size();
  breakAtCorners(samples, cubic);
  breakAtCrossings(samples, cubic);
  if (samples.at.size() != before) {
    cubic = curveThrough(samples);
    if (cubic.isEmpty()) return kNaN;
    bounds = stepBounds(samples, cubic);
  }

  // Each pass measures the samples that the one before left, once.
  std::vector<double> worst;
  for (int pass = 0;; ++pass) {
    Gk_ErrMgr::checkAbort();
    std::vector<int> failing;
    double largest = 0.0;
    for (int i = 0; i < std::ssize(bounds); ++i) {
      if (std::isnan(bounds[i])) return kNaN;
      largest = std::max(largest, bounds[i]);
      if (bounds[i] > tolerance_) failing.push_back(i);
    }
    worst.push_back(largest);
    if (failing.empty() || !std::isfinite(largest)) return largest;
    if (pass >= kPassesBeforeStall && largest > kStalledMiss * tolerance_ &&
        largest > kLeastGain * worst[pass - 2] && !spansEdgeKnots(samples, failing)) {
      return largest;
    }
    if (samples.size() + std::ssize(failing) > kMostSamples) return largest;

    // Cuts each failing step into as many as the fourth power of the steps says it needs. Below a
    // tolerance that is not positive no step can pass, and none is cut.
    std::vector<double> parts(samples.size(), 1.0);
    for (int const i : failing) {
      double const ratio = bounds[i] / tolerance_;
      parts[i] = ratio > 1.0 ? std::pow(ratio, 0.25) : 1.0;
    }
    bool halved = false;
    KVORBSCurve2D const coarse{KVORBSCurveDef2D(cubic)};
    Samples finer;
    for (int i = 0; i < samples.size(); ++i) {
      finer.at.push_back(samples.at[i]);
      finer.uv.push_back(samples.uv[i]);
      double const a = samples.at[i];
      double const b = i + 1 < samples.size() ? samples.at[i + 1] : a;
      // Below a tolerance under 0 there is no root to aim at: nothing is cut, and the face refused.
      double const wanted = std::ceil(parts[i]);
      int const cuts = wanted >= 2.0 ? static_cast<int>(std::min(wanted, double(kMostCuts))) : 1;
      if (cuts < 2 || b - a < cuts * shortestStep_) continue;
      for (int j = 1; j < cuts; ++j) {
        double const t = a + (b - a) * j / cuts;
        finer.at.push_back(t);
        finer.uv.push_back(footNear(edgeAt(t), coarse.eval(t)));
      }
      halved = true;
    }
    samples = std::move(finer);
    if (!halved) return largest;
    breakAtCrossings(samples, cubic);
    cubic = curveThrough(samples);
    if (cubic.isEmpty()) return kNaN;
    bounds = stepBounds(samples, cubic);
  }
}

bool Fitter::spansEdgeKnots(Samples const& samples, std::vector<int> const& steps) const {
  return std::ranges::any_of(steps, [&](int i) {
    auto const knot = std::ranges::upper_bound(edgeKnots_.all, samples.at[i]);
    return knot != edgeKnots_.all.end() && *knot < samples.at[i + 1];
  });
}

std::vector<double> Fitter::stepBounds(Samples const& samples,
                                       KVORBSplineDef2D const& cubic) const {
  std::vector<double> bounds(samples.size() - 1, 0.0);
  End end;
  for (int i = 0; i + 1 < samples.size(); ++i) {
    if (!samples.isBreak(i)) bounds[i] = stepBound(samples, cubic, i, end);
  }
  return bounds;
}

// Between samples the miss of a cubic through them falls with the fourth power of the step, so a
// step of length h that may miss by b needs (b / aim)^(1/4) steps to come to `aim`. The new
// samples spread those needs evenly over each piece. Every spacing tried is measured, and its own
// bounds place the next: where one falls short, the next is denser there, and where one passes, the
// next tries fewer samples until no more are saved. The few steps where the fourth power rates a
// spacing too high, at the ends of a piece, whose slopes its first four samples set, and where the
// edge's speed turns, are mended where they lie: the samples about them are spread anew, as their
// own bounds ask and a little denser, and the rest stay; a spacing that misses at many steps is
// spaced anew from its own bounds. The fewest samples that pass are kept.
double Fitter::tighten(Samples& samples, KVORBSplineDef2D& cubic, double miss,
                       std::vector<double> bounds) {
  Samples basis = samples;
  KVORBSplineDef2D basisCubic = cubic;
  double aim = kTightAim * tolerance_;
  for (int attempt = 0; attempt < kTightAttempts; ++attempt) {
    auto const most = static_cast<int>((1.0 - kLeastSaving) * samples.size());
    std::vector<double> parameters = spacing(basis, bounds, aim, most);
    if (parameters.empty()) break;
    Samples tight = basis;
    KVORBSplineDef2D tightCubic = basisCubic;
    double tightMiss = kNaN;
    int mend = 0;
    for (; mend <= kMends && !parameters.empty(); ++mend) {
      tight = resampled(tight, tightCubic, parameters);
      tightCubic = curveThrough(tight);
      if (tightCubic.isEmpty()) return miss;
      bounds = stepBounds(tight, tightCubic);
      tightMiss = *std::ranges::max_element(bounds);
      if (!(tightMiss > tolerance_) || !missesAtFew(bounds)) break;
      parameters = mended(tight, bounds, aim, most);
    }
    if (std::isnan(tightMiss)) break;
    if (tightMiss <= tolerance_) {
      samples = tight;
      cubic = tightCubic;
      miss = tightMiss;
      // A spacing that had to be mended is as sparse as its bounds allow.
      if (mend > 0) break;
    } else {
      aim *= kAllAfterMiss;
    }
    basis = std::move(tight);
    basisCubic = std::move(tightCubic);
  }
  return miss;
}

std::vector<double> Fitter::spacing(Samples const& samples, std::vector<double> const& bounds,
                                    double aim, int most) const {
  std::vector<double> parameters;
  for (int low = 0; low + 1 < samples.size();) {
    int high = low + 1;
    while (high + 1 < samples.size() && !samples.isBreak(high)) ++high;
    parameters.push_back(samples.at[low]);
    if (!spread(samples, bounds, aim, low, high, parameters)) return {};
    parameters.push_back(samples.at[high]);
    if (!(std::ssize(parameters) < most)) return {};
    low = high + 1;
  }
  return parameters;
}

bool Fitter::missesAtFew(std::vector<double> const& bounds) const {
  auto const misses =
      std::ranges::count_if(bounds, [&](double bound) { return bound > tolerance_; });
  return misses <= kMostMendedShare * std::ssize(bounds);
}

std::vector<double> Fitter::mended(Samples const& samples, std::vector<double> const& bounds,
                                   double aim, int most) const {
  std::vector<double> parameters;
  int const steps = samples.size() - 1;
  for (int j = 0; j <= steps; ++j) {
    parameters.push_back(samples.at[j]);
    // The samples about each step that missed, up to the ends of its piece, are spread anew.
    int end = j;
    for (int i = j; i < steps && i <= end + kMendReach && !samples.isBreak(i); ++i) {
      if (bounds[i] > tolerance_) end = std::min(i + 1 + kMendReach, steps);
    }
    for (int i = j + 1; i < end; ++i) {
      if (samples.isBreak(i)) end = i;
    }
    if (end == j) continue;
    if (!spread(samples, bounds, aim, j, end, parameters)) return {};
    j = end - 1;
  }
  if (!(std::ssize(parameters) < most)) return {};
  return parameters;
}

bool Fitter::spread(Samples const& samples, std::vector<double> const& bounds, double aim, int low,
                    int high, std::vector<double>& parameters) const {
  // The needs per unit of parameter, smoothed with those of the neighbours: a spacing that
  // changes abruptly misses more than the steps of either side would. A step that missed, or
  // whose neighbour did, aims lower.
  int const count = high - low;
  std::vector<double> density(count);
  for (int i = low; i < high; ++i) {
    bool const missed = bounds[i] > tolerance_ || (i > low && bounds[i - 1] > tolerance_) ||
                        (i + 1 < high && bounds[i + 1] > tolerance_);
    double const own = missed ? kAimAfterMiss * aim : aim;
    density[i - low] = std::pow(bounds[i] / own, 0.25) / (samples.at[i + 1] - samples.at[i]);
  }
  std::vector<double> need{0.0};
  for (int k = 0; k < count; ++k) {
    double const smooth = 0.25 * density[std::max(k - 1, 0)] + 0.5 * density[k] +
                          0.25 * density[std::min(k + 1, count - 1)];
    need.push_back(need.back() +
                   std::max(smooth, density[k]) * (samples.at[low + k + 1] - samples.at[low + k]));
  }
  double const wanted = std::ceil(need.back());
  if (!(wanted < kMostSamples)) return false;
  int const steps = std::max(1, static_cast<int>(wanted));
  int k = 0;
  for (int j = 1; j < steps; ++j) {
    double const target = need.back() * j / steps;
    while (need[k + 1] < target) ++k;
    double const f = (target - need[k]) / (need[k + 1] - need[k]);
    parameters.push_back(samples.at[low + k] + f * (samples.at[low + k + 1] - samples.at[low + k]));
  }
  return true;
}

Fitter::Samples Fitter::resampled(Samples const& samples, KVORBSplineDef2D const& cubic,
                                  std::vector<double> const& parameters) const {
  Samples result{parameters, {}};
  KVORBSCurve2D const coarse{KVORBSCurveDef2D(cubic)};
  int k = 0;
  for (double const t : parameters) {
    while (k + 1 < samples.size() && samples.at[k] < t) ++k;
    bool const kept = samples.at[k] == t;
    result.uv.push_back(kept ? samples.uv[k] : footNear(edgeAt(t), coarse.eval(t)));
    if (kept && k + 1 < samples.size() && samples.at[k + 1] == t) ++k;
  }
  return result;
}

KVORBSplineDef2D Fitter::curveThrough(Samples& samples) const {
  KVORPolygonWeight2D polygon = samples.polygon();
  settle_(polygon);
  samples.uv.front() = polygon.front().GetCoords();
  samples.uv.back() = polygon.back().GetCoords();
  return norbel::cubicThrough(polygon, samples.at);
}

}  // namespace

double Gk_ManiJordon::spread() const {
  double largest = 0.0;
  for (int i = 1; i < norbel::kSamplesPerArc; ++i) {
    double const t = norbel::sampleParameter(domain_, i, norbel::kSamplesPerArc);
    largest = worse(largest, eval(t).pos().DistanceTo(start_));
  }
  return largest;
}

double Gk_ManiJordon::fitPCurve(double tolerance, Gk_Span const* bounds,
                                norbel::NetBreaks const* breaks) {
  Gk_ManiRegion const* const owner = region();
  // A point has no edge to miss, but the place where it stays must be one.
  if (isPoint()) return !pcurve_ || isFiniteOver(*pcurve_, domain_) ? 0.0 : kNaN;
  if (!surface_ || !owner) return 0.0;
  // A domain within the knot tolerance holds no curve, so its edge must stay where it starts.
  if (!pcurve_) return domain_.length() <= Gk_Def::FuzzKnot ? spread() : kNaN;

  KVORBSplineDef2D cubic = pcurve_->bspline(domain_, 0.0, nullptr);
  int const count = polygon_.size() - 2;
  if (cubic.isEmpty() || count < 2) return kNaN;

  std::vector<double> const parameters = getParPlgnParameters();
  Samples samples{parameters, {}};
  for (int i = 0; i < count; ++i)
    samples.uv.push_back(polygon_[norbel::entryOf(i, count)].GetCoords());
  // Denser samples meet a pole nearer to where the edge does, and the arcs of the pole follow
  // from where the samples tried last left them.
  bool tried = false;
  auto const settle = [this, &tried](KVORPolygonWeight2D& polygon) {
    if (startPole_ && !polygon_.empty()) polygon.front() = polygon_.front();
    if (endPole_ && !polygon_.empty()) polygon.back() = polygon_.back();
    polygon_ = polygon;
    resettleOnPoles();
    tried = true;
  };
  KVORPolygonWeight2D const first = polygon_.Copy();
  Fitter fitter(*owner, *surface_, *curve_, domain_, tolerance, bounds, breaks, settle);
  double const miss = fitter.fit(samples, cubic);
  // Samples that were tried and given up leave the polygon, and the arcs of its poles, as they
  // were.
  if (samples.at == parameters && samples.size() == count) {
    if (tried) {
      KVORPolygonWeight2D kept = first.Copy();
      settle(kept);
    }
    return miss;
  }
  if (cubic.isEmpty()) return kNaN;
  KVORPolygonWeight2D chosen = samples.polygon();
  settle(chosen);
  parameters_ = samples.at;
  cubic = norbel::cubicThrough(polygon_, parameters_);
  if (cubic.isEmpty()) return kNaN;
  pcurve_ = KVORCurve2D::Create(new KVORBSCurve2D(KVORBSCurveDef2D(cubic)), {});
  return miss;
}
