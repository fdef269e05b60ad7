/*
 * Tests that inverting a point gives a parameter whose curve point is as near as any found by a
 * separate search. Queries start from points on the curve or moved a known height off it, and
 * answers are judged by distance, since a curve that meets itself has several right parameters.
 * The same checks are run on hard splines, on extreme scales, on a long spiral, after edits
 * through another holder, through a registered curve and on random open curves. The reference
 * distances come from dense sampling, in places refined by halving steps. Sampling can only
 * overestimate the least distance, so an answer nearer than the reference passes.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "curves/callers_curve.h"
#include "support/hard_splines.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/scales.h"

using namespace norbel;

namespace {

constexpr double kOffset = 0.01;  // Of the size of the curve.
constexpr int kDenseSamples = 3000;

template <class Kind>
double sizeOf(BSplineDef<Kind> const& curve) {
  // The size is the diagonal of the control points' box, so it does not change when the curve is
  // moved, unlike the tolerance below, which follows the coordinates themselves.
  Box<Kind::kDimension> box;
  for (auto const& point : curve.controlPoints()) box.ExtendTo(point.GetCoords());
  return box.low().DistanceTo(box.high());
}

template <class Kind>
double onCurveTolerance(BSplineDef<Kind> const& curve) {
  // Rounding grows with the coordinates, so the tolerance does too, but never below the plain one:
  // coordinates up to 250 allow 250 times FuzzPos, coordinates up to 0.01 allow FuzzPos.
  double size = 1.0;
  for (auto const& point : curve.controlPoints()) {
    for (int c = 0; c < Kind::kDimension; ++c)
      size = std::max(size, std::abs(point.GetCoords()[c]));
  }
  return Gk_Def::FuzzPos * size;
}

/// A unit vector across the curve at t.
template <int Dim>
Point<Dim> across(BSCurve<Dim> const& curve, double t) {
  // Two entries are enough for the point and the tangent. The tangent must not be zero at t, or it
  // has no direction to normalise.
  CurveDerivatives<Dim> record(2);
  curve.eval(t, &record);
  Point<Dim> const tangent = record[1].Normalize();
  if constexpr (Dim == 3) {
    return tangent.Orthogonalize();
  } else {
    // A quarter turn in the plane: the tangent (1, 0) gives (0, 1), so a positive height lies to
    // the left of the curve.
    return {-tangent[1], tangent[0]};
  }
}

/// The least distance from `point` to dense samples of the curve over its domain.
template <int Dim>
double nearestBySampling(BSCurve<Dim> const& curve, Point<Dim> const& point) {
  Gk_Domain const domain = curve.principalRange();
  double least = std::numeric_limits<double>::infinity();
  // Both ends are included, which makes 3001 samples; an end is often the nearest point of an open
  // curve.
  for (int k = 0; k <= kDenseSamples; ++k) {
    least = std::min(least, curve.eval(domain.locate(double(k) / kDenseSamples)).DistanceTo(point));
  }
  return least;
}

/// The curve point at t, found again in the period for a periodic curve.
template <class Kind>
auto pointAt(BSplineDef<Kind> const& curve, double t) {
  // An answer on a periodic curve may lie outside the principal period, and pointOn works on the
  // bare definition, so it is folded first.
  return pointOn(curve, curve.isPeriodic() ? curve.domain().principalParam(t) : t);
}

template <class>
class SplineCurveInversion : public testing::Test {};
TYPED_TEST_SUITE(SplineCurveInversion, Dimensions);

TYPED_TEST(SplineCurveInversion, FindsEveryPointOfTheCurve) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : hardCurves<Dim>()) {
    SCOPED_TRACE(name);
    BSCurve<Dim> const curve(spline.Copy());
    double const tol = onCurveTolerance(spline);
    int misses = 0;
    for (double const t : sampleParameters(spline.knots(), spline.domain(), 4)) {
      Point<Dim> const point = pointOn(spline, t);
      double const found = curve.invert(point);
      // The distance between points is tested, not the difference of parameters, which could be
      // large where the curve passes through the point twice.
      double const miss = pointAt(spline, found).DistanceTo(point);
      // The counter only moves when the first test fails, and the negated comparison also catches
      // a result that is not a number. Three misses are printed per curve; the rest are only
      // counted.
      if (!(miss <= tol) && ++misses <= 3) {
        ADD_FAILURE() << t << " inverts to " << found << ", " << miss << " away";
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

TYPED_TEST(SplineCurveInversion, FindsTheNearestFootOfPointsOffTheCurve) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : hardCurves<Dim>()) {
    SCOPED_TRACE(name);
    BSCurve<Dim> const curve(spline.Copy());
    double const height = kOffset * sizeOf(spline);
    double const tol = onCurveTolerance(spline);
    int misses = 0;
    for (double const t : sampleParameters(spline.knots(), spline.domain(), 2)) {
      for (double const side : {-1.0, 1.0}) {
        Point<Dim> const point = pointOn(spline, t) + side * height * across<Dim>(curve, t);
        // The query point was set off from the curve by a unit vector times height, so a curve
        // point at that distance is known to exist. Samples may straddle it, and the smaller of
        // the two is the tighter bound.
        double const nearest = std::min(height, nearestBySampling<Dim>(curve, point));
        CurveDerivatives<Dim> record(3);
        double const found = curve.invert(point, &record);
        double const distance = pointAt(spline, found).DistanceTo(point);
        // The record must describe the foot that is returned, not some earlier step of the search.
        EXPECT_TRUE(isNear(record.location(), pointAt(spline, found),
                           1e-9 * std::max(1.0, sizeOf(spline))));
        if (!(distance <= nearest + tol) && ++misses <= 3) {
          ADD_FAILURE() << "from " << t << " on side " << side << " the foot " << found << " is "
                        << distance << " away, not " << nearest;
        }
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

/// The curve with its coordinates, not its weights, times `scale`.
template <int Dim>
CurveSpline<Dim> scaled(CurveSpline<Dim> const& spline, double scale) {
  // The copy keeps the caller's spline unscaled, since the loop below writes to the control points
  // in place.
  CurveSpline<Dim> copy = spline.Copy();
  for (WeightPoint<Dim>& q : copy.controlPoints())
    q.SetWeightedCoords(scale * q.GetWeightedCoords());
  return copy;
}

template <int Dim>
double largestCoordinate(CurveSpline<Dim> const& spline) {
  // Starts at 0, not 1, because the tolerance built on it has to tell very small curves from
  // ordinary ones.
  double size = 0.0;
  for (auto const& point : spline.controlPoints()) {
    for (int c = 0; c < Dim; ++c) size = std::max(size, std::abs(point.GetCoords()[c]));
  }
  return size;
}

/// Within the position tolerance, scaled by the coordinates where those exceed 1, and relative to
/// them on a curve less than about 1e-3 across.
template <int Dim>
double onAnyCurveTolerance(CurveSpline<Dim> const& spline) {
  double const size = largestCoordinate<Dim>(spline);
  // The bound is 2^-10, about 0.00098. A size of 1e-4 gives 1e-4 times FuzzPos, a size of 0.5
  // gives FuzzPos and a size of 20 gives 20 times FuzzPos.
  return Gk_Def::FuzzPos * (size < std::ldexp(1.0, -10) ? size : std::max(1.0, size));
}

// Squares and products of coordinates beyond about 1e154 overflow, and below about 1e-154 they
// vanish; the absolute tolerances of Newton's tests mean nothing at either end.
TYPED_TEST(SplineCurveInversion, FindsThePointsOfACurveOfAnySize) {
  constexpr int Dim = TypeParam::value;
  std::vector<SampleSpline<Weighted<Dim>>> splines = hardCurves<Dim>();
  for (auto& ordinary : sampleCurves<Dim>()) splines.push_back(std::move(ordinary));
  for (auto const& [name, spline] : splines) {
    // Points moved off the curve, and how near the curve comes to them, at its own size.
    BSCurve<Dim> const unit(spline.Copy());
    double const height = kOffset * sizeOf(spline);
    std::vector<std::pair<Point<Dim>, double>> off;
    std::vector<double> const ts = sampleParameters(spline.knots(), spline.domain(), 1);
    // Every third parameter is enough here, as each point kept costs a full sampling now and one
    // query per scale later.
    for (std::size_t k = 0; k < ts.size(); k += 3) {
      Point<Dim> const point = pointOn(spline, ts[k]) + height * across<Dim>(unit, ts[k]);
      // Distances scale with the curve, so the reference is worked out once at ordinary size and
      // multiplied by the scale below; sampling at the extreme sizes is not needed.
      off.emplace_back(point, std::min(height, nearestBySampling<Dim>(unit, point)));
    }
    for (double const scale : extremeScales()) {
      SCOPED_TRACE(testing::Message() << name << " scaled by " << scale);
      CurveSpline<Dim> const sized = scaled<Dim>(spline, scale);
      BSCurve<Dim> const curve(sized.Copy());
      double const tol = onAnyCurveTolerance<Dim>(sized);
      int misses = 0;
      for (double const t : sampleParameters(sized.knots(), sized.domain(), 2)) {
        Point<Dim> const point = pointOn(sized, t);
        double const found = curve.invert(point);
        double const miss = gap<Dim>(pointAt(sized, found), point);
        if (!(miss <= tol) && ++misses <= 3) {
          ADD_FAILURE() << t << " inverts to " << found << ", " << miss << " away";
        }
      }
      for (auto const& [unitPoint, nearest] : off) {
        Point<Dim> const point = scale * unitPoint;
        CurveDerivatives<Dim> record(1);
        double const found = curve.invert(point, &record);
        EXPECT_TRUE(std::isfinite(found));
        double const distance = gap<Dim>(pointAt(sized, found), point);
        // The small relative slack covers rounding in the scaled reference, and tol covers the
        // search itself.
        if (!(distance <= scale * nearest * (1 + 1e-9) + tol) && ++misses <= 3) {
          ADD_FAILURE() << "the foot " << found << " of " << point << " is " << distance
                        << " away, not " << scale * nearest;
        }
        EXPECT_EQ(record.size(), 3);
        EXPECT_LE(gap<Dim>(record.location(), pointAt(sized, found)),
                  1e-9 * largestCoordinate<Dim>(sized));
      }
      EXPECT_EQ(misses, 0);
    }
  }
}

// The Newton iteration that every curve shares, from a start near the point's parameter.
TYPED_TEST(SplineCurveInversion, NewtonReachesPointsNearItsStartOnACurveOfAnySize) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : sampleCurves<Dim>()) {
    Gk_Domain const domain = spline.domain();
    // A start 0.2 percent of the domain away is close enough that this tests the convergence of
    // the iteration, not the choice of a first guess.
    double const nudge = 0.002 * domain.length();
    for (double const scale : extremeScales()) {
      SCOPED_TRACE(testing::Message() << name << " scaled by " << scale);
      CurveSpline<Dim> const sized = scaled<Dim>(spline, scale);
      BSCurve<Dim> const curve(sized.Copy());
      double const tol = onAnyCurveTolerance<Dim>(sized);
      int misses = 0;
      for (double const t : sampleParameters(sized.knots(), domain, 2)) {
        // Near the upper end of the domain the nudged start would fall outside, so that parameter
        // is left out.
        if (!domain.isContained(t + nudge)) continue;
        Point<Dim> const point = pointOn(sized, t);
        // No record is wanted, so null is passed; the last argument is the starting parameter.
        double const found = curve.invertNewton(point, nullptr, t + nudge);
        double const miss = gap<Dim>(curve.eval(found), point);
        if (!(miss <= tol) && ++misses <= 3) {
          ADD_FAILURE() << t << " from " << t + nudge << " ends at " << found << ", " << miss
                        << " away";
        }
      }
      EXPECT_EQ(misses, 0);
    }
  }
}

TYPED_TEST(SplineCurveInversion, LeavesTheCurveAsItWasAndAnswersTheSameTwice) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, spline] : hardCurves<Dim>()) {
    SCOPED_TRACE(name);
    CurveSpline<Dim> const before = spline.Copy();
    // Built from spline itself, not from a copy, so that a knot or point changed during a query
    // would show in spline afterwards.
    BSCurve<Dim> const curve(spline);
    double const height = kOffset * sizeOf(spline);
    for (double const t : sampleParameters(spline.knots(), spline.domain(), 1)) {
      Point<Dim> const point = pointOn(spline, t) + height * across<Dim>(curve, t);
      double const first = curve.invert(point);
      // Equality is exact: the second query may not drift from the first because of anything the
      // first one left behind.
      EXPECT_EQ(curve.invert(point), first);
    }
    EXPECT_TRUE(isConsistent(spline));
    EXPECT_EQ(breaksOf(spline.knots()), breaksOf(before.knots()));
  }
}

/// A rational cubic spiral of many spans whose turns lie 1 apart, so that a point between two turns
/// has its foot on one and its first try often on the other, many spans away.
template <int Dim>
CurveSpline<Dim> spiral(int pointCount) {
  constexpr int kDegree = 3;
  constexpr int kPointsPerTurn = 40;
  // The ends have multiplicity 3 and the pointCount - 4 inner knots are simple, which sums to
  // pointCount + 2, and taking off the degree and adding 1 gives pointCount points. The sine
  // shifts a knot by at most 0.3, so neighbours stay at least 0.4 apart and in order.
  Gk_Partition knots(kDegree, Gk_Def::FuzzKnot);
  knots.append(0.0, kDegree);
  for (int i = 1; i < pointCount - kDegree; ++i) knots.append(i + 0.3 * std::sin(1.9 * i), 1);
  knots.append(pointCount - kDegree, kDegree);
  Polygon<WeightPoint<Dim>> points;
  for (int i = 0; i < pointCount; ++i) {
    // Forty points make one turn, and the radius grows by 1 with it: point 0 lies at radius 10 and
    // point 40 at radius 11 in the same direction.
    double const turns = double(i) / kPointsPerTurn;
    double const angle = 2.0 * Gk_Def::KVORPI * turns;
    double const radius = 10.0 + turns;
    Point<Dim> p;
    p[0] = radius * std::cos(angle) + 3.0;
    p[1] = radius * std::sin(angle) - 2.0;
    if constexpr (Dim == 3) p[2] = 0.2 * std::sin(0.3 * i);
    // Weights run between 0.75 and 1.25, so the curve is truly rational while no weight comes near
    // zero.
    points.add(WeightPoint<Dim>(p, 1.0 + 0.25 * std::sin(0.7 * i), true));
  }
  return {knots, points, false};
}

TYPED_TEST(SplineCurveInversion, FindsTheNearestTurnOfALongSpiral) {
  constexpr int Dim = TypeParam::value;
  constexpr int kSpans = 257;  // Spans are screened in blocks: these straddle several.
  constexpr int kSamplesPerSpan = 40;
  // Just under half the distance between turns, so the starting turn stays the nearest at 0.45
  // while its neighbour is only about 0.55 away.
  constexpr double kBetweenTurns = 0.45;
  // A cubic with 260 points has 257 spans, and its domain runs from 0 to 257.
  CurveSpline<Dim> const spline = spiral<Dim>(kSpans + 3);
  BSCurve<Dim> const curve(spline.Copy());
  double const tol = onCurveTolerance(spline);
  // The 10281 samples are taken once and reused for all queries, as evaluating them afresh for
  // each point would dominate the test.
  std::vector<Point<Dim>> samples;
  for (int k = 0; k <= kSpans * kSamplesPerSpan; ++k) {
    samples.push_back(pointOn(spline, double(k) / kSamplesPerSpan));
  }
  auto const nearestSampled = [&](Point<Dim> const& point) {
    double least = std::numeric_limits<double>::infinity();
    for (Point<Dim> const& sample : samples) least = std::min(least, sample.DistanceTo(point));
    return least;
  };
  int misses = 0;
  // Runs of 13 spans begin at 0 and then 6 spans before 64, 128, 192 and 256, so they cross those
  // multiples; the last run is cut off at the final span.
  for (int const first : {0, 58, 122, 186, 250}) {
    for (int span = first; span < std::min(first + 13, kSpans); ++span) {
      for (double const t : {span + 0.0, span + 0.5}) {
        for (double const side : {-1.0, 1.0}) {
          Point<Dim> const point =
              pointOn(spline, t) + side * kBetweenTurns * across<Dim>(curve, t);
          double const found = curve.invert(point);
          double const distance = pointOn(spline, found).DistanceTo(point);
          double const nearest = std::min(kBetweenTurns, nearestSampled(point));
          if (!(distance <= nearest + tol) && ++misses <= 3) {
            ADD_FAILURE() << "from " << t << " on side " << side << " the foot " << found << " is "
                          << distance << " away, not " << nearest;
          }
        }
      }
    }
  }
  EXPECT_EQ(misses, 0);
}

TYPED_TEST(SplineCurveInversion, SeesEveryEditOfTheCurveAfterAQuery) {
  // Each edit, made through another holder after a query, changes where the curve lies; the next
  // query must answer as a curve made afresh from the edited definition does.
  constexpr int Dim = TypeParam::value;
  using Spline = CurveSpline<Dim>;
  // The edits capture nothing, so they convert to plain function pointers and can sit in a table
  // beside their names.
  struct Edit {
    char const* name;
    void (*apply)(Spline&);
  };
  Edit const edits[] = {
      {"moved",
       [](Spline& spline) {
         Point<Dim> shift;
         shift[0] = 40.0;
         shift[1] = -25.0;
         for (WeightPoint<Dim>& q : spline.controlPoints()) {
           q = {q.GetCoords() + shift, q.GetWeight(), true};
         }
       }},
      {"one point moved",
       [](Spline& spline) {
         WeightPoint<Dim>& q = spline.controlPoint(7);
         Point<Dim> shift;
         shift[1] = 6.0;
         q = {q.GetCoords() + shift, q.GetWeight(), true};
       }},
      {"weight changed", [](Spline& spline) { spline.controlPoint(5).SetWeight(0.05); }},
      {"inner break moved", [](Spline& spline) { spline.knots().setValue(4, 3.5); }},
  };
  for (Edit const& edit : edits) {
    SCOPED_TRACE(edit.name);
    Spline spline = spiral<Dim>(30);
    // The curve shares its definition with spline, which is how an edit of spline reaches it
    // without any call on the curve.
    BSCurve<Dim> const curve(spline);
    Point<Dim> const first = pointOn(spline, 4.2);
    // This query has to come before the edit: whatever the curve keeps from a search must exist by
    // then, or the test could not show that it goes stale.
    EXPECT_TRUE(isNear(curve.eval(curve.invert(first)), first, 1e-9));

    edit.apply(spline);
    // Made after the edit and from its own copy, so it holds nothing from the earlier shape.
    BSCurve<Dim> const fresh(spline.Copy());
    for (double const t : {0.3, 3.7, 4.2, 6.1, 12.5, 26.8}) {
      Point<Dim> const point = pointOn(spline, t);
      for (double const height : {0.0, 0.3}) {
        Point<Dim> const target = point + height * across<Dim>(fresh, t);
        // Both curves have the same definition and should take the same steps, so even the last
        // bit must agree.
        EXPECT_EQ(curve.invert(target), fresh.invert(target)) << t << ", " << height;
      }
      // Agreement alone would also hold if both were wrong, so the answer is checked against the
      // curve as well.
      EXPECT_TRUE(isNear(fresh.eval(curve.invert(point)), point, 1e-9)) << t;
    }
  }
}

/// One rational quintic whose weights run from 280 down to 0.01, with its numbers as a file gave
/// them: Newton's method from its polygon runs off to where the curve's continuation is infinite.
CurveSpline<3> wildQuintic() {
  // Each row is x, y, z and weight. The largest weight is about 28000 times the least.
  double const rows[][4] = {
      {-360.57424929513741, -94.353691580050281, 312.00023106447986, 120.40870256943569},
      {-7635.5490158759603, -9342.2455127418034, -8792.9291308670108, 279.35653433051868},
      {155.46119420187244, -283.7086524253823, 190.58827829409779, 0.058458023999431577},
      {26.194518875647422, -285.83239045758455, 410.34420169703191, 0.0099452774916977457},
      {9250.0649689337461, 6842.4801652692486, -4110.5417279350095, 0.40875503241803202},
      {-420.67145378635826, -528.449929866974, 307.14851862105036, 1.7796334772155564}};
  Polygon<WeightPoint<3>> points;
  for (auto const& row : rows) points.add(WeightPoint<3>({row[0], row[1], row[2]}, row[3], true));
  // The coordinates are plain, not yet multiplied by the weight, which is what true says here. Two
  // end knots of multiplicity 5 make a single span with 10 - 5 + 1 = 6 points.
  return {knotsOf(5, {{0, 5}, {0.88976874200791589, 5}}), points, false};
}

TEST(SplineCurveInversion, GivesNoParameterWhereTheCurveIsInfinite) {
  CurveSpline<3> const spline = wildQuintic();
  KVORBSCurve3D const curve(spline.Copy());
  KVORPoint3D const point(-4944.7620110850985, -6128.0531200308642, -5628.4666337710187);
  double const found = curve.invert(point);
  // Containment comes first because it also rejects an infinite parameter or one that is not a
  // number, for which the distance below says little.
  EXPECT_TRUE(spline.domain().isContained(found)) << found;
  EXPECT_LE(pointOn(spline, found).DistanceTo(point),
            nearestBySampling<3>(curve, point) + onCurveTolerance(spline));
}

TEST(SplineCurveInversion, FindsTheFootInsideASteepSpanOfHighDegree) {
  // Degree 12, its first span 4e-7 long: within a knot tolerance of that span's end the curve moves
  // by a tenth, and the nearest point lies just inside it.
  double const coordinates[] = {
      8.4339905519967378,   0.75480454788774853,  -1.6460477174582442, 0.2684004352756344,
      -5.6341171237423211,  -2.0718114291419001,  11.276647537084614,  6.5220208158131676,
      10.447156966412948,   -1.9891891674131106,  5.2862782578468543,  -5.3848575429558672,
      -8.8916131624818426,  7.8199571566387061,   11.141478427894556,  -7.2895138210647632,
      0.11677041636183927,  15.036734862984391,   -7.0635659996911588, 6.9422602809613645,
      12.711030612887599,   5.8663884639219095,   4.4757034803677405,  5.5440215775967703,
      2.1173638755800415,   6.720183481840766,    3.4647607144255419,  2.9296448409902487,
      -8.6956852656168362,  -2.7773615098228168,  -6.9228635476288582, -5.3413142262271354,
      6.4704093415295505,   -1.0788255116674974,  8.8932890600936929,  -3.2690308396112098,
      -4.6729908412641308,  0.88955114163250792,  12.493577259356179,  8.5988374604373856,
      -1.366109267623294,   2.0669423140757166,   1.6338153022040118,  6.2127790942220136,
      12.632312236979228,   -10.338534240193994,  -1.7523405824209024, 2.5313352080865279,
      -2.8139911138038949,  -0.84648459171932666, 2.038661846378631,   6.7459477687303107,
      2.9134494678776677,   5.6530040527117258,   4.320252525557466,   5.525661234945126,
      6.1710833401188419,   -8.52949356674279,    7.8661944658485208,  13.06833945293158,
      -11.632993021179843,  4.7068781012179706,   0.68186618093332729, -7.0785536139319021,
      -1.6374596555317114,  14.358664644069874,   -9.0522468021346718, 5.8039407992097773,
      9.1231021735374398,   -1.9359646955230838,  12.937049335923009,  4.3475833925922132,
      -0.18604758485257511, 5.6567235128966971,   -2.7541928681738455, -5.7242392209611035,
      11.553756112315492,   -5.1640704451282762,  -8.3058560969655595, -3.8712377174195813,
      5.2894284477031395,   3.1628859073889863,   12.460009551323937,  8.9059160438017173,
      6.0661952719742773,   1.0551549743442381,   11.928718087892424,  7.4239680155713117,
      1.2124083310802893,   -0.18706772156728668, -9.262461280415021,  3.7462178209394068,
      9.6370262053030729,   6.2338350356944785,   7.7950292503323464,  9.1917984571463265,
      6.6218217094850047,   -1.8213381297262399,  5.3382970036473285,  1.5148329462290913,
      5.2008239043926849,   10.932267817675335,   12.377254591750939,  4.9282941955202206,
      11.377008150980675,   -1.1259278571303022,  5.5888830327980141,  -2.0792756798970506,
      -1.2493428922770615,  1.4319288677618704,   -2.9857815227690763, 0.97149198939517989,
      0.87078347391706745,  -4.2359199677540289,
  };
  double const breaks[] = {0, 3.9960731114151374e-07, 0.39872515993745328, 1.6458838062962073,
                           1.6464184352621101};
  // The multiplicities sum to 49, and 49 - 12 + 1 = 38 is the number of points passed below. A
  // multiplicity of 12 at the second break leaves the curve only continuous there, so its
  // direction may change at the end of the short span.
  int const multiplicities[] = {12, 12, 11, 2, 12};
  CurveSpline<3> const spline(12, 38, coordinates, 5, breaks, multiplicities, nullptr, false);
  ASSERT_FALSE(spline.isEmpty());
  KVORBSCurve3D const curve(spline.Copy());
  KVORPoint3D const point(-4.7811769978469618, 0.85943984651143901, 12.393580234580758);
  double least = std::numeric_limits<double>::infinity();
  // The general sampling steps by about 5.5e-4, over a thousand times the length of the first
  // span, so it sees nothing inside that span but the start. These samples lie about 4e-12 apart
  // and cover it on their own.
  for (int k = 0; k <= 100000; ++k) {
    least = std::min(least, curve.eval(breaks[1] * k / 100000).DistanceTo(point));
  }
  least = std::min(least, nearestBySampling<3>(curve, point));
  double const found = curve.invert(point);
  EXPECT_TRUE(spline.domain().isContained(found)) << found;
  EXPECT_LE(curve.eval(found).DistanceTo(point), least + onCurveTolerance(spline)) << found;
}

TEST(SplineCurveInversion, HoldsThroughARegisteredCurve) {
  for (double const scale : {1.0, 1e-300, 1e300}) {
    for (auto const& [name, unit] : hardCurves<3>()) {
      SCOPED_TRACE(testing::Message() << name << " scaled by " << scale);
      CurveSpline<3> const spline = scaled<3>(unit, scale);
      KVORBaseCurve3DHandle const base = new KVORBSCurve3D(spline.Copy());
      // The map reverses the direction and shifts the parameter. Inversion and evaluation both go
      // through the registered curve, so the mapping must cancel out between them.
      Gk_LinMap map(-2.0, 0.5);
      KVORCurve3DHandle const registered = KVORCurve3D::Create(base, &map);
      for (double const t : sampleParameters(spline.knots(), spline.domain(), 1)) {
        KVORPoint3D const point = pointOn(spline, t);
        // The allowance scales with the curve, so the test is as strict at 1e-300 as it is at 1.
        EXPECT_LE(gap<3>(registered->eval(registered->invert(point)), point), 1e-6 * scale);
      }
    }
  }
}

// Open curves answer within their domain

/// Random open curves as files give them: in the plane and in space, rational or not, of degrees
/// 1 to 7 on uneven knots, clamped or not, with domains anywhere, such as [−3, −2.35].
template <int Dim>
std::vector<CurveSpline<Dim>> randomOpenCurves(int count) {
  Random random(25 + Dim);
  std::vector<CurveSpline<Dim>> curves;
  for (int k = 0; k < count; ++k) {
    // Degrees go round in turn, so 84 curves give each degree from 1 to 7 twelve times.
    int const degree = 1 + k % 7;
    int const spans = random.integer(1, 5);
    bool const clamped = random.real() < 0.5;
    bool const rational = random.real() < 0.5;
    double const low = random.real(-4.0, 2.0);
    double const length = random.real(0.1, 3.0);
    std::vector<double> steps;
    for (int s = 0; s < spans; ++s) steps.push_back(random.real(0.2, 1.0));
    // The random steps are only proportions; this factor makes the spans add up to length.
    double const scale = length / std::accumulate(steps.begin(), steps.end(), 0.0);
    Gk_Partition knots(degree, Gk_Def::FuzzKnot);
    // An unclamped curve has simple knots at the ends of its domain and needs degree - 1 further
    // knots outside on either side, which the loops before and after supply.
    int const ends = clamped ? degree : 1;
    double before = low;
    for (int j = 1; !clamped && j < degree; ++j) before -= scale * random.real(0.2, 1.0);
    // Lays degree - 1 evenly spaced knots from before up to, but not including, low. The small
    // margin stops rounding from adding one more knot almost on low. For degree 1 before equals
    // low, so the body never runs and its division by degree - 1 is never reached.
    for (double value = before; !clamped && value < low - 1e-9 * length;) {
      knots.append(value, 1);
      value += (low - before) / (degree - 1);
    }
    double value = low;
    knots.append(value, ends);
    // The last step is left out, because the end knot is placed at low + length directly and so
    // carries no rounding from the sum.
    for (int s = 0; s + 1 < spans; ++s) knots.append(value += scale * steps[s], 1);
    knots.append(low + length, ends);
    for (int j = 1; !clamped && j < degree; ++j) knots.append(low + length + scale * j * 0.7, 1);
    Polygon<WeightPoint<Dim>> points;
    int const pointCount = knots.pointCount();
    for (int i = 0; i < pointCount; ++i) {
      Point<Dim> p = random.template point<Dim>(0.5);
      // The points advance along x from 0 to nearly 1 with random scatter on top, which gives a
      // curve that generally runs forward but may loop.
      p[0] += double(i) / pointCount;
      points.add(WeightPoint<Dim>(p, rational ? random.real(0.3, 3.0) : 1.0, true));
    }
    curves.emplace_back(knots, points, false);
  }
  return curves;
}

/// The nearest point of a curve by de Boor's algorithm: the nearest of dense samples over the
/// domain, refined by halving the step.
template <int Dim>
class DenseFoot {
 public:
  // Only a reference to the spline is kept, so the spline must outlive this object; the samples
  // are taken once and serve all its queries.
  explicit DenseFoot(CurveSpline<Dim> const& spline) : spline_(spline) {
    Gk_Domain const domain = spline.domain();
    for (int k = 0; k <= kSamples; ++k) {
      double const t = domain.locate(double(k) / kSamples);
      samples_.emplace_back(t, pointOn(spline, t));
    }
  }

  double distanceTo(Point<Dim> const& point) const {
    Gk_Domain const domain = spline_.domain();
    auto const nearest = std::ranges::min_element(
        samples_, {}, [&](auto const& sample) { return sample.second.DistanceTo(point); });
    double best = nearest->first;
    double least = nearest->second.DistanceTo(point);
    // Starts from the sample spacing, 1/400 of the domain, and halves about forty times. The steps
    // together stay below two spacings, so this refines the foot beside the best sample and does
    // not look for another one.
    for (double step = domain.length() / kSamples; step > 1e-15 * domain.length(); step *= 0.5) {
      // Both trial parameters are fixed before the loop body can move best, so the second is still
      // measured from the old position.
      for (double const t : {best - step, best + step}) {
        // Trials past either end are dropped, so the reference is itself a point within the domain
        // and a fair bound for the answer.
        if (!(t >= domain.low() && t <= domain.high())) continue;
        if (double const d = pointOn(spline_, t).DistanceTo(point); d < least) {
          least = d;
          best = t;
        }
      }
    }
    return least;
  }

 private:
  static constexpr int kSamples = 400;
  CurveSpline<Dim> const& spline_;
  std::vector<std::pair<double, Point<Dim>>> samples_;
};

TYPED_TEST(SplineCurveInversion, AnswersWithinTheDomainOfAnOpenCurve) {
  constexpr int Dim = TypeParam::value;
  int misses = 0;
  int outside = 0;
  int queries = 0;
  // A fixed seed draws the same query points on every run; the curves come from their own source.
  Random random(7);
  for (CurveSpline<Dim> const& spline : randomOpenCurves<Dim>(84)) {
    BSCurve<Dim> const curve(spline.Copy());
    DenseFoot<Dim> const oracle(spline);
    Gk_Domain const domain = spline.domain();
    double const size = sizeOf(spline);
    double const tol = onCurveTolerance(spline);
    std::vector<Point<Dim>> points;
    for (double const end : {domain.low(), domain.high()}) {
      // Points away from the domain at either end, so one expression serves both: at the high end
      // a beyond of 0.15 means 0.15 of the length above it, at the low end as much below.
      double const outward = end == domain.low() ? -1.0 : 1.0;
      for (double const beyond : {0.02, 0.15, 0.4}) {
        // These points lie on the curve's continuation, where an unbounded search would stop with
        // distance 0 at a parameter outside the domain.
        points.push_back(pointOn(spline, end + outward * beyond * domain.length()));
      }
      for (double const within : {0.0, 0.01, 0.1}) {
        double const t = end - outward * within * domain.length();
        // One point stays close on one side and the next goes much farther on the other, so that
        // feet near an end and feet elsewhere on the curve both occur.
        points.push_back(pointOn(spline, t) + 0.05 * size * across<Dim>(curve, t));
        points.push_back(pointOn(spline, t) - 0.3 * size * across<Dim>(curve, t));
      }
    }
    for (int k = 0; k < 4; ++k) points.push_back(random.template point<Dim>(1.5 * size));
    for (Point<Dim> const& point : points) {
      ++queries;
      double const found = curve.invert(point);
      double const nearest = oracle.distanceTo(point);
      double const distance = pointOn(spline, found).DistanceTo(point);
      // Compared with the bare bounds and no tolerance: an answer even slightly past an end counts
      // as outside.
      bool const isInside = found >= domain.low() && found <= domain.high();
      outside += !isInside;
      // The foot must be inside as well as near, since on the continuation a smaller distance than
      // the reference is easy to reach. Five misses are printed over all the curves together.
      if (!(isInside && distance <= nearest + tol) && ++misses <= 5) {
        ADD_FAILURE() << "on [" << domain.low() << ", " << domain.high() << "] of degree "
                      << spline.degree() << " the foot " << found << " is " << distance
                      << " away, not " << nearest;
      }
    }
  }
  EXPECT_EQ(misses, 0) << outside << " outside, of " << queries;
}

}  // namespace
