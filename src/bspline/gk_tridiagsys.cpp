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
  pivots_.resizeForOverwrite(rows);
  double* const l = lower.data();
  double* const d = diagonal.data();
  double* const u = upper.data();
  double* const p = pivots_.data();

  // Each knot but the first and the last has a row. The last copy of a simple or double knot
  // carries the point there, and has the values of the three cubic basis functions that do not
  // vanish at it, from the two intervals a, b before it and the two c, e after it. Every other copy
  // fixes a control point directly.
  // The three intervals after a row's knot are the three before the next one's, so a row of basis
  // values hands its last reciprocal on to the next: the sums agree to the bit.
  double a = length(-1), b = length(0), c = length(1);
  double handedOn = 0.0;
  bool isHandedOn = false;
  double pivot = 0.0, aboveBefore = 0.0;
  for (int r = 0; r < rows; ++r) {
    double const e = length(r + 2);
    double below = 0.0, on = 1.0, above = 0.0;
    bool const hasBasisValues = !(isZero(c) || (isZero(b) && isZero(a)));
    if (hasBasisValues) {
      double const toBefore = isHandedOn ? handedOn : 1.0 / (c + (a + b));
      double const toAround = 1.0 / (c + b);
      double const toAfter = 1.0 / ((c + b) + e);
      handedOn = toAfter;
      below = c * c * toBefore * toAround;
      on = (c * (a + b) * toBefore + b * (c + e) * toAfter) * toAround;
      above = b * b * toAfter * toAround;
    }
    isHandedOn = hasBasisValues;
    l[r] = below;
    d[r] = on;
    u[r] = above;
    pivot = r == 0 ? on : on - (below / pivot) * aboveBefore;
    p[r] = pivot;
    aboveBefore = above;
    a = std::exchange(b, std::exchange(c, e));
  }
}

void Gk_TriDiagSys::addEquation(double lowerEntry, double diagonalEntry, double upperEntry) {
  if (pivotsFollowRows()) {
    pivots_.add(size() == 0 ? diagonalEntry
                            : diagonalEntry - (lowerEntry / pivots_.back()) * upper.back());
  }
  lower.add(lowerEntry);
  diagonal.add(diagonalEntry);
  upper.add(upperEntry);
}

void Gk_TriDiagSys::swapRows(Gk_TriDiagSys& other) {
  upper.swapElements(other.upper);
  diagonal.swapElements(other.diagonal);
  lower.swapElements(other.lower);
  pivots_.swapElements(other.pivots_);
}

double const* Gk_TriDiagSys::pivots() const {
  return size() > 0 && pivotsFollowRows() ? pivots_.data() : nullptr;
}

bool Gk_TriDiagSys::pivotsFollowRows() const {
  int const n = size();
  return pivots_.size() == n && lower.size() == n && upper.size() == n;
}

bool Gk_TriDiagSys::debug(KVORStreamFormatter& out) const {
  for (int i = 0; i < size(); ++i) {
    for (int step = 1; step < i; ++step) out << "      ";
    out << lower[i] << out.separator() << diagonal[i] << out.separator() << upper[i]
        << out.endLine();
  }
  return true;
}
