#include <norbel/bspline/gk_partition.h>

#include <algorithm>

/// Removes the knots before `first` and after `last`, and the breaks that they leave empty.
void Gk_Partition::keepKnots(int first, int last) {
  int const firstBreak = breakIndex(first);
  int const lastBreak = breakIndex(last);
  breaks_[firstBreak].multiplicity -= first - (knotIndex(firstBreak - 1) + 1);
  breaks_[lastBreak].multiplicity -= knotIndex(lastBreak) - last;
  breaks_.resize(lastBreak + 1);
  breaks_.remove(0, firstBreak);
  reindex();
}

Gk_Partition& Gk_Partition::makeOpen(double a, double b, int* front, int* back, int) {
  int before = 0;
  int after = 0;
  if (hasEnds() && n_knots() > 0) {
    // The trim keeps the breaks where they are: a bound within the tolerance of one is that one.
    auto const breakAt = [this](double t) {
      int i = 0;
      find(t, &i);
      return std::min(i, breakCount() - 1);
    };
    int const first = std::max(knotIndex(breakAt(a)) - degree_ + 1, 0);
    int const last = std::clamp(knotIndex(breakAt(b) - 1) + degree_, first, n_knots() - 1);
    before = first;
    after = n_knots() - 1 - last;
    keepKnots(first, last);
  }
  if (front) *front = before;
  if (back) *back = after;
  return *this;
}

Gk_Partition& Gk_Partition::makePeriodic(int period) {
  if (!hasEnds()) return *this;
  int const seam = breakIndex(degree_ - 1);
  int const nextSeam = breakIndex(period + degree_ - 1);
  int const stride = knotIndex(nextSeam) - knotIndex(seam);
  if (stride < 1) return *this;

  double const length = value(nextSeam) - value(seam);
  KVORDynamicArray<double> const old = knots_.Copy();
  // An image is one knot shifted by a rounded period: where it meets a break, it is that break,
  // which stays where it is.
  auto const addImage = [this](double image) {
    int i = 0;
    if (find(image, &i)) {
      setMultiplicity(i, multiplicity(i) + 1);
    } else {
      insertBreak(i, {image, 1});
    }
  };
  for (int k = 1; k <= degree_; ++k) {
    int const turns = (k + stride - 1) / stride;  // More than 1 for a period below the degree.
    addImage(old[old.size() - 1 + k - turns * stride] + turns * length);
    addImage(old[turns * stride - k] - turns * length);
  }
  return *this;
}
