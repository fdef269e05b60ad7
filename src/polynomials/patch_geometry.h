#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/small_array.h>
#include <norbel/polynomials/vave_pp_patch.h>

#include <memory>

#include "polynomials/power_basis.h"

// Patches in the terms of the power-basis mathematics, with one function for u and v.
namespace norbel::patches {

/// The source name of the reports of patches and surfaces.
inline constexpr char kSource[] = "vave_pp_surf";

enum Direction { kU, kV };

constexpr Direction across(Direction direction) { return direction == kU ? kV : kU; }

/// (u, v), from the parameter in one direction and that in the other.
inline KVORPoint2D parameters(Direction direction, double along, double other) {
  return direction == kU ? KVORPoint2D(along, other) : KVORPoint2D(other, along);
}

inline VAVE_Interval rangeOf(VAVE_PP_Patch const& patch, Direction direction) {
  return direction == kU ? VAVE_Interval(patch.m_UStartParam, patch.m_UEndParam)
                         : VAVE_Interval(patch.m_VStartParam, patch.m_VEndParam);
}

inline int degreeOf(VAVE_PP_Patch const& patch, Direction direction) {
  return direction == kU ? patch.m_UDegree : patch.m_VDegree;
}

inline double lengthOf(VAVE_Interval range) { return range.m_High - range.m_Low; }

/// The normalised parameter.
inline double fractionOf(VAVE_PP_Patch const& patch, Direction direction, double parameter) {
  VAVE_Interval const range = rangeOf(patch, direction);
  return (parameter - range.m_Low) / lengthOf(range);
}

/// All coefficients as one list, the constant one first.
inline power_basis::Polynomial coefficientsOf(VAVE_PP_Patch const& patch) {
  return {patch.m_pCoeffs, (patch.m_UDegree + 1) * (patch.m_VDegree + 1) - 1, patch.m_Dim};
}

/// The patch as one polynomial in t, whose coefficients are whole rows.
inline power_basis::Polynomial rowsOf(VAVE_PP_Patch const& patch) {
  return {patch.m_pCoeffs, patch.m_VDegree, (patch.m_UDegree + 1) * patch.m_Dim};
}

/// The polynomial in s that multiplies tʲ.
inline power_basis::Polynomial rowOf(VAVE_PP_Patch const& patch, int j) {
  return {rowsOf(patch)[j], patch.m_UDegree, patch.m_Dim};
}

/// Calls `visit(p, offset)` for the polynomials in one direction that make up the patch. The values
/// of each, laid at its offset, are the coefficients of an arc that runs across that direction.
template <class Visit>
void forEachPolynomial(VAVE_PP_Patch const& patch, Direction direction, Visit visit) {
  if (direction == kV) return visit(rowsOf(patch), 0);
  for (int j = 0; j <= patch.m_VDegree; ++j) visit(rowOf(patch, j), j * patch.m_Dim);
}

/// The coefficients of a curve on a patch, off the heap up to a rational one of degree 15.
using CurveCoefficients = SmallArray<double, 64>;

/// The curve on which one normalised parameter is `fixed` at `fraction`. A constant has a zero
/// coefficient of degree 1, as in an arc.
CurveCoefficients isoCoefficients(VAVE_PP_Patch const& patch, Direction fixed, double fraction);

/// The same at a parameter, as an arc.
std::unique_ptr<VAVE_PP_Arc> isoArc(VAVE_PP_Patch const& patch, Direction fixed, double parameter);

/// The boundaries at the start and at the end of a direction.
inline std::unique_ptr<VAVE_PP_Arc> startEdge(VAVE_PP_Patch const& patch, Direction direction) {
  return isoArc(patch, direction, rangeOf(patch, direction).m_Low);
}
inline std::unique_ptr<VAVE_PP_Arc> endEdge(VAVE_PP_Patch const& patch, Direction direction) {
  return isoArc(patch, direction, rangeOf(patch, direction).m_High);
}

/// Moves the end boundary onto `edge`; false when that is null or does not fit.
bool snapEnd(VAVE_PP_Patch& patch, Direction direction, VAVE_PP_Arc const* edge);

/// The point at (u, v), after the range checks.
VAVE_Point pointAt(VAVE_PP_Patch const& patch, double u, double v);

/// The first three coordinates of the first derivative.
VAVE_Point tangentAt(VAVE_PP_Patch const& patch, Direction direction, KVORPoint2D const& uv);

}  // namespace norbel::patches
