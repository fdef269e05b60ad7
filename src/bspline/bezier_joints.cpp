#include "PrivateInterfaces/bezier_joints.h"

#include "PrivateInterfaces/clamped_knots.h"

namespace norbel {
namespace {

/// Asks the knots on both sides, since a file may list a break twice or without knots.
bool isJoint(Gk_Partition const& knots, int i) {
  int const before = knots.knotIndex(i - 1);
  int const after = knots.knotIndex(i) + 1;
  return knots.multiplicity(i) == knots.degree() && before >= 0 && after < knots.n_knots() &&
         knots.knot(before) < knots.value(i) && knots.value(i) < knots.knot(after);
}

/// The share that the span which ends at break `end` has in itself and the one from `start` on.
double fractionBetween(Gk_Partition const& knots, int end, int start) {
  double const before = knots.value(end) - knots.knot(knots.knotIndex(end - 1));
  double const after = knots.knot(knots.knotIndex(start) + 1) - knots.value(start);
  return before / (before + after);
}

}  // namespace

std::vector<Joint> jointsOf(Gk_Partition const& knots) {
  std::vector<Joint> joints;
  for (int i = 0; i < knots.breakCount(); ++i) {
    if (isJoint(knots, i)) {
      joints.push_back({knots.knotIndex(i - 1) + 1, fractionBetween(knots, i, i)});
    }
  }
  return joints;
}

double seamFraction(Gk_Partition const& knots) {
  return fractionBetween(knots, knots.breakCount() - 1, 0);
}

Gk_Partition withJointsLowered(Gk_Partition const& knots) {
  Gk_Partition lowered(knots.degree(), knots.tolerance());
  for (int i = 0; i < knots.breakCount(); ++i) {
    int const multiplicity = knots.multiplicity(i) - (isJoint(knots, i) ? 1 : 0);
    if (multiplicity > 0) lowered.append(knots.value(i), multiplicity);
  }
  return lowered;
}

Gk_Partition linearSpanOf(Gk_Partition const& knots) {
  return segmentKnots({knots.knot(0), knots.knot(knots.n_knots() - 1)});
}

}  // namespace norbel
