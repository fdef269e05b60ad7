#pragma once

#include <norbel/base/gk_domain.h>
#include <norbel/polynomials/vave_pp_arc.h>

#include "polynomials/power_basis.h"

// Arcs and their points in the terms of the power-basis mathematics.
namespace norbel {

inline power_basis::Polynomial polynomialOf(VAVE_PP_Arc& arc) {
  return {arc.m_pCoeffs, arc.m_Degree, arc.m_Dim};
}
inline power_basis::ConstPolynomial polynomialOf(VAVE_PP_Arc const& arc) {
  return {arc.m_pCoeffs, arc.m_Degree, arc.m_Dim};
}

inline Gk_Domain domainOf(VAVE_Interval interval) { return {interval.m_Low, interval.m_High}; }

/// The normalised parameter s of t.
inline double fractionOf(VAVE_PP_Arc const& arc, double t) {
  return (t - arc.m_StartParam) / (arc.m_EndParam - arc.m_StartParam);
}

inline VAVE_Point pointAtFraction(VAVE_PP_Arc const& arc, double s) {
  VAVE_Point point(arc.m_Dim);
  power_basis::evaluate(polynomialOf(arc), s, point.m_pCoords);
  return point;
}

inline VAVE_Point startOf(VAVE_PP_Arc const& arc) { return pointAtFraction(arc, 0.0); }
inline VAVE_Point endOf(VAVE_PP_Arc const& arc) { return pointAtFraction(arc, 1.0); }

/// `VAVE_PP_Arc::EvalDeriv`, with its reports, for a polynomial that is laid over `range`.
bool evalDerivatives(power_basis::ConstPolynomial p, VAVE_Interval range, double t, int order,
                     VAVE_Point* out);

/// Zero where the arc stands still.
inline VAVE_Point unitTangentAtFraction(VAVE_PP_Arc const& arc, double s) {
  VAVE_Point tangent(arc.m_Dim);
  power_basis::differentiate(polynomialOf(arc), s, 1, tangent.m_pCoords);
  tangent.Normalize();
  return tangent;
}

inline double distanceBetween(VAVE_Point const& a, VAVE_Point const& b) { return (a - b).Length(); }

}  // namespace norbel
