/*
 * Checks the knot vector, which stores distinct break values with multiplicities but is also
 * addressed by flat knot index. Expected results come from expanding the breaks into a plain list,
 * from small vectors worked out by hand, or from periodic sample curves. The tests cover
 * construction from flat lists and from breaks, tolerant search, insertion and merging, the knot
 * lists handed out, and the adding and stripping of periodic knots. Plain copies of a partition
 * share one set of breaks and Copy separates them, so several tests edit through one holder and
 * look through another.
 */
#include <norbel/bspline/gk_partition.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "support/matchers.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

using Breaks = std::vector<Gk_BreakPt>;

template <class T>
std::vector<T> listed(KVORDynamicArray<T> const& array) {
  return {array.begin(), array.end()};
}

// Expands to 0 0 0 1 2 2 3 3 3, with the domain 0 to 3.
Gk_Partition mixedCubic() { return knotsOf(3, {{0, 3}, {1, 1}, {2, 2}, {3, 3}}); }

Gk_Partition randomKnots(Random& random, int degree) {
  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  double value = random.real(-3, 3);
  // No break holds more than `degree` knots, so there are at least four breaks. Steps of 0.1 or
  // more keep them well apart.
  while (knots.n_knots() < 4 * degree) {
    knots.append(value += random.real(0.1, 1), random.integer(1, degree));
  }
  return knots;
}

/// Compares every index query with plain indexing into the expanded breaks.
void expectIndicesMatchBreaks(Gk_Partition const& knots) {
  std::vector<double> flat;
  // For each flat knot, `holder` names its break; for each break, `last` is the flat index of its
  // final knot. The breaks {0, 3}, {1, 1}, {2, 2}, {3, 3} give holder 0 0 0 1 2 2 3 3 3 and last 2
  // 3 5 8. A break of multiplicity 0 repeats the `last` of the one before.
  std::vector<int> holder, last;
  for (int i = 0; i < knots.breakCount(); ++i) {
    flat.insert(flat.end(), knots.multiplicity(i), knots.value(i));
    holder.insert(holder.end(), knots.multiplicity(i), i);
    last.push_back(static_cast<int>(flat.size()) - 1);
    ASSERT_EQ(knots.knotIndex(i), last[i]);
  }
  int const n = static_cast<int>(flat.size());
  int const p = knots.degree();
  ASSERT_EQ(listed(knots.knotList(false)), flat);
  // The domain runs from the knot at p - 1 to the one at n - p, so the outermost knots may lie
  // outside it.
  ASSERT_EQ(knots.begin(), holder[p - 1]);
  ASSERT_EQ(knots.end(), holder[n - p]);
  ASSERT_TRUE(isNear(knots.domain(), {flat[p - 1], flat[n - p]}, 0));

  // Goes two places past each end on purpose. Below 0 the break is -1 and the knot reads 0; from n
  // on, the last break answers. The offset counts from the final knot of the break, so it is 0 or
  // negative inside and positive past the end.
  for (int k = -2; k < n + 2; ++k) {
    int const expected = k < 0 ? -1 : k < n ? holder[k] : knots.breakCount() - 1;
    int offset = 0;
    ASSERT_EQ(knots.breakIndex(k, &offset), expected);
    ASSERT_EQ(offset, k < 0 ? k + 1 : k - last[expected]);
    ASSERT_EQ(knots.knot(k), k < 0 ? 0.0 : knots.value(expected));
    int const from = holder[n / 2];
    // The same offset taken from a break near the middle must lead back to the break that holds
    // knot k, in either direction.
    ASSERT_EQ(knots.jthKnotIndexFromIthBreakPoint(from, k - last[from]), expected);
  }
  // The average of p successive knots is the Greville abscissa of a control point. The guess
  // blends two neighbouring averages, whereas the knot to insert blends the two knots p apart. For
  // 0 0 0 1 2 2 3 3 3 and i = 2 that is 0.7·1 + 0.3·5/3 = 1.2 against 0.7·0 + 0.3·2 = 0.6.
  auto const mean = [&](int i) { return std::accumulate(&flat[i], &flat[i] + p, 0.0) / p; };
  for (int i = 0; i + p < n; ++i) {
    ASSERT_NEAR(knots.guessKnotCPData(i, 0.3), 0.7 * mean(i) + 0.3 * mean(i + 1), 1e-12);
    ASSERT_NEAR(knots.knotToInsert(i, 0.3), 0.7 * flat[i] + 0.3 * flat[i + p], 1e-12);
  }
}

TEST(Partition, IndicesStayTrueForEveryHolderThroughEveryEdit) {
  Random random;
  for (int round = 0; round < 40; ++round) {
    int const degree = 1 + round % 5;
    Gk_Partition knots(degree, Gk_Def::FuzzKnot);
    // Taken while there are no breaks yet; edits go through `knots` and checks through this second
    // holder, so an index table kept per holder would go stale here.
    Gk_Partition const holder = knots;
    // A failed ASSERT leaves only the function or lambda it stands in, so later edits still run
    // after a failure.
    auto const check = [&](char const* edit) {
      SCOPED_TRACE(edit);
      ASSERT_EQ(breaksOf(holder), breaksOf(knots));
      expectIndicesMatchBreaks(holder);
    };
    auto const anyBreak = [&] { return random.integer(0, knots.breakCount() - 1); };

    knots.setBreaks(randomKnots(random, degree).breaks());
    check("setBreaks");
    knots.insert(random.real(-4, 8), 2);
    knots.insert(knots.value(anyBreak()) + 1e-11, 1);
    check("insert");
    knots.setMultiplicity(anyBreak(), random.integer(0, degree));
    // Moving the first break down keeps the values ascending.
    knots.setValue(0, knots.value(0) - 1);
    check("set");
    knots.merge(randomKnots(random, degree));
    check("merge");
    knots.remove(anyBreak());
    check("remove");
    knots.reverse();
    check("reverse");
    knots.apply({1.5, -2});
    check("apply");
    knots.makeOpen(knots.domain().low(), knots.domain().high(), nullptr, nullptr, 0);
    check("makeOpen");
    knots.raiseDegree();
    check("raiseDegree");
  }
}

TEST(Partition, CopySharesNothingAndAssignmentRebindsOneHolder) {
  Gk_Partition knots = mixedCubic();
  knots.setTolerance(1e-7);
  Gk_Partition const holder = knots;
  Gk_Partition copy = knots.Copy();
  EXPECT_EQ(copy.tolerance(), 1e-7);
  copy.insert(0.5, 1);
  expectIndicesMatchBreaks(copy);
  // Rebinds `knots` alone; `holder` stays with the breaks they shared before.
  knots = copy;
  EXPECT_EQ(breaksOf(holder), breaksOf(mixedCubic()));
  expectIndicesMatchBreaks(holder);
}

TEST(Partition, GroupsAFlatListRelativeToItsRange) {
  double const flat[] = {0, 0, 0, 0.5, 1, 1, 1};
  EXPECT_EQ(breaksOf({3, flat, 7, false, 0.4}), (Breaks{{0, 3}, {0.5, 1}, {1, 3}}));
  // A full list has one extra knot at each end, which is dropped: both triple ends become double.
  EXPECT_EQ(breaksOf({2, flat, 7, true, 0.4}), (Breaks{{0, 2}, {0.5, 1}, {1, 2}}));

  // Each entry is compared with the first of its group, so a chain of near entries breaks up.
  double const drifting[] = {0, 6e-8, 12e-8, 1000};
  EXPECT_EQ(breaksOf({1, drifting, 4, false, 1e-10}), (Breaks{{0, 2}, {12e-8, 1}, {1000, 1}}));

  // Breaks within the knot vector's own tolerance join, however short the range.
  double const crowded[] = {0, 0, 1e-3, 1e-3 + 6e-11, 2e-3, 2e-3 + 5e-11};
  EXPECT_EQ(breaksOf({2, crowded, 6, false, 1e-10}), (Breaks{{0, 2}, {1e-3, 2}, {2e-3, 2}}));

  // A range wider than the largest double keeps its ends apart.
  for (double const end : {1e308, 1.7e308, std::numeric_limits<double>::max()}) {
    double const widest[] = {-end, -end, 0, end, end};
    EXPECT_EQ(breaksOf({2, widest, 5, false, 1e-10}), (Breaks{{-end, 2}, {0, 1}, {end, 2}}));
  }
}

TEST(Partition, RefusesAFlatListThatDescendsOrIsNotFinite) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    char const* words;
    std::vector<double> knots;
    bool full;
  } const cases[] = {
      {"below the one before", {0, 0, 0, 1, 0.5, 1, 1, 1}, false},
      {"below the one before", {0, 0, 0, 1, 0.5, 1, 1, 1}, true},
      {"below the one before", {0, 0, 1, 1, 1 - 1e-15}, false},
      {"not finite", {0, 0, nan, 1, 1}, false},
      {"not finite", {0, 0, 0.5, 1, HUGE_VAL}, false},
      {"not finite", {-HUGE_VAL, 0, 0.5, 1, 1}, false},
  };
  for (auto const& each : cases) {
    SCOPED_TRACE(each.words);
    Gk_Partition const knots(2, each.knots.data(), static_cast<int>(each.knots.size()), each.full,
                             1e-10);
    EXPECT_TRUE(reportedThat(each.words));
    // A refused list leaves no breaks, but the degree is kept.
    EXPECT_EQ(knots.breakCount(), 0);
    EXPECT_EQ(knots.degree(), 2);
  }
  // The entries that a full list skips are not looked at.
  double const skipped[] = {nan, 0, 0, 1, 1, -5};
  EXPECT_EQ(breaksOf({2, skipped, 6, true, 1e-10}), (Breaks{{0, 2}, {1, 2}}));

  // Any one pair of an ascending list put out of order is refused; the list itself is taken.
  Random random(26);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<double> list{random.real(-1e3, 1e3)};
    int const count = random.integer(3, 12);
    while (std::ssize(list) < count) {
      // About one step in four repeats the last value, so multiple knots are covered too.
      list.push_back(list.back() + (random.integer(0, 3) == 0 ? 0.0 : random.real(1e-6, 10)));
    }
    EXPECT_EQ(Gk_Partition(3, list.data(), count, false, 1e-10).breakCount() > 0, true);
    int const i = random.integer(0, count - 2);
    int const j = random.integer(i + 1, count - 1);
    // Swapping equal entries leaves the list ascending, so there is nothing to refuse.
    if (list[i] == list[j]) continue;
    std::swap(list[i], list[j]);
    EXPECT_EQ(Gk_Partition(3, list.data(), count, false, 1e-10).breakCount(), 0);
    EXPECT_TRUE(reported({"gk_partition:80"}));
  }
}

TEST(Partition, TakesBreaksInEitherFormAndReportsUnequalCounts) {
  double const values[] = {0, 1, 2, 3};
  std::vector<int> const counts{1, 2, 1, 3};
  EXPECT_EQ(breaksOf({2, values, 4, counts.data(), 4, false, 1e-10}),
            (Breaks{{0, 1}, {1, 2}, {2, 1}, {3, 3}}));
  // Dropping one knot at each end removes break 0, which had a single knot, and leaves two at 3.
  EXPECT_EQ(breaksOf({2, values, 4, counts.data(), 4, true, 1e-10}),
            (Breaks{{1, 2}, {2, 1}, {3, 2}}));

  std::vector<int> const two{2, 2};
  // With four values and two counts, only the first two breaks are taken, and the mismatch is
  // reported.
  EXPECT_EQ(breaksOf({2, values, 4, two.data(), 2, false, 1e-10}), (Breaks{{0, 2}, {1, 2}}));
  EXPECT_TRUE(reported({"gk_partition:78"}));
}

TEST(Partition, JoinsRepeatedAndCrowdedBreaksAndKeepsTheEndsOfTheDomain) {
  struct {
    std::vector<double> values;
    std::vector<int> multiplicities;
    Breaks joined;
  } const cases[] = {
      {{0, 0.5, 0.5, 1}, {3, 1, 1, 3}, {{0, 3}, {0.5, 2}, {1, 3}}},
      {{0, 5e-11, 0.5, 1}, {1, 2, 1, 3}, {{5e-11, 3}, {0.5, 1}, {1, 3}}},
      {{0, 0.4, 0.4 + 6e-11, 0.4 + 12e-11, 0.7, 1},
       {3, 1, 1, 1, 0, 3},
       {{0, 3}, {0.4, 3}, {0.7, 0}, {1, 3}}},
      {{0, 1 - 8e-11, 1 - 4e-11, 1}, {3, 1, 3, 1}, {{0, 3}, {1 - 4e-11, 5}}},
      {{0, 4e-11, 8e-11, 12e-11}, {1, 1, 1, 1}, {{8e-11, 4}}},
  };
  for (auto const& [values, multiplicities, joined] : cases) {
    int const count = static_cast<int>(values.size());
    Gk_Partition const knots(3, values.data(), count, multiplicities.data(), count, false, 1e-10);
    EXPECT_EQ(breaksOf(knots), joined) << testing::PrintToString(values);
    // Joining must not lose knots, or the number of control points would no longer fit.
    EXPECT_EQ(knots.n_knots(), std::accumulate(multiplicities.begin(), multiplicities.end(), 0));
  }
}

TEST(Partition, SearchMovesTheNearestBreakOntoAHit) {
  struct {
    double t;
    bool found;
    // On a hit, the break that moves; on a miss, the first break above t, or the number of breaks
    // if there is none. All the values are exact in binary: 0.125 away is still a hit, and 1.0625,
    // halfway between 1 and 1.125, goes to the lower one.
    int index;
  } const cases[] = {{-1, false, 0},     {0.125, true, 0},  {0.5, false, 1},
                     {1.03125, true, 1}, {1.0625, true, 1}, {1.09375, true, 2},
                     {1.5, false, 3},    {2.125, true, 3},  {2.25, false, 4}};
  for (auto const& [t, found, index] : cases) {
    SCOPED_TRACE(t);
    Breaks expected{{0, 2}, {1, 1}, {1.125, 1}, {2, 2}};
    Gk_Partition knots(2, expected, 0.125);
    int at = -1;
    EXPECT_EQ(knots.bsearch(t, &at), found);
    EXPECT_EQ(at, index);
    if (found) expected[index].value = t;
    EXPECT_EQ(breaksOf(knots), expected);
  }
}

TEST(Partition, SearchKeepsCrowdedBreaksInOrderAndApart) {
  struct {
    char const* name;
    Breaks breaks;
    double t;
    int index;
  } const cases[] = {
      {"one value twice", {{0, 2}, {1, 1}, {1, 1}, {2, 2}}, 1.05, 2},
      {"three in reach", {{0, 2}, {1, 1}, {1.02, 1}, {1.04, 1}, {2, 2}}, 1.05, 3},
      {"past the second", {{0, 2}, {0.02, 1}, {2, 2}}, 0.05, 1},
      {"the far end of a short domain", {{0, 2}, {0.1, 2}}, 0.1, 1},
      {"short of the second", {{0, 2}, {0.15, 1}, {2, 2}}, 0.1, 0},
  };
  // Bound by value, because the expected breaks are edited below.
  for (auto [name, breaks, t, index] : cases) {
    SCOPED_TRACE(name);
    Gk_Partition knots(2, breaks, 0.125);
    EXPECT_TRUE(knots.bsearch(t));
    breaks[index].value = t;
    EXPECT_EQ(breaksOf(knots), breaks);
  }
}

TEST(Partition, InsertAddsAndMergeKeepsTheLargerMultiplicity) {
  Gk_Partition knots = knotsOf(3, {{0, 3}, {1, 3}});
  EXPECT_EQ(knots.insert(0.5, 1), 1);
  // The second insertion finds the break and raises its multiplicity to 2, returning the same
  // index.
  EXPECT_EQ(knots.insert(0.5, 1), 1);
  double const near = 0.5 + 1e-11;
  // Where breaks coincide, the larger multiplicity wins: 3 over 2 at 0, and 4 over 2 at 0.5, which
  // also takes over the incoming value. The lower degree of the argument is ignored.
  knots.merge(knotsOf(2, {{-1, 1}, {0, 2}, {0.25, 2}, {0.3, 1}, {near, 4}, {2, 1}}));
  Breaks const expected{{-1, 1}, {0, 3}, {0.25, 2}, {0.3, 1}, {near, 4}, {1, 3}, {2, 1}};
  EXPECT_EQ(breaksOf(knots), expected);
  EXPECT_EQ(knots.degree(), 3);
  knots.merge(knots);
  EXPECT_EQ(breaksOf(knots), expected);
}

TEST(Partition, ReversesMapsAndRaisesItsDegree) {
  Gk_Partition knots = knotsOf(3, {{0, 3}, {0.25, 1}, {1, 2}, {2, 1}});
  knots.reverse();
  EXPECT_EQ(breaksOf(knots), (Breaks{{-2, 1}, {-1, 2}, {-0.25, 1}, {0, 3}}));
  // The domain is -1 to 0, not -2 to 0, so the map is 4t + 5: -2 goes to -3 and -0.25 to 4. The
  // tolerance is stretched by the same factor 4.
  knots.reparametrize({1, 5});
  EXPECT_EQ(breaksOf(knots), (Breaks{{-3, 1}, {1, 2}, {4, 1}, {5, 3}}));
  EXPECT_EQ(knots.domain().tolerance(), 4 * Gk_Def::FuzzKnot);
  knots.raiseDegree();
  EXPECT_EQ(knots.degree(), 4);
  EXPECT_EQ(breaksOf(knots), (Breaks{{-3, 2}, {1, 3}, {4, 2}, {5, 4}}));
  // At degree 4 the domain starts at 1 with three knots, one too few, and ends at 5 with the
  // required four.
  EXPECT_FALSE(knots.isClamped(true));
  EXPECT_TRUE(knots.isClamped(false));

  // A decreasing map is reported but still applied in place, so the first value turns from -3 into
  // 3 without the breaks changing order.
  knots.apply({-1, 0});
  EXPECT_TRUE(reported({"gk_partition:378"}));
  EXPECT_EQ(knots.value(0), 3);
}

TEST(Partition, ValidityWantsThreeBreaksAndClampingTheExactDegree) {
  // Four knots at the start are one more than the degree, and that does not count as clamped.
  Gk_Partition const singleSpan = knotsOf(3, {{0, 4}, {1, 3}});
  EXPECT_FALSE(singleSpan.isValid());
  EXPECT_TRUE(singleSpan.hasSpan());
  EXPECT_FALSE(singleSpan.isClamped(true));
  EXPECT_TRUE(mixedCubic().isValid());
}

TEST(Partition, AnswersWithoutBreaksOrDegree) {
  // No breaks and no degree, a degree without breaks, and breaks without a degree.
  for (Gk_Partition knots : {Gk_Partition(), knotsOf(3, {}), knotsOf(0, {{1, 1}, {2, 1}})}) {
    EXPECT_EQ(knots.begin(), -1);
    EXPECT_EQ(knots.end(), knots.breakCount());
    EXPECT_TRUE(isNear(knots.domain(), {0, 0}));
    EXPECT_FALSE(knots.isClamped(true) || knots.isClamped(false) || knots.hasSpan());

    // The breaks in the third case are single, so this number serves as the count of knots and of
    // breaks alike.
    int const count = knots.n_knots();
    int index = -1, front = -1, back = -1;
    EXPECT_FALSE(knots.bsearch(0.5, &index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(knots.makePeriodic(3).makeOpen(0, 1, &front, &back, 0).n_knots(), count);
    EXPECT_EQ(front + back, 0);

    KVORDynamicArray<double> values;
    KVORDynamicArray<int> multiplicities;
    knots.breakMultList(values, multiplicities, true, true);
    EXPECT_EQ(values.size(), count);
    EXPECT_EQ(knots.knotList(true).empty(), count == 0);
    EXPECT_EQ(knots.knotIntrvls(true).empty(), count == 0);
    EXPECT_EQ(knots.ensureNumBreaks(2).breakCount(), count);
  }
}

TEST(KnotLists, ListKnotsBreaksAndIntervals) {
  Gk_Partition const knots = mixedCubic();
  // A full list repeats the first and last knot once more, giving 11 values instead of 9.
  EXPECT_EQ(listed(knots.knotList(true)), (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3}));
  EXPECT_EQ(listed(knotsOf(1, {{0.1, 1}, {1, 1}}).fKnotList(true)),
            (std::vector{.1F, .1F, 1.F, 1.F}));
  for (bool periodic : {false, true}) {
    // Differences of successive knots, one fewer than the knots; the zeros come from repeated
    // ones.
    EXPECT_EQ(listed(knots.knotIntrvls(periodic)), (std::vector<double>{0, 0, 1, 1, 0, 1, 0, 0}));
  }

  struct {
    Gk_Partition knots;
    bool periodic, full;
    std::vector<double> values;
    std::vector<int> multiplicities;
  } const cases[] = {
      {knots, false, false, {0, 1, 2, 3}, {3, 1, 2, 3}},
      {knots, false, true, {0, 1, 2, 3}, {4, 1, 2, 4}},
      {knotsOf(2, {{-4, 1}, {0, 1}, {1, 1}, {3, 1}, {7, 1}, {8, 1}}),
       true,
       false,
       {-6, -4, 0, 1, 3, 7, 8, 10},
       {1, 1, 1, 1, 1, 1, 1, 1}},
      {knotsOf(2, {{-2, 1}, {0, 1}, {1, 2}, {3, 1}, {4, 1}}),
       true,
       false,
       {-2, 0, 1, 3, 4},
       {2, 1, 2, 1, 2}},
  };
  for (auto const& each : cases) {
    KVORDynamicArray<double> const former{9.0};
    // The old contents must be replaced, not extended, and the array this was copied from must
    // keep its 9.
    KVORDynamicArray<double> values = former;
    KVORDynamicArray<int> multiplicities{9};
    each.knots.breakMultList(values, multiplicities, each.periodic, each.full);
    EXPECT_EQ(listed(values), each.values);
    EXPECT_EQ(listed(multiplicities), each.multiplicities);
    EXPECT_EQ(listed(former), std::vector{9.0});
  }
}

TEST(KnotLists, SubdivideIntoSampleValues) {
  Gk_Partition const knots = knotsOf(3, {{0, 3}, {3, 1}, {9, 3}});
  // There are already three breaks, so no new partition is made.
  EXPECT_TRUE(knots.ensureNumBreaks(3).sharesWith(knots));
  // Each span is cut into three equal parts, 1 long and then 2 long. The added breaks have
  // multiplicity 0, so they mark values without adding knots.
  EXPECT_EQ(breaksOf(knots.ensureNumBreaks(8)),
            (Breaks{{0, 3}, {1, 0}, {2, 0}, {3, 1}, {5, 0}, {7, 0}, {9, 0}}));
}

TEST(PeriodLayers, MakeOpenKeepsDegreeKnotsThroughEachEnd) {
  Gk_Partition knots = mixedCubic();
  int front = -1, back = -1;
  EXPECT_EQ(breaksOf(knots.makeOpen(0, 3, &front, &back, 0)), breaksOf(mixedCubic()));
  EXPECT_EQ(std::pair(front, back), std::pair(0, 0));
  // Three knots are kept up to 1, namely 0 0 1, and three from 2 on, namely 2 2 3. That drops one
  // knot in front and two at the back, which is what the two outputs count.
  EXPECT_EQ(breaksOf(knots.makeOpen(1, 2, &front, &back, 0)),
            (Breaks{{0, 2}, {1, 1}, {2, 2}, {3, 1}}));
  EXPECT_EQ(std::pair(front, back), std::pair(1, 2));
}

TEST(PeriodLayers, MakePeriodicContinuesThePeriodAndMakeOpenUndoesIt) {
  for (auto const& [name, curve] : sampleCurves()) {
    if (!curve.isPeriodic()) continue;
    SCOPED_TRACE(name);
    Gk_Partition const& wrapped = curve.knots();
    int const p = wrapped.degree();
    int const period = wrapped.pointPeriod();
    Gk_Domain const domain = wrapped.domain();

    // `wrapped` belongs to the sample curve and is the reference for the comparison below, so the
    // edits need a separate copy.
    Gk_Partition knots = wrapped.Copy();
    ASSERT_EQ(knots.makePeriodic(period).n_knots(), wrapped.n_knots() + 2 * p);
    // Knots one period apart must differ by the domain length over the whole extended vector,
    // including the p knots added at each end.
    for (int k = 0; k + period < knots.n_knots(); ++k) {
      EXPECT_NEAR(knots.knot(k + period) - knots.knot(k), domain.length(), 1e-12);
    }

    int front = 0, back = 0;
    knots.makeOpen(domain.low(), domain.high(), &front, &back, 0);
    EXPECT_EQ(std::pair(front, back), std::pair(p, p));
    ASSERT_EQ(knots.breakCount(), wrapped.breakCount());
    for (int k = 0; k < wrapped.n_knots(); ++k) EXPECT_NEAR(knots.knot(k), wrapped.knot(k), 1e-12);
  }
}

}  // namespace
