#include "bspline/knot_refinement.h"

#include <algorithm>
#include <span>

namespace norbel {
namespace {

using Index = std::ptrdiff_t;

/// The breaks of both lists; of two with the very same value, the one with more knots.
std::vector<Gk_BreakPt> united(std::span<Gk_BreakPt const> own,
                               std::span<Gk_BreakPt const> wanted) {
  std::vector<Gk_BreakPt> all;
  all.reserve(own.size() + wanted.size());
  auto next = own.begin();
  for (Gk_BreakPt const& each : wanted) {
    while (next != own.end() && next->value <= each.value) all.push_back(*next++);
    if (!all.empty() && all.back().value == each.value) {
      all.back().multiplicity = std::max(all.back().multiplicity, each.multiplicity);
    } else if (each.multiplicity > 0) {
      all.push_back(each);
    }
  }
  all.insert(all.end(), next, own.end());
  return all;
}

/// b + r·(a − b), component by component.
template <int Dim>
inline WeightPoint<Dim> blend(double r, WeightPoint<Dim> const& a, WeightPoint<Dim> const& b) {
  return b + r * (a - b);
}

/// Moves b the share r of the way to a, in place.
template <int Dim>
inline void blendInto(WeightPoint<Dim>& b, double r, WeightPoint<Dim> const& a) {
  for (int c = 0; c <= Dim; ++c) b[c] += r * (a[c] - b[c]);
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
template <class Element>
KVORDynamicArray<Element> refinedPoints(KVORDynamicArray<Element> const& points, Index p,
                                        std::span<double const> coarse,
                                        std::span<double const> fine) {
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

}  // namespace

KnotRefinement::KnotRefinement(Gk_Partition& knots, bool periodic, int requests)
    : knots_(knots), domain_(knots.domain()), periodic_(periodic) {
  wanted_.reserve(requests);
}

bool KnotRefinement::raise(double t, int times) {
  bool const isInner =
      t - domain_.low() > domain_.tolerance() && domain_.high() - t > domain_.tolerance();
  return isInner ? raiseAt(t, times) : raiseEnd(t, times);
}

inline bool KnotRefinement::raiseAt(double t, int times) {
  Gk_BreakPt& wanted = wantedAt(t);
  int const present = std::max(multiplicityAt(t), wanted.multiplicity);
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

/// Walks on from the previous request, so that a whole refinement passes each break once.
inline int KnotRefinement::multiplicityAt(double t) {
  Gk_BreakPt const* const breaks = knots_.breaks().data();
  double const tolerance = knots_.tolerance();
  int const last = knots_.breakCount() - 1;
  int i = t >= previous_ ? cursor_ : 0;
  while (i < last && t - breaks[i].value > tolerance) ++i;
  cursor_ = i;
  previous_ = t;

  bool const isNear = Gk_Func::equal(breaks[i].value, t, tolerance);
  return isNear && knots_.bsearch(t, &i) ? knots_.multiplicity(i) : 0;
}

/// The entry within the tolerance of t, moved onto it, or else a new one without knots.
inline Gk_BreakPt& KnotRefinement::wantedAt(double t) {
  double const tolerance = knots_.tolerance();
  if (wanted_.empty() || t - wanted_.back().value > tolerance) return wanted_.emplace_back(t, 0);

  auto place = wanted_.end() - 1;
  while (place != wanted_.begin() && t - place[-1].value <= tolerance) --place;
  if (place->value - t > tolerance) return *wanted_.emplace(place, t, 0);
  place->value = t;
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
      knots_.bsearch(image);
      all.emplace_back(image, multiplicity);
    }
  }
  return all;
}

template <class Kind>
void KnotRefinement::applyTo(BSplineDef<Kind>& spline) {
  if (std::ranges::none_of(wanted_, &Gk_BreakPt::multiplicity)) return;
  if (periodic_) wanted_ = wantedWithImages();

  // The fine knots are made on the side, so that the coarse ones stay as they are for the blends.
  Gk_Partition fine(knots_.degree(), united(knots_.breaks(), wanted_), knots_.tolerance());
  auto& points = spline.controlPoints().array();
  auto refined = refinedPoints(points, knots_.degree(), knots_.knotValues(), fine.knotValues());
  knots_.swapBreaks(fine);
  points.swapElements(refined);
}

template void KnotRefinement::applyTo(BSplineDef<Weighted2D>&);
template void KnotRefinement::applyTo(BSplineDef<Weighted3D>&);
template void KnotRefinement::applyTo(BSplineDef<Rows3D>&);

}  // namespace norbel
