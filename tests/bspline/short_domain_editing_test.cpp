#include <norbel/bspline/KVORBSplineSplitUtil.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editing_fixtures.h"
#include "support/reports.h"
#include "support/short_splines.h"

using namespace norbel;

// Edits of splines whose domain is a few millionths long, at parameters near ±50, 0 and 1e6, with
// breaks a few knot tolerances apart and requests within the tolerance of breaks, of ends and of
// each other. A request within the tolerance of a break lands on that break, which stays where it
// is: moving it by a tolerance would bend spans that are hardly longer. Each result is held
// against a copy of the source by de Boor's algorithm, at the breaks and between them.

namespace {

/// Every new control point is a chain of convex blends of the old ones, a few dozen deep at most
/// here, and each evaluation adds p more and a division by the weight: a few dozen units in the
/// last place of the size, and 1e-13 allows some 450. The worst seen over these tables is below
/// 1e-14. A break moved by one knot tolerance, on spans a few tolerances long, moves the shape by a
/// thousandth of the size or more.
constexpr double kRounding = 1e-13;

template <class Kind>
struct ShortCase {
  std::string name;
  BSpline<Kind> curve;
};

template <class Kind>
ShortCase<Kind> shortCase(Random& random, int run) {
  int const p = random.integer(1, 8);
  bool const rational = random.real() < 0.5;
  double const size = random.real(1.0, 150.0);
  Gk_Partition const knots = shortDomainKnots(random, p, shortDomainCentre(random));
  BSpline<Kind> curve = shortDomainSpline<Kind>(random, knots, size, rational);
  return {"run " + std::to_string(run) + ", degree " + std::to_string(p) +
              (rational ? ", rational" : "") + ", knots" + exactBreaks(knots),
          std::move(curve)};
}

/// Whether `edited` follows `source` over the part of `range` where both have a domain, to
/// rounding of the source's size.
template <class Kind>
testing::AssertionResult followsOver(BSplineDef<Kind> const& edited, BSplineDef<Kind> const& source,
                                     Gk_Domain const& range) {
  Gk_Domain const common = range.intersection(source.domain());
  if (common.isDegenerate()) return testing::AssertionSuccess();
  auto same = sameShapeOver(edited, source, common, kRounding * sizeOf(source));
  if (!same) same << "\nedited" << exactBreaks(edited.knots());
  return same;
}

template <class Kind>
testing::AssertionResult follows(BSplineDef<Kind> const& edited, BSplineDef<Kind> const& source) {
  return followsOver(edited, source, edited.domain());
}

/// Whether the domain reaches from `low` to `high` within the knot tolerance.
testing::AssertionResult spans(Gk_Domain const& domain, double low, double high) {
  double const tolerance = Gk_Def::FuzzKnot;
  if (std::abs(domain.low() - low) <= tolerance && std::abs(domain.high() - high) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the domain " << domain.low() << " … " << domain.high()
                                     << " is not " << low << " … " << high;
}

/// A request, or one within the knot tolerance of the one before.
double nextRequest(Random& random, Gk_Partition const& knots, double previous) {
  if (random.real() < 0.2) return previous + random.real(-0.9, 0.9) * knots.tolerance();
  return requestNear(random, knots);
}

template <class Kind>
class ShortDomainOf : public testing::Test {};
TYPED_TEST_SUITE(ShortDomainOf, AllKinds);

constexpr int kRuns = 120;

template <class Kind>
int runsOf() {
  return Kind::kIsRows ? kRuns / 5 : kRuns;
}

}  // namespace

TYPED_TEST(ShortDomainOf, KeepsItsShapeThroughInsertions) {
  Random random(2600 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    BSpline<TypeParam> curve = source.Copy();
    Gk_Domain const domain = source.domain();
    double t = domain.low();
    for (int step = 0; step < 10; ++step) {
      t = nextRequest(random, curve.knots(), t);
      int const times = random.integer(1, curve.degree() + 1);
      curve.insertKnot(t, times);
      SCOPED_TRACE(testing::Message() << "step " << step << ": " << times << " at " << t);
      ASSERT_TRUE(follows(curve, source));
      ASSERT_TRUE(isConsistent(curve));
      EXPECT_EQ(curve.domain().low(), domain.low());
      EXPECT_EQ(curve.domain().high(), domain.high());
    }
  }
}

TYPED_TEST(ShortDomainOf, KeepsItsShapeThroughARefinement) {
  Random random(2700 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    Gk_Domain const domain = source.domain();
    Gk_Partition refinement(1, Gk_Def::FuzzKnot);
    refinement.insert(domain.low(), 1);
    double t = domain.low();
    for (int i = random.integer(5, 40); i > 0; --i) {
      t = nextRequest(random, source.knots(), t);
      refinement.insert(t, random.integer(1, source.degree()));
    }
    if (!refinement.hasSpan()) refinement.append(domain.high() + 1.0, 1);
    SCOPED_TRACE("refinement" + exactBreaks(refinement));

    BSpline<TypeParam> refined = source.Copy();
    refined.refineKnotVector(refinement);
    EXPECT_TRUE(follows(refined, source));
    EXPECT_TRUE(isConsistent(refined));
    EXPECT_EQ(refined.domain().low(), domain.low());
    EXPECT_EQ(refined.domain().high(), domain.high());
  }
}

TYPED_TEST(ShortDomainOf, KeepsItsShapeInBothPiecesOfASplit) {
  Random random(2800 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    Gk_Domain const domain = source.domain();
    BSpline<TypeParam> const held = source.Copy();
    SplitUtil<TypeParam> util(held);
    double t = domain.locate(0.5);
    for (int cut = 0; cut < 3; ++cut) {
      t = nextRequest(random, held.knots(), t);
      SCOPED_TRACE(testing::Message() << "cut " << cut << " at " << t);
      BSpline<TypeParam> left, right;
      ASSERT_TRUE(util.split(t, left, right));
      double const at = domain.stick(t);
      if (!left.isEmpty()) {
        EXPECT_TRUE(follows(left, source));
        EXPECT_TRUE(spans(left.domain(), domain.low(), at));
      }
      if (!right.isEmpty()) {
        EXPECT_TRUE(follows(right, source));
        EXPECT_TRUE(spans(right.domain(), at, domain.high()));
      }
      if (!left.isEmpty() && !right.isEmpty()) {
        EXPECT_EQ(left.domain().high(), right.domain().low());
      }
      EXPECT_TRUE(follows(held, source));
    }
  }
}

TYPED_TEST(ShortDomainOf, KeepsItsShapeInASubset) {
  Random random(2900 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    BSpline<TypeParam> const held = source.Copy();
    double const a = requestNear(random, held.knots());
    double const b = random.real() < 0.2 ? a + random.real(-0.9, 0.9) * Gk_Def::FuzzKnot
                                         : requestNear(random, held.knots());
    Gk_Domain const range(std::min(a, b), std::max(a, b));
    SCOPED_TRACE(testing::Message() << "over " << range.low() << " … " << range.high());
    BSpline<TypeParam> const piece = SplitUtil<TypeParam>(held).subset(range);
    takeReports();  // A range that leaves the domain is reported; what is inside must hold.
    EXPECT_TRUE(follows(held, source));
    if (piece.isEmpty()) continue;
    EXPECT_TRUE(follows(piece, source));
    Gk_Domain const inside = range.intersection(source.domain());
    if (!inside.isDegenerate()) {
      EXPECT_TRUE(spans(piece.domain(), inside.low(), inside.high()));
    }
  }
}

namespace {

/// A closed spline in wrapped form, as `shortCase` makes open ones. Near 1e6 a double holds the
/// image of a knot one period away only to about the knot tolerance, so these lie near ±50 and 0.
template <class Kind>
ShortCase<Kind> shortClosedCase(Random& random, int run) {
  int const p = random.integer(1, 7);
  bool const rational = random.real() < 0.5;
  double const size = random.real(1.0, 150.0);
  double const near = random.real(-1.0, 1.0);
  double const start = random.real() < 0.3 ? 1e-3 * near : (random.real() < 0.5 ? 50 : -50) + near;
  Gk_Partition const knots = shortClosedKnots(random, p, start);
  BSpline<Kind> curve = shortClosedSpline<Kind>(random, knots, size, rational);
  return {"run " + std::to_string(run) + ", closed, degree " + std::to_string(p) +
              (rational ? ", rational" : "") + ", knots" + exactBreaks(knots),
          std::move(curve)};
}

/// Whether the open `piece` follows the closed `source` in the period where it starts and in the
/// next one. The knots of the next period are the source's shifted by its period, as a piece cut
/// at a parameter of the domain shifts them, so no rounding of a parameter enters.
template <class Kind>
testing::AssertionResult followsRound(BSplineDef<Kind> const& piece,
                                      BSplineDef<Kind> const& source) {
  for (int turn = 0; turn <= 1; ++turn) {
    BSplineDef<Kind> shifted = source.Copy();
    if (turn) shifted.apply({1.0, source.domain().length()});
    if (auto same = followsOver(piece, shifted, piece.domain()); !same) {
      return same << "\nin period " << turn;
    }
  }
  return testing::AssertionSuccess();
}

/// A request in the domain, of the kinds that `requestNear` makes.
double requestInside(Random& random, Gk_Partition const& knots) {
  Gk_Domain const domain = knots.domain();
  return std::clamp(requestNear(random, knots), domain.low(), domain.high());
}

}  // namespace

TYPED_TEST(ShortDomainOf, KeepsItsShapeWhenClosedInEitherForm) {
  Random random(3100 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortClosedCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    Gk_Domain const domain = source.domain();
    BSpline<TypeParam> curve = source.Copy();
    curve.makePeriodic();
    EXPECT_TRUE(followsOver(curve, source, domain)) << "extended";
    curve.makeOpen(domain.low(), domain.high());
    EXPECT_TRUE(followsOver(curve, source, domain)) << "wrapped again";
    EXPECT_EQ(curve.knots().n_knots(), source.knots().n_knots());
  }
}

TYPED_TEST(ShortDomainOf, KeepsItsShapeWhenClosedAndCutOpen) {
  Random random(3200 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortClosedCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    Gk_Domain const domain = source.domain();
    BSpline<TypeParam> held = source.Copy();
    double const t = requestInside(random, held.knots());
    SCOPED_TRACE(testing::Message() << "cut at " << t);
    BSpline<TypeParam> const open = held.splitOpen(t);
    ASSERT_FALSE(open.isEmpty());
    EXPECT_TRUE(followsRound(open, source));
    EXPECT_LE(std::abs(open.domain().low() - t), Gk_Def::FuzzKnot);
    EXPECT_NEAR(open.domain().length(), domain.length(), 4e-16 * std::abs(t));
    EXPECT_TRUE(followsOver(held, source, domain));
  }
}

TYPED_TEST(ShortDomainOf, KeepsItsShapeWhenClosedInASubsetAcrossTheSeam) {
  Random random(3300 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortClosedCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    Gk_Domain const domain = source.domain();
    BSpline<TypeParam> const held = source.Copy();
    double const a = requestInside(random, held.knots());
    // Longer than the tolerance, so that its ends do not land on one break.
    double const b = a + std::max(random.real(0.05, 0.95) * domain.length(), 3 * Gk_Def::FuzzKnot);
    SCOPED_TRACE(testing::Message() << "over " << a << " … " << b);
    BSpline<TypeParam> const piece = SplitUtil<TypeParam>(held).subset(Gk_Domain(a, b));
    takeReports();  // A range past the end of the domain is reported, and crosses the seam.
    ASSERT_FALSE(piece.isEmpty());
    EXPECT_TRUE(followsRound(piece, source));
    EXPECT_LE(std::abs(piece.domain().low() - a), Gk_Def::FuzzKnot);
    EXPECT_LE(std::abs(piece.domain().high() - b), Gk_Def::FuzzKnot);
    EXPECT_TRUE(followsOver(held, source, domain));
  }
}

TYPED_TEST(ShortDomainOf, KeepsItsProportionsWhenReparametrised) {
  Random random(3400 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(); ++run) {
    auto const [name, source] = shortCase<TypeParam>(random, run);
    SCOPED_TRACE(name);
    Gk_Domain const from = source.domain();
    double const low = shortDomainCentre(random);
    Gk_Domain const onto(low, low + from.length() * random.real(0.5, 3.0));
    SCOPED_TRACE(testing::Message() << "onto " << onto.low() << " … " << onto.high());
    BSpline<TypeParam> curve = source.Copy();
    curve.reparametrize(onto);

    EXPECT_EQ(curve.domain().low(), onto.low());
    EXPECT_EQ(curve.domain().high(), onto.high());
    EXPECT_TRUE(isConsistent(curve));
    // Each break at its exact image, to the rounding of a double there.
    long double const scale = static_cast<long double>(onto.high() - onto.low()) /
                              (static_cast<long double>(from.high()) - from.low());
    ASSERT_EQ(curve.knots().breakCount(), source.knots().breakCount());
    for (int i = 0; i < source.knots().breakCount(); ++i) {
      long double const exact =
          onto.low() + (static_cast<long double>(source.knots().value(i)) - from.low()) * scale;
      double const grain = 4e-16 * std::max(std::abs(static_cast<double>(exact)), onto.length());
      EXPECT_LE(std::abs(curve.knots().value(i) - exact), grain) << "break " << i;
    }
  }
}

namespace {

/// Breaks from `start` at these offsets, the ends of multiplicity p and the inner ones `inner`.
Gk_Partition clampedFrom(int p, double start, std::vector<double> const& offsets, int inner = 1) {
  Gk_Partition knots(p, Gk_Def::FuzzKnot);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    bool const isEnd = i == 0 || i + 1 == offsets.size();
    knots.append(start + offsets[i], isEnd ? p : inner);
  }
  return knots;
}

struct NamedEdit {
  std::string name;
  Gk_Partition knots;
  double size;
  bool rational;
  /// The edit, on the held curve; it gives the pieces to check, the held curve among them.
  std::function<std::vector<KVORBSpline3D>(KVORBSpline3D&)> edit;
};

std::vector<KVORBSpline3D> refinedBy(KVORBSpline3D& curve, std::vector<double> const& offsets) {
  Gk_Partition refinement(1, Gk_Def::FuzzKnot);
  for (double offset : offsets) refinement.insert(curve.knots().value(0) + offset, 2);
  curve.refineKnotVector(refinement);
  return {curve};
}

std::vector<KVORBSpline3D> splitAt(KVORBSpline3D& curve, double t) {
  KVORBSpline3D left, right;
  KVORBSplineSplitUtilWeight3D(curve).split(t, left, right);
  return {curve, left, right};
}

std::vector<NamedEdit> namedEdits() {
  double const tol = Gk_Def::FuzzKnot;
  return {
      {"a refinement of a degree-8 curve 2.8e-6 long at size 100",
       clampedFrom(8, 49.99999871, {0, 3e-10, 7.5e-10, 1.2e-6, 1.2e-6 + 2.5e-10, 2.8e-6}), 100,
       true,
       [=](KVORBSpline3D& curve) {
         return refinedBy(
             curve, {0.4 * tol, 3e-10 - 0.7 * tol, 5.2e-10, 7.5e-10 + 0.9 * tol, 1.2e-6 + 0.6 * tol,
                     1.2e-6 + 2.5e-10 - 0.5 * tol, 2.8e-6 - 0.8 * tol});
       }},
      {"a split of a quadratic within the tolerance of a break",
       clampedFrom(2, -50.00000042, {0, 2.2e-10, 4.5e-10, 3.1e-9, 8e-9}), 80, false,
       [=](KVORBSpline3D& curve) { return splitAt(curve, curve.knots().value(2) - 0.9 * tol); }},
      {"a split of a rational cubic near its domain end",
       clampedFrom(3, 1e6 + 0.25, {0, 4e-9, 7.7e-6, 7.7e-6 + 3e-10}, 2), 60, true,
       [=](KVORBSpline3D& curve) { return splitAt(curve, curve.domain().high() - 0.6 * tol); }},
      {"insertions within the tolerance of each other and of a break",
       clampedFrom(5, 50.3, {0, 1.3e-10, 2.9e-10, 6e-10, 1.9e-9}), 150, true,
       [=](KVORBSpline3D& curve) {
         double const at = curve.knots().value(2);
         for (double t : {at + 0.8 * tol, at + 1.5 * tol, at + 2.1 * tol, at - 0.9 * tol}) {
           curve.insertKnot(t, 2);
         }
         return std::vector{curve};
       }},
      {"a subset whose ends lie within the tolerance of breaks",
       clampedFrom(4, -49.9999, {0, 2e-10, 1.1e-9, 1.35e-9, 4e-9}, 2), 120, false,
       [=](KVORBSpline3D& curve) {
         Gk_Domain const range(curve.knots().value(1) - 0.7 * tol,
                               curve.knots().value(3) + 0.8 * tol);
         return std::vector{curve, KVORBSplineSplitUtilWeight3D(curve).subset(range)};
       }},
  };
}

}  // namespace

TEST(ShortDomain, KeepsTheShapeInTheReportedCases) {
  Random random(3000);
  for (auto const& [name, knots, size, rational, edit] : namedEdits()) {
    SCOPED_TRACE(name);
    KVORBSpline3D const source = shortDomainSpline<Weighted3D>(random, knots, size, rational);
    KVORBSpline3D curve = source.Copy();
    for (KVORBSpline3D const& piece : edit(curve)) {
      ASSERT_FALSE(piece.isEmpty());
      EXPECT_TRUE(follows(piece, source));
    }
    EXPECT_TRUE(reported({}));
  }
}

namespace {

struct NamedClosedEdit {
  std::string name;
  Gk_Partition knots;
  bool cutsOpen;  ///< Whether the pieces are open ones, which run on round the seam.
  /// The edit, on the held curve; it gives the pieces to check against the closed source.
  std::function<std::vector<KVORBSpline3D>(KVORBSpline3D&)> edit;
};

std::vector<NamedClosedEdit> namedClosedEdits() {
  double const tol = Gk_Def::FuzzKnot;
  double const start = 49.999913923067759;
  std::vector<double> period{start};
  for (double offset : {4.4e-10, 1.15e-9, 1.48e-9, 1.88e-9, 2.07e-9, 2.36e-9}) {
    period.push_back(start + offset);
  }
  double const end = start + 2.51e-9;
  // Within the tolerance of the end and of the break before it, and nearer to that break.
  double const nearBoth = start + 2.36e-9 + 0.7 * tol;
  return {
      {"a closed quadratic cut open within the tolerance of its end and of an inner break",
       closedKnots(2, period, end), true,
       [=](KVORBSpline3D& curve) { return std::vector{curve.splitOpen(nearBoth)}; }},
      {"a closed quadratic cut across its seam from there", closedKnots(2, period, end), true,
       [=](KVORBSpline3D& curve) {
         Gk_Domain const range(nearBoth, nearBoth + 1.2e-9);
         KVORBSpline3D piece = KVORBSplineSplitUtilWeight3D(curve).subset(range);
         takeReports();  // The range runs past the end of the domain, across the seam.
         return std::vector{piece};
       }},
      // Outer knots that repeat the inner ones only to a unit in the last place, as a file gives
      // them: an image of a knot meets an outer break within the tolerance.
      {"a closed quintic 7.2e-5 long at 50 in its extended form and back",
       Gk_Partition(5,
                    Breaks{{49.999972594161697, 3},
                           {49.99998971609547, 1},
                           {50.000007321562123, 1},
                           {50.000007321746388, 1},
                           {50.000018360783287, 2},
                           {50.000025155303106, 4},
                           {50.000025155777642, 2},
                           {50.000025156145909, 4},
                           {50.000025156315367, 1},
                           {50.000044501816511, 2},
                           {50.000044502039614, 1},
                           {50.000044502524993, 4},
                           {50.000061624458759, 1},
                           {50.000079229925412, 1},
                           {50.000079230109677, 1},
                           {50.000090269146583, 2},
                           {50.000097063666395, 1}},
                    tol),
       false,
       [](KVORBSpline3D& curve) {
         curve.makePeriodic();
         KVORBSpline3D const extended = curve.Copy();
         curve.makeOpen(extended.domain().low(), extended.domain().high());
         return std::vector{extended, curve};
       }},
  };
}

}  // namespace

TEST(ShortDomain, KeepsTheShapeWhenClosedInTheFoundCases) {
  Random random(3500);
  for (auto const& [name, knots, cutsOpen, edit] : namedClosedEdits()) {
    SCOPED_TRACE(name + ", knots" + exactBreaks(knots));
    KVORBSpline3D const source = shortClosedSpline<Weighted3D>(random, knots, 90, true);
    KVORBSpline3D curve = source.Copy();
    for (KVORBSpline3D const& piece : edit(curve)) {
      ASSERT_FALSE(piece.isEmpty());
      EXPECT_TRUE(cutsOpen ? followsRound(piece, source)
                           : followsOver(piece, source, source.domain()));
    }
    EXPECT_TRUE(followsOver(curve, source, source.domain()));
    EXPECT_TRUE(reported({}));
  }
}
