#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "PrivateInterfaces/check.h"
#include "polynomials/binomial.h"

using norbel::Check;
using norbel::require;

namespace {

constexpr Check kChoosesTooMany{"vave_util_module", 146, "n choose r needs r to be at most n"};
constexpr Check kNegativeFactorial{"vave_util_module", 158, "a negative number has no factorial"};

constexpr double kDefaultTol = 1e-3;
constexpr double kDefaultZero = 1e-5;

/// No product of this many consecutive numbers fits an int, zero aside, and no binomial coefficient
/// this far from the edges of the triangle. Stopping there bounds the work.
constexpr int kTooManyFactors = 17;

int saturated(double value) {
  using Limits = std::numeric_limits<int>;
  return static_cast<int>(std::clamp<double>(value, Limits::min(), Limits::max()));
}

KVORPoint3D firstThreeOf(VAVE_Point const& point) { return {point[0], point[1], point[2]}; }

std::optional<int> firstCoordinateAbove(double zero, KVORPoint3D const& v) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(v[i]) > zero) return i;
  }
  return std::nullopt;
}

/// Other parallels are left to the test of the minors, which depends on the lengths.
bool areParallelWithUnitProduct(KVORPoint3D const& d, KVORPoint3D const& e, double zero) {
  auto const isUnit = [zero](double product) { return std::abs(std::abs(product) - 1.0) < zero; };
  return isUnit(d * e) && isUnit(d * e / (d.Length() * e.Length()));
}

struct Crossing {
  double s;
  double t;
};

/// Solves s·d − t·e = offset in a coordinate plane that sees the lines cross, and tries the
/// solution in space.
std::optional<Crossing> crossing(KVORPoint3D const& d, KVORPoint3D const& e,
                                 KVORPoint3D const& offset, double zero) {
  if (areParallelWithUnitProduct(d, e, zero)) return std::nullopt;

  auto const minorOf = [&e](KVORPoint3D const& v, int i) {
    int const next = (i + 1) % 3;
    return e[i] * v[next] - e[next] * v[i];
  };
  KVORPoint3D const minors(minorOf(d, 0), minorOf(d, 1), minorOf(d, 2));
  auto const plane = firstCoordinateAbove(zero, minors);
  if (!plane) return std::nullopt;
  auto const axis = std::abs(e[*plane]) < zero ? firstCoordinateAbove(zero, e) : plane;
  if (!axis) return std::nullopt;

  double const s = minorOf(offset, *plane) / minors[*plane];
  double const t = (s * d[*axis] - offset[*axis]) / e[*axis];
  KVORPoint3D const miss = s * d - t * e - offset;
  if (!std::isfinite(miss.Length()) || firstCoordinateAbove(zero, miss)) return std::nullopt;
  return Crossing{s, t};
}

}  // namespace

constinit double VAVE_Shared::m_Tol = kDefaultTol;
constinit double VAVE_Shared::m_Zero = kDefaultZero;

void VAVE_Shared::ResetTol() { m_Tol = kDefaultTol; }

void VAVE_Shared::ResetZero() { m_Zero = kDefaultZero; }

void VAVE_Shared::StartEngine() {
  ResetTol();
  ResetZero();
}

void VAVE_Shared::StopEngine() { StartEngine(); }

int nCr(int n, int r) { return require(n >= r, kChoosesTooMany) ? nCrRecurse(n, r) : 0; }

int nCrRecurse(int n, int r) {
  if (r == 0 || r == n) return 1;
  if (r < 0 || r > n) return 0;
  if (n < norbel::kPascalRows) return norbel::nCrStoreArray[n][r];
  return saturated(Gk_Func::binCoeff(n, std::min({r, n - r, kTooManyFactors})));
}

int fact(int n) { return require(n >= 0, kNegativeFactorial) ? deriv_fact(n, n) : 0; }

int deriv_fact(int n, int k) {
  if (k < 0) return n;
  if (n >= 0 && k > n) return 0;
  return saturated(norbel::fallingFactorial(n, std::min(k, kTooManyFactors)));
}

bool Intersect3DLines(VAVE_Point const& p, VAVE_Point const& d, VAVE_Point const& q,
                      VAVE_Point const& e, double* s, double* t, VAVE_Point* x) {
  *s = *t = 0.0;
  KVORPoint3D const root = firstThreeOf(p);
  KVORPoint3D const direction = firstThreeOf(d);
  auto const found =
      crossing(direction, firstThreeOf(e), firstThreeOf(q) - root, VAVE_Shared::GetZero());
  if (!found) return false;

  *s = found->s;
  *t = found->t;
  if (x) {
    for (int i = 0; i < 3; ++i) (*x)[i] = root[i] + found->s * direction[i];
  }
  return true;
}
