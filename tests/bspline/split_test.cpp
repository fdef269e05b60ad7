/*
 * Checks that splitting or cutting a B-spline gives pieces that match the source over their
 * ranges, for several kinds of control points. The typed tests run over sample splines and compare
 * the pieces with an untouched reference through isPieceOf. The plain tests after them pin exact
 * knots, shared storage and error reports on small splines. Where a reference is kept, the input
 * is a copy, because a split inserts knots into the spline it is given and other holders of that
 * spline see them.
 */
#include <norbel/bspline/KVORBSplineSplitUtil.h>

#include "editing_fixtures.h"
#include "support/matchers.h"
#include "support/reports.h"

using namespace norbel;

namespace {

// The domain is compared as well as the shape, because the shape is compared over the range alone
// and would not show a piece that runs past it.
template <class Kind>
testing::AssertionResult isPieceOf(BSpline<Kind> const& piece, BSplineDef<Kind> const& whole,
                                   Gk_Domain const& range) {
  if (piece.isPeriodic()) return testing::AssertionFailure() << "the piece is periodic";
  if (auto same = isNear(piece.domain(), range); !same) return same;
  return sameShapeOver(piece, whole, range);
}

/// Over [2, 5].
template <class Kind = Weighted3D>
BSpline<Kind> unclampedCubic() {
  return splineOn<Kind>(uniformKnots(3, 0, 7), true);
}

template <class Kind>
class SplitOf : public testing::Test {};
TYPED_TEST_SUITE(SplitOf, AllKinds);

TYPED_TEST(SplitOf, GivesBothPiecesAndLeavesAnEmptyOneUnwritten) {
  using Spline = BSpline<TypeParam>;
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    Gk_Domain const domain = sample.domain();
    double const onBreak = sample.knots().value(sample.knots().begin() + 1);
    // Beyond an end, stick(t) brings t back to that end, so one piece covers the whole domain and
    // the range of the other is degenerate.
    for (double t : {domain.locate(0.37), onBreak, domain.low(), domain.high(), domain.locate(-9),
                     domain.locate(1.01)}) {
      SCOPED_TRACE(name + " at " + std::to_string(t));
      Spline const source = sample.Copy();
      // Serves as a marker: left and right start out sharing these knots, so an output that still
      // shares them was not written.
      Spline const unwritten = unclampedCubic<TypeParam>();
      Spline left = unwritten, right = unwritten;
      EXPECT_EQ(SplitUtil(source).split(t, left, right), !sample.isPeriodic());
      EXPECT_TRUE(sameShape(source, sample));

      // A periodic spline is refused with false and leaves both outputs unwritten; otherwise only
      // a side of zero width stays unwritten.
      auto const check = [&](Spline const& piece, Gk_Domain const& range) {
        if (source.isPeriodic() || range.isDegenerate()) {
          EXPECT_TRUE(piece.knots().sharesWith(unwritten.knots()));
        } else {
          EXPECT_TRUE(isPieceOf(piece, source, range));
        }
      };
      check(left, {domain.low(), domain.stick(t)});
      check(right, {domain.stick(t), domain.high()});
      if (!sample.isPeriodic()) {
        EXPECT_TRUE(shareNoPoint<TypeParam>({source, left, right}));
      }
    }
  }
}

TYPED_TEST(SplitOf, ASubsetEqualsItsSource) {
  using Spline = BSpline<TypeParam>;
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    Gk_Domain const domain = sample.domain();
    for (auto const& [from, to] : {std::pair{0.0, 0.6}, {0.3, 1.0}, {0.21, 0.83}, {0.0, 1.0}}) {
      SCOPED_TRACE(name + " from " + std::to_string(from) + " to " + std::to_string(to));
      Gk_Domain const range(domain.locate(from), domain.locate(to));
      Spline const source = sample.Copy();
      Spline const piece = SplitUtil(source).subset(range);
      EXPECT_TRUE(sameShape(source, sample));
      // For this kind, the full range gives back the source's own knots and keeps its periodic
      // flag. Both 0.0 and 1.0 are exact, so the comparison holds for just that pair.
      if (std::is_same_v<TypeParam, Weighted3D> && to - from == 1.0) {
        EXPECT_TRUE(piece.knots().sharesWith(source.knots()));
        EXPECT_EQ(piece.isPeriodic(), sample.isPeriodic());
      } else {
        EXPECT_TRUE(isPieceOf(piece, sample, range));
        EXPECT_TRUE(shareNoPoint<TypeParam>({source, piece}));
      }
    }
    double const middle = domain.locate(0.5);
    EXPECT_TRUE(SplitUtil<TypeParam>(sample.Copy()).subset({middle, middle}).isEmpty());
  }
}

TYPED_TEST(SplitOf, ASubsetCrossesTheSeamForAtMostOnePeriod) {
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    if (!sample.isPeriodic()) continue;
    SCOPED_TRACE(name);
    auto const range = [domain = sample.domain()](double from, double to) {
      return Gk_Domain(domain.locate(from), domain.locate(to));
    };
    SplitUtil<TypeParam> util(sample.Copy());
    EXPECT_TRUE(followsRound(util.subset(range(0.8, 1.2)), sample, range(0.8, 1.2)));
    // The range spans 2.4 periods and is cut to one period from its start: -0.4 to 2 becomes -0.4
    // to 0.6.
    EXPECT_TRUE(followsRound(util.subset(range(-0.4, 2)), sample, range(-0.4, 0.6)));
    EXPECT_EQ(takeReports().size(), 2U);
  }
}

TEST(Split, KeepsOuterKnotsAndRefinesEveryHolder) {
  KVORBSpline3D const source = unclampedCubic();
  KVORBSpline3D left, right;
  KVORBSplineSplitUtilWeight3D(source).split(3.5, left, right);
  // Only the cut end is clamped. The simple knots beyond the domain [2, 5], which are 0, 1 and 6,
  // 7, stay with their pieces.
  EXPECT_TRUE(hasBreaks(left, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3.5, 3}}));
  EXPECT_TRUE(hasBreaks(right, {{3.5, 3}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
  // The 8 simple knots carry 6 control points, and the split raises 3.5 to multiplicity 3, so
  // source shows 6 + 3 = 9 although it is const here.
  EXPECT_EQ(source.controlPoints().size(), 9);
}

TEST(Split, PartsAJumpAtABreakAboveTheDegree) {
  // At degree 2 a break of multiplicity 4 lets the curve jump. The 8 knots carry 7 points: 0 to 2
  // shape the left piece, 4 to 6 the right one, and 3 neither.
  KVORBSpline3D const source = splineOn<Weighted3D>(knotsOf(2, {{0, 2}, {1, 4}, {2, 2}}), true);
  KVORBSpline3D left, right;
  KVORBSplineSplitUtilWeight3D(source).split(1, left, right);
  EXPECT_TRUE(hasBreaks(left, {{0, 2}, {1, 2}}));
  EXPECT_EQ(left.controlPoints().back(), source.controlPoint(2));
  EXPECT_TRUE(isPieceOf(right, source, {1, 2}));
}

TEST(Split, ReportsARangeOutsideTheDomainAndGivesWhatIsInside) {
  // The domain is [2, 5] and each range passed here reaches beyond it. That must leave this one
  // report, while the part inside is still returned.
  auto const subset = [](Gk_Domain const& range) {
    KVORBSpline3D piece = KVORBSplineSplitUtilWeight3D(unclampedCubic()).subset(range);
    EXPECT_TRUE(reported({"KVORBSplineSplitUtilWeight3D:79"}));
    return piece;
  };
  EXPECT_TRUE(subset({6, 7}).isEmpty());
  EXPECT_TRUE(subset({-3, 1}).isEmpty());
  EXPECT_TRUE(isPieceOf(subset({0.5, 3}), unclampedCubic(), {2, 3}));
  EXPECT_TRUE(isPieceOf(subset({-1, 9}), unclampedCubic(), {2, 5}));

  // A default range gives an empty piece for a filled spline and for empty ones, with two reports
  // from each call.
  EXPECT_TRUE(KVORBSplineSplitUtilWeight3D(unclampedCubic()).subset({}).isEmpty());
  EXPECT_TRUE(KVORBSplineSplitUtilWeight2D(KVORBSpline2D()).subset({}).isEmpty());
  EXPECT_TRUE(KVORBSplineSplitUtilPolygonWeight3D(KVORBSplinePolygon3D()).subset({}).isEmpty());
  EXPECT_TRUE(reported({"KVORBSplineSplitUtilWeight3D:78", "KVORBSplineSplitUtilWeight3D:79",
                        "KVORBSplineSplitUtilWeight2D:77", "KVORBSplineSplitUtilWeight2D:78",
                        "KVORBSplineSplitUtilPolyWt3D:80", "KVORBSplineSplitUtilPolyWt3D:81"}));
}

}  // namespace
