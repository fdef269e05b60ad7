#pragma once

#include <norbel/base/gk_def.h>

#include <array>

namespace norbel {

/// The rows of Pascal's triangle that fit an int.
inline constexpr int kPascalRows = 34;

/// Element [n][k] is n choose k, and 0 for k > n.
inline constexpr auto nCrStoreArray = [] {
  std::array<std::array<int, kPascalRows>, kPascalRows> rows{};
  for (int n = 0; n < kPascalRows; ++n) {
    rows[n][0] = 1;
    for (int k = 1; k <= n; ++k) rows[n][k] = rows[n - 1][k - 1] + rows[n - 1][k];
  }
  return rows;
}();

/// n choose k for 0 ≤ k ≤ n, as a double, so that no degree overflows it.
inline double binomial(int n, int k) {
  return n < kPascalRows ? nCrStoreArray[n][k] : Gk_Func::binCoeff(n, k);
}

/// n·(n − 1)·…·(n − k + 1), likewise.
inline double fallingFactorial(int n, int k) {
  double product = 1.0;
  for (int i = 0; i < k; ++i) product *= static_cast<double>(n) - i;
  return product;
}

}  // namespace norbel
