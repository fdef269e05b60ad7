#include "bspline/knot_refinement.h"

#include <algorithm>
#include <span>

namespace norbel {
namespace {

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

template <int Dim>
inline WeightPoint<Dim> blend(double r, WeightPoint<Dim> const& a, WeightPoint<Dim> const& b) {
  return r * a + (1.0 - r) * b;
}

/// Always a new row: the old ones may share their points with rows that must not change.
KVORPolygonWeight3D blend(double r, KVORPolygonWeight3D const& a, KVORPolygonWeight3D const& b) {
  KVORPolygonWeight3D row = a.Copy();
  for (int j = 0, n = std::min(a.size(), b.size()); j < n; ++j) row[j] = blend(r, a[j], b[j]);
  return row;
}

/// The control points over the knots `fine`, which include the knots `coarse`.
///
/// This is Boehm's insertion, from left to right. The spline at hand consists of the fine knots and
/// the result so far, followed by the coarse knots and the points not taken yet, so each insertion
/// works at the end of the result. A knot outside the domain lacks some of the points to blend; the
/// ones that come out wrong have no influence on the domain.
template <class Element>
KVORDynamicArray<Element> refinedPoints(KVORDynamicArray<Element> const& points, int p,
                                        std::span<double const> coarse,
                                        std::span<double const> fine) {
  int const coarseCount = static_cast<int>(coarse.size());
  int const newCount = static_cast<int>(fine.size()) - coarseCount;
  KVORDynamicArray<Element> result(points.size() + newCount, Element());
  Element* const q = result.data();
  Element const* const old = points.data();

  int size = 0;   // Of the result so far.
  int below = 0;  // How many knots lie below knot k.
  for (int k = 0, inserted = 0; inserted < newCount; ++k) {
    double const t = fine[k];
    if (t > fine[below]) below = k;
    if (k - inserted < coarseCount && coarse[k - inserted] <= t) continue;

    // The points after `kept` up to `doubled` are blended, and those from `doubled` on move up.
    int const kept = std::max(k - p, 0);
    int const doubled = std::min(std::max(below, kept), coarseCount + inserted - p);
    for (; size <= doubled; ++size) q[size] = old[size - inserted];
    for (int i = size++; i > doubled; --i) q[i] = q[i - 1];
    if (doubled <= kept) q[doubled] = q[doubled].Copy();

    for (std::ptrdiff_t i = doubled; i > kept; --i) {
      double const left = fine[i - 1];
      double const right = coarse[i + p - 1 - inserted];
      q[i] = blend((right - t) / (right - left), q[i - 1], q[i]);
    }
    ++inserted;
  }
  std::copy(old + size - newCount, old + points.size(), q + size);
  return result;
}

}  // namespace

KnotRefinement::KnotRefinement(Gk_Partition& knots, bool periodic)
    : knots_(knots), domain_(knots.domain()), periodic_(periodic) {
  wanted_.reserve(knots.breakCount());
}

bool KnotRefinement::raise(double t, int times) {
  if (!domain_.isContained(t)) t = domain_.stick(t);

  // The seam does not move, since that would change the period.
  bool const atSeam = periodic_ && domain_.isBoundary(t);
  if (atSeam) t = domain_.isLow(t) ? domain_.low() : domain_.high();

  Gk_BreakPt& wanted = wantedAt(t);
  int const present = std::max(multiplicityAt(t), wanted.multiplicity);
  int const multiplicity = reachableMultiplicity(present, times);
  if (multiplicity <= present) return false;

  wanted.multiplicity = multiplicity;
  if (atSeam) {
    wantedAt(domain_.isLow(t) ? domain_.high() : domain_.low()).multiplicity = multiplicity;
  }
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
int KnotRefinement::multiplicityAt(double t) {
  auto const breaks = knots_.breaks();
  double const tolerance = knots_.tolerance();
  int i = cursor_;
  while (i > 0 && t - breaks[i - 1].value <= tolerance) --i;
  while (i + 1 < std::ssize(breaks) && t - breaks[i].value > tolerance) ++i;
  cursor_ = i;

  bool const isNear = Gk_Func::equal(breaks[i].value, t, tolerance);
  return isNear && knots_.bsearch(t, &i) ? knots_.multiplicity(i) : 0;
}

/// The entry within the tolerance of t, moved onto it, or else a new one without knots.
Gk_BreakPt& KnotRefinement::wantedAt(double t) {
  double const tolerance = knots_.tolerance();
  auto place = wanted_.end();
  while (place != wanted_.begin() && t - place[-1].value <= tolerance) --place;
  if (place == wanted_.end()) return wanted_.emplace_back(t, 0);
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

  KVORDynamicArray<double> const coarse(knots_.knotValues());
  knots_.setBreaks(united(knots_.breaks(), wanted_));
  auto& points = spline.controlPoints().array();
  auto refined =
      refinedPoints(points, knots_.degree(), {coarse.begin(), coarse.end()}, knots_.knotValues());
  points.swapElements(refined);
}

template void KnotRefinement::applyTo(BSplineDef<Weighted2D>&);
template void KnotRefinement::applyTo(BSplineDef<Weighted3D>&);
template void KnotRefinement::applyTo(BSplineDef<Rows3D>&);

}  // namespace norbel
