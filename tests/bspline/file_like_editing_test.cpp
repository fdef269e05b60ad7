#include <norbel/bspline/KVORBSpline.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "editing_fixtures.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/short_spans.h"

using namespace norbel;

// Curves as files give them, edited as converters edit them: knots at, near and between breaks,
// at and beyond the ends, in any order, then raised in degree. Each result is held against the
// source by de Boor's algorithm at many parameters between the knots.

namespace {

/// The largest distance between the Cartesian points that evaluation may round to.
constexpr double kRounding = 1e-10;

template <class Kind>
struct FileCurve {
  std::string name;
  BSpline<Kind> curve;
};

/// A control point of weight 0.3 to 3 within 2 of the origin, or a row of three such points.
template <class Kind>
typename Kind::Element randomElement(Random& random) {
  if constexpr (std::same_as<Kind, Rows3D>) {
    KVORPolygonWeight3D row;
    for (int j = 0; j < 3; ++j) row.add(randomElement<Weighted3D>(random));
    return row;
  } else {
    return {random.point<Kind::kDimension>(2.0), random.real(0.3, 3.0), true};
  }
}

/// The Cartesian positions that a control point stands for.
template <int Dim>
std::vector<Point<Dim>> positionsOf(WeightPoint<Dim> const& point) {
  return {point.GetCoords()};
}

std::vector<KVORPoint3D> positionsOf(KVORPolygonWeight3D const& row) {
  std::vector<KVORPoint3D> positions;
  for (auto const& point : row) positions.push_back(point.GetCoords());
  return positions;
}

/// Degree 1 to 12; breaks that repeat up to the degree, some of them closer to the one before than
/// the knot tolerance; ends clamped or not; weights 0.3 to 3; and sometimes control points after
/// those that the knots use, which must outlast every edit.
template <class Kind>
FileCurve<Kind> fileLikeCurve(Random& random, int run) {
  int const p = random.integer(1, 12);
  double const knotTolerance = Gk_Def::FuzzKnot;
  std::vector<Gk_BreakPt> breaks;
  double value = random.real(-50, 50);
  int const count = random.integer(2, 14);
  bool const clampedStart = random.real() < 0.6;
  bool const clampedEnd = random.real() < 0.6;
  for (int i = 0; i < count; ++i) {
    bool const isStart = i == 0;
    bool const isEnd = i == count - 1;
    int multiplicity = random.integer(1, p);
    if ((isStart && clampedStart) || (isEnd && clampedEnd)) multiplicity = p;
    breaks.emplace_back(value, multiplicity);
    // A run of breaks closer than the tolerance, and spans of very different lengths.
    double const step = random.real() < 0.15  ? random.real(0.3, 0.9) * knotTolerance
                        : random.real() < 0.2 ? random.real(1e-6, 1e-4)
                                              : random.real(0.05, 3.0);
    value += step;
  }
  // Each run within the tolerance is one break, as the constructor from a file makes it.
  std::vector<double> values;
  std::vector<int> multiplicities;
  for (auto const& [v, m] : breaks) {
    values.push_back(v);
    multiplicities.push_back(m);
  }
  Gk_Partition knots(p, values.data(), static_cast<int>(values.size()), multiplicities.data(),
                     static_cast<int>(multiplicities.size()), false, knotTolerance);
  while (!knots.hasSpan()) knots.append(value += 1.0, 1);

  int const extra = random.real() < 0.25 ? random.integer(1, 3) : 0;
  typename Kind::Polygon points;
  for (int i = 0; i < knots.pointCount() + extra; ++i) points.add(randomElement<Kind>(random));
  std::string const name = "run " + std::to_string(run) + ", degree " + std::to_string(p) + ", " +
                           std::to_string(knots.breakCount()) + " breaks" +
                           (clampedStart ? ", clamped start" : "") +
                           (clampedEnd ? ", clamped end" : "") +
                           (extra ? ", " + std::to_string(extra) + " unused points" : "");
  return {name, BSpline<Kind>(knots, points, false)};
}

/// A parameter of the kinds that converters ask for, within the domain `domain` of `knots` or
/// beyond it.
double requestedParameter(Random& random, Gk_Partition const& knots, Gk_Domain const& domain) {
  double const tolerance = knots.tolerance();
  double const atBreak = knots.value(random.integer(0, knots.breakCount() - 1));
  switch (random.integer(0, 7)) {
    case 0:
    case 1: return domain.locate(random.real());
    case 2: return atBreak;
    case 3: return atBreak + random.real(-0.9, 0.9) * tolerance;
    case 4: return atBreak + (random.real() < 0.5 ? -1.5 : 1.5) * tolerance;
    case 5:
      return (random.real() < 0.5 ? domain.low() : domain.high()) +
             random.real(-0.9, 0.9) * Gk_Def::FuzzReal;
    case 6:
      return random.real() < 0.5 ? domain.low() - random.real(1e-9, 1.0)
                                 : domain.high() + random.real(1e-9, 1.0);
    default: return random.real() < 0.5 ? domain.low() : domain.high();
  }
}

std::string exactly(Gk_Partition const& knots) {
  std::string text;
  char buffer[64];
  for (auto const& [v, m] : knots.breaks()) {
    std::snprintf(buffer, sizeof buffer, " %.17g (%d)", v, m);
    text += buffer;
  }
  return text;
}

template <class Kind>
int unusedPoints(BSplineDef<Kind> const& spline) {
  return spline.controlPoints().size() - spline.knots().pointCount();
}

/// A copy without the control points that the knots do not use.
template <class Kind>
BSplineDef<Kind> withUsedPoints(BSplineDef<Kind> const& spline) {
  BSplineDef<Kind> used = spline.Copy();
  used.controlPoints().endShrink(unusedPoints(spline));
  return used;
}

/// The least length of a span of these knots; breaks closer than the knot tolerance stay apart
/// when they come from two requests.
double shortestSpan(Gk_Partition const& knots) {
  double shortest = std::numeric_limits<double>::infinity();
  for (int i = 1; i < knots.breakCount(); ++i) {
    shortest = std::min(shortest, knots.value(i) - knots.value(i - 1));
  }
  return shortest;
}

/// How far a correct edit may stray from the source: rounding, and, where breaks lie a span h
/// apart, the first-order change of the basis under a rounding of the knots, ε·|u| / h times the
/// size of the control polygon. An edit moves no break: a request within the knot tolerance of one
/// lands on it. Knots a tolerance apart are as a file may give them, and no algorithm blends across
/// them more closely.
template <class Kind>
double allowance(BSplineDef<Kind> const& edited, BSplineDef<Kind> const& source) {
  double largest = 0.0;
  for (auto const& [value, multiplicity] : source.knots().breaks()) {
    largest = std::max(largest, std::abs(value));
  }
  double size = 0.0;
  auto const first = positionsOf(source.controlPoint(0)).front();
  for (int i = 0; i < source.knots().pointCount(); ++i) {
    for (auto const& point : positionsOf(source.controlPoint(i))) {
      double squared = 0.0;
      for (int c = 0; c < Kind::kDimension; ++c) {
        squared += (point[c] - first[c]) * (point[c] - first[c]);
      }
      size = std::max(size, 2 * std::sqrt(squared));
    }
  }
  double const rounding = 64 * std::numeric_limits<double>::epsilon() * largest;
  return kRounding + rounding / shortestSpan(edited.knots()) * size;
}

/// Whether `edited` follows `source` over the source's domain, at each break and at many
/// parameters between.
template <class Kind>
testing::AssertionResult keepsTheShape(BSplineDef<Kind> const& edited,
                                       BSplineDef<Kind> const& source) {
  BSplineDef<Kind> const expected = withUsedPoints(source);
  double const tolerance = allowance(edited, source);
  auto same = sameShapeOver(withUsedPoints(edited), expected, expected.domain(), tolerance);
  if (!same) {
    same << "\nedited " << exactly(edited.knots()) << "\nexpected " << exactly(expected.knots());
  }
  return same;
}

/// Rows are a net's worth of curves each, so fewer of them say as much.
template <class Kind>
int runsOf(int curves) {
  return std::same_as<Kind, Rows3D> ? curves / 5 : curves;
}

template <class Kind>
class FileLikeCurveOf : public testing::Test {};
TYPED_TEST_SUITE(FileLikeCurveOf, AllKinds);

}  // namespace

TYPED_TEST(FileLikeCurveOf, KeepsItsShapeThroughInsertionsInAnyOrder) {
  Random random(1600 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(150); ++run) {
    auto const [name, source] = fileLikeCurve<TypeParam>(random, run);
    SCOPED_TRACE(name);
    BSpline<TypeParam> const untouched = source.Copy();
    BSpline<TypeParam> curve = source.Copy();
    BSpline<TypeParam> const holder = curve;  // Sees every edit.
    BSpline<TypeParam> const copy = curve.Copy();
    int const unused = unusedPoints(source);
    Gk_Domain const domain = source.domain();

    for (int step = 0; step < 12; ++step) {
      double const t = requestedParameter(random, curve.knots(), domain);
      int const times = random.integer(1, curve.degree() + 2);
      Breaks const before = breaksOf(curve.knots());
      bool const outside = !Gk_Domain(domain.low(), domain.high(), Gk_Def::FuzzReal).isContained(t);
      bool const added = curve.insertKnot(t, times);
      SCOPED_TRACE(testing::Message() << "step " << step << ": " << times << " at " << t);
      if (outside) {
        EXPECT_FALSE(added);
        EXPECT_TRUE(hasBreaks(curve, before));
      }
      ASSERT_TRUE(keepsTheShape(curve, untouched));
      EXPECT_EQ(unusedPoints(curve), unused);
      EXPECT_EQ(curve.domain().low(), domain.low());
      EXPECT_EQ(curve.domain().high(), domain.high());
    }
    EXPECT_TRUE(keepsTheShape(holder, untouched));
    EXPECT_TRUE(holder.knots().sharesWith(curve.knots()));
    EXPECT_TRUE(sameShape(withUsedPoints(copy), withUsedPoints(untouched), 0.0));
  }
}

TYPED_TEST(FileLikeCurveOf, IsRefinedInOnePassAsKnotByKnot) {
  Random random(1700 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(150); ++run) {
    auto const [name, source] = fileLikeCurve<TypeParam>(random, run);
    SCOPED_TRACE(name);
    Gk_Domain const domain = source.domain();

    // The refinement starts inside the domain or at its start, so that it is not refused whole.
    Gk_Partition refinement(1, Gk_Def::FuzzKnot);
    refinement.insert(random.real() < 0.5 ? domain.low() : domain.locate(0.01), 1);
    // Requests closer to each other than the tolerance would move each other's breaks, in an order
    // that one pass and knot by knot need not share.
    for (int i = random.integer(1, 30); i > 0; --i) {
      double const t = requestedParameter(random, source.knots(), domain);
      bool const crowds = std::ranges::any_of(refinement.breaks(), [&](Gk_BreakPt const& each) {
        return each.value != t && std::abs(each.value - t) < 2 * refinement.tolerance();
      });
      if (!crowds) refinement.insert(t, random.integer(1, source.degree() + 1));
    }
    if (!refinement.hasSpan()) refinement.append(domain.high() + 1.0, 1);

    BSpline<TypeParam> stepwise = source.Copy();
    bool lastAnswer = false;
    for (auto const& [t, times] : refinement.breaks()) lastAnswer = stepwise.insertKnot(t, times);

    // A refinement that starts before the domain and ends within it is refused whole.
    Gk_Domain const range = refinement.domain();
    bool const refused = !Gk_Func::lesseq(domain.low(), range.low(), Gk_Def::FuzzReal) &&
                         Gk_Func::lesseq(range.high(), domain.high(), Gk_Def::FuzzReal);
    BSpline<TypeParam> refined = source.Copy();
    if (refused) {
      EXPECT_FALSE(refined.refineKnotVector(refinement));
      EXPECT_TRUE(hasBreaks(refined, breaksOf(source.knots())));
      continue;
    }
    EXPECT_EQ(refined.refineKnotVector(refinement), lastAnswer);
    EXPECT_TRUE(hasBreaks(refined, breaksOf(stepwise.knots())))
        << exactly(refined.knots()) << "\nstepwise " << exactly(stepwise.knots()) << "\nsource "
        << exactly(source.knots()) << "\nrefinement " << exactly(refinement);
    EXPECT_TRUE(keepsTheShape(refined, source));
    EXPECT_EQ(unusedPoints(refined), unusedPoints(source));
  }
}

TYPED_TEST(FileLikeCurveOf, IsRaisedInDegreeAfterItsEdits) {
  Random random(1800 + TypeParam::kDimension);
  for (int run = 0; run < runsOf<TypeParam>(120); ++run) {
    auto const [name, source] = fileLikeCurve<TypeParam>(random, run);
    SCOPED_TRACE(name);
    BSpline<TypeParam> curve = source.Copy();
    for (int i = random.integer(0, 5); i > 0; --i) {
      curve.insertKnot(requestedParameter(random, curve.knots(), source.domain()),
                       random.integer(1, curve.degree()));
    }
    BSpline<TypeParam> const edited = curve.Copy();
    BSpline<TypeParam> const holder = curve;
    int const times = random.integer(1, 3);

    ASSERT_TRUE(curve.degreeElevate(times));
    EXPECT_EQ(curve.degree(), source.degree() + times);
    EXPECT_TRUE(curve.isClampedEnds());
    EXPECT_TRUE(curve.domain().isSame(edited.domain(), Gk_Def::FuzzKnot));
    EXPECT_TRUE(keepsTheShape(curve, edited));
    // Its other holders keep the old form.
    EXPECT_TRUE(sameShape(withUsedPoints(holder), withUsedPoints(edited), 0.0));
  }
}

TYPED_TEST(FileLikeCurveOf, StaysClosedThroughInsertionsNearItsBreaksAndSeam) {
  Random random(1900 + TypeParam::kDimension);
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    if (!sample.isPeriodic()) continue;
    SCOPED_TRACE(name);
    for (int run = 0; run < 8; ++run) {
      BSpline<TypeParam> curve = sample.Copy();
      Gk_Domain const domain = sample.domain();
      for (int step = 0; step < 10; ++step) {
        double const t = requestedParameter(random, curve.knots(), domain);
        int const times = random.integer(1, curve.degree() + 1);
        curve.insertKnot(t, times);
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << times << " at " << t);
        ASSERT_TRUE(curve.isPeriodic());
        ASSERT_TRUE(keepsTheShape(curve, sample));
        EXPECT_EQ(curve.domain().low(), domain.low());
        EXPECT_EQ(curve.domain().high(), domain.high());
      }
    }
  }
}

template <int Dim>
double largestOf(WeightPoint<Dim> const& point) {
  double largest = 0.0;
  for (int c = 0; c <= Dim; ++c) largest = std::max(largest, std::abs(point[c]));
  return largest;
}

// Evaluation finds its span by a search of its own; it must answer as de Boor's algorithm does at
// t itself, at, near and between breaks, and as at an end just beyond it.
TEST(FileLikeCurve, EvaluatesAsDeBoorAtEveryKindOfParameter) {
  Random random(2000);
  auto const expectSame = [](auto const& curve, double t) {
    // Beyond the ends the end spans continue, and any two ways of extending them part there.
    Gk_Domain const domain = curve.domain();
    if (!Gk_Domain(domain.low(), domain.high(), domain.tolerance()).isContained(t)) return;
    int constexpr kOrder = 3;
    auto const derivatives = curve.evalDeriv(t, kOrder);
    double const settled = answeredAt(curve.knots(), t);
    double size = 1.0;
    for (auto const& point : curve.controlPoints()) size = std::max(size, largestOf(point));
    for (int order = 0; order <= kOrder; ++order) {
      auto const expected = deBoor(curve, settled, order);
      // A derivative of order k over spans of length h sums points times (p / h)^k, which cancel:
      // most where t lies near a short interval of the knots, but not on a break.
      double const relative = order == 0 ? 1e-11 : 1e-9;
      double const rounding = 1e-14 * size * derivativeScale(curve.knots(), t, order);
      ASSERT_TRUE(isNear(derivatives[order], expected,
                         std::max(relative * std::max(1.0, largestOf(expected)), rounding)))
          << "order " << order << " at " << t << " in " << curve.domain().low() << " to "
          << curve.domain().high();
    }
    auto const expected = deBoor(curve, settled);
    ASSERT_TRUE(isNear(curve.eval(t), expected, 1e-11 * std::max(1.0, largestOf(expected))));
  };
  for (int run = 0; run < 200; ++run) {
    auto const [name2D, plane] = fileLikeCurve<Weighted2D>(random, run);
    auto const [name3D, space] = fileLikeCurve<Weighted3D>(random, run);
    SCOPED_TRACE(name2D + "; " + name3D);
    for (int i = 0; i < 60; ++i) {
      double const t = requestedParameter(random, space.knots(), space.domain());
      expectSame(space, t);
      expectSame(plane, requestedParameter(random, plane.knots(), plane.domain()));
    }
    for (double const t : sampleParameters(space.knots(), space.domain(), 7)) expectSame(space, t);
  }
}

TEST(FileLikeCurve, WithTooFewControlPointsRefusesEveryEdit) {
  Gk_Partition const knots = knotsOf(3, {{0, 3}, {0.4, 1}, {1, 2}, {2, 3}});
  KVORPolygonWeight3D points;
  for (int i = 0; i < knots.pointCount() - 1; ++i) points.add({{1.0 * i, 0, 0}, 1.0, true});
  KVORBSpline3D curve(knots, points, false);
  Gk_Partition refinement = knotsOf(1, {{0, 1}, {0.7, 1}, {2, 1}});

  EXPECT_FALSE(curve.insertKnot(0.7, 1));
  EXPECT_FALSE(curve.addKnot(2, 3));
  EXPECT_FALSE(curve.refineKnotVector(refinement));
  EXPECT_FALSE(curve.degreeElevate(1));
  EXPECT_TRUE(hasBreaks(curve, breaksOf(knots)));
  EXPECT_EQ(curve.controlPoints().size(), knots.pointCount() - 1);
}
