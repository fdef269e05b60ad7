#pragma once

#include <norbel/base/KVORMorph.h>

#include <array>
#include <cstddef>

// The mathematics of p(s) = a₀ + a₁·s + … + aₙ·sⁿ on arrays that belong to someone else.
//
// A coefficient is any run of `dim` numbers, so the same functions serve tensor products: a patch
// is a polynomial in v whose coefficients are whole rows, and each row is a polynomial in u.
namespace norbel::power_basis {

/// A view of degree + 1 coefficients, or Bezier points, that lie one after the other.
template <class Number>
struct View {
  Number* values;
  int degree;
  int dim;

  /// The coordinates of coefficient k.
  Number* operator[](int k) const { return values + static_cast<std::ptrdiff_t>(k) * dim; }
  Number* begin() const { return values; }
  Number* end() const { return (*this)[degree + 1]; }

  operator View<Number const>() const { return {values, degree, dim}; }
};

using Polynomial = View<double>;
using ConstPolynomial = View<double const>;

/// Horner's scheme on `Count` coordinates from `first` on, which run side by side in registers.
template <int Count>
void evaluateCoordinates(ConstPolynomial p, double s, int first, double* point) {
  std::array<double, Count> value;
  for (int d = 0; d < Count; ++d) value[d] = p[p.degree][first + d];
  for (int k = p.degree - 1; k >= 0; --k) {
    for (int d = 0; d < Count; ++d) value[d] = s * value[d] + p[k][first + d];
  }
  for (int d = 0; d < Count; ++d) point[first + d] = value[d];
}

/// Writes p(s).
inline void evaluate(ConstPolynomial p, double s, double* point) {
  switch (p.dim) {
    case 2: return evaluateCoordinates<2>(p, s, 0, point);
    case 3: return evaluateCoordinates<3>(p, s, 0, point);
    case 4: return evaluateCoordinates<4>(p, s, 0, point);
    default:
      for (int d = 0; d < p.dim; ++d) evaluateCoordinates<1>(p, s, d, point);
  }
}

/// Writes one derivative by s; zeros for an order above the degree.
void differentiate(ConstPolynomial p, double s, int order, double* derivative);

/// Turns Bezier points into coefficients, in place.
void fromBezier(Polynomial p);

/// Writes the Bezier points of p, whose degree may be below theirs, to other storage.
void toBezier(ConstPolynomial p, Polynomial bezier);

/// p(s) becomes p(factor·s).
void scaleParameter(Polynomial p, double factor);

/// p(s) becomes p(a + (b − a)·s): the piece from a to b, which runs backwards for b < a.
void restrictTo(Polynomial p, double a, double b);

/// Moves p(1) by `shift` and keeps p(0), by adding to each aₖ in proportion to k. A constant stays.
void moveEnd(Polynomial p, double const* shift);

/// Moves p(s) by `shift`, with a correction of degree 2 at most.
void movePoint(Polynomial p, double s, double const* shift);

/// Transforms up to three coordinates, never the weight. `p` may also be all the coefficients of a
/// patch, the constant one first.
void transform(Polynomial p, bool rational, KVORMorph3D const& morph);

/// ∫ y dx from 0 to s, where x and y are the first two coordinates.
double areaUpTo(ConstPolynomial p, double s);

/// The x, y, z and w of all coefficients, each in an array of its own or null.
using CoordinateArrays = std::array<double const*, 4>;

/// The number of arrays up to the last one that is given.
int dimOf(CoordinateArrays const& arrays);

/// Copies the arrays that are given into p, whose dimension is `dimOf(arrays)`.
void interleave(CoordinateArrays const& arrays, Polynomial p);

/// Copies one coordinate of every coefficient into an array of its own.
void getCoordinate(ConstPolynomial p, int coordinate, double* values);

}  // namespace norbel::power_basis
