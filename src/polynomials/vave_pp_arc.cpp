/*
 * Holds a polynomial arc as power-basis coefficients in a fraction that runs from 0 to 1 over the
 * arc's parameter interval. The constructors bring separate coordinates, flat tables and Bezier
 * points to that one form. Evaluation turns a parameter into its fraction first, while cutting and
 * reversing rewrite the coefficients in place. The interval is stored apart from the coefficients,
 * so a method that changes one must consider whether the other still fits. Most range checks only
 * report, and the work goes on after them.
 */
#include <norbel/polynomials/vave_pp_arc.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/check.h"
#include "polynomials/arc_geometry.h"

using namespace norbel;

namespace {

constexpr char kSource[] = "vave_pp_crv";
constexpr Check kTooFewCoordinates{kSource, 58, "an arc needs a coordinate besides its weight"};
constexpr Check kPieceStartsAfterArc{kSource, 400, "the piece starts after the arc"};
constexpr Check kPieceStartsBeforeArc{kSource, 401, "the piece starts before the arc"};
constexpr Check kPieceEndsAfterArc{kSource, 402, "the piece ends after the arc"};
constexpr Check kPieceEndsBeforeArc{kSource, 403, "the piece ends before the arc"};
constexpr Check kEmptySubArc{kSource, 429, "the sub-arc does not end after its start"};
constexpr Check kSubArcStartsEarly{kSource, 430, "the sub-arc starts before the arc"};
constexpr Check kSubArcEndsLate{kSource, 431, "the sub-arc ends after the arc"};
constexpr Check kParameterAfterArc{kSource, 526, "the parameter lies after the arc"};
constexpr Check kParameterBeforeArc{kSource, 527, "the parameter lies before the arc"};
constexpr Check kOrderAboveDegree{kSource, 529, "the order of the derivative exceeds the degree"};
constexpr Check kNegativeCoordinate{kSource, 695, "the coordinate index is negative"};
constexpr Check kNoSuchCoordinate{kSource, 696, "the arc has no such coordinate"};

/// How far back the piece from a to b must move to start on the arc.
double overrun(VAVE_PP_Arc const& arc, double a, double b) {
  double const length = arc.m_EndParam - arc.m_StartParam;
  bool const liesBeyond = a >= arc.m_EndParam && b > arc.m_EndParam && b - a <= length;
  if (!liesBeyond || !(length > 0.0)) return 0.0;
  // Without the allowance, rounding could bring a whole multiple of the length to the arc's end.
  return length * std::floor(fractionOf(arc, a) + Gk_Def::FuzzKnot);
}

// A parameter may lie outside by less than tol. Nothing is returned, so callers carry on with the
// value as it is.
void requireWithin(VAVE_Interval range, double t, double tol, Check const& after,
                   Check const& before) {
  require(t - range.m_High < tol, after);
  require(range.m_Low - t < tol, before);
}

}  // namespace

// The other constructors shown here delegate to this one. The table has m_Degree + 1 rows of m_Dim
// numbers, lowest power first, and starts as zeros, which later constructors rely on when they
// fill only part of it. Its size is read from m_Degree and m_Dim, so the class must declare those
// two before m_pCoeffs.
VAVE_PP_Arc::VAVE_PP_Arc(VAVE_Interval interval, bool rational, int degree, int dim)
    : m_StartParam(interval.m_Low),
      m_EndParam(interval.m_High),
      m_Degree(std::max(degree, 0)),
      m_Dim(std::max(dim, 0)),
      m_pCoeffs(new double[(static_cast<std::size_t>(m_Degree) + 1) * m_Dim]()),
      m_IsRational(rational) {}

// The stored degree is at least 1. Input of degree 0 fills only the constant row, and the linear
// row keeps its zeros.
VAVE_PP_Arc::VAVE_PP_Arc(int degree, double start, double end, bool rational, double const* x,
                         double const* y, double const* z, double const* w)
    : VAVE_PP_Arc({start, end}, rational, std::max(degree, 1), power_basis::dimOf({x, y, z, w})) {
  // A rational arc needs a weight and one coordinate, hence 2.
  require(m_Dim >= (rational ? 2 : 1), kTooFewCoordinates);
  power_basis::interleave({x, y, z, w}, {m_pCoeffs, degree, m_Dim});
}

VAVE_PP_Arc::VAVE_PP_Arc(int degree, double start, double end, bool rational, int dim,
                         double const* coeffs)
    : VAVE_PP_Arc({start, end}, rational, std::max(degree, 1), dim) {
  // Without coefficients the arc stays all zero. Degree 0 in 3 dimensions copies 3 of the 6
  // numbers.
  if (coeffs) std::copy_n(coeffs, (std::max(degree, 0) + 1) * m_Dim, m_pCoeffs);
}

// The degree is one less than the number of points; a null table gives degree 0 and dimension 0.
VAVE_PP_Arc::VAVE_PP_Arc(double start, double end, bool rational, VAVE_Point_Array const* coeffs)
    : VAVE_PP_Arc({start, end}, rational, coeffs ? coeffs->m_NumPoints - 1 : 0,
                  coeffs ? coeffs->m_Dim : 0) {
  if (coeffs) std::copy_n(coeffs->m_pCoords, coeffs->m_NumPoints * m_Dim, m_pCoeffs);
}

VAVE_PP_Arc::VAVE_PP_Arc(double start, double end, bool rational, VAVE_Bez_CntrPts const& bezier)
    : VAVE_PP_Arc({start, end}, rational, bezier.m_Degree, bezier.m_Dim) {
  Gk_ErrMgr::checkAbort();
  std::copy_n(bezier.m_pCntrPts, (bezier.m_Degree + 1) * m_Dim, m_pCoeffs);
  // The Bezier points just copied are converted where they lie, so until this call the table does
  // not yet hold power-basis coefficients.
  power_basis::fromBezier(polynomialOf(*this));
}

VAVE_PP_Arc::VAVE_PP_Arc(VAVE_PP_Arc const& other)
    : VAVE_PP_Arc(other.GetInterval(), other.m_IsRational, other.m_Degree, other.m_Dim) {
  std::ranges::copy(polynomialOf(other), m_pCoeffs);
}

VAVE_PP_Arc* VAVE_PP_Arc::Create_VAVE_PP_Arc() { return new VAVE_PP_Arc; }

// The Create functions return an object made with new, which the caller must delete.
VAVE_PP_Arc* VAVE_PP_Arc::Create_VAVE_PP_Arc(int degree, double start, double end, bool rational,
                                             double const* x, double const* y, double const* z,
                                             double const* w) {
  return new VAVE_PP_Arc(degree, start, end, rational, x, y, z, w);
}

VAVE_PP_Arc* VAVE_PP_Arc::Create_VAVE_PP_Arc(int degree, double start, double end, bool rational,
                                             int dim, double const* coeffs) {
  return new VAVE_PP_Arc(degree, start, end, rational, dim, coeffs);
}

VAVE_PP_Arc* VAVE_PP_Arc::Create_VAVE_PP_Arc(double start, double end, bool rational,
                                             VAVE_Point_Array const* coeffs) {
  return new VAVE_PP_Arc(start, end, rational, coeffs);
}

VAVE_PP_Arc* VAVE_PP_Arc::Create_VAVE_PP_Arc(double start, double end, bool rational,
                                             VAVE_Bez_CntrPts const& bezier) {
  return new VAVE_PP_Arc(start, end, rational, bezier);
}

VAVE_PP_Arc* VAVE_PP_Arc::Create_VAVE_PP_Arc(VAVE_PP_Arc const& other) {
  return new VAVE_PP_Arc(other);
}

Gk_LinMap VAVE_PP_Arc::GetMap() const { return Gk_Domain(0.0, 1.0).mapTo(domainOf(GetInterval())); }

// Moves only the interval. The coefficients stay, so the same points are run through over a
// different parameter range; to cut the arc, use MakePPArc.
int VAVE_PP_Arc::SetStartParam(double start) {
  m_StartParam = start;
  return 0;
}

int VAVE_PP_Arc::SetEndParam(double end) {
  m_EndParam = end;
  return 0;
}

VAVE_Point_Array* VAVE_PP_Arc::GetArcCoeffs() const {
  auto* const table = new VAVE_Point_Array(m_Dim, m_Degree + 1);
  std::ranges::copy(polynomialOf(*this), table->m_pCoords);
  return table;
}

double* VAVE_PP_Arc::Get1DimCoeff(int coordinate) const {
  bool const exists = require(coordinate >= 0, kNegativeCoordinate) &&
                      require(coordinate < m_Dim, kNoSuchCoordinate);
  // A bad index still yields an array of m_Degree + 1 zeros, so the caller gets something to read
  // and to release with delete[] in either case.
  auto* const values = new double[m_Degree + 1]();
  if (exists) power_basis::getCoordinate(polynomialOf(*this), coordinate, values);
  return values;
}

int VAVE_PP_Arc::SetStartCoeff(int dim, double const* coords) {
  // A dimension that does not match returns 1 and leaves the arc unchanged.
  if (dim != m_Dim) return 1;
  // Row 0 is the constant term, the value at fraction 0. The other rows stay, so every value of
  // the polynomial shifts by the same amount.
  std::copy_n(coords, dim, m_pCoeffs);
  return 0;
}

int VAVE_PP_Arc::SetStartCoeff(VAVE_Point const* point) {
  return point ? SetStartCoeff(point->m_Dim, point->m_pCoords) : 1;
}

VAVE_Point VAVE_PP_Arc::Eval(double t) const {
  return pointAtFraction(*this, fractionOf(*this, t));
}

bool norbel::evalDerivatives(power_basis::ConstPolynomial p, VAVE_Interval range, double t,
                             int order, VAVE_Point* out) {
  requireWithin(range, t, VAVE_Shared::GetTol(), kParameterAfterArc, kParameterBeforeArc);
  // An order above the degree returns false before out is touched, whereas a parameter out of
  // range is only reported.
  if (!require(order <= p.degree, kOrderAboveDegree)) return false;

  // Over the range 2 to 6, t = 3 gives s = 0.25.
  double const s = (t - range.m_Low) / (range.m_High - range.m_Low);
  for (int k = 1; k <= order; ++k) {
    // The k-th derivative goes to out[k - 1], so out needs order entries and the point itself is
    // not among them.
    VAVE_Point& derivative = out[k - 1];
    // A point is only ever enlarged; one with more coordinates keeps its dimension.
    if (derivative.m_Dim < p.dim) derivative.setDim(p.dim);
    power_basis::differentiate(p, s, k, derivative.m_pCoords);
  }
  return true;
}

bool VAVE_PP_Arc::EvalDeriv(double t, int order, VAVE_Point* out) const {
  return evalDerivatives(polynomialOf(*this), GetInterval(), t, order, out);
}

VAVE_Bez_CntrPts* VAVE_PP_Arc::GetBezCntrPts(int minDegree) const {
  Gk_ErrMgr::checkAbort();
  // minDegree can raise the degree but not lower it. The caller owns the result.
  auto* const bezier = new VAVE_Bez_CntrPts(std::max(m_Degree, minDegree), m_Dim, nullptr);
  power_basis::toBezier(polynomialOf(*this), {bezier->m_pCntrPts, bezier->m_Degree, m_Dim});
  return bezier;
}

VAVE_Bez_CntrPts* VAVE_PP_Arc::GetBezCntrPts(double a, double b, int minDegree) const {
  double const shift = overrun(*this, a, b);
  // Both ends move by the same amount, so the piece keeps its length.
  a -= shift;
  b -= shift;

  double const tol = Gk_Def::FuzzSnap;
  requireWithin(GetInterval(), a, tol, kPieceStartsAfterArc, kPieceStartsBeforeArc);
  requireWithin(GetInterval(), b, tol, kPieceEndsAfterArc, kPieceEndsBeforeArc);

  double const from = fractionOf(*this, a);
  double const to = fractionOf(*this, b);
  // Ends within the tolerance of 0 and 1 count as the whole arc, which spares the copy and the
  // restriction.
  bool const isWholeArc = Gk_Func::equal(from, 0.0, tol) && Gk_Func::equal(to, 1.0, tol);
  if (isWholeArc) return GetBezCntrPts(minDegree);

  // restrictTo overwrites coefficients, so it works on a copy and this arc stays as it is.
  VAVE_PP_Arc piece(*this);
  power_basis::restrictTo(polynomialOf(piece), from, to);
  return piece.GetBezCntrPts(minDegree);
}

VAVE_PP_Arc* VAVE_PP_Arc::MakePPArc(double a, double b) const {
  double const zero = VAVE_Shared::GetZero();
  // These checks only report; the piece is built in any case.
  require(b > a, kEmptySubArc);
  require(m_StartParam - a < zero, kSubArcStartsEarly);
  require(b - m_EndParam < zero, kSubArcEndsLate);

  // The interval is given as fractions because reparameterize reads it that way. From an arc over
  // 2 to 6, a = 3 and b = 5 give 0.25 and 0.75, and the finished piece keeps these as its
  // interval.
  auto* const piece = new VAVE_PP_Arc(m_Degree, fractionOf(*this, a), fractionOf(*this, b),
                                      m_IsRational, m_Dim, m_pCoeffs);
  piece->reparameterize();
  return piece;
}

// Takes the stored interval as fractions of the present polynomial and rewrites the coefficients
// so that 0 to 1 covers just that part. The interval itself does not change, so a second call
// would cut again; for 0 to 1 the curve stays the same.
int VAVE_PP_Arc::reparameterize() {
  power_basis::restrictTo(polynomialOf(*this), m_StartParam, m_EndParam);
  return 0;
}

int VAVE_PP_Arc::Reverse() {
  // Restricting from 1 down to 0 replaces s by 1 - s.
  power_basis::restrictTo(polynomialOf(*this), 1.0, 0.0);
  // The interval is mirrored at 0, so it still ascends: 2 to 5 becomes -5 to -2. The exchange
  // hands back the old start while the new one is stored.
  m_EndParam = -std::exchange(m_StartParam, -m_EndParam);
  return 0;
}

int VAVE_PP_Arc::ReverseU() {
  if (m_Dim == 0) return 0;
  auto const a = polynomialOf(*this);
  // Negating the first coordinate in every row mirrors the arc; direction and interval stay.
  for (int k = 0; k <= m_Degree; ++k) a[k][0] = -a[k][0];
  return 0;
}

void VAVE_PP_Arc::apply(KVORMorph3D const& morph) {
  // Only coefficients are transformed; the parameter interval is left alone.
  power_basis::transform(polynomialOf(*this), m_IsRational, morph);
}
