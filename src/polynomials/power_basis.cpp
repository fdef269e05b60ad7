#include "polynomials/power_basis.h"

#include <algorithm>

#include "polynomials/binomial.h"

namespace norbel::power_basis {
namespace {

/// aₖ += factor·term.
void addTo(Polynomial p, int k, double factor, double const* term) {
  for (int d = 0; d < p.dim; ++d) p[k][d] += factor * term[d];
}

void multiply(Polynomial p, int k, double factor) {
  for (int d = 0; d < p.dim; ++d) p[k][d] *= factor;
}

/// p(s) becomes p(origin + s), by repeated synthetic division.
void shiftParameter(Polynomial p, double origin) {
  for (int done = 0; done < p.degree; ++done) {
    for (int k = p.degree - 1; k >= done; --k) addTo(p, k, origin, p[k + 1]);
  }
}

}  // namespace

void differentiate(ConstPolynomial p, double s, int order, double* derivative) {
  std::fill_n(derivative, p.dim, 0.0);
  for (int k = p.degree; k >= order; --k) {
    double const factor = fallingFactorial(k, order);
    for (int d = 0; d < p.dim; ++d) derivative[d] = s * derivative[d] + factor * p[k][d];
  }
}

// aₖ = C(n, k)·Δᵏb₀.
void fromBezier(Polynomial p) {
  for (int k = 1; k <= p.degree; ++k) {
    for (int i = p.degree; i >= k; --i) addTo(p, i, -1.0, p[i - 1]);
  }
  for (int k = 1; k < p.degree; ++k) multiply(p, k, binomial(p.degree, k));
}

// bᵢ = Σ aₖ·C(i, k)/C(n, k), where n is the Bezier degree.
void toBezier(ConstPolynomial p, Polynomial bezier) {
  std::fill(bezier.begin(), bezier.end(), 0.0);
  for (int i = 0; i <= bezier.degree; ++i) {
    for (int k = 0; k <= std::min(i, p.degree); ++k) {
      addTo(bezier, i, binomial(i, k) / binomial(bezier.degree, k), p[k]);
    }
  }
}

void scaleParameter(Polynomial p, double factor) {
  double power = 1.0;
  for (int k = 1; k <= p.degree; ++k) {
    power *= factor;
    multiply(p, k, power);
  }
}

void restrictTo(Polynomial p, double a, double b) {
  shiftParameter(p, a);
  scaleParameter(p, b - a);
}

void moveEnd(Polynomial p, double const* shift) {
  double const sumOfShares = 0.5 * p.degree * (p.degree + 1.0);
  for (int k = 1; k <= p.degree; ++k) addTo(p, k, k / sumOfShares, shift);
}

// Each correction is 1 at s. The quadratic is 1 − s² at the start and s² at the end; the line is
// level for s = ½.
void movePoint(Polynomial p, double s, double const* shift) {
  if (p.degree >= 2) {
    addTo(p, 0, 1.0 - s * s, shift);
    addTo(p, 1, 2.0 * s * (s + 1.0), shift);
    addTo(p, 2, -(2.0 * s + 1.0), shift);
  } else if (p.degree == 1) {
    double const slope = 1.5 * (2.0 * s - 1.0) / (1.0 - 3.0 * s + 3.0 * s * s);
    addTo(p, 0, 1.0 - s * slope, shift);
    addTo(p, 1, slope, shift);
  } else {
    addTo(p, 0, 1.0, shift);
  }
}

// In homogeneous form the translation is multiplied by the weight, which is the constant 1 for a
// plain polynomial.
void transform(Polynomial p, bool rational, KVORMorph3D const& morph) {
  int const moved = std::min(rational ? p.dim - 1 : p.dim, 3);
  if (moved < 1) return;
  for (int k = 0; k <= p.degree; ++k) {
    double const weight = rational ? p[k][p.dim - 1] : (k == 0 ? 1.0 : 0.0);
    KVORPoint3D coefficient;
    std::copy_n(p[k], moved, &coefficient[0]);
    KVORPoint3D const image = morph.mapVector(coefficient) + weight * morph.translation();
    std::copy_n(&image[0], moved, p[k]);
  }
}

// Σ yᵢ·j·xⱼ·s^(i + j)/(i + j), by Horner's scheme in both indices.
double areaUpTo(ConstPolynomial p, double s) {
  if (p.dim < 2) return 0.0;
  double area = 0.0;
  for (int i = p.degree; i >= 0; --i) {
    double inner = 0.0;
    for (int j = p.degree; j >= 1; --j) inner = s * inner + j * p[j][0] / (i + j);
    area = s * (area + p[i][1] * inner);
  }
  return area;
}

int dimOf(CoordinateArrays const& arrays) {
  int dim = static_cast<int>(arrays.size());
  while (dim > 0 && !arrays[dim - 1]) --dim;
  return dim;
}

void interleave(CoordinateArrays const& arrays, Polynomial p) {
  for (int d = 0; d < p.dim; ++d) {
    if (!arrays[d]) continue;
    for (int k = 0; k <= p.degree; ++k) p[k][d] = arrays[d][k];
  }
}

void getCoordinate(ConstPolynomial p, int coordinate, double* values) {
  for (int k = 0; k <= p.degree; ++k) values[k] = p[k][coordinate];
}

}  // namespace norbel::power_basis
