#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/gk_partition.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "PrivateInterfaces/ascending_search.h"
#include "PrivateInterfaces/check.h"
#include "bspline/partition_builder.h"

using namespace norbel;

namespace {

constexpr Check kCountsDiffer{"gk_partition", 78, "values and multiplicities differ in count"};
constexpr Check kMapReverses{"gk_partition", 378, "a reversing map leaves the knots descending"};
constexpr Check kKnotNotFinite{"gk_partition", 79, "a break value is not finite"};
constexpr Check kKnotsDescend{"gk_partition", 80, "a break value lies below the one before"};

/// The first fault of a flat list's used entries, or null when they are finite and ascending.
Check const* findListFault(std::span<double const> knots) {
  for (std::size_t k = 0; k < knots.size(); ++k) {
    if (!std::isfinite(knots[k])) return &kKnotNotFinite;
    if (k > 0 && knots[k] < knots[k - 1]) return &kKnotsDescend;
  }
  return nullptr;
}

/// Which break counts as t, given the first one within the tolerance: the nearest, the lower one on
/// a tie. The first break of all yields only to one that moving it onto t would reach or pass.
int breakAt(std::span<Gk_BreakPt const> breaks, int i, double t) {
  for (; i + 1 < std::ssize(breaks) && breaks[i].value < t; ++i) {
    double const toNext = breaks[i + 1].value - t;
    bool const yields = toNext <= 0.0 || (i > 0 && toNext < t - breaks[i].value);
    if (!yields) break;
  }
  return i;
}

struct Place {
  bool found;
  int index;
};

/// The break within `tol` of t, or else the index that a break at t would take.
Place search(std::span<Gk_BreakPt const> breaks, double t, double tol) {
  auto const isBelow = [&](Gk_BreakPt const& each) { return each.IsLess({t, 1}, tol); };
  int const i = static_cast<int>(std::ranges::partition_point(breaks, isBelow) - breaks.begin());
  if (i == std::ssize(breaks) || !Gk_Func::equal(breaks[i].value, t, tol)) return {false, i};
  return {true, breakAt(breaks, i, t)};
}

}  // namespace

Gk_Partition::Gk_Partition(int degree, double const* knots, int count, bool full, double tolerance)
    : Gk_Partition(degree, tolerance) {
  int const first = full ? 1 : 0;
  int const last = count - 1 - first;
  if (last < first) return;
  if (Check const* fault = findListFault({knots + first, knots + last + 1})) {
    report(*fault);
    return;
  }

  // Whether some breaks lie within the tolerance of the one before is seen on the way.
  // The range in halves, which do not overflow where the list spans most of the doubles.
  double const sameBreak =
      2.0 * Gk_Def::FuzzKnot * std::abs(0.5 * knots[last] - 0.5 * knots[first]);
  double const near = std::max(tolerance, 0.0);
  bool isCrowded = false;
  {
    int const knotCount = last - first + 1;
    PartitionBuilder build(*this, knotCount, knotCount);
    build.append({knots[first], 1});
    for (int k = first + 1; k <= last; ++k) {
      double const previous = build.lastValue();
      if (Gk_Func::equal(previous, knots[k], sameBreak)) {
        build.addToLast();
      } else {
        isCrowded |= Gk_Func::equal(previous, knots[k], near);
        build.append({knots[k], 1});
      }
    }
  }
  if (isCrowded) joinNearBreaks();
}

Gk_Partition::Gk_Partition(int degree, double const* values, int valueCount,
                           int const* multiplicities, int multiplicityCount, bool full,
                           double tolerance)
    : Gk_Partition(degree, tolerance) {
  require(valueCount == multiplicityCount, kCountsDiffer);
  int const count = std::min(valueCount, multiplicityCount);
  if (count < 1) return;
  int const outerKnots = full ? 1 : 0;
  int knotCount = 0;
  for (int i = 0; i < count; ++i) knotCount += std::max(multiplicities[i], 0);

  double const near = std::max(tolerance, 0.0);
  bool isCrowded = false;
  {
    PartitionBuilder build(*this, count, knotCount);
    auto const append = [&](double value, int multiplicity) {
      isCrowded |= Gk_Func::equal(build.lastValue(), value, near);
      build.append({value, multiplicity});
    };
    for (int i = 0; i < count; ++i) {
      if (i > 0 && i < count - 1) {
        append(values[i], multiplicities[i]);
      } else if (multiplicities[i] > outerKnots) {
        append(values[i], multiplicities[i] - outerKnots);
      }
    }
  }
  if (isCrowded) joinNearBreaks();
}

void Gk_Partition::joinNearBreaks() {
  auto const areNear = [&](Gk_BreakPt const& a, Gk_BreakPt const& b) {
    return Gk_Func::equal(a.value, b.value, std::max(tolerance_, 0.0));
  };
  auto const given = breaks();
  if (std::ranges::adjacent_find(given, areNear) == given.end()) return;

  Gk_Domain const ends = domain();
  bool const isEnd = hasEnds();
  std::vector<Gk_BreakPt> joined;
  for (int i = 0; i < breakCount(); ++i) {
    Gk_BreakPt const& each = given[i];
    if (i == 0 || !areNear(given[i - 1], each)) joined.emplace_back(each.value, 0);
    if (isEnd && (each.value == ends.low() || each.value == ends.high())) {
      joined.back().value = each.value;
    }
    joined.back().multiplicity += each.multiplicity;
  }
  setBreaks(joined);
}

Gk_Partition::Gk_Partition(int degree, std::span<Gk_BreakPt const> breaks, double tolerance)
    : breaks_(breaks), degree_(degree), tolerance_(tolerance) {
  reindex();
}

Gk_Partition Gk_Partition::Copy() const {
  Gk_Partition copy(degree_, tolerance_);
  copy.breaks_ = breaks_.Copy();
  copy.lastKnots_ = lastKnots_.Copy();
  copy.knots_ = knots_.Copy();
  return copy;
}

// Every edit goes through the members from here to `reindex`, which keep the three arrays in step.

void Gk_Partition::setValue(int i, double value) { moveBreak(i, value); }

void Gk_Partition::moveBreak(int i, double value) {
  breaks_[i].value = value;
  for (int k = knotIndex(i - 1) + 1; k <= knotIndex(i); ++k) knots_[k] = value;
}

void Gk_Partition::setMultiplicity(int i, int multiplicity) {
  int const growth = std::max(multiplicity, 0) - breaks_[i].multiplicity;
  int const first = knotIndex(i - 1) + 1;
  if (growth > 0) {
    knots_.insert(first, growth, value(i));
  } else {
    knots_.remove(first, -growth);
  }
  breaks_[i].multiplicity += growth;
  std::for_each(lastKnots_.begin() + i, lastKnots_.end(), [=](int& last) { last += growth; });
}

void Gk_Partition::insertBreak(int i, Gk_BreakPt const& added) {
  breaks_.insert(i, {added.value, 0});
  lastKnots_.insert(i, knotIndex(i - 1));
  setMultiplicity(i, added.multiplicity);
}

bool Gk_Partition::remove(int i) {
  setMultiplicity(i, 0);
  breaks_.remove(i);
  lastKnots_.remove(i);
  return true;
}

void Gk_Partition::reindex() {
  lastKnots_.resizeForOverwrite(breakCount());
  int* lastKnot = lastKnots_.data();
  int count = 0;
  for (Gk_BreakPt& each : breaks_) {
    each.multiplicity = std::max(each.multiplicity, 0);
    count += each.multiplicity;
    *lastKnot++ = count - 1;
  }

  knots_.resizeForOverwrite(count);
  double* knot = knots_.data();
  for (auto const [value, multiplicity] : breaks_) {
    if (multiplicity == 1) {  // Most are, and spare the set-up of a loop.
      *knot++ = value;
    } else {
      knot = std::fill_n(knot, multiplicity, value);
    }
  }
}

void Gk_Partition::append(double value, int multiplicity) {
  insertBreak(breakCount(), {value, multiplicity});
}

void Gk_Partition::setBreaks(std::span<Gk_BreakPt const> breaks) {
  KVORDynamicArray<Gk_BreakPt> replacement(breaks);
  breaks_.swapElements(replacement);
  reindex();
}

void Gk_Partition::swapBreaks(Gk_Partition& source) {
  breaks_.swapElements(source.breaks_);
  lastKnots_.swapElements(source.lastKnots_);
  knots_.swapElements(source.knots_);
}

int Gk_Partition::breakIndex(int k, int* offset) const {
  int i = -1;
  if (k >= 0) {
    auto const holder = std::ranges::lower_bound(lastKnots_, k) - lastKnots_.begin();
    i = std::min(static_cast<int>(holder), breakCount() - 1);
  }
  if (offset) *offset = k - knotIndex(i);
  return i;
}

int Gk_Partition::jthKnotIndexFromIthBreakPoint(int i, int j) const {
  if (j == 0 || (j < 0 && i < 0)) return i;
  return breakIndex(knotIndex(i) + j);
}

int Gk_Partition::begin() const {
  if (!hasEnds()) return -1;
  int i = 0;
  while (i + 1 < breakCount() && knotIndex(i) < degree_ - 1) ++i;
  return i;
}

int Gk_Partition::end() const {
  if (!hasEnds()) return breakCount();
  int i = breakCount() - 1;
  while (i > 0 && knotIndex(i - 1) >= n_knots() - degree_) --i;
  return i;
}

Gk_Domain Gk_Partition::domain() const {
  if (!hasEnds()) return {0.0, 0.0, tolerance_};
  return {value(begin()), value(end()), tolerance_};
}

bool Gk_Partition::isClamped(bool atStart) const {
  return hasEnds() && multiplicity(atStart ? begin() : end()) == degree_;
}

int Gk_Partition::pointPeriod() const {
  return hasEnds() ? pointCount() - degree_ + multiplicity(begin()) - 1 : 0;
}

double Gk_Partition::knotSum(int first) const {
  double sum = 0.0;
  for (int k = first; k < first + degree_; ++k) sum += knot(k);
  return sum;
}

double Gk_Partition::guessKnotCPData(int point, double t) const {
  return ((1.0 - t) * knotSum(point) + t * knotSum(point + 1)) / degree_;
}

double Gk_Partition::knotToInsert(int point, double t) const {
  return (1.0 - t) * knot(point) + t * knot(point + degree_);
}

bool Gk_Partition::find(double t, int* index) const {
  auto const [found, i] = search(breaks(), t, tolerance_);
  if (index) *index = i;
  return found;
}

double Gk_Partition::settle(double t) const {
  int i = 0;
  return find(t, &i) ? value(i) : t;
}

bool Gk_Partition::bsearch(double t, int* index) {
  int i = 0;
  bool const found = find(t, &i);
  if (found && value(i) != t) moveBreak(i, t);
  if (index) *index = i;
  return found;
}

int Gk_Partition::findSpan(double t) const {
  if (!hasSpan()) return -1;
  // The last break at or below t, without the tolerance: a query answers for t itself.
  int i = leadingCount(breaks_.begin(), breakCount(),
                       [t](Gk_BreakPt const& each) { return each.value <= t; }) -
          1;

  int const first = begin();
  int const last = end() - 1;
  i = std::max(first, std::min(i, last));

  // A file may list one value as several breaks, and no basis lives between those.
  auto const hasLength = [&](int span) {
    return knot(knotIndex(span)) < knot(knotIndex(span) + 1);
  };
  while (i < last && !hasLength(i)) ++i;
  while (i > first && !hasLength(i)) --i;
  return i;
}

int Gk_Partition::insert(double t, int count) {
  int i = 0;
  if (bsearch(t, &i)) {
    setMultiplicity(i, multiplicity(i) + count);
  } else {
    insertBreak(i, {t, count});
  }
  return i;
}

void Gk_Partition::merge(Gk_Partition const& other) {
  // Own breaks join the result only as far as a search can reach, so that no insertion has to move
  // more than the last few.
  std::vector<Gk_BreakPt> merged;
  merged.reserve(breakCount() + other.breakCount());
  Gk_BreakPt* own = breaks_.begin();
  for (Gk_BreakPt const& added : other.breaks()) {
    while (own != breaks_.end() && (merged.empty() || !added.IsLess(merged.back(), tolerance_))) {
      merged.push_back(*own++);
    }
    auto const [found, i] = search(merged, added.value, tolerance_);
    if (found) {
      merged[i] = {added.value, std::max(merged[i].multiplicity, added.multiplicity)};
    } else {
      merged.insert(merged.begin() + i, added);
    }
  }
  merged.insert(merged.end(), own, breaks_.end());
  setBreaks(merged);
}

void Gk_Partition::raiseDegree() {
  ++degree_;
  for (Gk_BreakPt& each : breaks_) ++each.multiplicity;
  reindex();
}

void Gk_Partition::reverse() {
  std::ranges::reverse(breaks_);
  for (Gk_BreakPt& each : breaks_) each.value = -each.value;
  reindex();
}

void Gk_Partition::apply(Gk_LinMap const& map) {
  require(!map.isReversed(), kMapReverses);
  for (Gk_BreakPt& each : breaks_) each.value = map.apply(each.value);
  tolerance_ *= map.scale();
  reindex();
}

void Gk_Partition::reparametrize(Gk_Domain const& target) {
  Gk_Domain const from = domain();
  Gk_LinMap const map = from.mapTo(target);
  bool const isFinite =
      std::isfinite(target.low()) && std::isfinite(target.high()) && std::isfinite(map.scale());
  if (!hasSpan() || !isFinite || !(map.scale() > 0.0)) {
    apply(map);
    return;
  }

  // Measured from the start of the domain, not shifted from zero: the digits that the breaks share
  // with the domain are not lost, so spans however short keep their proportions, and the ends land
  // on the target exactly.
  double const scale = map.scale();
  double const infinity = std::numeric_limits<double>::infinity();
  int const first = begin();
  int const last = end();
  for (int i = 0; i < breakCount(); ++i) {
    double const image = target.low() + (value(i) - from.low()) * scale;
    // Rounding far from zero may carry an image past an end, which no break may pass.
    double const low = i < first ? -infinity : i <= last ? target.low() : target.high();
    double const high = i < first ? target.low() : i <= last ? target.high() : infinity;
    breaks_[i].value = std::clamp(image, low, high);
  }
  breaks_[first].value = target.low();
  breaks_[last].value = target.high();
  tolerance_ *= scale;
  reindex();
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Partition const& knots) {
  out << out.margin() << "#Gk_Partition : " << knots.breakCount() << out.endLine();
  Indent const indent(out);
  for (auto const& [value, multiplicity] : knots.breaks()) {
    out << "# " << out.margin() << value << " " << multiplicity << out.endLine();
  }
  return out << out.endLine();
}
