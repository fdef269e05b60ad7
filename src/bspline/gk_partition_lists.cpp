/*
 * Turns a partition into plain lists: flat knots in double or float, breaks with multiplicities,
 * and knot intervals. It can also subdivide the breaks evenly into a new partition. The partition
 * itself stays unchanged, as each method builds its own result.
 */
#include <norbel/bspline/gk_partition.h>

#include <vector>

namespace {

template <class Real>
KVORDynamicArray<Real> listOf(std::span<double const> knots, bool full) {
  // The 2 leaves room for the repeated end knots: 0 0 1 1 becomes 0 0 0 1 1 1.
  auto list = kvorArrayAllocate<Real>(static_cast<int>(knots.size()) + 2);
  auto const add = [&](double knot) { list.add(static_cast<Real>(knot)); };
  bool const repeatEnds = full && !knots.empty();
  if (repeatEnds) add(knots.front());
  for (double knot : knots) add(knot);
  if (repeatEnds) add(knots.back());
  return list;
}

/// Adds the two knots by which the period of a wrapped knot vector continues.
void addWrappedEnds(std::vector<Gk_BreakPt>& breaks, Gk_Partition const& knots) {
  int const p = knots.degree();
  int const n = knots.n_knots();
  // The domain runs from knot p - 1 to knot n - p, and its length is the period. With p = 2 and
  // knots 0 to 5 it is 1 to 4, so knot 2 moves back by 3 to -1 and knot 3 forward to 6.
  double const low = knots.knot(p - 1);
  double const high = knots.knot(n - p);
  double const before = low + (knots.knot(n - 2 * p) - high);
  double const after = high + (knots.knot(2 * p - 1) - low);

  if (!Gk_Func::equal(before, breaks.front().value, Gk_Def::FuzzKnot)) {
    // Starts at multiplicity 0 because the increments below add the one knot, whether the break is
    // new or was there already.
    breaks.insert(breaks.begin(), {before, 0});
  }
  if (!Gk_Func::equal(after, breaks.back().value, Gk_Def::FuzzKnot)) breaks.emplace_back(after, 0);
  ++breaks.front().multiplicity;
  ++breaks.back().multiplicity;
}

}  // namespace

KVORDynamicArray<double> Gk_Partition::knotList(bool full) const {
  return listOf<double>(knotValues(), full);
}

KVORDynamicArray<float> Gk_Partition::fKnotList(bool full) const {
  // Rounding to float may make close knots equal, but keeps them in ascending order.
  return listOf<float>(knotValues(), full);
}

void Gk_Partition::breakMultList(KVORDynamicArray<double>& values,
                                 KVORDynamicArray<int>& multiplicities, bool periodic,
                                 bool full) const {
  std::vector<Gk_BreakPt> list(breaks_.begin(), breaks_.end());
  // Wrapping takes precedence over `full`, which applies to a periodic request only if the
  // partition has no ends.
  if (periodic && hasEnds()) {
    addWrappedEnds(list, *this);
  } else if (full && !list.empty()) {
    ++list.front().multiplicity;
    ++list.back().multiplicity;
  }

  values = kvorArrayAllocate<double>(static_cast<int>(list.size()));
  multiplicities = kvorArrayAllocate<int>(static_cast<int>(list.size()));
  for (Gk_BreakPt const& each : list) {
    values.add(each.value);
    multiplicities.add(each.multiplicity);
  }
}

KVORDynamicArray<double> Gk_Partition::knotIntrvls(bool /*periodic*/) const {
  KVORDynamicArray<double> intervals(n_knots() - 1, 0.0);
  // Repeated knots give intervals of length 0.
  for (int k = 0; k < intervals.size(); ++k) intervals[k] = knots_[k + 1] - knots_[k];
  return intervals;
}

Gk_Partition Gk_Partition::ensureNumBreaks(int count) const {
  if (breakCount() >= count || breaks_.empty()) return *this;

  int const parts = count / breakCount() + 1;
  std::vector<Gk_BreakPt> samples;
  for (int i = 0; i + 1 < breakCount(); ++i) {
    samples.push_back(breaks_[i]);
    double const length = value(i + 1) - value(i);
    // Multiplicity 0 adds a break without a knot. Four parts of 0 to 1 add 0.25, 0.5 and 0.75.
    for (int j = 1; j < parts; ++j) samples.emplace_back(value(i) + j * length / parts, 0);
  }
  samples.emplace_back(breaks_.back().value, 0);
  return {degree_, samples, Gk_Def::FuzzKnot};
}
