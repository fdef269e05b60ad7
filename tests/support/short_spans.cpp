/*
 * Draws random curves and nets that climb a high wall across one tiny knot span, and helps to
 * probe them. `wall` lays out the knots and finds the control point on the crease; `steepCurve`
 * and `steepNet` then leave the points up to that one low and lift the later ones by the height.
 * The plural builders cycle degree, weights and direction with the case number. The randomness
 * comes from the caller's generator, so the order of the draws is part of the result.
 */
#include "support/short_spans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

using namespace norbel;

namespace {

/// Clamped knots of [0, 1] with a crease at `span.start`, the short span after it, and now and then
/// one more break on either side.
struct Wall {
  Gk_Partition knots;
  ShortSpan span;
  int lastLow;  ///< The control point at the crease: this one and those before it lie low.
};

Wall wall(Random& random, int degree, double length) {
  ShortSpan const span{random.real(0.3, 0.6), length};
  std::vector<Gk_BreakPt> breaks{{0.0, degree}};
  // Drawn afresh for each break, and only when one is added. Staying below the degree keeps these
  // breaks from being further creases; degree 1 leaves no choice but 1.
  auto const inner = [&] { return random.integer(1, std::max(1, degree - 1)); };
  if (random.integer(0, 1) == 1) breaks.push_back({random.real(0.05, span.start - 0.1), inner()});
  // The index the crease is about to get: 1, or 2 when a break was put before it.
  int const crease = static_cast<int>(breaks.size());
  breaks.push_back({span.start, degree});
  breaks.push_back({span.start + span.length, random.integer(1, degree)});
  if (random.integer(0, 1) == 1) breaks.push_back({random.real(span.start + 0.1, 0.95), inner()});
  breaks.push_back({1.0, degree});
  Gk_Partition knots(degree, breaks, Gk_Def::FuzzKnot);
  // The point on the crease is the one whose `degree` knots all equal it. For degree 3 with no
  // break before the crease s, the flat knots begin 0 0 0 s s s, so it is point 3: index 5 of the
  // last s, less 2.
  int const lastLow = knots.knotIndex(crease) - degree + 1;
  return {std::move(knots), span, lastLow};
}

/// Simple knots of [0, 1] with one or two inner breaks.
Gk_Partition plainKnots(Random& random, int degree) {
  std::vector<Gk_BreakPt> breaks{{0.0, degree}, {random.real(0.2, 0.45), 1}};
  if (random.integer(0, 1) == 1) breaks.push_back({random.real(0.55, 0.8), 1});
  breaks.push_back({1.0, degree});
  return {degree, breaks, Gk_Def::FuzzKnot};
}

/// From 1e-12 to 1e-7, and from 10 to 1000.
double randomLength(Random& random) { return std::pow(10.0, random.real(-12.0, -7.0)); }
double randomHeight(Random& random) { return std::pow(10.0, random.real(1.0, 3.0)); }

// A plain spline draws nothing here, so the draws that follow fall differently from those of a
// rational one. Rational weights run from about 0.32 to 3.16.
double weightOf(Random& random, bool rational) {
  return rational ? std::pow(10.0, random.real(-0.5, 0.5)) : 1.0;
}

std::string describe(char const* kind, int degree, ShortSpan const& span, double height,
                     bool rational) {
  std::ostringstream name;
  name << (rational ? "rational " : "") << kind << " of degree " << degree << ", span "
       << span.length << " long at " << span.start << ", " << height << " high";
  return name.str();
}

}  // namespace

template <int Dim>
SteepCurve<Dim> steepCurve(Random& random, int degree, double length, double height,
                           bool rational) {
  Wall const steep = wall(random, degree, length);
  Polygon<WeightPoint<Dim>> points;
  for (int i = 0; i < steep.knots.pointCount(); ++i) {
    Point<Dim> at = random.point<Dim>();
    at[0] += i;
    // The last low point and the first high one both act on the short span, so the step between
    // them is climbed inside it.
    at[1] += i <= steep.lastLow ? 0.0 : height;
    points.add(WeightPoint<Dim>(at, weightOf(random, rational), true));
  }
  return {describe("curve", degree, steep.span, height, rational),
          {steep.knots, points, false},
          steep.span};
}

template <int Dim>
std::vector<SteepCurve<Dim>> steepCurves(Random& random, int count) {
  std::vector<SteepCurve<Dim>> curves;
  for (int k = 0; k < count; ++k) {
    // Length and height are drawn in statements of their own because C++ leaves the order in which
    // function arguments are evaluated open.
    double const length = randomLength(random);
    double const height = randomHeight(random);
    // Since 11 and 2 share no factor, 22 curves in a row pair each degree from 2 to 12 with both
    // kinds of weights.
    curves.push_back(steepCurve<Dim>(random, 2 + k % 11, length, height, k % 2 == 1));
  }
  return curves;
}

template SteepCurve<2> steepCurve<2>(Random&, int, double, double, bool);
template SteepCurve<3> steepCurve<3>(Random&, int, double, double, bool);
template std::vector<SteepCurve<2>> steepCurves<2>(Random&, int);
template std::vector<SteepCurve<3>> steepCurves<3>(Random&, int);

SteepNet steepNet(Random& random, int degree, int acrossDegree, double length, double height,
                  bool alongV, bool rational) {
  Wall const steep = wall(random, degree, length);
  Gk_Partition const across = plainKnots(random, acrossDegree);
  int const walls = steep.knots.pointCount();
  int const rows = across.pointCount();
  // The first index runs along u, so the wall's points move to the second index when the short
  // span lies along v.
  KVORPolynetWeightPoint3D points(alongV ? rows : walls, alongV ? walls : rows,
                                  KVORWeightPoint3D());
  for (int i = 0; i < walls; ++i) {
    for (int j = 0; j < rows; ++j) {
      KVORPoint3D at = random.point<3>(0.3);
      at += KVORPoint3D(i, i <= steep.lastLow ? 0.0 : height, 1.5 * j);
      (alongV ? points[j][i] : points[i][j]) =
          KVORWeightPoint3D(at, weightOf(random, rational), true);
    }
  }
  return {describe(alongV ? "net along v" : "net along u", degree, steep.span, height, rational),
          {alongV ? across : steep.knots, alongV ? steep.knots : across, points, false, false},
          steep.span,
          alongV};
}

std::vector<SteepNet> steepNets(Random& random, int count) {
  std::vector<SteepNet> nets;
  for (int k = 0; k < count; ++k) {
    double const length = randomLength(random);
    double const height = randomHeight(random);
    // `k % 3` sets both the degree across and the weights: nets of degree 1 across are plain,
    // those of degree 2 and 3 rational.
    nets.push_back(steepNet(random, 2 + k % 11, 1 + k % 3, length, height, k % 2 == 1, k % 3 != 0));
  }
  return nets;
}

std::vector<double> parametersBeside(Random& random, ShortSpan const& span, double tolerance) {
  std::vector<double> parameters;
  // The far end is the same sum that `wall` hands to the knots, so it rounds to the same double.
  for (double const end : {span.start, span.start + span.length}) {
    parameters.push_back(end);
    for (double const side : {-1.0, 1.0}) {
      parameters.push_back(end + side * random.real(0.0, tolerance));
      parameters.push_back(end + side * random.real(0.0, 1e-3) * tolerance);
    }
  }
  // Near 0.5 doubles lie about 1.1e-16 apart, so even a span of 1e-12 holds thousands of them and
  // these three stay distinct from its ends.
  for (double const inside : {0.01, 0.5, 0.97}) {
    parameters.push_back(span.start + inside * span.length);
  }
  return parameters;
}

double derivativeScale(Gk_Partition const& knots, double t, int order) {
  std::vector<double> flat;
  for (Gk_BreakPt const& each : knots.breaks())
    flat.insert(flat.end(), each.multiplicity, each.value);
  int const p = knots.degree();
  // The last span of the domain. Stopping there keeps t at or beyond the end from running into the
  // outer knots.
  int const last = static_cast<int>(flat.size()) - p - 1;
  int span = p - 1;
  while (span < last && flat[span + 1] <= t) ++span;
  double shortest = std::numeric_limits<double>::infinity();
  // Visits the intervals between the 2p knots around the span. For p = 2 on 0 0 0.5 1 1 and t =
  // 0.25 the span is 1, the intervals are 0, 0.5 and 0.5, and order 1 gives 4 / 0.5 = 8. Repeated
  // knots give empty intervals, which must not count as the shortest.
  for (int k = std::max(span - p + 1, 0); k < std::min(span + p, static_cast<int>(flat.size()) - 1);
       ++k) {
    if (double const interval = flat[k + 1] - flat[k]; interval > 0.0) {
      shortest = std::min(shortest, interval);
    }
  }
  return std::pow(2.0 * p / shortest, order);
}
