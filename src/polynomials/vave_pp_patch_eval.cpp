/*
 * Evaluates a patch by reducing it to a curve: one parameter is fixed, each polynomial in it
 * collapses to one coefficient, and the resulting curve runs in the other parameter. Points
 * evaluate that curve once more, derivatives differentiate it, and iso arcs wrap it as it stands.
 * Point evaluation checks and clamps its parameters first, while derivatives and iso arcs convert
 * theirs directly.
 */
#include <norbel/base/KVORBox.h>
#include <norbel/polynomials/vave_pp_patch.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>

#include "PrivateInterfaces/check.h"
#include "polynomials/arc_geometry.h"
#include "polynomials/patch_geometry.h"

using namespace norbel;
using namespace norbel::patches;

namespace {

constexpr Check kOffPatch[] = {{kSource, 278, "u lies outside the patch"},
                               {kSource, 288, "v lies outside the patch"}};
constexpr int kBoxSteps = 10;

int isoDegree(VAVE_PP_Patch const& patch, Direction fixed) {
  // A curve gets at least degree 1, so one that runs along a direction of degree 0 is stored with
  // a second coefficient of 0.
  return std::max(degreeOf(patch, across(fixed)), 1);
}

/// The normalised parameter, or the nearer end for one outside the tolerance band.
double checkedFraction(VAVE_PP_Patch const& patch, Direction direction, double parameter) {
  auto const [start, end] = rangeOf(patch, direction);
  double const tol = VAVE_Shared::GetTol();
  if (start - tol < parameter && parameter < end + tol) {
    return fractionOf(patch, direction, parameter);
  }
  // Not `report`: a point evaluation never aborts.
  Check const& check = kOffPatch[direction];
  Gk_ErrMgr::doAssert(check.source, check.number, check.brokenRule);
  // For a range from 0 to 2, the parameter 5 is reported and taken as 1.0. NaN fails every
  // comparison here and also ends at 1.0.
  return parameter < start ? 0.0 : 1.0;
}

VAVE_Point pointAtFractions(VAVE_PP_Patch const& patch, double s, double t) {
  // Fixing u first leaves a polynomial in v, whose value at t is the point. Passing m_VDegree
  // below leaves out the padded coefficient that a degree of 0 brings.
  CurveCoefficients const alongV = isoCoefficients(patch, kU, s);
  VAVE_Point point(patch.m_Dim);
  power_basis::evaluate({alongV.data(), patch.m_VDegree, patch.m_Dim}, t, point.m_pCoords);
  return point;
}

bool differentiate(VAVE_PP_Patch const& patch, Direction direction, KVORPoint2D const& uv,
                   int order, VAVE_Point* out) {
  // The derivative in u needs a curve at constant v, and the other way round.
  Direction const fixed = across(direction);
  CurveCoefficients const curve =
      isoCoefficients(patch, fixed, fractionOf(patch, fixed, uv[fixed]));
  return evalDerivatives({curve.data(), isoDegree(patch, fixed), patch.m_Dim},
                         rangeOf(patch, direction), uv[direction], order, out);
}

/// The first three coordinates; one that the point lacks is 0.
KVORPoint3D spatialPart(VAVE_Point const& point) {
  KVORPoint3D part;
  std::copy_n(point.m_pCoords, std::min(point.m_Dim, 3), &part[0]);
  return part;
}

}  // namespace

CurveCoefficients patches::isoCoefficients(VAVE_PP_Patch const& patch, Direction fixed,
                                           double fraction) {
  // The zeros matter for a padded coefficient, which the loop below does not write.
  CurveCoefficients curve((isoDegree(patch, fixed) + 1) * patch.m_Dim, 0.0);
  forEachPolynomial(patch, fixed, [&](power_basis::ConstPolynomial p, int offset) {
    power_basis::evaluate(p, fraction, curve.data() + offset);
  });
  return curve;
}

std::unique_ptr<VAVE_PP_Arc> patches::isoArc(VAVE_PP_Patch const& patch, Direction fixed,
                                             double parameter) {
  CurveCoefficients const curve =
      isoCoefficients(patch, fixed, fractionOf(patch, fixed, parameter));
  auto const [start, end] = rangeOf(patch, across(fixed));
  return std::make_unique<VAVE_PP_Arc>(isoDegree(patch, fixed), start, end, patch.m_IsRational,
                                       patch.m_Dim, curve.data());
}

VAVE_Point patches::pointAt(VAVE_PP_Patch const& patch, double u, double v) {
  double const s = checkedFraction(patch, kU, u);
  double const t = checkedFraction(patch, kV, v);
  return pointAtFractions(patch, s, t);
}

VAVE_Point patches::tangentAt(VAVE_PP_Patch const& patch, Direction direction,
                              KVORPoint2D const& uv) {
  VAVE_Point derivative(patch.m_Dim);
  differentiate(patch, direction, uv, 1, &derivative);
  return spatialPart(derivative);
}

VAVE_Point* VAVE_PP_Patch::Eval(double u, double v) const {
  return new VAVE_Point(pointAt(*this, u, v));
}

bool VAVE_PP_Patch::EvalUDeriv(double u, double v, int order, VAVE_Point* out) const {
  return differentiate(*this, kU, {u, v}, order, out);
}

bool VAVE_PP_Patch::EvalVDeriv(double u, double v, int order, VAVE_Point* out) const {
  return differentiate(*this, kV, {u, v}, order, out);
}

VAVE_Point VAVE_PP_Patch::EvalNormal(double u, double v) const {
  VAVE_Point inU = tangentAt(*this, kU, {u, v});
  VAVE_Point inV = tangentAt(*this, kV, {u, v});
  inU.Normalize();
  inV.Normalize();
  // The length is the sine of the angle between the tangents, not 1: tangents 30 degrees apart
  // give 0.5, parallel ones 0.
  return VAVE_Point::VectorProduct(inU, inV);
}

VAVE_PP_Arc* VAVE_PP_Patch::MakeArcUIsoparam(double u) const {
  return isoArc(*this, kU, u).release();
}

VAVE_PP_Arc* VAVE_PP_Patch::MakeArcVIsoparam(double v) const {
  return isoArc(*this, kV, v).release();
}

// The box encloses 11 by 11 sample points, those on the edges included, and not the surface
// between them. The caller owns the six values, ordered low, high for x, then y, then z.
double* VAVE_PP_Patch::GetPatchBox() const {
  KVORBox3D box;
  for (int i = 0; i <= kBoxSteps; ++i) {
    for (int j = 0; j <= kBoxSteps; ++j) {
      box.ExtendTo(spatialPart(pointAtFractions(*this, 1.0 * i / kBoxSteps, 1.0 * j / kBoxSteps)));
    }
  }
  KVORPoint3D const low = box.low();
  KVORPoint3D const high = box.high();
  return new double[6]{low[0], high[0], low[1], high[1], low[2], high[2]};
}
