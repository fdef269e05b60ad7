/*
 * Measures a single arc: its signed area, coordinate bounds, box and length. Bounds and box come
 * from the control points of the arc's Bezier form, so they can be wider than the arc itself.
 * Length is approximated by chords between sampled points, and the number of chords doubles until
 * the result settles.
 */
#include <norbel/polynomials/vave_pp_arc.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "polynomials/arc_geometry.h"

using namespace norbel;

namespace {

constexpr int kMinSampleSize = 5;
constexpr int kMaxLengthDoublings = 10;
constexpr double kSettledLengthPercent = 0.01;

/// The range of each coordinate over the control points.
VAVE_Interval* newBounds(std::unique_ptr<VAVE_Bez_CntrPts> bezier) {
  power_basis::ConstPolynomial const points{bezier->m_pCntrPts, bezier->m_Degree, bezier->m_Dim};
  auto* const bounds = new VAVE_Interval[points.dim];
  for (int d = 0; d < points.dim; ++d) {
    Gk_Domain range;
    for (int i = 0; i <= points.degree; ++i) range.extend(points[i][d]);
    bounds[d] = {range.low(), range.high()};
  }
  return bounds;
}

}  // namespace

int findSampleSize(int degree) { return std::max(2 * degree, kMinSampleSize); }

double findErrorDevPerc(double a, double b) { return 100.0 * std::abs(a - b) / a; }

// A difference of two running areas, so swapping a and b flips the sign.
double VAVE_PP_Arc::GetUArea(double a, double b) const {
  return power_basis::areaUpTo(polynomialOf(*this), fractionOf(*this, b)) -
         power_basis::areaUpTo(polynomialOf(*this), fractionOf(*this, a));
}

VAVE_Interval* VAVE_PP_Arc::FindBound() const {
  return newBounds(std::unique_ptr<VAVE_Bez_CntrPts>(GetBezCntrPts(0)));
}

VAVE_Interval* VAVE_PP_Arc::FindBound(double a, double b) const {
  return newBounds(std::unique_ptr<VAVE_Bez_CntrPts>(GetBezCntrPts(a, b, 0)));
}

double* VAVE_PP_Arc::GetVol() const {
  std::unique_ptr<VAVE_Interval[]> const bounds(FindBound());
  // Zeroed first, because an arc with m_Dim 2 fills only the first four numbers and leaves the
  // third pair at 0.
  auto* const box = new double[6]();
  for (int d = 0; d < std::min(m_Dim, 3); ++d) {
    box[2 * d] = bounds[d].m_Low;
    box[2 * d + 1] = bounds[d].m_High;
  }
  return box;
}

bool VAVE_PP_Arc::IsDegenerate() const {
  // Looks at the coefficients from the first power on; the constant term only places the point.
  auto const a = polynomialOf(*this);
  return std::all_of(a[1], a.end(), [](double c) { return std::abs(c) <= VAVE_Shared::GetZero(); });
}

double VAVE_PP_Arc::Length(int segments) const {
  double length = 0.0;
  VAVE_Point previous = startOf(*this);
  for (int i = 0; i < segments; ++i) {
    VAVE_Point next = pointAtFraction(*this, (i + 1.0) / segments);
    length += distanceBetween(next, previous);
    previous = std::move(next);
  }
  return length;
}

// Degree 3 starts with 6 chords and stops at 6 * 1024 at the latest. Doubling keeps the earlier
// sample points, so apart from rounding the length can only grow.
double VAVE_PP_Arc::FindCurvedLength() const {
  int segments = findSampleSize(m_Degree);
  double length = Length(segments);
  for (int doubling = 0; doubling < kMaxLengthDoublings; ++doubling) {
    segments *= 2;
    double const coarser = std::exchange(length, Length(segments));
    // More samples than the degree coincide only on a constant, so a length of 0 is final.
    if (length == 0.0 || findErrorDevPerc(coarser, length) <= kSettledLengthPercent) break;
  }
  return length;
}
