#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/gk_partition.h>
#include <norbel/bspline/gk_tridiagsys.h>

#include <span>
#include <utility>

Gk_TriDiagSys::Gk_TriDiagSys(Gk_Partition const& knots, bool) {
  if (knots.n_knots() < 2) return;

  // The knot intervals are the same for a closed curve.
  std::span<double const> const values = knots.knotValues();
  int const count = knots.n_knots() - 1;
  auto const length = [&](int k) { return k >= 0 && k < count ? values[k + 1] - values[k] : 0.0; };
  auto const isZero = [&](double interval) {
    return Gk_Func::equal(interval, 0.0, knots.tolerance());
  };

  int const rows = count - 1;
  lower.resizeForOverwrite(rows);
  diagonal.resizeForOverwrite(rows);
  upper.resizeForOverwrite(rows);
  double* const l = lower.data();
  double* const d = diagonal.data();
  double* const u = upper.data();

  // Each knot but the first and the last has a row. The last copy of a simple or double knot
  // carries the point there, and has the values of the three cubic basis functions that do not
  // vanish at it, from the two intervals a, b before it and the two c, e after it. Every other copy
  // fixes a control point directly.
  // The three intervals after a row's knot are the three before the next one's, so a row of basis
  // values hands its last reciprocal on to the next: the sums agree to the bit.
  double a = length(-1), b = length(0), c = length(1);
  double handedOn = 0.0;
  bool isHandedOn = false;
  for (int r = 0; r < rows; ++r) {
    double const e = length(r + 2);
    if (isZero(c) || (isZero(b) && isZero(a))) {
      l[r] = 0.0;
      d[r] = 1.0;
      u[r] = 0.0;
      isHandedOn = false;
    } else {
      double const toBefore = isHandedOn ? handedOn : 1.0 / (c + (a + b));
      double const toAround = 1.0 / (c + b);
      double const toAfter = 1.0 / ((c + b) + e);
      handedOn = toAfter;
      isHandedOn = true;
      l[r] = c * c * toBefore * toAround;
      d[r] = (c * (a + b) * toBefore + b * (c + e) * toAfter) * toAround;
      u[r] = b * b * toAfter * toAround;
    }
    a = std::exchange(b, std::exchange(c, e));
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
