#include "bspline/knot_refinement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "bspline/partition_builder.h"

namespace norbel {
namespace {

using Index = std::ptrdiff_t;

/// b + r·(a − b), component by component.
/// Appends the breaks of `own` and of `wanted`, both ascending; where a wanted break has the very
/// value of the break before it, the larger multiplicity. A wanted break without knots is left out.
void merge(std::span<Gk_BreakPt const> own, std::span<Gk_BreakPt const> wanted,
           PartitionBuilder& build) {
  auto next = own.begin();
  double last = std::numeric_limits<double>::quiet_NaN();  // The value of the last break appended.
  for (Gk_BreakPt const& each : wanted) {
    for (; next != own.end() && next->value <= each.value; ++next) {
      build.append(*next);
      last = next->value;
    }
    if (last == each.value) {
      build.raiseLast(each.multiplicity);
    } else if (each.multiplicity > 0) {
      build.append(each);
      last = each.value;
    }
  }
  for (; next != own.end(); ++next) build.append(*next);
}

/// How many knots `own` and the `wanted` breaks have at most, together.
std::int64_t mostKnots(Gk_Partition const& own, std::span<Gk_BreakPt const> wanted) {
  std::int64_t most = own.n_knots();
  for (Gk_BreakPt const& each : wanted) most += std::max(each.multiplicity, 0);
  return most;
}

/// The knots of `own` and the `wanted` breaks, which have at most `mostKnots` knots.
Gk_Partition united(Gk_Partition const& own, std::span<Gk_BreakPt const> wanted, int mostKnots) {
  Gk_Partition all(own.degree(), own.tolerance());
  {
    PartitionBuilder build(all, own.breakCount() + static_cast<int>(wanted.size()), mostKnots);
    merge(own.breaks(), wanted, build);
  }
  return all;
}

template <int Dim>
inline WeightPoint<Dim> blend(double r, WeightPoint<Dim> const& a, WeightPoint<Dim> const& b) {
  return b + r * (a - b);
}

/// Always a new row: the old ones may share their points with rows that must not change.
void blendInto(KVORPolygonWeight3D& b, double r, KVORPolygonWeight3D const& a) {
  KVORPolygonWeight3D row = a.Copy();
  for (int j = 0, n = std::min(a.size(), b.size()); j < n; ++j) row[j] = blend(r, a[j], b[j]);
  b = row;
}

/// The control points over the knots `fine`, which include the knots `coarse`.
///
/// This is Boehm's insertion, from left to right. The spline at hand consists of the fine knots and
/// the result so far, followed by the coarse knots and the points not taken yet, so each insertion
/// works at the end of the result. A knot outside the domain lacks some of the points to blend; the
/// ones that come out wrong have no influence on the domain.
KVORDynamicArray<KVORPolygonWeight3D> refinedPoints(
    KVORDynamicArray<KVORPolygonWeight3D> const& points, Index p, std::span<double const> coarse,
    std::span<double const> fine) {
  using Element = KVORPolygonWeight3D;
  Index const coarseCount = std::ssize(coarse);
  Index const newCount = std::ssize(fine) - coarseCount;
  KVORDynamicArray<Element> result(points.size() + static_cast<int>(newCount), Element());
  Element* const q = result.data();
  Element const* const old = points.data();

  Index size = 0;  // Of the result so far.
  for (Index inserted = 0, k = 0; inserted < newCount; ++inserted, ++k) {
    while (k - inserted < coarseCount && coarse[k - inserted] <= fine[k]) ++k;
    double const t = fine[k];

    // The points after `kept` up to `doubled` are blended, and those from `doubled` on move up.
    Index const kept = std::max<Index>(k - p, 0);
    Index doubled = std::min(k, coarseCount + inserted - p);
    while (doubled > kept && fine[doubled - 1] == t) --doubled;
    for (; size <= doubled; ++size) q[size] = old[size - inserted];
    for (Index i = size++; i > doubled; --i) q[i] = q[i - 1];
    if (doubled <= kept) q[doubled] = q[doubled].Copy();

    for (Index i = doubled; i > kept; --i) {
      double const left = fine[i - 1];
      double const right = coarse[i + p - 1 - inserted];
      blendInto(q[i], (right - t) / (right - left), q[i - 1]);
    }
  }
  std::copy(old + size - newCount, old + points.size(), q + size);
  return result;
}

/// The same insertions for points, on their components. Each run of blends goes downwards and
/// reads each point once: the point below is the upper point of the next blend. Every place of the
/// result is made when the result first reaches it, so that its storage is written once before the
/// blends.
template <int Dim>
KVORDynamicArray<WeightPoint<Dim>> refinedPoints(KVORDynamicArray<WeightPoint<Dim>> const& points,
                                                 Index p, std::span<double const> coarse,
                                                 std::span<double const> fine) {
  using Point = WeightPoint<Dim>;
  using Raw = std::array<double, Dim + 1>;
  Index const coarseCount = std::ssize(coarse);
  Index const newCount = std::ssize(fine) - coarseCount;
  double const* const u = coarse.data();
  double const* const v = fine.data();
  Point const* const old = points.data();
  Index const count = points.size() + newCount;

  auto const rawOf = [](Point const& point) {
    Raw raw;
    for (int c = 0; c <= Dim; ++c) raw[c] = point[c];
    return raw;
  };

  auto const write = [&](Point* const q, Point*& made) {
    Index size = 0;  // Of the result so far, which ends at `made`.
    for (Index inserted = 0, k = 0; inserted < newCount; ++inserted, ++k) {
      while (k - inserted < coarseCount && u[k - inserted] <= v[k]) ++k;
      double const t = v[k];

      // The points after `kept` up to `doubled` are blended, and those from `doubled` on move up.
      Index const kept = std::max<Index>(k - p, 0);
      Index doubled = std::min(k, coarseCount + inserted - p);
      while (doubled > kept && v[doubled - 1] == t) --doubled;
      for (; size <= doubled; ++size) std::construct_at(made++, old[size - inserted]);
      std::construct_at(made++, q[size - 1]);
      for (Index i = size++ - 1; i > doubled; --i) q[i] = q[i - 1];

      Raw upper = rawOf(q[doubled]);
      for (Index i = doubled; i > kept; --i) {
        double const left = v[i - 1];
        double const right = u[i + p - 1 - inserted];
        double const r = (right - t) / (right - left);
        Raw const lower = rawOf(q[i - 1]);
        for (int c = 0; c <= Dim; ++c) q[i][c] = upper[c] + r * (lower[c] - upper[c]);
        upper = lower;
      }
    }
    for (; size < count; ++size) std::construct_at(made++, old[size - newCount]);
  };
  return KVORDynamicArray<Point>::madeInPlace(static_cast<int>(count), write);
}

}  // namespace

KnotRefinement::KnotRefinement(Gk_Partition& knots, bool periodic, int requests)
    : knots_(knots), domain_(knots.domain()), periodic_(periodic) {
  wanted_.reserve(requests);
}

bool KnotRefinement::raise(double t, int times) {
  return isInner(t) ? raiseAt(t, times) : raiseEnd(t, times);
}

bool KnotRefinement::raiseEach(std::span<Gk_BreakPt const> requests, Gk_Domain const& admitted) {
  Gk_Domain const admits(admitted.low(), admitted.high(), Gk_Def::FuzzReal);
  Gk_BreakPt const* const breaks = knots_.breaks().data();
  int const last = knots_.breakCount() - 1;
  double const tolerance = knots_.tolerance();
  double const low = domain_.low();
  double const high = domain_.high();
  double const nearEnd = domain_.tolerance();
  auto const wantedBelow = [&] {
    return wanted_.empty() ? -std::numeric_limits<double>::infinity() : wanted_.back().value;
  };

  // A request above the previous ones by more than the tolerance, and away from the ends, is new
  // to the list and finds its break in a step or two; any other goes the general way.
  double previous = previous_;
  double below = wantedBelow();
  int cursor = cursor_;
  bool raised = false;
  for (auto const [t, times] : requests) {
    if (!admits.isContained(t)) {
      raised = false;
    } else if (t >= previous && t - below > tolerance && t - low > nearEnd && high - t > nearEnd) {
      while (cursor < last && t - breaks[cursor].value > tolerance) ++cursor;
      Gk_BreakPt const present = Gk_Func::equal(breaks[cursor].value, t, tolerance)
                                     ? breakNear(t, cursor)
                                     : Gk_BreakPt(t, 0);
      int const multiplicity = reachableMultiplicity(present.multiplicity, times);
      raised = multiplicity > present.multiplicity;
      wanted_.emplace_back(present.value, raised ? multiplicity : 0);
      previous = t;
      below = present.value;
    } else {
      previous_ = previous;
      cursor_ = cursor;
      raised = raise(t, times);
      previous = previous_;
      cursor = cursor_;
      below = wantedBelow();
    }
  }
  previous_ = previous;
  cursor_ = cursor;
  return raised;
}

inline bool KnotRefinement::raiseAt(double t, int times) {
  Gk_BreakPt const onKnots = breakAt(t);
  Gk_BreakPt& wanted = wantedAt(onKnots.value);
  int const present = std::max(onKnots.multiplicity, wanted.multiplicity);
  int const multiplicity = reachableMultiplicity(present, times);
  if (multiplicity <= present) return false;
  wanted.multiplicity = multiplicity;
  return true;
}

/// The two ends of a closed curve rise together, and do not move, which would change the period.
bool KnotRefinement::raiseEnd(double t, int times) {
  if (!periodic_) return raiseAt(domain_.isContained(t) ? t : domain_.stick(t), times);

  bool const atLow = t < domain_.locate(0.5);
  double const end = atLow ? domain_.low() : domain_.high();
  if (!raiseAt(end, times)) return false;
  int const multiplicity = wantedAt(end).multiplicity;
  wantedAt(atLow ? domain_.high() : domain_.low()).multiplicity = multiplicity;
  return true;
}

/// A break that arrives at the degree stops there. On an open curve a new break starts with one
/// knot, whatever was asked, and the rest comes in one step; a closed curve gains them one by one.
int KnotRefinement::reachableMultiplicity(int present, int times) const {
  int const p = knots_.degree();
  if (periodic_) return present <= p ? std::min(times, p) : times;
  int const start = std::max(present, 1);
  return start == p ? p : std::max(start, times);
}

/// The break that a request at t lands on, or else t without knots. Walks on from the previous
/// request, so that a whole refinement passes each break once.
inline Gk_BreakPt KnotRefinement::breakAt(double t) {
  Gk_BreakPt const* const breaks = knots_.breaks().data();
  double const tolerance = knots_.tolerance();
  int const last = knots_.breakCount() - 1;
  int i = t >= previous_ ? cursor_ : 0;
  while (i < last && t - breaks[i].value > tolerance) ++i;
  cursor_ = i;
  previous_ = t;

  bool const isNear = Gk_Func::equal(breaks[i].value, t, tolerance);
  return isNear ? breakNear(t, i) : Gk_BreakPt(t, 0);
}

/// The break that matches t, where it stands; break i lies within the tolerance of t.
Gk_BreakPt KnotRefinement::breakNear(double t, int i) const {
  return knots_.find(t, &i) ? knots_.breaks()[i] : Gk_BreakPt(t, 0);
}

/// The entry within the tolerance of t, or else a new one at t without knots.
inline Gk_BreakPt& KnotRefinement::wantedAt(double t) {
  double const tolerance = knots_.tolerance();
  if (wanted_.empty() || t - wanted_.back().value > tolerance) return wanted_.emplace_back(t, 0);

  auto place = wanted_.end() - 1;
  while (place != wanted_.begin() && t - place[-1].value <= tolerance) --place;
  if (place->value - t > tolerance) return *wanted_.emplace(place, t, 0);
  return *place;
}

/// Only p outer knots outlast the trim at each end, so p periods are enough.
std::vector<Gk_BreakPt> KnotRefinement::wantedWithImages() {
  int const p = knots_.degree();
  double const first = knots_.knotValues().front();
  double const last = knots_.knotValues().back();

  std::vector<Gk_BreakPt> all;
  for (int turn = -p; turn <= p; ++turn) {
    for (auto const& [value, multiplicity] : wanted_) {
      bool const repeatsSeam =
          (turn < 0 && value == domain_.high()) || (turn > 0 && value == domain_.low());
      double const image = value + turn * domain_.length();
      if (multiplicity == 0 || repeatsSeam) continue;
      if (turn != 0 && Gk_Func::notInRange(first, image, last)) continue;
      all.emplace_back(knots_.settle(image), multiplicity);
    }
  }
  return all;
}

template <class Kind>
bool KnotRefinement::applyTo(BSplineDef<Kind>& spline) {
  if (std::ranges::none_of(wanted_, &Gk_BreakPt::multiplicity)) return true;
  if (periodic_) wanted_ = wantedWithImages();
  std::int64_t const most = mostKnots(knots_, wanted_);
  if (most > std::numeric_limits<int>::max()) return false;

  // The fine knots are made on the side, so that the coarse ones stay as they are for the blends.
  Gk_Partition fine = united(knots_, wanted_, static_cast<int>(most));
  auto& points = spline.controlPoints().array();
  auto refined = refinedPoints(points, knots_.degree(), knots_.knotValues(), fine.knotValues());
  knots_.swapBreaks(fine);
  points.swapElements(refined);
  return true;
}

template bool KnotRefinement::applyTo(BSplineDef<Weighted2D>&);
template bool KnotRefinement::applyTo(BSplineDef<Weighted3D>&);
template bool KnotRefinement::applyTo(BSplineDef<Rows3D>&);

}  // namespace norbel
