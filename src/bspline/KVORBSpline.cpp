#include <norbel/bspline/KVORBSpline.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "bspline/degree_elevation.h"
#include "bspline/knot_refinement.h"

namespace norbel {
namespace {

constexpr char kNoBreakAtCut[] = "the curve has no break where it is to be cut open";

template <class Kind>
constexpr Check kCutIsNoBreak{"KVORBSpline3D", 237, kNoBreakAtCut};
template <>
constexpr Check kCutIsNoBreak<Weighted2D>{"KVORBSpline2D", 223, kNoBreakAtCut};
template <>
constexpr Check kCutIsNoBreak<Rows3D>{"KVORBSplinePolygon3D", 223, kNoBreakAtCut};

bool admitsKnot(Gk_Domain const& domain, double t) {
  return Gk_Domain(domain.low(), domain.high(), Gk_Def::FuzzReal).isContained(t);
}

bool hasDomain(Gk_Partition const& knots) {
  return knots.degree() >= 1 && knots.n_knots() >= knots.degree();
}

/// Whether two breaks are one value, within the knot tolerance.
auto breaksAsOne(Gk_Partition const& knots) {
  return [tolerance = knots.tolerance()](Gk_BreakPt const& a, Gk_BreakPt const& b) {
    return !a.IsLess(b, tolerance);
  };
}

/// Whether every break has knots, and no two are one value.
bool areTidy(Gk_Partition const& knots) {
  auto const breaks = knots.breaks();
  return std::ranges::all_of(breaks, &Gk_BreakPt::multiplicity) &&
         std::ranges::adjacent_find(breaks, breaksAsOne(knots)) == breaks.end();
}

/// A file may list breaks without knots, and one value as several breaks within the tolerance, each
/// of which understates its multiplicity. Drops the former, and joins the latter; the ends of the
/// domain keep their values. False, with no change, when no span would be left.
bool tidyBreaks(Gk_Partition& knots) {
  if (areTidy(knots)) return true;

  auto const areOne = breaksAsOne(knots);
  auto const breaks = knots.breaks();
  Gk_Domain const domain = knots.domain();
  std::vector<Gk_BreakPt> tidy;
  Gk_BreakPt previous;
  for (Gk_BreakPt const& each : breaks) {
    if (each.multiplicity == 0) continue;
    if (tidy.empty() || !areOne(previous, each)) tidy.emplace_back(each.value, 0);
    if (each.value == domain.low() || each.value == domain.high()) tidy.back().value = each.value;
    tidy.back().multiplicity += each.multiplicity;
    previous = each;
  }
  if (!Gk_Partition(knots.degree(), tidy, knots.tolerance()).hasSpan()) return false;
  knots.setBreaks(tidy);
  return true;
}

/// Inserts the knots that `ask` requests of a `KnotRefinement`, and passes on its answer; false,
/// with no knot inserted, when the spline would have more knots than an array can count.
template <class Kind, class Ask>
bool refine(BSpline<Kind>& spline, bool periodic, int requests, Ask ask) {
  Gk_Domain const domain = spline.domain();
  if (periodic && !tidyBreaks(spline.knots())) return false;

  KnotRefinement refinement(spline.knots(), periodic, requests);
  bool const answer = ask(refinement);
  if (!refinement.applyTo(spline)) return false;

  if (periodic) spline.makeOpen(domain.low(), domain.high());
  return answer;
}

template <class Kind>
bool raiseBreak(BSpline<Kind>& spline, bool periodic, double t, int times) {
  return refine(spline, periodic, 1, [=](KnotRefinement& knots) { return knots.raise(t, times); });
}

/// The break of a closed curve at which the insertion of t cut it: within the tolerance of an end
/// the seam, which rises at both ends, even where an inner break lies nearer; else the break
/// within the tolerance of t.
bool findCut(Gk_Partition const& knots, double t, int* cut) {
  Gk_Domain const domain = knots.domain();
  double const tolerance = domain.tolerance();
  if (std::abs(t - domain.low()) <= tolerance || std::abs(domain.high() - t) <= tolerance) {
    *cut = t < domain.locate(0.5) ? knots.begin() : knots.end();
    return true;
  }
  bool const found = knots.find(t, cut);
  *cut = std::clamp(*cut, knots.begin(), knots.end());
  return found;
}

/// The clamped knots of one period of a closed curve, from its break `cut` on, which goes to t.
Gk_Partition knotsOfOnePeriod(Gk_Partition const& closed, int cut, double t) {
  int const p = closed.degree();
  double const shift = t - closed.value(cut);
  double const period = closed.domain().length();

  std::vector<Gk_BreakPt> breaks{{t, p}};
  for (int i = cut + 1, end = closed.end(); i <= end; ++i) {
    breaks.emplace_back(closed.value(i) + shift, closed.multiplicity(i));
  }
  for (int i = closed.begin() + 1; i <= cut; ++i) {
    breaks.emplace_back(shift + (closed.value(i) + period), closed.multiplicity(i));
  }
  breaks.back() = {t + period, p};
  return {p, breaks, Gk_Def::FuzzKnot};
}

template <int Dim>
double leadingWeight(WeightPoint<Dim> const& point) {
  return point.GetWeight();
}

double leadingWeight(KVORPolygonWeight3D const& row) {
  return row.empty() ? 1.0 : row.front().GetWeight();
}

/// The factor by which the weights of a closed curve grow over one period. Only a clamped seam
/// lets them differ, and scaling all weights after it alike leaves the shape as it is.
template <class Kind>
double weightGrowth(BSplineDef<Kind> const& closed) {
  double const first = leadingWeight(closed.controlPoints().front());
  double const last = leadingWeight(closed.controlPoints().back());
  return closed.isClampedEnds() && first != 0.0 && last != 0.0 ? last / first : 1.0;
}

/// `count` control points of a closed curve in wrapped form, from `first` on and round the seam.
template <class Kind>
typename Kind::Polygon pointsRoundTheSeam(BSplineDef<Kind> const& closed, int first, int count) {
  Gk_Partition const& knots = closed.knots();
  int const seam = knots.pointCount() - 1;
  int const period = knots.knotIndex(knots.end()) - knots.knotIndex(knots.begin());
  double const growth = weightGrowth(closed);

  typename Kind::Polygon points;
  points.array().reserve(count);
  for (int i = first; i < first + count; ++i) {
    points.add(i < seam ? closed.controlPoint(i).Copy() : growth * closed.controlPoint(i - period));
  }
  return points;
}

}  // namespace

template <class Kind>
BSpline<Kind> BSpline<Kind>::Copy() const {
  return BSplineDef<Kind>::Copy();
}

template <class Kind>
BSpline<Kind> BSpline<Kind>::clampedCopy() const {
  BSpline copy = Copy();
  if (copy.isEmpty()) return copy;
  if (!tidyBreaks(copy.knots())) return {};

  Gk_Domain const domain = copy.domain();
  int const p = copy.degree();
  refine(copy, false, 2, [&](KnotRefinement& knots) {
    knots.raise(domain.low(), p);
    return knots.raise(domain.high(), p);
  });
  copy.makeOpen(domain.low(), domain.high());
  copy.setPeriodicFlag(this->isPeriodic());
  return copy;
}

template <class Kind>
bool BSpline<Kind>::insertKnot(double t, int times) {
  if (this->isEmpty() || !admitsKnot(this->domain(), t)) return false;
  return raiseBreak(*this, this->isPeriodic(), t, times);
}

template <class Kind>
bool BSpline<Kind>::addKnot(int i, int times) {
  Gk_Partition const& knots = this->knots();
  if (this->isEmpty() || Gk_Func::notInRange(knots.begin(), i, knots.end())) return false;
  return knots.multiplicity(i) < times &&
         raiseBreak(*this, this->isPeriodic(), knots.value(i), times);
}

template <class Kind>
bool BSpline<Kind>::refineKnotVector(Gk_Partition const& refinement) {
  if (this->isEmpty() || !hasDomain(refinement)) return false;

  Gk_Domain const domain = this->domain();
  Gk_Domain const range = refinement.domain();
  if (!Gk_Func::lesseq(domain.low(), range.low(), Gk_Def::FuzzReal) &&
      Gk_Func::lesseq(range.high(), domain.high(), Gk_Def::FuzzReal)) {
    return false;
  }
  return refine(*this, this->isPeriodic(), refinement.breakCount(), [&](KnotRefinement& knots) {
    return knots.raiseEach(refinement.breaks(), domain);
  });
}

template <class Kind>
void BSpline<Kind>::makePeriodic() {
  // The period is counted on the exact wrapped form.
  if (!this->isEmpty() && tidyBreaks(this->knots())) {
    makeOpen(this->domain().low(), this->domain().high());
    int const period = this->knots().pointPeriod();
    this->controlPoints().makePeriodic(this->degree(), period);
    this->knots().makePeriodic(period);
  }
  this->setPeriodicFlag(false);
}

template <class Kind>
void BSpline<Kind>::makeOpen(double a, double b) {
  this->setPeriodicFlag(true);
  if (this->isEmpty()) return;

  int front = 0;
  this->knots().makeOpen(a, b, &front, nullptr);

  // Counted from the knots that are left, since a file may hold more points than it uses.
  Polygon& points = this->controlPoints();
  points.frontShrink(std::min(front, points.size()));
  points.endShrink(points.size() - std::max(this->knots().pointCount(), 0));
}

template <class Kind>
bool BSpline<Kind>::insertPeriodicKnots(double t, int times) {
  return !this->isEmpty() && this->domain().isContained(t) && raiseBreak(*this, true, t, times);
}

template <class Kind>
BSpline<Kind> BSpline<Kind>::splitOpen(double t) {
  if (!this->isPeriodic() || this->isEmpty() || !tidyBreaks(this->knots())) return {};

  int const p = this->degree();
  double const folded = this->domain().principalParam(t);
  insertPeriodicKnots(folded, p);

  // The ends of the domain have risen without moving, so that the period stays; the cut is found
  // without moving a break either. The piece then runs for one whole period from the cut, whole
  // periods away: from t, or from the break within the knot tolerance of t that it landed on.
  Gk_Partition const& knots = this->knots();
  int cut = 0;
  if (!require(findCut(knots, folded, &cut), kCutIsNoBreak<Kind>)) return {};

  double const start = t == folded ? knots.value(cut) : knots.value(cut) + (t - folded);
  Gk_Partition openKnots = knotsOfOnePeriod(knots, cut, start);
  Polygon points = pointsRoundTheSeam(*this, knots.knotIndex(cut) - p + 1, openKnots.pointCount());
  return {std::move(openKnots), std::move(points), false};
}

template <class Kind>
bool BSpline<Kind>::degreeElevate(int times) {
  if (times < 1) return false;

  // A spline that is clamped as it stands is read where it is; only another one is copied.
  Gk_Partition const& knots = this->knots();
  bool const isClampedAlready =
      endsAtItsEndPoints(knots, this->controlPoints().size()) && areTidy(knots);
  BSplineDef<Kind> raised = isClampedAlready ? BSplineDef<Kind>(*this) : clampedCopy();
  if (raised.isEmpty()) return false;

  for (int pass = 0; pass < times; ++pass) raised = elevatedClamped(raised);
  *this = BSpline(std::move(raised));
  return true;
}

template class BSpline<Weighted2D>;
template class BSpline<Weighted3D>;
template class BSpline<Rows3D>;

}  // namespace norbel
