/*
 * Converts curves between plain arrays and the kernel's 2D and 3D B-splines, and removes knots
 * from the arrays. The constructors from a kernel curve size the arrays first and fill them
 * afterwards; the way back checks the dimension before it reads a coordinate. Removal works
 * through a view of the curve's own arrays, so the counts that it returns must be stored in the
 * curve, or they no longer describe what the arrays hold.
 */
#include <norbel/polynomials/vave_bs_crv.h>

#include "polynomials/plain_spline.h"

using namespace norbel;

namespace {

constexpr char kSource[] = "vave_bs_crv";

// A template, because the same condition is reported under a different number in 2D and in 3D.
template <int Dim>
constexpr Check kEmptyCurve{kSource, Dim == 2 ? 118 : 77, "the curve has no points or no knots"};
template <int Dim>
constexpr Check kWrongDimension{kSource, Dim == 2 ? 155 : 179,
                                "the dimension does not suit the kernel curve"};
template <int Dim>
constexpr Check kStrayCoordinate{kSource, Dim == 2 ? 156 : 180,
                                 "a curve that is not rational has a coordinate too many"};

// Thinning asks for all copies but one, so a break with 3 copies loses 2 at most and a simple one
// stays. `RemoveIthKnotJtimes` has no such limit and can take a break out entirely.
constexpr RemovalRules kRules{
    .atTolerance = AtTolerance::kRemove,
    .copiesKeptByThinning = 1,
    .notBeforeEnd = {kSource, 238, "the knot does not lie before the end of the domain"},
    .tooManyCopies = {kSource, 239, "the knot has fewer copies than are to be removed"},
    .notAfterStart = {kSource, 241, "the knot does not lie after the start of the domain"}};

// `m_NumKnots` counts distinct breaks, not repeated knots. The view can write to the arrays even
// though the curve is const here.
PlainKnots knotsOf(VAVE_BS_Crv const& curve) {
  return {curve.m_Degree, curve.m_NumCtrlPts, curve.m_NumKnots, curve.m_pKnots, curve.m_pMults};
}

ControlRows singleRow(double* points, int dim) { return {points, dim, 1, dim, 0}; }

void takeCounts(VAVE_BS_Crv& curve, PlainKnots const& knots) {
  curve.m_NumCtrlPts = knots.pointCount;
  curve.m_NumKnots = knots.breakCount;
}

template <class Kind>
int plainDimension(BSplineDef<Kind> const& curve) {
  return Kind::kDimension + (curve.isRational() ? 1 : 0);
}

/// Fills the arrays of a curve that has the counts of `kernel`.
template <class Kind>
void copyArrays(BSplineDef<Kind> const& kernel, VAVE_BS_Crv& curve) {
  // Both counts come from the kernel curve through the delegated constructor, so this reports an
  // empty kernel curve.
  require(curve.m_NumCtrlPts > 0 && curve.m_NumKnots > 0, kEmptyCurve<Kind::kDimension>);

  double* coords = curve.m_pCtrlPts;
  for (auto const& point : kernel.controlPoints()) {
    auto const position = point.GetCoords();
    // A rational point gives its stored numbers, weight included, and a plain one its position.
    // `m_Dim` is one larger in the rational case, so the count matches either source.
    coords = std::copy_n(curve.m_IsRational ? &point[0] : &position[0], curve.m_Dim, coords);
  }
  for (int i = 0; i < curve.m_NumKnots; ++i) {
    curve.m_pKnots[i] = kernel.knots().value(i);
    curve.m_pMults[i] = kernel.knots().multiplicity(i);
  }
}

template <int Dim>
BSplineDef<Weighted<Dim>> kernelCurve(VAVE_BS_Crv const& curve) {
  // In 2D, a plain curve needs 2 coordinates and a rational one 3. A plain curve with 3 is
  // reported as having a stray coordinate.
  bool const hasCoordinates = curve.m_Dim >= (curve.m_IsRational ? Dim + 1 : Dim);
  require(hasCoordinates && curve.m_Dim <= Dim + 1, kWrongDimension<Dim>);
  require(curve.m_IsRational || curve.m_Dim != Dim + 1, kStrayCoordinate<Dim>);
  // With too few coordinates, `weightedPoint` would read into the next point and past the end of
  // the array at the last one.
  if (!hasCoordinates) return {};

  Polygon<WeightPoint<Dim>> points(curve.m_NumCtrlPts, {});
  double const* coords = curve.m_pCtrlPts;
  for (WeightPoint<Dim>& point : points) {
    point = weightedPoint<Dim>(coords, curve.m_IsRational);
    // Steps by the curve's own dimension, not by the number of coordinates read.
    coords += curve.m_Dim;
  }
  // The kernel takes a single flag, so a curve that is closed or periodic is handed over as
  // periodic.
  return {knotsOf(curve).partition(Gk_Def::FuzzKnot), points,
          curve.m_IsClosed || curve.m_IsPeriodic};
}

}  // namespace

// Negative counts become 0, and a null array becomes zeros of the requested length. The size of
// the control points is computed in `ptrdiff_t`, where the product of two ints does not overflow
// on 64-bit platforms. The initialisers use the parameters alone, never another member.
VAVE_BS_Crv::VAVE_BS_Crv(int degree, int numCtrlPts, int dim, bool rational, int numKnots,
                         double const* ctrlPts, int const* mults, double const* knots, bool closed,
                         bool periodic)
    : mults_(copyOfArray(mults, numKnots)),
      ctrlPts_(copyOfArray(ctrlPts, std::ptrdiff_t{std::max(numCtrlPts, 0)} * dim)),
      knots_(copyOfArray(knots, numKnots)),
      m_Degree(degree),
      m_NumCtrlPts(std::max(numCtrlPts, 0)),
      m_Dim(std::max(dim, 0)),
      m_NumKnots(std::max(numKnots, 0)),
      m_IsClosed(closed),
      m_IsPeriodic(periodic),
      m_IsRational(rational) {}

// The null arrays make the delegated constructor allocate zeros of the right size, which
// `copyArrays` then overwrites.
VAVE_BS_Crv::VAVE_BS_Crv(KVORBSplineDef2D const& curve)
    : VAVE_BS_Crv(curve.degree(), curve.controlPoints().size(), plainDimension(curve),
                  curve.isRational(), curve.knots().breakCount(), nullptr, nullptr, nullptr,
                  curve.isPeriodic(), curve.isPeriodic()) {
  copyArrays(curve, *this);
}

VAVE_BS_Crv::VAVE_BS_Crv(KVORBSplineDef3D const& curve)
    : VAVE_BS_Crv(curve.degree(), curve.controlPoints().size(), plainDimension(curve),
                  curve.isRational(), curve.knots().breakCount(), nullptr, nullptr, nullptr,
                  curve.isPeriodic(), curve.isPeriodic()) {
  copyArrays(curve, *this);
}

// The caller owns the array and frees it with `delete[]`. Cubic multiplicities 3, 1, 3 give 7
// values, or 9 with `full`.
double* VAVE_BS_Crv::GetKnotVector(bool full) const { return knotsOf(*this).newKnotVector(full); }

// Works on the caller's raw arrays without the checks of `lowerBreak`. `knots` is the expanded
// vector and `r` the index of the last copy of `u`: in 0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1 the knot
// 0.5 has `r` = 5 and `multiplicity` = 2. The caller must lower its own counts by `*removed`.
int VAVE_BS_Crv::RemoveCurveKnot(int dim, int numCtrlPts, int degree, double* knots,
                                 double* ctrlPts, double u, int r, int times, int multiplicity,
                                 int* removed) {
  *removed = removeKnot(degree, numCtrlPts, knots, singleRow(ctrlPts, dim), kRules.atTolerance,
                        {u, r, multiplicity}, times);
  return 0;
}

// `i` counts distinct breaks from 0. A rejected request returns the old counts, so storing them
// changes nothing.
void VAVE_BS_Crv::RemoveIthKnotJtimes(int i, int j) {
  takeCounts(*this, lowerBreak(knotsOf(*this), singleRow(m_pCtrlPts, m_Dim), kRules, i, j));
}

void VAVE_BS_Crv::RemoveAllExtraKnots() {
  takeCounts(*this, thinBreaks(knotsOf(*this), singleRow(m_pCtrlPts, m_Dim), kRules));
}

KVORBSplineDef3D VAVE_BS_Crv::GetGkBs3() const { return kernelCurve<3>(*this); }

KVORBSplineDef2D VAVE_BS_Crv::GetGkBs2() const { return kernelCurve<2>(*this); }
