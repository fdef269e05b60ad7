#include <norbel/bspline/gk_interppartition.h>

#include <algorithm>

#include "PrivateInterfaces/clamped_knots.h"

using namespace norbel;

namespace {

/// At a break above its degree a cubic may jump, and has a further row for each further knot.
int jumpRows(int degree, int multiplicity) {
  return degree == kCubic ? std::max(multiplicity - kCubic, 0) : 0;
}

}  // namespace

Gk_InterpPartition::Gk_InterpPartition(Gk_Partition const& knots, bool periodic)
    : Gk_Partition(knots), system(knots, periodic) {
  if (degree() < 1 || breakCount() == 0) return;

  // Before each point come its minus-tangent row and, if the point before it has one, that point's
  // plus-tangent row and its jump rows.
  int const first = begin();
  int const count = end() - first + 1;
  if (count < 1) return;
  rowOfBreak.resizeForOverwrite(count);
  int* const row = rowOfBreak.data();
  Gk_BreakPt const* const at = breaks().data() + first;
  int const p = degree();
  row[0] = 0;
  for (int i = 1; i < count; ++i) {
    int const previous = at[i - 1].multiplicity;
    int const extra =
        (previous >= 3) + (at[i].multiplicity >= 2) + (i > 1 ? jumpRows(p, previous) : 0);
    row[i] = row[i - 1] + extra + 1;
  }
}

void Gk_InterpPartition::reverse() {
  Gk_Partition::reverse();

  // The knot intervals, and so the system, are the same for a periodic curve.
  Gk_InterpPartition reversed(*this, false);
  rowOfBreak.swapElements(reversed.rowOfBreak);
  system.swapRows(reversed.system);
}
