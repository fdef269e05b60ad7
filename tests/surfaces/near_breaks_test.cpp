/*
 * Builds splines whose breaks lie nearer to each other than the knot tolerance and asks them
 * everything at parameters on and around those breaks. Each query is a function returning a few
 * doubles, run twice; the two answers must agree and the definition must still equal a copy taken
 * beforehand. The value at the parameter is then compared with one computed from that copy.
 * Splines come from fixed cases, from random partitions, and from raw arrays such as a file would
 * supply, where the joining of breaks is checked before the queries run.
 */
#include <norbel/bspline/KVORBSplineUtil.h>
#include <norbel/bspline/gk_basisfunction.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "support/matchers.h"
#include "support/nets.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/splines.h"

// A query of a B-spline curve, net or surface writes neither a knot nor a control point, answers
// the same whenever it is asked, and within the knot tolerance of a break answers for t itself.
// Breaks that arrive closer together than the tolerance are joined where they enter.
using namespace norbel;

namespace {

constexpr double kTol = 1e-10;  // `Gk_Def::FuzzKnot`, the tolerance of every knot vector below

/// Exact equality of knots and control points: what a query must leave behind.
template <class Kind>
testing::AssertionResult unchanged(BSplineDef<Kind> const& actual, BSplineDef<Kind> const& before) {
  // Compared without any tolerance, since a knot that slides by less than `kTol` is just what has
  // to be noticed.
  if (breaksOf(actual.knots()) != breaksOf(before.knots())) {
    return testing::AssertionFailure()
           << "knots moved: " << testing::PrintToString(breaksOf(actual.knots())) << " were "
           << testing::PrintToString(breaksOf(before.knots()));
  }
  if (!std::ranges::equal(actual.controlPoints(), before.controlPoints())) {
    return testing::AssertionFailure() << "control points moved";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult unchanged(KVORBSplineNetDef3D const& actual,
                                   KVORBSplineNetDef3D const& before) {
  // Both directions are checked here so that the message can name the one that moved; the control
  // points are left to `sameNet`.
  for (bool u : {true, false}) {
    auto const& moved = u ? actual.uKnots() : actual.vKnots();
    auto const& kept = u ? before.uKnots() : before.vKnots();
    if (breaksOf(moved) != breaksOf(kept)) {
      return testing::AssertionFailure() << (u ? "u" : "v") << " knots moved";
    }
  }
  return sameNet(actual, before);
}

/// Clamped knots of `degree` on [0, 1] whose inner breaks come in clusters: a break, then others
/// from a third of the tolerance to three tolerances after it.
Gk_Partition crowdedKnots(Random& random, int degree, bool crowded) {
  std::vector<Gk_BreakPt> breaks{{0.0, degree}};
  double at = 0.0;
  // The last step starts below 0.7 and adds at most 0.25, and a cluster adds at most nine
  // tolerances, so the inner breaks stay below the end at 1.0.
  while (at < 0.7) {
    at += random.real(0.05, 0.25);
    breaks.push_back({at, random.integer(1, degree)});
    // Each extra break is placed from the one before it, not from the first, so a cluster can
    // spread over several tolerances while its neighbours are within one.
    for (int more = crowded ? random.integer(0, 3) : 0; more > 0; --more) {
      at += random.real(kTol / 3, 3 * kTol);
      breaks.push_back({at, 1});
    }
  }
  breaks.push_back({1.0, degree});
  return {degree, breaks, kTol};
}

/// Parameters on, near and far from the breaks: within a tolerance, just beyond one, in between.
std::vector<double> nearParameters(Random& random, Gk_Partition const& knots) {
  std::vector<double> parameters;
  for (Gk_BreakPt const& each : knots.breaks()) {
    // Three parameters per break, in this order; callers that step by three rely on it. The
    // largest offset, 0.04, is less than the usual gap of at least 0.05 and so lands between
    // clusters. At the end breaks the offsets can also leave the domain.
    for (double offset :
         {random.real(-kTol, kTol), random.real(1.1, 2.0) * kTol, random.real(0.01, 0.04)}) {
      parameters.push_back(each.value + offset);
    }
  }
  return parameters;
}

template <class Point>
bool same(Point const& a, Point const& b) {
  return isNear(a, b, 0.0);
}

/// Equal, NaN being the same as NaN: a query may fail, but the same way each time.
testing::AssertionResult sameAnswers(std::vector<double> const& again,
                                     std::vector<double> const& first) {
  // NaN compares unequal to itself, so without the second test a query that fails the same way
  // twice would count as changed.
  auto const same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  if (std::ranges::equal(again, first, same)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << testing::PrintToString(again) << " after " << testing::PrintToString(first);
}

/// Every const query of a curve at t, each twice: the answers must agree exactly.
template <int Dim>
void expectCurveQueriesPure(CurveSpline<Dim> const& definition, double t) {
  // The reference has to be taken before the first query and must not share knots with
  // `definition`: if it did, a moved knot would move in both and `unchanged` would see nothing.
  auto const before = definition.Copy();
  BSCurve<Dim> const curve(definition);
  Point<Dim> offset;
  for (int i = 0; i < Dim; ++i) offset[i] = 1e-3 * (i + 1);
  // The offset, (0.001, 0.002) and 0.003 in space, keeps the point off the curve, so inversion has
  // a distance to minimise rather than a point to hit.
  Point<Dim> const near = curve.eval(t) + offset;
  Gk_Domain const range = definition.domain();

  // Every query is reduced to a list of doubles so that one loop can compare them all. The lambdas
  // capture by reference and must not outlive this call.
  std::vector<std::pair<char const*, std::function<std::vector<double>()>>> const queries = {
      {"eval of the definition",
       [&] {
         auto const p = definition.eval(t);
         return std::vector<double>{p.GetWeightedCoords()[0], p.GetWeight()};
       }},
      {"evalDeriv of the definition",
       [&] {
         auto const d = definition.evalDeriv(t, 2);
         return std::vector<double>{d[0].GetWeight(), d[1].GetWeightedCoords()[0],
                                    d[2].GetWeightedCoords()[Dim - 1]};
       }},
      {"findSpan and the basis",
       [&] {
         Gk_BasisFunction const basis(definition.knots());
         int k = 0;
         auto const values = basis.derivBasisFunctions(t, 1, &k);
         return std::vector<double>{double(basis.findSpan(t)), double(k), values.elem(1, 0)};
       }},
      {"eval of the curve",
       [&] {
         // Size 3 holds the orders 0 to 2, the highest one read below.
         CurveDerivatives<Dim> derivatives(3);
         Point<Dim> const p = curve.eval(t, &derivatives);
         return std::vector<double>{p[0], derivatives[1][0], derivatives[2][Dim - 1]};
       }},
      {"invert", [&] { return std::vector<double>{curve.invert(near)}; }},
      {"box, length, partition and approximation",
       [&] {
         // The box and the error are not among the values returned; filling them matters here for
         // the check that the definition stays unchanged.
         Box<Dim> box;
         curve.GetBoundingBox(range, box);
         double error = 0.0;
         auto const approximation = curve.bspline(range, 1e-6, &error);
         return std::vector<double>{curve.length(range), double(curve.partition(range).n_knots()),
                                    double(approximation.knots().n_knots())};
       }},
      {"knot guess",
       [&] {
         BSplineUtil<Weighted<Dim>> const util(definition);
         return std::vector<double>{util.guessKnotValue(near, nullptr),
                                    util.findKnotToInsert(near, nullptr)};
       }},
  };
  for (auto const& [name, query] : queries) {
    SCOPED_TRACE(name);
    // The knots are checked after each query rather than once at the end, so the first trace that
    // fails names the query that moved something.
    auto const first = query();
    EXPECT_TRUE(sameAnswers(query(), first));
    EXPECT_TRUE(unchanged(definition, before));
  }

  // The expected point comes from `before`, never from `definition`, so it stays right even if a
  // query has altered the latter.
  double const at = answeredAt(before.knots(), t);
  EXPECT_TRUE(isNear(curve.eval(t), pointOn(before, at), 1e-12)) << "answers at " << at;
}

void expectSurfaceQueriesPure(KVORBSplineNetDef3D const& net, KVORPoint2D const& uv) {
  auto const before = net.Copy();
  Gk_BSSurface3 const surface{Gk_BSSurface3Def(net)};
  // A point slightly off the surface, used as the target of both inversions.
  KVORPoint3D const near = surface.eval(uv) + KVORPoint3D(1e-3, -2e-3, 1e-3);

  std::vector<std::pair<char const*, std::function<std::vector<double>()>>> const queries = {
      {"eval of the net",
       [&] {
         auto const p = net.eval(uv);
         return std::vector<double>{p.GetWeightedCoords()[0], p.GetWeight()};
       }},
      {"evalDeriv of the net",
       [&] {
         auto const d = net.evalDeriv(uv, 2);
         return std::vector<double>{d.elem(1, 0).GetWeightedCoords()[1],
                                    d.elem(1, 1).GetWeightedCoords()[2]};
       }},
      {"eval of the surface",
       [&] {
         // Size 3 is needed for the second v derivative, `elem(0, 2)`.
         Gk_Flat3 flat(3);
         KVORPoint3D const p = surface.eval(uv, &flat);
         return std::vector<double>{p[0], flat.elem(1, 0)[1], flat.elem(0, 2)[2]};
       }},
      {"invert",
       [&] {
         Gk_Flat3 flat(3);
         KVORPoint2D const foot = surface.invert(near, &flat);
         // Newton's method is given `uv` to start from, so that it begins right beside a break,
         // whatever start `invert` chooses for itself.
         KVORPoint2D const bounded = surface.invertNewtonBounded(near, nullptr, uv);
         return std::vector<double>{foot[0], foot[1], bounded[0], bounded[1]};
       }},
      {"box, poles and approximation",
       [&] {
         KVORBox3D box;
         surface.GetBoundingBox(net.span(), box);
         auto const approximation = surface.bspline(net.span(), nullptr, nullptr);
         return std::vector<double>{double(surface.getPoles().size()),
                                    double(approximation.uKnots().n_knots())};
       }},
  };
  for (auto const& [name, query] : queries) {
    SCOPED_TRACE(name);
    auto const first = query();
    EXPECT_TRUE(sameAnswers(query(), first));
    EXPECT_TRUE(unchanged(net, before));
  }

  // Each direction is resolved against its own knots, since u may be near a break while v is not.
  KVORPoint2D const at(answeredAt(before.uKnots(), uv[0]), answeredAt(before.vKnots(), uv[1]));
  EXPECT_TRUE(isNear(surface.eval(uv), pointOn(before, at), 1e-12)) << "answers at " << at;
}

}  // namespace

TEST(NearBreaks, NoQueryMovesOne) {
  struct Case {
    char const* name;
    Gk_Partition knots;
    double t;
  };
  // At 0.4 the multiplicity equals the degree, so derivatives may jump there and answering from
  // the wrong side would show. In the last case the whole domain is five tolerances long and t
  // lies midway between two breaks.
  Case const cases[] = {
      {"a query a tenth of the tolerance above a break", knotsOf(2, {{0, 2}, {0.4, 2}, {1, 2}}),
       0.4 + 0.1 * kTol},
      {"half a tolerance below it", knotsOf(2, {{0, 2}, {0.4, 2}, {1, 2}}), 0.4 - 0.5 * kTol},
      {"a domain start that inversion used to walk", knotsOf(3, {{0, 3}, {0.5, 1}, {1, 3}}),
       0.47 * kTol},
      {"breaks closer together than the tolerance",
       knotsOf(1, {{0, 1}, {1e-10, 1}, {2e-10, 1}, {3e-10, 1}, {4e-10, 1}, {5e-10, 1}}), 2.5e-10},
  };
  for (auto const& [name, knots, t] : cases) {
    SCOPED_TRACE(name);
    expectCurveQueriesPure<3>(splineOn<Weighted3D>(knots, true), t);
    expectCurveQueriesPure<2>(splineOn<Weighted2D>(knots, false), t);
    KVORBSplineNetDef3D const net =
        netOn(knots.Copy(), knotsOf(2, {{0, 2}, {0.5, 1}, {1, 2}}), true);
    // The second direction is queried near its break at 0.5 too, from above here and from below
    // for the transposed net, which also exchanges the roles of u and v.
    expectSurfaceQueriesPure(net, {t, 0.5 + 0.3 * kTol});
    expectSurfaceQueriesPure(net.transpose(), {0.5 - 0.3 * kTol, t});
  }
}

TEST(NearBreaks, NoQueryMovesOneWhereTheyCrowd) {
  // A fixed seed makes the trials repeat exactly. A change in the number or order of draws changes
  // every trial after it.
  Random random(18);
  for (int trial = 0; trial < 32; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    int const degree = 1 + trial % 4;
    // Every third trial has well separated breaks, as a comparison with the crowded ones.
    bool const crowded = trial % 3 != 0;
    Gk_Partition const knots = crowdedKnots(random, degree, crowded);
    auto const space = splineOn<Weighted3D>(knots, trial % 2 == 0);
    auto const plane = splineOn<Weighted2D>(knots.Copy(), trial % 2 == 1);
    for (double t : nearParameters(random, knots)) {
      expectCurveQueriesPure<3>(space, t);
      expectCurveQueriesPure<2>(plane, t);
    }

    Gk_Partition const across = crowdedKnots(random, 1 + (trial + 1) % 3, crowded);
    KVORBSplineNetDef3D const net = netOn(knots.Copy(), across, trial % 2 == 0);
    std::vector<double> const us = nearParameters(random, knots);
    std::vector<double> const vs = nearParameters(random, across);
    // Steps of three pick the first offset of each break, the one within the tolerance. The length
    // of `vs` is a multiple of three as well, so wrapping keeps to such offsets: with six values,
    // i = 9 reads index 3.
    for (std::size_t i = 0; i < us.size(); i += 3) {
      expectSurfaceQueriesPure(net, {us[i], vs[i % vs.size()]});
    }
  }
}

namespace {

/// Breaks as a file gives them: repeated values, and clusters within a few tolerances.
struct FileBreaks {
  // The two lists run in parallel: entry i of one belongs to entry i of the other.
  std::vector<double> values;
  std::vector<int> multiplicities;
  int breakCount() const { return static_cast<int>(values.size()); }
  // Counts knots with multiplicity: {2, 1, 2} gives 5, which at degree 2 makes 5 − 2 + 1 = 4
  // control points.
  int knotCount() const { return std::accumulate(multiplicities.begin(), multiplicities.end(), 0); }
};

FileBreaks fileBreaks(Random& random, int degree) {
  FileBreaks file;
  auto const add = [&](double value, int multiplicity) {
    file.values.push_back(value);
    file.multiplicities.push_back(multiplicity);
  };
  add(0.0, degree);
  for (double at = 0.0; at < 0.7;) {
    // One step in four is tiny, which makes the clusters; the larger steps bring the loop to its
    // end.
    at += random.integer(0, 3) == 0 ? random.real(kTol / 3, 3 * kTol) : random.real(0.05, 0.25);
    add(at, random.integer(0, 3) == 0 ? 1 : random.integer(1, degree));
    // Sometimes the very same value is listed again as an entry of its own.
    if (random.integer(0, 4) == 0) add(at, 1);
  }
  double const end = random.integer(0, 2) == 0 ? 1.0 - random.real(0.0, kTol) : 1.0;
  // Tests `end` itself, not the draw, because the random distance can be zero or vanish in
  // rounding. A break just below 1 takes one knot from the last, so at degree 3 the end still has
  // 1 + 2 knots.
  if (end < 1.0) add(end, 1);
  add(1.0, end < 1.0 ? degree - 1 : degree);
  return file;
}

/// Whether the knots hold the file's knots, each run of near breaks as one.
testing::AssertionResult joinedFrom(Gk_Partition const& knots, FileBreaks const& file) {
  // Joining must add multiplicities up, not drop them, or the number of control points would no
  // longer fit.
  if (knots.n_knots() != file.knotCount()) return testing::AssertionFailure() << "knots lost";
  auto const breaks = knots.breaks();
  for (std::size_t i = 1; i < breaks.size(); ++i) {
    if (breaks[i].value - breaks[i - 1].value <= kTol) {
      return testing::AssertionFailure() << "breaks " << i - 1 << " and " << i << " still crowd";
    }
  }
  for (std::size_t i = 0; i < file.values.size(); ++i) {
    // Several values of the file may match the same break, as they do once a run is joined; the
    // allowance covers how far a value can be from the break that replaced it.
    auto const near = [&](Gk_BreakPt const& each) {
      return std::abs(each.value - file.values[i]) <= 4 * kTol;
    };
    if (std::ranges::none_of(breaks, near)) {
      return testing::AssertionFailure() << "no break near " << file.values[i];
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace

TEST(NearBreaks, AreJoinedAtTheDoorWithThePointsKept) {
  // The curve: a degree-1 edge over 5e-10 with a break every 1e-10.
  double const values[] = {0, 1e-10, 2e-10, 3e-10, 4e-10, 5e-10};
  int const once[] = {1, 1, 1, 1, 1, 1};
  // Six points on the x axis at 0 to 5, so the curve covers five units of length while its
  // parameter covers only 5e-10.
  double xyz[18] = {};
  for (int i = 0; i < 6; ++i) xyz[3 * i] = i;
  KVORBSplineDef3D const edge(1, 6, xyz, 6, values, once, nullptr, false);
  EXPECT_TRUE(
      joinedFrom(edge.knots(), {{std::begin(values), std::end(values)}, {1, 1, 1, 1, 1, 1}}));
  expectCurveQueriesPure<3>(edge, 2.5e-10);

  Random random(4);
  // One pool of coordinates serves every trial, read from the front, with room for a net of 64 by
  // 64 points.
  std::vector<double> coordinates(3 * 64 * 64);
  for (double& each : coordinates) each = random.real(-2.0, 2.0);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    int const degree = 1 + trial % 4;
    FileBreaks const file = fileBreaks(random, degree);
    int const points = file.knotCount() - degree + 1;
    // The constructors receive bare pointers without a length, so the size has to be checked
    // before they read.
    ASSERT_LE(3 * points, std::ssize(coordinates));
    KVORBSplineDef3D const space(degree, points, coordinates.data(), file.breakCount(),
                                 file.values.data(), file.multiplicities.data(), nullptr, false);
    KVORBSplineDef2D const plane(degree, points, coordinates.data(), file.breakCount(),
                                 file.values.data(), file.multiplicities.data(), nullptr, false);
    FileBreaks const across = fileBreaks(random, 2);
    // The knot count − degree + 1, as for `points`, with the degree fixed at 2.
    int const rows = across.knotCount() - 1;
    ASSERT_LE(3 * rows * points, std::ssize(coordinates));
    KVORBSplineNetDef3D const net(
        2, degree, rows, points, coordinates.data(), nullptr, across.breakCount(),
        across.values.data(), across.multiplicities.data(), file.breakCount(), file.values.data(),
        file.multiplicities.data(), false, false, false);
    // All three splines use the knots of `file`, so when these are refused each one reports once
    // and is left empty. The reports are consumed before going on to the next trial.
    if (space.isEmpty()) {
      EXPECT_TRUE(reported({"KVORBSplineDef:6", "KVORBSplineDef:6", "KVORBSplineDef:6"}));
      EXPECT_TRUE(plane.isEmpty() && net.uSize() == 0);
      continue;
    }
    EXPECT_TRUE(joinedFrom(space.knots(), file));
    // However the breaks enter, by curve or by net, the same values must be joined to exactly the
    // same knots.
    EXPECT_EQ(breaksOf(plane.knots()), breaksOf(space.knots()));
    EXPECT_EQ(breaksOf(net.vKnots()), breaksOf(space.knots()));
    // Joining touches the knots alone: every control point must come through exactly as given.
    for (int i = 0; i < points; ++i) {
      KVORPoint3D const given(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
      ASSERT_TRUE(isNear(space.controlPoint(i).GetCoords(), given, 0.0)) << i;
    }
    for (double t : nearParameters(random, space.knots())) {
      expectCurveQueriesPure<3>(space, t);
      expectCurveQueriesPure<2>(plane, t);
    }
    // Here `file` was accepted, so an empty net means that the knots of `across` were refused,
    // with a single report.
    if (net.uSize() == 0) {
      EXPECT_TRUE(reported({"KVORBSplineDef:6"}));
      continue;
    }
    EXPECT_TRUE(joinedFrom(net.uKnots(), across));
    for (double v : nearParameters(random, net.vKnots())) {
      // u stays half a tolerance past a knot value throughout, while v goes through the parameters
      // around every break.
      expectSurfaceQueriesPure(net, {net.uKnots().value(1) + 0.5 * kTol, v});
    }
  }
}
