#include "manifold/net_breaks.h"

#include <algorithm>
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
    if (knots.multiplicity(i) >= knots.degree()) lines.push_back(knots.value(i));
  }
}

}  // namespace

int NetBreaks::knotsBetween(int direction, double a, double b) const {
  double const low = std::min(a, b), high = std::max(a, b), period = periods[direction];
  int count = 0;
  for (double const knot : knots[direction]) {
    if (period > 0.0) {
      count += static_cast<int>(std::floor((high - knot) / period) -
                                std::ceil((low - knot) / period) + 1);
    } else {
      count += knot > low && knot < high;
    }
  }
  return std::max(count, 0);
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
