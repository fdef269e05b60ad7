#include "PrivateInterfaces/least_correction.h"

#include "PrivateInterfaces/basis.h"

namespace norbel {
namespace {

/// Which control points are copies of each other: index, index + period, and so on.
struct Copies {
  int count;
  int period;
  double lastScale = 1.0;

  /// A copy is this multiple of the first one.
  double scale(int index) const { return index == count - 1 ? lastScale : 1.0; }
};

Copies copiesOf(Gk_Partition const& knots, bool periodic, double firstWeight, double lastWeight) {
  int const count = knots.pointCount();
  if (!periodic) return {count, count};
  bool const scaled = knots.isClamped(true) && firstWeight != 0.0 && lastWeight != 0.0;
  return {count, knots.pointPeriod(), scaled ? lastWeight / firstWeight : 1.0};
}

}  // namespace

std::vector<CorrectionShare> leastCorrection(Gk_Partition const& knots, int pointCount, double t,
                                             bool periodic, double firstWeight, double lastWeight) {
  if (!knots.hasSpan() || pointCount < knots.pointCount()) return {};
  Copies const copies = copiesOf(knots, periodic, firstWeight, lastWeight);
  Basis const basis(knots, t);

  // How strongly each distinct point, with all its copies, pulls on the point at t.
  SmallArray<double, 16> pulls(std::min(basis.size(), copies.period), 0.0);
  for (int i = 0; i < basis.size(); ++i) {
    pulls[i % copies.period] += copies.scale(basis.first() + i) * basis[i];
  }
  double squares = 0.0;
  for (double pull : pulls) squares += pull * pull;

  std::vector<CorrectionShare> shares;
  shares.reserve(2 * basis.size());
  for (int i = 0; i < pulls.size(); ++i) {
    int const firstCopy = (basis.first() + i) % copies.period;
    for (int index = firstCopy; index < copies.count; index += copies.period) {
      shares.push_back({index, copies.scale(index) * pulls[i] / squares});
    }
  }
  return shares;
}

}  // namespace norbel
