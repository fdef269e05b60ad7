/*
 * Evaluates the basis functions at a parameter, and their derivatives, by building a `Basis` over
 * the knots and copying its rows out.
 */
#include <norbel/bspline/gk_basisfunction.h>

#include "PrivateInterfaces/basis.h"

using norbel::Basis;

namespace {

// Subtracting 1 from the first knot of the last function's range counts without an outer knot:
// size 4 and first 2 give 2 + 3 - 1 = 4.
int spanKnotOf(Basis const& basis) {
  int const degree = basis.size() - 1;
  return basis.size() == 0 ? -1 : basis.first() + degree - 1;
}

}  // namespace

KVORDynamicArray<double> Gk_BasisFunction::basisFunctions(double t, int* knotIndex) const {
  Basis const basis(knots_, t);
  // Set before the early return, so an empty result comes with index -1.
  if (knotIndex) *knotIndex = spanKnotOf(basis);
  if (basis.size() == 0) return {};
  return KVORDynamicArray<double>(basis.row(0));
}

KVORMatrixOfdouble Gk_BasisFunction::derivBasisFunctions(double t, int order,
                                                         int* knotIndex) const {
  Basis const basis(knots_, t, order);
  if (knotIndex) *knotIndex = spanKnotOf(basis);
  KVORMatrixOfdouble derivatives(order + 1, basis.size());
  for (int d = 0; d <= basis.order(); ++d) std::ranges::copy(basis.row(d), &derivatives.elem(d, 0));
  return derivatives;
}
