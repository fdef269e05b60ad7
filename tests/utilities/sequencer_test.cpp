/*
 * Checks that KVORCurveSequencer joins loose curves into chains, reversing some so that each runs
 * on from the one before, and that its links and chains also work when built by hand. Small tables
 * give exact orders and gaps, scattered polylines check properties of the result, and random
 * tangles are compared with a plain reference implementation. Curves are shared by handle and
 * reversed in place by the sequencer, so a test that reads them afterwards sees their new sense.
 * Results are named by segment id.
 */
#include <norbel/utilities/KVORCurveSequencer.h>

#include <gtest/gtest.h>

#include <array>

#include "support/matchers.h"
#include "support/reports.h"
#include "support/segments.h"

namespace {

using Curves = KVORCurveSequencer::Curves;
using crvLink = KVORCurveSequencer::crvLink;
using crvChain = KVORCurveSequencer::crvChain;
using crvLinkHandle = KVORCurveSequencer::crvLinkHandle;
using crvChainHandle = KVORCurveSequencer::crvChainHandle;
using Ends = std::array<double, 4>;
using Ids = std::vector<int>;

constexpr double kTol = 0.01;

Curves segments(std::vector<Ends> const& ends) {
  Curves curves;
  // The size before the add becomes the id, so ids count from 0 in list order and stay put when
  // the list changes later.
  for (Ends const& e : ends) curves.add(new Segment<2>(curves.size(), {e[0], e[1]}, {e[2], e[3]}));
  return curves;
}

Ids idsOf(Curves const& curves) {
  Ids ids;
  // An empty handle shows as -1, which keeps its place in the result visible.
  for (auto const& curve : curves) ids.push_back(curve ? asSegment<2>(curve).id : -1);
  return ids;
}

TEST(CurveSequencer, GivesTheseChainsSensesAndGaps) {
  struct Case {
    char const* name;
    std::vector<Ends> ends;
    Ordering ordering;
    double joinGap, minEndGap, maxEndGap;
  };
  Ends const a{0, 0, 1, 0}, b{2, 0, 1, 0}, c{2, 0, 2, 1};
  double const root5 = std::sqrt(5.0);
  // Each inner list is one chain of {id, reversed} pairs. End gaps run from a chain's end to the
  // next chain's start and from the last back to the first: in "a wider gap" these are 0.0101 and
  // 3. A single chain is measured against itself, hence the root of 5 from (0, 0) to (2, 1), and
  // with three chains both gaps stay -1. In "the second chain turned", reversing gives gaps of 2
  // and 3 instead of the roots of 10 and 5.
  Case const cases[] = {
      {"nothing", {}, {}, -1, -1, -1},
      {"head to head in line", {a, b, c}, {{{0, 0}, {1, 1}, {2, 0}}}, 0, root5, root5},
      {"merged in front", {c, a, b}, {{{1, 0}, {2, 1}, {0, 0}}}, 0, root5, root5},
      {"overlapping in line", {a, {0.999, 0, 2, 0}}, {{{0, 0}, {1, 0}}}, 0.001, 2, 2},
      {"a gap of the tolerance", {a, {1, kTol, 1, 1}}, {{{0, 0}, {1, 0}}}, kTol, M_SQRT2, M_SQRT2},
      {"a wider gap", {a, {1, 0.0101, 0, 3}}, {{{0, 0}}, {{1, 0}}}, -1, 0.0101, 3},
      {"the second chain turned", {a, {0, 3, 1, 2}}, {{{0, 0}}, {{1, 1}}}, -1, 2, 3},
      {"a closed loop takes no more",
       {a, {0, 0, 1, 0}, {0, 0, 0, 4}},
       {{{0, 0}, {1, 1}}, {{2, 0}}},
       0,
       0,
       4},
      {"a nearly closed one does",
       {a, {1, 0, 0, 0.005}, {0, 0.005, 0, 0}},
       {{{0, 0}, {1, 0}, {2, 0}}},
       0,
       0,
       0},
      {"alike gaps join at the end", {a, {1, 5e-6, 0, 0}}, {{{0, 0}, {1, 0}}}, 0, 0, 0},
      {"two circles", {{0, 0, 0, 0}, {3, 4, 3, 4}}, {{{0, 0}}, {{1, 0}}}, -1, 5, 5},
      {"a circle absorbed", {a, {1, 0, 1, 0}}, {{{0, 0}, {1, 0}}}, 0, 1, 1},
      {"three chains", {a, c, {5, 5, 6, 6}}, {{{0, 0}}, {{1, 0}}, {{2, 0}}}, -1, -1, -1},
  };
  for (Case const& test : cases) {
    SCOPED_TRACE(test.name);
    Curves curves = segments(test.ends);
    // The sequencer has to skip empty handles, so the expected orders and gaps do not change.
    curves.insert(0, nullptr);
    KVORCurveSequencer sequencer(curves, kTol);
    EXPECT_EQ(orderingOf<2>(sequencer), test.ordering);
    EXPECT_NEAR(sequencer.maxJoinGap(), test.joinGap, 1e-12);
    EXPECT_NEAR(sequencer.minEndGap(), test.minEndGap, 1e-12);
    EXPECT_NEAR(sequencer.maxEndGap(), test.maxEndGap, 1e-12);
  }
}

/// Each segment's id, and whether it is run reversed.
std::vector<std::pair<int, bool>> sensesOf(Curves const& curves) {
  std::vector<std::pair<int, bool>> senses;
  // Two reversals cancel out, so only the parity tells the sense.
  for (auto const& c : curves)
    senses.emplace_back(asSegment<3>(c).id, asSegment<3>(c).reversals % 2);
  return senses;
}

TEST(CurveSequencer, ReassemblesScatteredPolylines) {
  std::vector<KVORPoint3D> line, zigzag;
  for (int i = 0; i <= 30; ++i) {
    line.emplace_back(i, 2 * i, -i);
    zigzag.emplace_back(i, i % 2, i % 3);
  }
  std::vector<KVORPoint3D> const rectangle{{0, 0, 1}, {1, 0, 1}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1},
                                           {2, 2, 1}, {0, 2, 1}, {0, 1, 1}, {0, 0, 1}};
  Random random;
  for (auto const& corners : {line, zigzag, rectangle}) {
    for (int round = 0; round < 20; ++round) {
      // Corners lie at least 1 apart, far beyond the tolerance, so a scatter of 0.002 cannot make
      // the wrong sides neighbours.
      Curves const sides = scatteredSides(corners, kTol / 5, random);
      KVORCurveSequencer sequencer(sides, kTol);
      ASSERT_EQ(sequencer.order(), 1);
      Curves const chain = sequencer.getFlatSeq(0, 0);
      // No side may be lost, doubled or replaced by a copy.
      EXPECT_TRUE(std::ranges::is_permutation(chain, sides));
      for (int i = 1; i < chain.size(); ++i) {
        EXPECT_TRUE(isNear(asSegment<3>(chain[i - 1]).to(), asSegment<3>(chain[i]).from(), kTol));
      }

      auto const senses = sensesOf(chain);
      // Ordering again must not flip curves that an earlier run has already turned.
      sequencer.order();
      EXPECT_EQ(sensesOf(sequencer.getFlatSeq(0, 0)), senses);

      // Starting over drops the chains and gives the caller's curves back their original sense.
      sequencer.init();
      for (auto const& side : sides) EXPECT_EQ(asSegment<3>(side).reversals % 2, 0);
      EXPECT_TRUE(sequencer.getFlatSeq(0, 0).empty());
      EXPECT_EQ(sequencer.maxJoinGap(), -1.0);
    }
  }
}

// On a line of points 0.4 tolerances apart, branches, loops and circles abound and nearness is not
// transitive, so the order of the merges shows.
TEST(CurveSequencer, AgreesWithBruteForceOnTangles) {
  Random random;
  for (int round = 0; round < 1500; ++round) {
    // Steps are 0.004 wide, so points two steps apart (0.008) can join but three apart (0.012)
    // cannot: 0 reaches 2 and 2 reaches 4, yet 0 does not reach 4. The growing range varies how
    // crowded the line is.
    auto const coordinate = [&] { return 0.4 * kTol * random.integer(0, 10 + round % 60); };
    std::vector<Ends> ends(random.integer(2, 24));
    for (Ends& e : ends) {
      double const start = coordinate();
      // Equal ends make a circle, which can join a chain without moving its end.
      e = {start, 0, random.integer(0, 1) ? start : coordinate(), 0};
    }
    Curves const curves = segments(ends);
    // The reference has to run first, while the curves still have the sense they were created
    // with.
    Ordering const expected = PlainSequencer<2>(curves, kTol).ordering();
    KVORCurveSequencer sequencer(curves, kTol);
    ASSERT_EQ(orderingOf<2>(sequencer), expected) << "round " << round;
  }
}

TEST(CurveSequencer, QueriesNormaliseTheirRange) {
  KVORCurveSequencer sequencer(segments({{0, 0, 1, 0}, {1, 5, 0, 5}, {1, 0, 1, 1}}), kTol);
  ASSERT_EQ(sequencer.order(), 2);
  // The chains are {0, 2} and {1}. Out-of-range arguments are adjusted: (5, 3) gives both chains,
  // (-1, 1) the first and (1, 0) the second, but (2, 2), equal to the number of chains, gives
  // none.
  EXPECT_EQ(idsOf(sequencer.getFlatSeq(5, 3)), (Ids{0, 2, 1}));
  EXPECT_EQ(idsOf(sequencer.getFlatSeq(-1, 1)), (Ids{0, 2}));
  EXPECT_EQ(idsOf(sequencer.getFlatSeq(1, 0)), (Ids{1}));
  EXPECT_EQ(idsOf(sequencer.getFlatSeq(2, 2)), Ids{});
  EXPECT_EQ(idsOf(sequencer.getPosCurve(0, 0, 0)), (Ids{0, 1}));
  // The second chain has no second link and yields an empty handle, so results stay aligned with
  // the chains.
  EXPECT_EQ(idsOf(sequencer.getPosCurve(0, 0, 1)), (Ids{2, -1}));
}

TEST(CurveChain, IsBuiltByHand) {
  Curves const curves = segments({{3, 4, 0, 0}, {3, 4, 0.005, 0}});
  crvLinkHandle const backward = new crvLink(curves[0], false);
  EXPECT_FALSE(backward->isForward());

  crvChainHandle const handle = new crvChain(kTol);
  crvChain& chain = handle;
  EXPECT_FALSE(chain.add(nullptr, {}));
  EXPECT_TRUE(chain.add(backward, {.mustReverse = true}));
  EXPECT_EQ(asSegment<2>(curves[0]).reversals, 0);
  // The chain ends at (3, 4), the curve's own start, although the curve itself has not been
  // reversed.
  EXPECT_EQ(chain.endPt()->Length(), 5.0);
  EXPECT_FALSE(chain.closed());

  crvLinkHandle const back = new crvLink(curves[1], true);
  compareInfo join;
  // The comparison fills in how the link fits the chain as it is now, and add then relies on that.
  // The new end (0.005, 0) lies within 0.01 of the start (0, 0), which counts as closed.
  ASSERT_TRUE(chain.compareLink(back, join));
  chain.add(back, join);
  EXPECT_TRUE(chain.closed());
  EXPECT_EQ(chain.getLinklength(0), 5.0);
  EXPECT_EQ(chain.getLinklength(2), -1.0);
  EXPECT_FALSE(chain.getLinkCurve(-1).IsValid());
}

TEST(CurveChain, KeepsTheEndsOfALinkWhoseCurveGivesNoPoints) {
  struct Pointless : Segment<2> {
    using Segment::Segment;
    KVORPoint* pointAt(double) override { return nullptr; }
    Link* makeLink() override { return new Link2D(start, end); }
  };
  // With no points from the curve, the ends have to come from its Link2D: (1, 1) to (4, 5) is 5
  // long.
  EXPECT_EQ(crvLink(new Pointless(0, {1, 1}, {4, 5}), true).length(), 5.0);
}

TEST(CurveChain, ReportsThatItHasNoEnds) {
  crvLinkHandle const link = new crvLink(segments({{0, 0, 1, 0}})[0], true);
  crvChainHandle const full = new crvChain(kTol), bare = new crvChain(kTol);
  full->add(link, {});

  compareInfo info;
  EXPECT_EQ(bare->length(), 0.0);
  EXPECT_FALSE(bare->closed());
  EXPECT_FALSE(bare->compareLink(link, info));
  EXPECT_FALSE(bare->compareChain(full, info));
  EXPECT_FALSE(full->compareChain(bare, info));
  // A comparison that fails for lack of ends leaves the info at its initial distance, whichever
  // side is bare.
  EXPECT_EQ(info.minDist, -1.0);
  EXPECT_TRUE(reported({"KVORCurveSequencer:259", "KVORCurveSequencer:407",
                        "KVORCurveSequencer:353", "KVORCurveSequencer:353"}));

  // Adding a bare chain succeeds and changes nothing. In the other direction the source keeps its
  // link, so merging the same chain three times gives three links.
  EXPECT_TRUE(full->addChain(bare, {}));
  EXPECT_EQ(full->length(), 1.0);
  EXPECT_TRUE(bare->addChain(full, {}));
  EXPECT_TRUE(bare->addChain(full, {0, 1, true, false}));
  EXPECT_TRUE(bare->addChain(full, {0, 1, false, false}));
  EXPECT_EQ(bare->links().size(), 3U);
  EXPECT_TRUE(reported({"KVORCurveSequencer:450", "KVORCurveSequencer:457"}));
}

}  // namespace
