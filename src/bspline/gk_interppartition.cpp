#include <norbel/bspline/gk_interppartition.h>

#include <algorithm>

#include "PrivateInterfaces/clamped_knots.h"

using namespace norbel;

namespace {

/// At a break above its degree a cubic may jump, and has a further row for each further knot.
int jumpRows(Gk_Partition const& knots, int i) {
  return knots.degree() == kCubic ? std::max(knots.multiplicity(i) - kCubic, 0) : 0;
}

}  // namespace

Gk_InterpPartition::Gk_InterpPartition(Gk_Partition const& knots, bool periodic)
    : Gk_Partition(knots), system(knots, periodic) {
  if (degree() < 1 || breakCount() == 0) return;

  rowOfBreak.resize(end() - begin() + 1, 0);
  for (int i = 1; i < interpolationCount(); ++i) {
    rowOfBreak[i] = rowOfBreak[i - 1] + hasPlusTangent(i - 1) + hasMinusTangent(i) + 1;
    if (i > 1) rowOfBreak[i] += jumpRows(*this, begin() + i - 1);
  }
}

void Gk_InterpPartition::reverse() {
  Gk_Partition::reverse();

  // The knot intervals, and so the system, are the same for a periodic curve.
  Gk_InterpPartition reversed(*this, false);
  rowOfBreak.swapElements(reversed.rowOfBreak);
  system.upper.swapElements(reversed.system.upper);
  system.diagonal.swapElements(reversed.system.diagonal);
  system.lower.swapElements(reversed.system.lower);
}
