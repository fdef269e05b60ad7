#include <norbel/base/gk_def.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

constinit double Gk_Def::FuzzPos = 1e-6;
constinit double Gk_Def::FuzzSnap = 1e-5;
constinit double Gk_Def::FuzzKnot = 1e-10;
constinit double Gk_Def::FuzzReal = 1e-11;

double Gk_Func::binCoeff(int n, int k) {
  if (k < 0 || k > n) return 0.0;
  k = std::min(k, n - k);

  // C(m, i) = C(m − 1, i − 1)·m / i, with m = n − k + i: in integers for as long as they hold it.
  std::uint64_t exact = 1;
  int i = 1;
  for (; i <= k; ++i) {
    int const common = std::gcd(n - k + i, i);
    std::uint64_t const factor = (n - k + i) / common;
    std::uint64_t const reduced = exact / (i / common);
    if (reduced > std::numeric_limits<std::uint64_t>::max() / factor) break;
    exact = reduced * factor;
  }
  auto rounded = static_cast<double>(exact);
  for (; i <= k; ++i) rounded *= static_cast<double>(n - k + i) / i;
  return rounded;
}
