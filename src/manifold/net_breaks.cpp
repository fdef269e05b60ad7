/*
 * Gathers a net's knots in each direction and answers where they lie relative to given parameters.
 * Only one period is stored; the queries work out the repeats from the period, and a period of 0
 * makes them treat the direction as open.
 */
#include "manifold/net_breaks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace norbel {
namespace {

/// The inner knots; and, of a periodic direction whose ends are clamped, its seam, which its
/// repeats a period away then hold.
void collect(Gk_Partition const& knots, bool periodic, std::vector<double>& lines,
             std::vector<double>& all) {
  int const last = knots.breakCount() - 1;
  if (periodic && last > 0 && knots.multiplicity(0) >= knots.degree() &&
      knots.multiplicity(last) >= knots.degree()) {
    all.push_back(knots.value(0));
    lines.push_back(knots.value(0));
  }
  for (int i = 1; i < last; ++i) {
    all.push_back(knots.value(i));
    // A knot of multiplicity m leaves degree minus m continuous derivatives: in a cubic,
    // multiplicity 2 still keeps the first, 3 keeps position only.
    if (knots.multiplicity(i) >= knots.degree()) lines.push_back(knots.value(i));
  }
}

}  // namespace

int NetBreaks::knotsBetween(int direction, double a, double b) const {
  double const low = std::min(a, b), high = std::max(a, b), period = periods[direction];
  int count = 0;
  for (double const knot : knots[direction]) {
    if (period > 0.0) {
      // Counts the whole k for which knot + k * period falls in the range: with period 10, knot 2
      // and the range 5 to 25, floor(2.3) - ceil(0.3) + 1 = 2, for 12 and 22.
      count += static_cast<int>(std::floor((high - knot) / period) -
                                std::ceil((low - knot) / period) + 1);
    } else {
      count += knot > low && knot < high;
    }
  }
  return std::max(count, 0);
}

double NetBreaks::knotNear(int direction, double value, double tol) const {
  std::vector<double> const& all = knots[direction];
  double const period = periods[direction];
  // Must come before the shift, which reads the first knot.
  if (all.empty() || !std::isfinite(value)) return std::nan("");
  // Into the period that starts at the first knot, whose ends the last knot and the first one's
  // repeat hold.
  double const shift = period > 0.0 ? std::floor((value - all.front()) / period) * period : 0.0;
  double const within = value - shift;
  auto const next = std::ranges::lower_bound(all, within);
  std::array<double, 4> candidates{std::nan(""), std::nan(""), std::nan(""), std::nan("")};
  if (next != all.end()) candidates[0] = *next;
  if (next != all.begin()) candidates[1] = *(next - 1);
  // With period 10, first knot 0 and value 19.9999, the shift is 10 and the rest 9.9999; only the
  // first knot's repeat at 10 is near, and 20 is returned.
  if (period > 0.0) candidates[2] = all.front() + period, candidates[3] = all.back() - period;
  for (double const knot : candidates) {
    // Slots left NaN fail this comparison, so they need no test of their own.
    if (std::abs(within - knot) <= tol) return knot + shift;
  }
  return std::nan("");
}

NetBreaks netBreaksOf(KVORBSplineNetDef3D const& net, Gk_BiLinMap const& toRegion) {
  NetBreaks breaks;
  breaks.toNet = toRegion.inverse();
  collect(net.uKnots(), net.isUPeriodic(), breaks.lines[0], breaks.knots[0]);
  collect(net.vKnots(), net.isVPeriodic(), breaks.lines[1], breaks.knots[1]);
  if (net.isUPeriodic()) breaks.periods[0] = net.uKnots().domain().length();
  if (net.isVPeriodic()) breaks.periods[1] = net.vKnots().domain().length();
  return breaks;
}

}  // namespace norbel
