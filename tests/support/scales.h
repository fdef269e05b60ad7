#pragma once

#include <norbel/base/KVORPoint.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Sizes across the whole range of doubles, and distances measured at any of them.

/// Powers of ten across the whole range of doubles, and sizes that are not powers of two.
inline std::vector<double> extremeScales() {
  std::vector<double> scales;
  for (int e = -300; e <= 300; e += 20) scales.push_back(std::pow(10.0, e));
  for (double const odd :
       {3.7e-211, 6.1e-155, 1.3e-77, 2.9e-6, 1e-3, 1e6, 7.3e77, 1.7e155, 4.3e232}) {
    scales.push_back(odd);
  }
  return scales;
}

/// |a − b|, measured so that it does not overflow where the squares of the coordinates would.
template <int Dim>
double gap(norbel::Point<Dim> const& a, norbel::Point<Dim> const& b) {
  norbel::Point<Dim> const d = a - b;
  double largest = 0.0;
  for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(d[c]));
  if (!(largest > 0.0) || !std::isfinite(largest)) return largest;
  return largest * (d / largest).Length();
}
