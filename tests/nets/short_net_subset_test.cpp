#include <norbel/nets/KVORBSplineNetPoint3D.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/matchers.h"
#include "support/nets.h"
#include "support/reports.h"
#include "support/short_splines.h"

// Pieces of nets whose domains are a few millionths long or less in u, in v or in both, over ranges
// whose ends lie within the knot tolerance of breaks, of the ends and of each other, and reach past
// the ends. Each piece is held against a copy of the source by de Boor's algorithm.

namespace {

using Net = KVORBSplineNetPoint3D;

/// As for curves: chains of convex blends a few dozen deep, and de Boor's algorithm in each
/// direction.
constexpr double kRounding = 1e-13;

double sizeOf(KVORBSplineNetDef3D const& net) {
  double size = 1.0;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) {
      for (int c = 0; c < 3; ++c) size = std::max(size, std::abs(point.GetCoords()[c]));
    }
  }
  return size;
}

/// Knots of degree p, a few millionths long or less, or else an ordinary run of breaks.
Gk_Partition knotsOfEither(Random& random, int p, bool isShort) {
  if (isShort) return shortDomainKnots(random, p, shortDomainCentre(random));
  Gk_Partition knots(p, Gk_Def::FuzzKnot);
  double value = random.real(-60, 60);
  knots.append(value, p);
  for (int i = random.integer(0, 4); i > 0; --i) knots.append(value += random.real(0.1, 1.0), 1);
  knots.append(value + random.real(0.1, 1.0), p);
  return knots;
}

Net shortNet(Random& random, Gk_Partition const& u, Gk_Partition const& v, double size) {
  bool const rational = random.real() < 0.5;
  KVORPolynetWeightPoint3D points(u.pointCount(), v.pointCount(), KVORWeightPoint3D());
  for (int i = 0; i < u.pointCount(); ++i) {
    for (int j = 0; j < v.pointCount(); ++j) {
      points[i][j] = {random.point<3>(size), rational ? random.real(0.3, 3.0) : 1.0, true};
    }
  }
  return {u.Copy(), v.Copy(), points, false, false};
}

/// Whether the piece follows the source over the part of its span that the source covers.
testing::AssertionResult follows(KVORBSplineNetDef3D const& piece,
                                 KVORBSplineNetDef3D const& source) {
  Gk_Span const common(piece.span().uDomain.intersection(source.span().uDomain),
                       piece.span().vDomain.intersection(source.span().vDomain));
  if (common.uDomain.isDegenerate() || common.vDomain.isDegenerate()) {
    return testing::AssertionSuccess();
  }
  if (auto sound = isConsistent(piece); !sound) return sound;
  double const tolerance = kRounding * sizeOf(source);
  // Whole rows at a time, since the oracle is slow.
  std::vector<double> const vs = sampleParameters(piece.vKnots(), common.vDomain, 2);
  for (double u : sampleParameters(piece.uKnots(), common.uDomain, 2)) {
    KVORPolygonWeight3D const pieceRow = deBoor(piece, u);
    KVORPolygonWeight3D const sourceRow = deBoor(source, u);
    for (double v : vs) {
      auto same = isNear(deBoor(piece.vKnots(), pieceRow, v).GetCoords(),
                         deBoor(source.vKnots(), sourceRow, v).GetCoords(), tolerance);
      if (!same) {
        return same << " at " << KVORPoint2D(u, v) << "\npiece u" << exactBreaks(piece.uKnots())
                    << "\npiece v" << exactBreaks(piece.vKnots());
      }
    }
  }
  return testing::AssertionSuccess();
}

/// Whether the domain reaches over the part of `range` inside `whole`, within the knot tolerance.
testing::AssertionResult covers(Gk_Domain const& domain, Gk_Domain const& range,
                                Gk_Domain const& whole) {
  Gk_Domain const inside = range.intersection(whole);
  if (inside.isDegenerate()) return testing::AssertionSuccess();
  if (inside.isSame(domain, Gk_Def::FuzzKnot)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the domain " << domain.low() << " … " << domain.high()
                                     << " is not " << inside.low() << " … " << inside.high();
}

/// A range whose ends are requests near the knots, or within the tolerance of each other.
Gk_Domain rangeNear(Random& random, Gk_Partition const& knots) {
  double const a = requestNear(random, knots);
  double const b = random.real() < 0.15 ? a + random.real(-0.9, 0.9) * knots.tolerance()
                                        : requestNear(random, knots);
  return {std::min(a, b), std::max(a, b)};
}

}  // namespace

TEST(ShortNetSubset, KeepsTheShapeInUInVAndInBoth) {
  Random random(3100);
  for (int run = 0; run < 80; ++run) {
    bool const uShort = random.real() < 0.7;
    bool const vShort = !uShort || random.real() < 0.5;
    Gk_Partition const u = knotsOfEither(random, random.integer(1, 3), uShort);
    Gk_Partition const v = knotsOfEither(random, random.integer(1, 3), vShort);
    Net const source = shortNet(random, u, v, random.real(1.0, 150.0));
    Gk_Span const range(rangeNear(random, u), rangeNear(random, v));
    SCOPED_TRACE(testing::Message()
                 << "run " << run << "\nu" << exactBreaks(u) << "\nv" << exactBreaks(v) << "\nover "
                 << range.uDomain.low() << " … " << range.uDomain.high() << " by "
                 << range.vDomain.low() << " … " << range.vDomain.high());

    Net const piece = source.subset(range);
    Net const rows = source.vSubset(range.vDomain);
    Net held = source.Copy();
    Net const columns = held.uSubset(range.uDomain);
    takeReports();  // A range that leaves the domain is reported; what is inside must hold.

    for (auto const& [what, each] :
         {std::pair("subset", &piece), {"v subset", &rows}, {"u subset", &columns}}) {
      SCOPED_TRACE(what);
      if (each->isEmpty()) continue;
      EXPECT_TRUE(follows(*each, source));
    }
    EXPECT_TRUE(follows(held, source));
    if (!piece.isEmpty()) {
      EXPECT_TRUE(covers(piece.span().uDomain, range.uDomain, source.span().uDomain));
      EXPECT_TRUE(covers(piece.span().vDomain, range.vDomain, source.span().vDomain));
    }
  }
}

// A bicubic net whose v domain is 5.5e-9 long near 50, of size 150, cut over a u range that reaches
// past its start and a v range whose ends lie within the knot tolerance of breaks.
TEST(ShortNetSubset, OverAURangePastItsStartKeepsTheShape) {
  Random random(3200);
  Gk_Partition const u = knotsOf(3, {{-50.0, 3}, {-49.7, 1}, {-49.65, 2}, {-49.2, 3}});
  Gk_Partition const v = knotsOf(3, {{50.0000012, 3},
                                     {50.0000012 + 2.5e-10, 1},
                                     {50.0000012 + 1.4e-9, 2},
                                     {50.0000012 + 1.65e-9, 1},
                                     {50.0000012 + 4.1e-9, 1},
                                     {50.0000012 + 5.5e-9, 3}});
  Net const source = shortNet(random, u, v, 150.0);
  for (Gk_Span const& range :
       {Gk_Span({-50.3, -49.4}, {v.value(1) + 0.6e-10, v.value(4) - 0.8e-10}),
        Gk_Span({-50.3, -49.6}, {v.value(0) - 0.5e-10, v.value(2) + 0.9e-10}),
        Gk_Span({-50.0 - 2e-10, -49.7 + 0.5e-10}, {v.value(1) - 0.9e-10, v.value(2) - 0.9e-10})}) {
    SCOPED_TRACE(testing::Message()
                 << "over " << range.uDomain.low() << " … " << range.uDomain.high() << " by "
                 << range.vDomain.low() << " … " << range.vDomain.high());
    Net const piece = source.subset(range);
    takeReports();
    ASSERT_FALSE(piece.isEmpty());
    EXPECT_TRUE(follows(piece, source));
  }
}
