/*
 * Cuts pieces out of surfaces and compares them with the source over the same range. Every piece
 * goes through one helper, which checks its span and shape and then edits it to see whether it
 * shares points or knots with the source. The last two tests cover the clamped copy and the row
 * curves and parameter changes that are meant to write through to the stored net.
 */
#include <norbel/base/KVORMorph.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>

#include "support/matchers.h"
#include "support/nets.h"
#include "support/reports.h"

namespace {

using Net = KVORBSplineNetPoint3D;

// Takes fractions of the domain, not parameters. On a domain from 0 to 6, 0.5 gives 3, and a
// fraction above 1 leads past the end, which the seam test uses.
Gk_Domain part(Gk_Domain const& domain, double from, double to) {
  return {domain.locate(from), domain.locate(to)};
}

/// Checks a piece against the shape, and that a translation moves each of its points once and none
/// of the source's.
void expectPieceOf(Net const& source, Net piece, Net const& shape, Gk_Span const& range) {
  EXPECT_TRUE(piece.span().IsSameAs(range, 1e-12));
  EXPECT_TRUE(sameShapeOver(piece, shape, range));

  Net const sourceBefore = source.Copy();
  // The reference is a deep copy that receives the same edits. If the piece held a point twice or
  // borrowed one from the source, the translation would show as a difference in one of the two
  // final checks.
  Net expected = piece.Copy();
  for (Net* net : {&piece, &expected}) {
    net->morph(KVORMorph3D(KVORPoint3D(1, 2, 3)), false);
    // Moves the knots as well, so that a partition shared with the source is noticed and not just
    // shared points.
    net->reparametrize({{5, 6}, {7, 9}});
  }
  EXPECT_TRUE(sameNet(piece, expected));
  EXPECT_TRUE(sameNet(source, sourceBefore));
}

TEST(NetSubset, EqualsItsSourceOverTheRangeAndLeavesItAlone) {
  for (auto const& [name, surface] : sampleNets()) {
    for (auto [from, to] : {std::pair(0.0, 1.0), {0.0, 0.4}, {0.3, 1.0}, {0.22, 0.71}}) {
      SCOPED_TRACE(testing::Message() << name << " from " << from << " to " << to);
      Net const source = surface.Copy();
      Gk_Span const range(part(source.span().uDomain, from, to),
                          part(source.span().vDomain, 1 - to, 1 - from));
      Net const piece = source.subset(range);
      // The flags are cleared even for the pair 0 to 1, which covers the whole surface.
      EXPECT_FALSE(piece.isUPeriodic() || piece.isVPeriodic());
      expectPieceOf(source, piece, surface, range);
      EXPECT_TRUE(sameNet(source, surface));
    }
  }
}

TEST(NetSubset, CrossesASeamWithAReport) {
  for (auto const& [name, surface] : sampleNets()) {
    for (double to : {1.2, 1.7}) {
      SCOPED_TRACE(testing::Message() << name << " to " << to);
      Gk_Span range = surface.span();
      std::vector<std::string> reports;
      if (surface.isVPeriodic()) {
        range.vDomain = part(range.vDomain, 0.7, to);
        // Each row is cut on its own in v, so there is one report per row. The cut in u handles
        // all rows together and adds a single report after them. A net of 9 rows periodic both
        // ways gives 10.
        reports.assign(surface.uSize(), "KVORBSplineSplitUtilWeight3D:79");
      }
      if (surface.isUPeriodic()) {
        range.uDomain = part(range.uDomain, 0.7, to);
        reports.emplace_back("KVORBSplineSplitUtilPolyWt3D:81");
      }
      // Without a periodic direction there is no seam to cross, and the range was never extended.
      if (reports.empty()) continue;

      Net const source = surface.Copy();
      expectPieceOf(source, source.subset(range), surface, range);
      EXPECT_TRUE(reported(reports));
    }
  }
}

TEST(NetSubset, InUAloneRefinesEveryHolderAndKeepsTheShape) {
  for (auto const& [name, surface] : sampleNets()) {
    SCOPED_TRACE(name);
    Net source = surface.Copy();
    // Has to be a plain copy, since the point is that refinement reaches every net sharing these
    // rows.
    Net const holder = source;
    Gk_Span const range(part(source.domain(), 0.22, 0.71), source.span().vDomain);
    Net const piece = source.uSubset(range.uDomain);
    EXPECT_EQ(piece.isVPeriodic(), surface.isVPeriodic());
    expectPieceOf(source, piece, surface, range);
    // The source gains as many rows as its degree in u, so a cubic net of 7 rows ends with 10. A
    // caller that keeps row indices across this call will find them shifted.
    EXPECT_EQ(holder.uSize(), surface.uSize() + surface.uDegree());
    EXPECT_TRUE(sameShape(holder, surface));
  }
}

TEST(NetSubset, OverAllOfVOnlyClearsTheFlag) {
  for (auto const& [name, surface] : sampleNets()) {
    Net open = surface;
    // The full range needs no cut. The knots and points must come back unchanged, even where the
    // ends are not clamped.
    Net const piece = open.vSubset(surface.span().vDomain);
    open.setVPeriodicFlag(false);
    EXPECT_TRUE(sameNet(piece, open)) << name;
  }
}

TEST(NetSubset, OfNothingIsEmpty) {
  Net const piece = Net(uniformKnots(2, 0, 4), uniformKnots(3, 0, 5), {}, false, true).vSubset({});
  // The v knots become an empty partition of the same degree, while the u knots stay.
  EXPECT_TRUE(sameNet(piece, Net(uniformKnots(2, 0, 4), {3, Gk_Def::FuzzKnot}, {}, false, false)));

  Net const net = netOn(uniformKnots(2, 0, 4), uniformKnots(3, 0, 5), true);
  // A range without length in one direction empties the whole piece, here in v and in the next
  // check in u.
  EXPECT_TRUE(net.subset({{1.5, 2}, {2.5, 2.5}}).isEmpty());
  EXPECT_TRUE(net.subset({{2, 2}, {2.2, 2.5}}).isEmpty());
}

TEST(NetRows, ClampedCopyKeepsShapeAndFlags) {
  for (auto const& [name, surface] : sampleNets()) {
    SCOPED_TRACE(name);
    Net const clamped = Net(surface).clampedCopy();
    EXPECT_TRUE(clamped.isUClampedEnds() && clamped.isVClampedEnds());
    // Unlike a subset over the full range, a clamped copy keeps both periodic flags.
    EXPECT_EQ(clamped.isUPeriodic(), surface.isUPeriodic());
    EXPECT_EQ(clamped.isVPeriodic(), surface.isVPeriodic());
    expectPieceOf(surface, clamped, surface, surface.span());
  }
}

TEST(NetRows, RowCurveAndReparametrisationWriteThrough) {
  KVORBSplineNetDef3D const stored =
      netOn(uniformKnots(2, 0, 4), uniformKnots(2, 0, 7), true, false, true);
  Net const before = stored.Copy();
  // The temporary shares its storage with the stored net, so the change outlives it and is visible
  // in the const object.
  Net(stored).reparametrize({{0, 1}, {2, 12}});
  // In degree 2 the domains are 1 to 3 and 1 to 6. Mapping them to 0 to 1 and 2 to 12 gives 0.5u -
  // 0.5 and 2v, the two rows of this map.
  EXPECT_TRUE(sameShapeUnder({{0.5, 0, -0.5}, {0, 2, 0}}, stored, before));

  KVORBSpline3D row = Net(stored).vBSpline(2);
  EXPECT_TRUE(row.isPeriodic() && row.knots().sharesWith(stored.vKnots()));
  // Compares addresses, not values: the row curve must refer to the stored points themselves, so
  // that an edit of the curve is an edit of the surface.
  EXPECT_EQ(&row.controlPoint(3), &stored.controlPoint(2, 3));
}

}  // namespace
