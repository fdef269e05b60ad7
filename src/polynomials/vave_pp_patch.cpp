/*
 * Builds a polynomial patch and edits its coefficients, which are held in powers of u and v. Work
 * in one direction is done on the polynomials in that parameter, so the same helpers serve u and v
 * through a Direction. Evaluation takes parameters as fractions from 0 to 1 across the patch,
 * which makes the coefficients of power 0 in one direction the edge at its start. Bezier control
 * points are converted on the way in and out.
 */
#include <norbel/polynomials/vave_pp_patch.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PrivateInterfaces/check.h"
#include "polynomials/patch_geometry.h"

using namespace norbel;
using namespace norbel::patches;
using power_basis::Polynomial;

namespace {

constexpr Check kWrongDimension{kSource, 58, "a patch has three coordinates besides its weight"};
constexpr Check kEdgeDimensionDiffers[] = {
    {kSource, 394, "the arc along u and the patch differ in dimension"},
    {kSource, 421, "the arc along v and the patch differ in dimension"}};
constexpr Check kNoSuchCoordinate[] = {{kSource, 1155, "the patch has no x"},
                                       {kSource, 1170, "the patch has no y"},
                                       {kSource, 1185, "the patch has no z"},
                                       {kSource, 1200, "the patch has no w"}};

/// The coefficient of the power i in one direction and the power k in the other.
double* coefficientAt(VAVE_PP_Patch const& patch, Direction direction, int i, int k) {
  // A row belongs to one power of v and is indexed by the power of u, whichever direction the
  // caller works in.
  return direction == kU ? rowOf(patch, k)[i] : rowOf(patch, i)[k];
}

/// The polynomial in one direction that multiplies the power k of the other.
CurveCoefficients gather(VAVE_PP_Patch const& patch, Direction direction, int k) {
  int const degree = degreeOf(patch, direction);
  int const dim = patch.m_Dim;
  CurveCoefficients values((degree + 1) * dim);
  for (int i = 0; i <= degree; ++i) {
    std::copy_n(coefficientAt(patch, direction, i, k), dim, values.data() + i * dim);
  }
  return values;
}

VAVE_PP_Arc* newCoefficientArc(VAVE_PP_Patch const& patch, Direction direction, int k) {
  auto const [start, end] = rangeOf(patch, direction);
  return new VAVE_PP_Arc(degreeOf(patch, direction), start, end, patch.m_IsRational, patch.m_Dim,
                         gather(patch, direction, k).data());
}

void setFirstCoefficientArc(VAVE_PP_Patch& patch, Direction direction, VAVE_PP_Arc const* arc) {
  // An arc of another degree is ignored without a report, while a differing dimension is reported.
  if (!arc || arc->m_Degree != degreeOf(patch, direction)) return;
  require(arc->m_Dim == patch.m_Dim, kEdgeDimensionDiffers[direction]);
  for (int i = 0; i <= arc->m_Degree; ++i) {
    // Only power 0 of the other parameter is replaced, so the change shifts the patch equally all
    // the way to the opposite edge.
    std::copy_n(arc->m_pCoeffs + i * arc->m_Dim, std::min(arc->m_Dim, patch.m_Dim),
                coefficientAt(patch, direction, i, 0));
  }
}

double* newCoordinateArray(VAVE_PP_Patch const& patch, int coordinate) {
  bool const exists = require(coordinate < patch.m_Dim, kNoSuchCoordinate[coordinate]);
  Polynomial const all = coefficientsOf(patch);
  // Zeroed, so that a coordinate the patch lacks reads as zeros if require returns.
  auto* const values = new double[all.degree + 1]();
  if (exists) power_basis::getCoordinate(all, coordinate, values);
  return values;
}

}  // namespace

VAVE_PP_Patch::VAVE_PP_Patch(int uDegree, int vDegree, double uStart, double uEnd, double vStart,
                             double vEnd, bool rational, int dim, double const* coeffs)
    : m_UStartParam(uStart),
      m_UEndParam(uEnd),
      m_VStartParam(vStart),
      m_VEndParam(vEnd),
      m_UDegree(std::max(uDegree, 0)),
      m_VDegree(std::max(vDegree, 0)),
      m_Dim(std::max(dim, 0)),
      m_IsRational(rational) {
  // Degrees 3 and 2 in three dimensions need 4 * 3 * 3 = 36 values.
  std::size_t const count = (m_UDegree + std::size_t{1}) * (m_VDegree + std::size_t{1}) * m_Dim;
  m_pCoeffs = new double[count]();
  // A negative degree was raised to 0 above, so the caller's array would not match the storage and
  // is not read.
  if (coeffs && uDegree >= 0 && vDegree >= 0) std::copy_n(coeffs, count, m_pCoeffs);
}

VAVE_PP_Patch::VAVE_PP_Patch(int uDegree, int vDegree, double uStart, double uEnd, double vStart,
                             double vEnd, bool rational, double const* x, double const* y,
                             double const* z, double const* w)
    : VAVE_PP_Patch(uDegree, vDegree, uStart, uEnd, vStart, vEnd, rational,
                    power_basis::dimOf({x, y, z, w}), nullptr) {
  require(m_Dim == (rational ? 4 : 3), kWrongDimension);
  if (uDegree >= 0 && vDegree >= 0) power_basis::interleave({x, y, z, w}, coefficientsOf(*this));
}

VAVE_PP_Patch::VAVE_PP_Patch(double uStart, double uEnd, double vStart, double vEnd, bool rational,
                             VAVE_Bez_CntrMat const& bezier)
    : VAVE_PP_Patch(bezier.m_UDegree, bezier.m_VDegree, uStart, uEnd, vStart, vEnd, rational,
                    bezier.m_Dim, bezier.m_pCntrPts) {
  // The storage still holds control points here; converting each polynomial in u and then each in
  // v turns them into coefficients.
  for (Direction direction : {kU, kV}) {
    forEachPolynomial(*this, direction, [](Polynomial p, int) { power_basis::fromBezier(p); });
  }
}

// For both getters k is a power of the other parameter, from 0 to its degree; 0 gives the edge at
// the start of that parameter. The caller owns the arc.
VAVE_PP_Arc* VAVE_PP_Patch::GetUArc(int k) const { return newCoefficientArc(*this, kU, k); }
VAVE_PP_Arc* VAVE_PP_Patch::GetVArc(int k) const { return newCoefficientArc(*this, kV, k); }

VAVE_Bez_CntrMat* VAVE_PP_Patch::GetBezCntrMat(int minUDegree, int minVDegree) const {
  Gk_ErrMgr::checkAbort();
  int const p = std::max(m_UDegree, minUDegree);
  int const q = std::max(m_VDegree, minVDegree);

  // Bezier in v first, and transposed, so that the pass in u leaves the v index running fastest.
  std::vector<double> mixedValues((m_UDegree + std::size_t{1}) * (q + 1) * m_Dim);
  // Each coefficient of this polynomial in u is a full set of Bezier points in v: u degree 2, q =
  // 3 and three dimensions make 3 coefficients of 12 values.
  Polynomial const mixed{mixedValues.data(), m_UDegree, (q + 1) * m_Dim};
  for (int i = 0; i <= m_UDegree; ++i) {
    power_basis::toBezier({gather(*this, kV, i).data(), m_VDegree, m_Dim}, {mixed[i], q, m_Dim});
  }

  auto* const bezier = new VAVE_Bez_CntrMat(p, q, m_Dim, nullptr);
  power_basis::toBezier(mixed, {bezier->m_pCntrPts, p, mixed.dim});
  return bezier;
}

double* VAVE_PP_Patch::GetXCoeff() const { return newCoordinateArray(*this, 0); }
double* VAVE_PP_Patch::GetYCoeff() const { return newCoordinateArray(*this, 1); }
double* VAVE_PP_Patch::GetZCoeff() const { return newCoordinateArray(*this, 2); }
double* VAVE_PP_Patch::GetWCoeff() const { return newCoordinateArray(*this, 3); }

int VAVE_PP_Patch::reparameterize() {
  auto const isUnit = [&](Direction direction) {
    return std::abs(lengthOf(rangeOf(*this, direction)) - 1.0) < VAVE_Shared::GetZero();
  };
  if (isUnit(kU) && isUnit(kV)) return 0;

  // The ranges stay as they are, so a second call would scale the coefficients again. A range from
  // 3 to 5 gives the factor 2.
  for (Direction direction : {kU, kV}) {
    forEachPolynomial(*this, direction, [&](Polynomial p, int) {
      power_basis::scaleParameter(p, lengthOf(rangeOf(*this, direction)));
    });
  }
  return 0;
}

// The arc runs along u and so becomes the edge at the start of v. The result is 0 even if the arc
// is ignored.
int VAVE_PP_Patch::SetUStartCoeffs(VAVE_PP_Arc const* arc) {
  setFirstCoefficientArc(*this, kU, arc);
  return 0;
}

int VAVE_PP_Patch::SetVStartCoeffs(VAVE_PP_Arc const* arc) {
  setFirstCoefficientArc(*this, kV, arc);
  return 0;
}

bool patches::snapEnd(VAVE_PP_Patch& patch, Direction direction, VAVE_PP_Arc const* edge) {
  if (!edge || edge->m_Dim != patch.m_Dim) return false;
  if (edge->m_Degree != degreeOf(patch, across(direction))) return false;

  CurveCoefficients gap = isoCoefficients(patch, direction, 1.0);
  // Equal coefficients mean the same edge at every parameter, so the difference is taken per
  // coefficient, not per point.
  for (int k = 0; k < (edge->m_Degree + 1) * edge->m_Dim; ++k) gap[k] = edge->m_pCoeffs[k] - gap[k];
  forEachPolynomial(patch, direction, [&](Polynomial p, int offset) {
    power_basis::moveEnd(p, gap.data() + offset);
  });
  return true;
}

bool VAVE_PP_Patch::SnapUEndTo(VAVE_PP_Arc const* arc) { return snapEnd(*this, kU, arc); }
bool VAVE_PP_Patch::SnapVEndTo(VAVE_PP_Arc const* arc) { return snapEnd(*this, kV, arc); }

void VAVE_PP_Patch::apply(KVORMorph3D const& morph) {
  // A rational patch with only three coordinates stores no weight, so the flag alone does not
  // decide.
  bool const hasWeight = m_IsRational && m_Dim > 3;
  power_basis::transform(coefficientsOf(*this), hasWeight, morph);
}
