#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/gk_partition.h>
#include <norbel/bspline/gk_tridiagsys.h>

namespace {

/// The values of the three cubic basis functions that do not vanish at a knot, from the two
/// intervals a, b before it and the two intervals c, e after it.
void addBasisRow(Gk_TriDiagSys& system, double a, double b, double c, double e) {
  double const before = c + (a + b);
  double const around = c + b;
  double const after = around + e;
  system.addEquation(c * c / before / around, (c * (a + b) / before + b * (c + e) / after) / around,
                     b * b / after / around);
}

}  // namespace

Gk_TriDiagSys::Gk_TriDiagSys(Gk_Partition const& knots, bool periodic) {
  if (knots.n_knots() < 2) return;

  KVORDynamicArray<double> const intervals = knots.knotIntrvls(periodic);
  int const count = intervals.size();
  auto const length = [&](int k) { return k >= 0 && k < count ? intervals[k] : 0.0; };
  auto const isZero = [&](int k) { return Gk_Func::equal(length(k), 0.0, knots.tolerance()); };

  for (auto* coefficients : {&lower, &diagonal, &upper}) coefficients->reserve(count - 1);

  // Each knot but the first and the last has a row. The last copy of a simple or double knot
  // carries the point there; every other copy fixes a control point directly.
  for (int k = 1; k < count; ++k) {
    if (isZero(k) || (isZero(k - 1) && isZero(k - 2))) {
      addEquation(0.0, 1.0, 0.0);
    } else {
      addBasisRow(*this, length(k - 2), length(k - 1), length(k), length(k + 1));
    }
  }
}

void Gk_TriDiagSys::addEquation(double lowerEntry, double diagonalEntry, double upperEntry) {
  lower.add(lowerEntry);
  diagonal.add(diagonalEntry);
  upper.add(upperEntry);
}

bool Gk_TriDiagSys::debug(KVORStreamFormatter& out) const {
  for (int i = 0; i < size(); ++i) {
    for (int step = 1; step < i; ++step) out << "      ";
    out << lower[i] << out.separator() << diagonal[i] << out.separator() << upper[i]
        << out.endLine();
  }
  return true;
}
