/*
 * Draws splines on very short domains, open or closed, and the awkward parameters to edit them at.
 * Steps of a few knot tolerances are summed into breaks, and a break too close to the one before
 * is left out. Closed knots are built from one period, whose outer copies are matched bit for bit,
 * and the closed spline then repeats its control points with the same period. `shortClosedSpline`
 * therefore relies on the layout that `closedKnots` produces.
 */
#include "support/short_splines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace norbel;

namespace {

// A row is filled by calling this again for three weighted points, so each point in it has a
// weight of its own.
template <class Kind>
typename Kind::Element randomElement(Random& random, double size, bool rational) {
  if constexpr (Kind::kIsRows) {
    KVORPolygonWeight3D row;
    for (int j = 0; j < 3; ++j) row.add(randomElement<Weighted3D>(random, size, rational));
    return row;
  } else {
    double const weight = rational ? random.real(0.3, 3.0) : 1.0;
    return {random.point<Kind::kDimension>(size), weight, true};
  }
}

template <int Dim>
double largestOf(WeightPoint<Dim> const& point) {
  double largest = 0.0;
  for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(point.GetCoords()[c]));
  return largest;
}

double largestOf(KVORPolygonWeight3D const& row) {
  double largest = 0.0;
  for (auto const& point : row) largest = std::max(largest, largestOf(point));
  return largest;
}

/// A step between breaks: mostly a few knot tolerances, else a fair part of the domain.
double stepOf(Random& random, double length) {
  double const tolerance = Gk_Def::FuzzKnot;
  // The second kind of step can fall below the tolerance on a very short domain; callers keep
  // adding steps, and `appendBreak` drops the values that are too close.
  return random.real() < 0.6 ? random.real(1.2, 5.0) * tolerance : random.real(0.05, 0.4) * length;
}

/// Appends the value unless rounding leaves it within the tolerance of the last break.
void appendBreak(std::vector<Gk_BreakPt>& breaks, double value, int multiplicity) {
  // The 1.01 leaves a margin, so that a gap which rounds to about one tolerance is not taken for a
  // distinct break. Values that do not ascend are dropped as well.
  if (!breaks.empty() && !(value - breaks.back().value > 1.01 * Gk_Def::FuzzKnot)) return;
  breaks.emplace_back(value, multiplicity);
}

}  // namespace

// Near 1e6 doubles lie about 1.2e-10 apart, so a domain of 1e-9 spans only eight or nine of them;
// near 50 they lie about 7e-15 apart.
double shortDomainCentre(Random& random) {
  double const near = random.real(-1.0, 1.0);
  switch (random.integer(0, 4)) {
    case 0: return 50.0 + near;
    case 1: return -50.0 + near;
    case 2: return 1e-3 * near;
    case 3: return 1e6 + near;
    default: return (random.real() < 0.5 ? 50.0 : -50.0) + 1e-4 * near;
  }
}

Gk_Partition shortDomainKnots(Random& random, int p, double start) {
  double const length = std::pow(10.0, random.real(-9.0, -5.0));
  bool const clampedStart = random.real() < 0.5;
  bool const clampedEnd = random.real() < 0.5;

  std::vector<Gk_BreakPt> breaks;
  // The outer knots are found walking down from the start, but `appendBreak` compares with the
  // last break and needs ascending values, so they are collected first and added in reverse.
  if (!clampedStart) {
    std::vector<double> outer;
    for (double value = start, k = 1; k < p; ++k) outer.push_back(value -= stepOf(random, length));
    for (auto each = outer.rbegin(); each != outer.rend(); ++each) appendBreak(breaks, *each, 1);
  }
  appendBreak(breaks, start, clampedStart ? p : 1);
  double const end = start + length;
  // Stopping 1.2 tolerances short of the end leaves room for the end break, which `appendBreak`
  // would otherwise drop.
  for (double value = start + stepOf(random, length); end - value > 1.2 * Gk_Def::FuzzKnot;
       value += stepOf(random, length)) {
    // Multiplicity p makes a crease, where the curve is continuous but its tangent need not be.
    appendBreak(breaks, value, random.integer(1, p));
  }
  appendBreak(breaks, end, clampedEnd ? p : 1);
  for (double value = end, k = 1; !clampedEnd && k < p; ++k) {
    appendBreak(breaks, value += stepOf(random, length), 1);
  }

  // The loop below adds simple knots beyond the last break until there is a span. The domain can
  // then differ from `start` to `start + length`, so take it from the knots returned.
  Gk_Partition knots(p, breaks, Gk_Def::FuzzKnot);
  // Rounding near 1e6 may have swallowed a break, and with it a knot the domain needs.
  while (!knots.hasSpan()) knots.append(knots.breaks().back().value + length, 1);
  return knots;
}

Gk_Partition closedKnots(int p, std::vector<double> const& period, double end) {
  int const n = static_cast<int>(period.size());
  double const shift = end - period.front();  // The period, as a double at these values holds it.
  // The subtraction rounds, so adding the period back could miss the knot by a digit. The image is
  // moved one double at a time, up and then down, to make the sum come out at the knot.
  auto const before = [shift](double knot) {
    double image = knot - shift;
    while (image + shift < knot) image = std::nextafter(image, HUGE_VAL);
    while (image + shift > knot) image = std::nextafter(image, -HUGE_VAL);
    return image;
  };
  std::vector<double> flat;
  for (int k = p - 1; k >= 1; --k) flat.push_back(before(period[n - k]));
  flat.insert(flat.end(), period.begin(), period.end());
  flat.push_back(end);
  for (int k = 1; k < p; ++k) flat.push_back(period[k] + shift);

  Gk_Partition knots(p, Gk_Def::FuzzKnot);
  for (double value : flat) {
    int const last = knots.breakCount() - 1;
    // Compared exactly, not within the tolerance: equal knots moved by the same shift stay equal,
    // so multiplicities carry over to the outer copies.
    if (last >= 0 && value == knots.value(last)) {
      knots.setMultiplicity(last, knots.multiplicity(last) + 1);
    } else {
      knots.append(value, 1);
    }
  }
  return knots;
}

Gk_Partition shortClosedKnots(Random& random, int p, double start) {
  double const length = std::pow(10.0, random.real(-9.0, -5.0));
  std::vector<double> offsets{0.0};
  for (double value = stepOf(random, length); length - value > 1.2 * Gk_Def::FuzzKnot;
       value += stepOf(random, length)) {
    if (value - offsets.back() <= 1.01 * Gk_Def::FuzzKnot) continue;
    for (int m = random.integer(1, std::max(p - 1, 1)); m > 0; --m) offsets.push_back(value);
  }
  // Too few knots for `closedKnots`, so the random breaks give way to p evenly spaced ones: for p
  // = 3 and length 3e-6, the offsets 0, 1e-6 and 2e-6.
  if (static_cast<int>(offsets.size()) < p) {
    offsets = {0.0};
    for (int k = 1; k < p; ++k) offsets.push_back(k * length / p);
  }
  std::vector<double> period;
  // Equal offsets give equal sums, which keeps repeated knots repeated.
  for (double offset : offsets) period.push_back(start + offset);
  return closedKnots(p, period, start + length);
}

double requestNear(Random& random, Gk_Partition const& knots) {
  double const tolerance = knots.tolerance();
  Gk_Domain const domain = knots.domain();
  // The outer breaks can be picked too, so a request at a break may lie outside the domain.
  int const i = random.integer(0, knots.breakCount() - 1);
  double const atBreak = knots.value(i);
  switch (random.integer(0, 7)) {
    case 0: return atBreak;
    case 1: return atBreak + random.real(-0.95, 0.95) * tolerance;
    case 2: {
      // At the last break `next` is that break itself, the gap is zero and the answer is the
      // break. Otherwise a gap below two tolerances is halved, which leaves the parameter within
      // one tolerance of both.
      double const next = knots.value(std::min(i + 1, knots.breakCount() - 1));
      return next - atBreak < 2 * tolerance ? atBreak + 0.5 * (next - atBreak) : next;
    }
    case 3:
      return (random.real() < 0.5 ? domain.low() : domain.high()) +
             random.real(-0.95, 0.95) * Gk_Def::FuzzReal;
    case 4:
      return random.real() < 0.5 ? domain.low() - random.real(1.0, 30.0) * tolerance
                                 : domain.high() + random.real(1.0, 30.0) * tolerance;
    // Taken for 5, 6 and 7, so three requests in eight fall anywhere in the domain.
    default: return domain.locate(random.real());
  }
}

template <class Kind>
BSplineDef<Kind> shortDomainSpline(Random& random, Gk_Partition const& knots, double size,
                                   bool rational) {
  typename Kind::Polygon points;
  for (int i = 0; i < knots.pointCount(); ++i) {
    points.add(randomElement<Kind>(random, size, rational));
  }
  return {knots, points, false};
}

template <class Kind>
BSplineDef<Kind> shortClosedSpline(Random& random, Gk_Partition const& knots, double size,
                                   bool rational) {
  // Takes off the p - 1 outer knots at each end and the closing knot. The eight knots of the
  // example at `closedKnots` give 8 - 4 - 1 = 3 distinct points, and the six control points run 0
  // 1 2 0 1 2.
  int const period = knots.n_knots() - 2 * (knots.degree() - 1) - 1;
  std::vector<typename Kind::Element> once;
  for (int i = 0; i < period; ++i) once.push_back(randomElement<Kind>(random, size, rational));
  typename Kind::Polygon points;
  for (int i = 0; i < knots.pointCount(); ++i) points.add(once[i % period].Copy());
  return {knots, points, true};
}

template <class Kind>
double sizeOf(BSplineDef<Kind> const& spline) {
  // Starting at 1 keeps a tolerance scaled by this size from shrinking towards zero for points
  // near the origin.
  double size = 1.0;
  for (auto const& element : spline.controlPoints()) size = std::max(size, largestOf(element));
  return size;
}

std::string exactBreaks(Gk_Partition const& knots) {
  std::string text;
  char buffer[64];
  for (auto const& [value, multiplicity] : knots.breaks()) {
    // Seventeen significant digits identify a double uniquely. The longest text is about 40
    // characters, well within the buffer.
    std::snprintf(buffer, sizeof buffer, " %.17g (%d)", value, multiplicity);
    text += buffer;
  }
  return text;
}

// `Kind` is deduced from the return type here. The definitions are in this file, so other kinds
// need a line of their own to link.
template BSplineDef<Weighted2D> shortDomainSpline(Random&, Gk_Partition const&, double, bool);
template BSplineDef<Weighted3D> shortDomainSpline(Random&, Gk_Partition const&, double, bool);
template BSplineDef<Rows3D> shortDomainSpline(Random&, Gk_Partition const&, double, bool);
template BSplineDef<Weighted2D> shortClosedSpline(Random&, Gk_Partition const&, double, bool);
template BSplineDef<Weighted3D> shortClosedSpline(Random&, Gk_Partition const&, double, bool);
template BSplineDef<Rows3D> shortClosedSpline(Random&, Gk_Partition const&, double, bool);
template double sizeOf(BSplineDef<Weighted2D> const&);
template double sizeOf(BSplineDef<Weighted3D> const&);
template double sizeOf(BSplineDef<Rows3D> const&);
